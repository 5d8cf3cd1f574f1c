/*
 * Finds the tab hosts below the main window, at whatever depth, and activates or removes the tab
 * with a given caption in each.
 */
#include "common/TabActivation.h"

#include "platform/ui/TabHost.h"

void ActivateOrCloseTab(bool activate, const QString &caption)
{
    QWidget *mainWindow = ui::ApplicationMainWindow();
    if (mainWindow == nullptr)
        return;
    for (ui::TabHost *host : mainWindow->findChildren<ui::TabHost *>()) {
        if (activate)
            host->ActivateTab(caption);
        else
            host->RemoveTab(caption);
    }
}
