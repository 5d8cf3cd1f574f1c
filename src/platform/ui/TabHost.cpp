/*
 * Keeps forms as tab pages and finds a page by the text on its tab. AddForm ties that text to the
 * form's title, so the caption searches follow a renamed form, while a close button goes through
 * CloseFormOfTab to the form itself. The main window pointer is separate state shared by two free
 * functions.
 */
#include "platform/ui/TabHost.h"

namespace ui
{

namespace
{

QPointer<QWidget> &MainWindowPointer()
{
    // QPointer turns null when the window is destroyed, so ApplicationMainWindow then gives null,
    // as it does before the first set.
    static QPointer<QWidget> window;
    return window;
}

} // namespace

void SetApplicationMainWindow(QWidget *window)
{
    MainWindowPointer() = window;
}

QWidget *ApplicationMainWindow()
{
    return MainWindowPointer().data();
}

TabHost::TabHost(QWidget *parent) : QTabWidget(parent)
{
    setTabsClosable(true);
    setMovable(false);
    setDocumentMode(true);
    connect(this, &QTabWidget::tabCloseRequested, this, &TabHost::CloseFormOfTab);
}

void TabHost::AddForm(QWidget *form)
{
    const int index = addTab(form, form->windowTitle());
    connect(form, &QWidget::windowTitleChanged, this,
            [this, form = QPointer<QWidget>(form)](const QString &title) {
                // Looked up at each change, because removing an earlier tab shifts the index; a
                // form no longer in the host gives -1.
                const int at = form ? indexOf(form) : -1;
                if (at >= 0)
                    setTabText(at, title);
            });
    setCurrentIndex(index);
}

int TabHost::FindTab(const QString &caption) const
{
    for (int i = 0; i < count(); ++i)
        if (tabText(i) == caption)
            return i;
    return -1;
}

bool TabHost::ActivateTab(const QString &caption)
{
    const int index = FindTab(caption);
    if (index < 0)
        return false;
    setCurrentIndex(index);
    return true;
}

bool TabHost::RemoveTab(const QString &caption)
{
    const int index = FindTab(caption);
    if (index < 0)
        return false;
    removeTab(index);
    return true;
}

QStringList TabHost::Captions() const
{
    QStringList captions;
    for (int i = 0; i < count(); ++i)
        captions << tabText(i);
    return captions;
}

QWidget *TabHost::FormAt(int index) const
{
    return widget(index);
}

void TabHost::CloseFormOfTab(int index)
{
    if (tabText(index) == NavigatorCaption)
        return;
    // A form that refuses its close event keeps its tab.
    if (QWidget *form = widget(index))
        form->close();
}

} // namespace ui
