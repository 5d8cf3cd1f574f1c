#pragma once

#include "platform/os/ContextMenuFiles.h"

#include <QString>

// "rozivar_clt_d_" + version text: the name of this version's context-menu entry.
QString ContextMenuKeyName();

// This program's entry: the application title, the icon clt_logo.ico beside the executable and
// the executable itself.
os::ContextMenuEntry ProgramContextMenuEntry();

// Applies the [Other] createrightmenu switch to this program's context-menu entry: 1 creates
// what is missing, 0 removes what exists, any other value changes nothing. A failure to write
// is raised (os::ContextMenuError); start-up ignores it, the personal settings report it.
void RegisterContextMenu(int setting, const os::ContextMenuFiles &files = os::ContextMenuFiles());
