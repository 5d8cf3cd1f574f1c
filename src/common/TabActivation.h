#pragma once
// A child form's side of the main window's tabs, which are matched by caption. UI thread only.

#include <QString>

// activate: makes the first tab captioned `caption` the active one; otherwise removes that tab (the
// form itself is left alone). Every tab host of the main window is treated; nothing happens when no
// tab carries the caption or there is no main window.
void ActivateOrCloseTab(bool activate, const QString &caption);
