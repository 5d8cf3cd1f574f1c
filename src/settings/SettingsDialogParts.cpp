#include "settings/SettingsDialogParts.h"

#include "platform/ui/Grid.h"
#include "startup/DataModule.h"
#include "startup/DataModuleGridLook.h"
#include "uikit/EnterKey.h"
#include "uikit/ListGridLook.h"
#include "uikit/NoDataHint.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QBoxLayout>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

#include <QWidget>
#include <algorithm>

ui::GridColumnSpec SettingsColumn(const QString &field, const QString &caption, int width, bool editable,
                                  ui::GridEditorKind kind, bool leading)
{
    ui::GridColumnSpec column(field, caption, width, kind, QString(), 0, !editable);
    if (editable) {
        column.cellBold = true;
    } else {
        column.cellBackground = QColor(231, 231, 231);
        if (leading)
            column.cellText = QColor(31, 41, 55);
    }
    return column;
}

namespace
{

// Enter moves on as Tab does: to the next cell, from a row's last cell to the next row. In an open
// editor the editor takes the Enter first (the value is committed and the editor closed, both queued),
// so the move is queued behind them.
class EnterMovesToNextCell : public QObject
{
  public:
    explicit EnterMovesToNextCell(QAbstractItemView *view) : QObject(view), view_(view)
    {
        view->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
            key->modifiers() & ~Qt::KeypadModifier)
            return false;
        QMetaObject::invokeMethod(
            view_,
            [view = view_] {
                if (view == nullptr)
                    return;
                QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
                QCoreApplication::sendEvent(view, &tab);
            },
            Qt::QueuedConnection);
        return true;
    }

  private:
    QPointer<QAbstractItemView> view_;
};

} // namespace

void SetUpSettingsGrid(ui::Grid &grid, const std::vector<ui::GridColumnSpec> &columns)
{
    ApplyDataModuleGridLook(grid);
    ui::GridView *view = grid.View();
    view->SetIndicatorWidth(35);
    view->SetColumns(columns);
    view->SetEditable(true);
    view->setWordWrap(true);
    // Cells grow with their text: a long remark wraps within its column.
    view->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    ShowNoDataHint(view);
    view->SetColumnsFitWidth(true);
    new EnterMovesToNextCell(view);
}

void CommitOpenEditor(ui::GridView *view)
{
    QAbstractItemDelegate *delegate = view->itemDelegateForIndex(view->currentIndex());
    if (delegate == nullptr)
        return;
    // The delegate's editor is a direct child of the viewport (beside the empty-grid text).
    for (QWidget *editor : view->viewport()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (editor->objectName() == QLatin1String("NoDataHint") || editor->isHidden())
            continue;
        emit delegate->commitData(editor);
        emit delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
        return;
    }
}

void SizeToThreeQuarters(QWidget *dialog)
{
    dialog->setMinimumSize(835, 500);
    const QScreen *screen = dialog->screen() != nullptr ? dialog->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    const QRect area = screen->availableGeometry();
    dialog->resize(area.width() / 4 * 3, area.height() / 4 * 3);
    // Centred again on the window it opened over (on the work area without one), at its new size.
    const QWidget *owner = dialog->parentWidget() != nullptr ? dialog->parentWidget()->window() : nullptr;
    QRect frame = dialog->frameGeometry();
    frame.moveCenter(owner != nullptr ? owner->frameGeometry().center() : area.center());
    frame.moveTopLeft(QPoint(std::max(area.left(), std::min(frame.left(), area.right() - frame.width())),
                             std::max(area.top(), std::min(frame.top(), area.bottom() - frame.height()))));
    dialog->move(frame.topLeft());
}

QPushButton *DialogButton(QWidget *parent, const char *name, const QString &text)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setFixedSize(120, 36);
    PressOnlyWhenFocused(button);
    return button;
}

void LayOutPanelAndButtons(QDialog *dialog, QWidget *panel, std::initializer_list<QPushButton *> buttons)
{
    auto *row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton *button : buttons)
        row->addWidget(button);
    auto *layout = new QVBoxLayout(dialog);
    layout->addWidget(panel);
    layout->addStretch();
    layout->addLayout(row);
}

void TSettingsDialog::reject()
{
    // A worker still refers to the dialog.
    if (!Workers.Idle())
        return;
    QDialog::reject();
}

bool TSettingsDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
        static_cast<QWidget *>(watched)->window() == this) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
            reject();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TSettingsDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (shown_)
        return;
    shown_ = true;
    // Esc closes the dialog from anywhere in it, also from a cell's open editor, whose delegate would
    // otherwise take the key to drop the typed text: the application's filters see the key first.
    qApp->installEventFilter(this);
    FirstShow();
}
