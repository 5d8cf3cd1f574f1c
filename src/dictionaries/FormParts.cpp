/*
 * Builds the shared widgets and layouts of the dialogs, so that sizes, object names and key
 * behaviour stay alike. Widgets and menus are created with a parent, which deletes them through
 * Qt's ownership, so callers keep plain pointers. The optional date box depends on its maker,
 * reader and setter agreeing on one marker date; code that calls date() directly would see that
 * marker instead of "no date". For a view's menu, MakeViewMenu comes first and the commands are
 * added to its result.
 */
#include "dictionaries/FormParts.h"

#include "base/Pinyin.h"
#include "uikit/EnterKey.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

QToolButton *MakeCommandButton(QWidget *parent, const char *name, const char *caption, int width,
                               QStyle::StandardPixmap icon)
{
    auto *button = new QToolButton(parent);
    // The object name is read as Latin-1, but the caption as UTF-8 because it holds Chinese text.
    button->setObjectName(QString::fromLatin1(name));
    button->setText(QString::fromUtf8(caption));
    button->setIcon(QApplication::style()->standardIcon(icon));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setFixedSize(width, 36);
    button->setAutoRaise(true);
    PressOnlyWhenFocused(button);
    return button;
}

namespace
{

// Both the minimum of the box and the mark for "no date", so a real 1900-01-01 cannot be kept: it
// reads back as no date.
const QDate noDate(1900, 1, 1);

// Tab goes on to the next field; the stock date box would keep it to step through its sections, and a
// blank one keeps it for good.
class OptionalDateEdit : public QDateEdit
{
  public:
    using QDateEdit::QDateEdit;

  protected:
    bool focusNextPrevChild(bool next) override { return QWidget::focusNextPrevChild(next); }
};

} // namespace

QDateEdit *MakeOptionalDateEdit(QWidget *parent, const QString &name)
{
    auto *edit = new OptionalDateEdit(parent);
    edit->setObjectName(name);
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    edit->setCalendarPopup(true);
    // Qt shows the special text only while the value equals the minimum, so the minimum and the
    // date are both set to noDate for the box to start blank. The text is a space because an empty
    // one turns the feature off.
    edit->setMinimumDate(noDate);
    edit->setSpecialValueText(QStringLiteral(" ")); // the minimum shows blank: no date
    edit->setDate(noDate);
    return edit;
}

QDate OptionalDate(const QDateEdit *edit)
{
    return edit->date() == noDate ? QDate() : edit->date();
}

void SetOptionalDate(QDateEdit *edit, const QDate &date)
{
    // QDateEdit ignores an invalid date, which would leave the former one standing; setting noDate
    // is what clears the box.
    edit->setDate(date.isValid() ? date : noDate);
}

QPushButton *MakeDialogButton(QWidget *parent, const char *name, const char *caption)
{
    auto *button = new QPushButton(QString::fromUtf8(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setFixedSize(90, 36);
    PressOnlyWhenFocused(button);
    return button;
}

QMenu *MakeViewMenu(QWidget *owner, QAbstractItemView *view)
{
    auto *menu = new QMenu(owner);
    menu->setObjectName(QStringLiteral("AutoResfreshPop1"));
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    // An item view reports the position in viewport coordinates, hence the mapping through the
    // viewport. With the menu as context object, the connection ends when the menu is deleted.
    QObject::connect(view, &QWidget::customContextMenuRequested, menu,
                     [menu, view](const QPoint &at) { menu->popup(view->viewport()->mapToGlobal(at)); });
    return menu;
}

QAction *AddMenuCommand(QMenu *menu, const char *name, const char *caption)
{
    QAction *action = menu->addAction(QString::fromUtf8(caption));
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

QAction *AddRefreshCommand(QWidget *form, QMenu *menu)
{
    QAction *refresh = AddMenuCommand(menu, "N6", "刷新");
    refresh->setShortcut(QKeySequence(Qt::Key_F5));
    // This context works relative to the widgets that own the action, so the action is added to
    // the form as well; in the menu alone F5 would not cover the form's children.
    refresh->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    form->addAction(refresh);
    return refresh;
}

EditDialogFrame LayOutEditDialog(QDialog *dialog, int width, int height,
                                 std::initializer_list<QPushButton *> buttons)
{
    dialog->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint);
    dialog->setFixedSize(width, height);
    auto *panel = new QFrame(dialog);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setFrameShadow(QFrame::Sunken);
    auto *fields = new QVBoxLayout(panel);
    auto *stack = new QVBoxLayout;
    for (QPushButton *button : buttons)
        stack->addWidget(button);
    // The stretch takes the spare height, keeping the buttons together at the top in the order
    // given.
    stack->addStretch();
    auto *layout = new QHBoxLayout(dialog);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(panel, 1);
    layout->addLayout(stack);
    return {panel, fields};
}

void LayOutListDialog(QDialog *dialog, QWidget *commandBar, QWidget *body)
{
    commandBar->setFixedHeight(60);
    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(commandBar);
    layout->addWidget(body, 1);
}

void FillEmptyInitials(const QLineEdit *name, QLineEdit *initials)
{
    const QString trimmedName = name->text().trimmed();
    // Initials already typed are kept, and a blank name leaves the field as it is.
    if (initials->text().trimmed().isEmpty() && !trimmedName.isEmpty())
        initials->setText(GetPinyinInitials(trimmedName));
}
