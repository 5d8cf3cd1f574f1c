#pragma once
// The navigator page's links: every picture link names a command ("ShowForm_KHML" ...). A request to
// open anything else than the page itself is cancelled; a link name runs the ribbon command of the same
// meaning, right check included.

#include <QString>

// The part of an address after its last "\", "/" or ":" (the whole address when it holds none).
QString NavigatorLinkName(const QString &address);
// Whether the browser must not follow the request: anything whose name does not contain "html".
bool NavigatorRequestCancelled(const QString &address);
// The main window command of a link name (exact, case-sensitive); empty for any other name.
QString NavigatorLinkCommand(const QString &linkName);

// The page as the program ships it (HTML, in UTF-16 here; written to disk as GBK).
QString NavigatorPageHtml();
