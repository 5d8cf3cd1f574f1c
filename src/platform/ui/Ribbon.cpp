/*
 * Builds the ribbon as a tab bar over a stack of pages and fills it from the outside in: AddTab
 * makes a page, AddGroup puts a group on it, and AddButton or AddDropDown puts buttons in the
 * group. The tab bar's index drives the stack, so tabs and pages must be added in pairs and in the
 * same order. Clicks on plain buttons and menu entries end in the one signal Triggered, carrying
 * the object name given when the item was added.
 */
#include "platform/ui/Ribbon.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace ui
{

namespace
{

// A style sheet writes the namespace separator as two dashes, so ui--Ribbon matches ui::Ribbon.
// The # selectors depend on the object names set in the constructor; renaming a widget there drops
// its styling.
const char *const ribbonStyle =
    "ui--Ribbon { background: #dfe9f5; }"
    "#RibbonPages { background: #f3f7fc; border-top: 1px solid #a8c0dc; border-bottom: 1px solid #a8c0dc; }"
    "#RibbonPages QToolButton { border: 1px solid transparent; border-radius: 3px; padding: 2px 6px;"
    " font-weight: bold; }"
    "#RibbonPages QToolButton:hover { background: #fdf1c8; border-color: #e8c66a; }"
    "#RibbonPages QToolButton:pressed { background: #fbd979; }"
    "#RibbonApplicationButton { background: #2b66b8; color: white; font-weight: bold; border: none;"
    " padding: 4px 14px; font-family: 'Microsoft YaHei UI'; }"
    "#RibbonApplicationButton:hover { background: #3b78cc; }"
    "#RibbonApplicationButton::menu-indicator { image: none; }"
    "QTabBar#RibbonTabs::tab { padding: 4px 16px; border: 1px solid transparent; border-bottom: none;"
    " font-family: 'Microsoft YaHei UI'; }"
    "QTabBar#RibbonTabs::tab:selected { background: #f3f7fc; border-color: #a8c0dc; }";

} // namespace

Ribbon::Ribbon(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("dxRibbon1"));
    // Without this attribute a QWidget subclass does not paint its style sheet background.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QString::fromLatin1(ribbonStyle));

    appButton_ = new QToolButton(this);
    appButton_->setObjectName(QStringLiteral("RibbonApplicationButton"));
    appButton_->setPopupMode(QToolButton::InstantPopup);
    appMenu_ = new QMenu(appButton_);
    appMenu_->setObjectName(QStringLiteral("dxBarApplicationMenu1"));
    appButton_->setMenu(appMenu_);

    tabs_ = new QTabBar(this);
    tabs_->setObjectName(QStringLiteral("RibbonTabs"));
    tabs_->setDrawBase(false);
    tabs_->setExpanding(false);
    tabs_->setUsesScrollButtons(false);
    pages_ = new QStackedWidget(this);
    pages_->setObjectName(QStringLiteral("RibbonPages"));
    connect(tabs_, &QTabBar::currentChanged, pages_, &QStackedWidget::setCurrentIndex);

    auto *top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(4);
    top->addWidget(appButton_);
    top->addWidget(tabs_, 1, Qt::AlignBottom); // the whole row: every tab stays visible
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(top);
    layout->addWidget(pages_);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

int Ribbon::AddTab(const QString &objectName, const QString &caption)
{
    auto *page = new QWidget;
    page->setObjectName(objectName);
    auto *row = new QHBoxLayout(page);
    row->setContentsMargins(4, 3, 4, 3);
    row->setSpacing(2);
    // The stretch stays the last item of the row and keeps the groups packed to the left; AddGroup
    // relies on it.
    row->addStretch(1);
    // The page goes in before its tab, so the stack already has page 0 when the first tab, on
    // being added, emits currentChanged.
    pages_->addWidget(page);
    return tabs_->addTab(caption);
}

// The tab must be an index that AddTab returned, because the page is used without a check.
QWidget *Ribbon::AddGroup(int tab, const QString &objectName)
{
    QWidget *page = pages_->widget(tab);
    auto *row = static_cast<QHBoxLayout *>(page->layout());
    // A row with just the stretch counts 1, so the first group gets no line. For the second group
    // the count is 2: the line goes in at 1, the count becomes 3 and the group goes in at 2, still
    // before the stretch.
    if (row->count() > 1) {
        auto *line = new QFrame(page);
        line->setFrameShape(QFrame::VLine);
        line->setStyleSheet(QStringLiteral("color: #b9cce4;"));
        row->insertWidget(row->count() - 1, line);
    }
    auto *group = new QWidget(page);
    group->setObjectName(objectName);
    auto *buttons = new QHBoxLayout(group);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(1);
    row->insertWidget(row->count() - 1, group);
    return group;
}

namespace
{

// The group must already have a layout, as those from AddGroup do.
QToolButton *LargeButton(QWidget *group, const QString &objectName, const QString &caption, const QIcon &icon)
{
    auto *button = new QToolButton(group);
    button->setObjectName(objectName);
    button->setText(caption);
    button->setIcon(icon);
    button->setIconSize(QSize(32, 32));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setMinimumWidth(64);
    group->layout()->addWidget(button);
    return button;
}

} // namespace

QToolButton *Ribbon::AddButton(QWidget *group, const QString &objectName, const QString &caption,
                               const QIcon &icon)
{
    QToolButton *button = LargeButton(group, objectName, caption, icon);
    // The lambda keeps its own copy of the name, so renaming the button later does not change what
    // Triggered reports.
    connect(button, &QToolButton::clicked, this, [this, objectName] { emit Triggered(objectName); });
    return button;
}

// The button itself raises no Triggered: a press opens the menu at once, and its entries report
// when chosen.
QMenu *Ribbon::AddDropDown(QWidget *group, const QString &objectName, const QString &caption,
                           const QIcon &icon)
{
    QToolButton *button = LargeButton(group, objectName, caption, icon);
    button->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(button);
    button->setMenu(menu);
    return menu;
}

QAction *Ribbon::AddMenuItem(QMenu *menu, const QString &objectName, const QString &caption,
                             const QIcon &icon, const QKeySequence &shortcut)
{
    QAction *action = menu->addAction(icon, caption);
    action->setObjectName(objectName);
    if (!shortcut.isEmpty()) {
        action->setShortcut(shortcut);
        // The application context lets the shortcut fire while another window of the program is
        // active.
        action->setShortcutContext(Qt::ApplicationShortcut);
        addAction(action); // the shortcut works while the menu is closed
    }
    connect(action, &QAction::triggered, this, [this, objectName] { emit Triggered(objectName); });
    return action;
}

int Ribbon::CurrentTab() const
{
    return tabs_->currentIndex();
}

// Goes through the tab bar, whose currentChanged moves the page too; setting the stack alone would
// leave the old tab highlighted. QTabBar ignores an index out of range.
void Ribbon::SetCurrentTab(int index)
{
    tabs_->setCurrentIndex(index);
}

QStringList Ribbon::TabCaptions() const
{
    QStringList captions;
    for (int i = 0; i < tabs_->count(); ++i)
        captions << tabs_->tabText(i);
    return captions;
}

QAbstractButton *Ribbon::FindButton(const QString &objectName) const
{
    return findChild<QAbstractButton *>(objectName);
}

// Searches the whole tree below the ribbon; menu entries are found because the menus are children
// of their buttons.
QAction *Ribbon::FindAction(const QString &objectName) const
{
    return findChild<QAction *>(objectName);
}

QIcon CaptionGlyph(const QString &caption, const QColor &color, int size)
{
    QPixmap pixmap(size, size);
    // A new pixmap holds undefined pixels, and the corners outside the rounded square are not
    // painted over.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(1, 1, size - 2, size - 2), size / 5.0, size / 5.0);
    QLinearGradient fill(0, 0, 0, size);
    fill.setColorAt(0, color.lighter(135));
    fill.setColorAt(1, color);
    painter.fillPath(path, fill);
    QFont font = painter.font();
    // The multiplication comes first, so the integer division keeps the proportion: size 32 gives
    // 288 / 16 = 18 pixels.
    font.setPixelSize(size * 9 / 16);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, caption.left(1));
    return QIcon(pixmap);
}

} // namespace ui
