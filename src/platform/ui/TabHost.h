#pragma once
// The main window's tab host: every open child form is one page, its tab captioned with the form's
// window title. Tabs and forms are matched by caption, exactly (case and blanks count).
//  - A tab's close button closes that tab's form (never the navigator page "导航窗口"); the host never
//    removes a tab by itself: the form's own close does (or its destruction).
//  - Removing a tab leaves the form alone.
#include <QPointer>
#include <QTabWidget>

namespace ui
{

class TabHost : public QTabWidget
{
    Q_OBJECT
  public:
    explicit TabHost(QWidget *parent = nullptr);

    inline static const QString NavigatorCaption = QStringLiteral("导航窗口");

    // Shows the form as a new page, captioned with its window title, and makes that page active. The
    // host becomes the form's parent; the tab follows later changes of the title.
    void AddForm(QWidget *form);
    // The first page whose caption is `caption`, -1 when there is none.
    int FindTab(const QString &caption) const;
    // Makes the first page with the caption active; false when there is none.
    bool ActivateTab(const QString &caption);
    // Removes the first tab with the caption; false when there is none.
    bool RemoveTab(const QString &caption);
    QStringList Captions() const;
    QWidget *FormAt(int index) const;

  private:
    void CloseFormOfTab(int index);
};

// The application's main window, which holds the tab host; set by the main window when it is made.
void SetApplicationMainWindow(QWidget *window);
QWidget *ApplicationMainWindow();

} // namespace ui
