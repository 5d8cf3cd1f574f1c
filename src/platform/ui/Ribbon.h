#pragma once
// The main window's ribbon: an application button with its menu at the left of a row of tabs, each tab a
// page of groups of large buttons (a button may drop down a menu). Every item, button or menu entry, has
// an object name and raises Triggered with it; the ribbon knows nothing of what an item does.

#include <QIcon>
#include <QWidget>

class QAbstractButton;
class QMenu;
class QStackedWidget;
class QTabBar;
class QToolButton;
class QHBoxLayout;

namespace ui
{

class Ribbon : public QWidget
{
    Q_OBJECT
  public:
    explicit Ribbon(QWidget *parent = nullptr);

    // The application button ("系统") and its menu; add items with AddMenuItem.
    QToolButton *ApplicationButton() const { return appButton_; }
    QMenu *ApplicationMenu() const { return appMenu_; }

    // A tab page; answers its index.
    int AddTab(const QString &objectName, const QString &caption);
    // A group on the tab's page, separated from the one before by a line.
    QWidget *AddGroup(int tab, const QString &objectName);
    // A large button (icon over caption) in the group.
    QToolButton *AddButton(QWidget *group, const QString &objectName, const QString &caption,
                           const QIcon &icon);
    // A large button that drops down a menu of items added with AddMenuItem.
    QMenu *AddDropDown(QWidget *group, const QString &objectName, const QString &caption, const QIcon &icon);
    // An item of a menu (the application menu or a drop-down).
    QAction *AddMenuItem(QMenu *menu, const QString &objectName, const QString &caption,
                         const QIcon &icon = {}, const QKeySequence &shortcut = {});

    int CurrentTab() const;
    void SetCurrentTab(int index);
    QStringList TabCaptions() const;

    // The button or menu item with the object name; null when there is none.
    QAbstractButton *FindButton(const QString &objectName) const;
    QAction *FindAction(const QString &objectName) const;

  signals:
    void Triggered(const QString &objectName);

  private:
    QToolButton *appButton_;
    QMenu *appMenu_;
    QTabBar *tabs_;
    QStackedWidget *pages_;
};

// A plain glyph for a command: a rounded square in the colour with the first character of the caption.
QIcon CaptionGlyph(const QString &caption, const QColor &color, int size = 32);

} // namespace ui
