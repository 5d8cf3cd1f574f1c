#pragma once
// Opening a folder, a file or a web page the way the desktop does (file manager, default program,
// browser). Tests replace the opener to see what would be opened.

#include <QString>

#include <functional>

class QObject;

namespace ui
{

// A local path (folder or file) or an http/https address; anything else is ignored. An empty target does
// nothing. When the desktop has no opener or its opener reports that it could not open the target, failed
// runs (later, on this thread) while context still exists. The desktop opener is xdg-open when it is
// installed; it may run the program it starts until that program ends, so its answer comes when it ends.
void ShellOpen(const QString &target, QObject *context = nullptr, std::function<void()> failed = {});

// Replaces what ShellOpen does; an empty function returns to the desktop's opener.
void SetShellOpener(std::function<void(const QString &target)> opener);

// Whether the address is an http or https address (the only addresses opened from texts of the web).
bool IsWebAddress(const QString &address);

} // namespace ui
