#pragma once
// Runs a main-window command as the operator does: a click on its ribbon button, or its menu item.
// Header only, for tests that link the main window.

#include "mainwin/MainWindow.h"
#include "platform/ui/Ribbon.h"

#include <QAbstractButton>
#include <QAction>

#include <gtest/gtest.h>

namespace testsupport
{

inline void ClickCommand(TFrm_Main &main, const char *id)
{
    if (QAbstractButton *button = main.dxRibbon1->FindButton(QLatin1String(id)))
        button->click();
    else if (QAction *action = main.dxRibbon1->FindAction(QLatin1String(id)))
        action->trigger();
    else
        ADD_FAILURE() << "no command " << id;
}

} // namespace testsupport
