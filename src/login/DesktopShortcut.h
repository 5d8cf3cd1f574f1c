#pragma once
// The desktop shortcut that the login dialog offers at start-up: a desktop entry that starts this
// program, named after the executable.

#include <QString>

// The user's desktop folder.
QString DesktopFolder();

// Writes "<folder>/<executable name without extension>.desktop" (replacing one that is there), marked
// executable, starting the running executable with the program's icon. Returns whether it was written.
bool CreateDesktopShortcut(const QString &folder = DesktopFolder());
