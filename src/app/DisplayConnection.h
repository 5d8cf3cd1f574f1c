#pragma once

#include <functional>

// Qt ends the process with exit(1) when its connection to the X display breaks, right after its warning
// "The X11 connection broke…", with none of the program's shut-down. This catches that moment: when that
// warning, or any warning while the display connection is broken, comes on the UI thread, `lost` runs
// there (and is expected not to return). Every message still goes to the handler before. Off X nothing
// is watched. Call once, after the application object exists.
void WatchDisplayConnection(std::function<void()> lost);
