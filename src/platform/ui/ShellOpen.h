#pragma once
// Opening a folder, a file or a web page the way the desktop does (file manager, default program,
// browser). Nothing is reported when it fails. Tests replace the opener to see what would be opened.

#include <QString>

#include <functional>

namespace ui
{

// A local path (folder or file) or an http/https address; anything else is ignored. An empty target does
// nothing.
void ShellOpen(const QString &target);

// Replaces what ShellOpen does; an empty function returns to the desktop's opener.
void SetShellOpener(std::function<void(const QString &target)> opener);

// Whether the address is an http or https address (the only addresses opened from texts of the web).
bool IsWebAddress(const QString &address);

} // namespace ui
