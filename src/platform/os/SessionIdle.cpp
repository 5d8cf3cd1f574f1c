/*
 * Asks the X server how long the session has been without input, over one connection opened in the
 * constructor and kept for the object's lifetime. A constructor step that fails leaves the
 * extension flag false, and queries then answer with nothing. Built without VORLA_HAVE_XSS, the
 * class keeps its interface but has no idle time to give.
 */
#include "platform/os/SessionIdle.h"

#ifdef VORLA_HAVE_XSS
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>
#endif

namespace os
{

#ifdef VORLA_HAVE_XSS

struct SessionIdle::Connection {
    Display *display = nullptr;
    bool extension = false;
    ~Connection()
    {
        if (display != nullptr)
            XCloseDisplay(display);
    }
};

SessionIdle::SessionIdle(const QByteArray &display) : connection_(std::make_unique<Connection>())
{
    const QByteArray name = display.isEmpty() ? qgetenv("DISPLAY") : display;
    if (name.isEmpty())
        return;
    connection_->display = XOpenDisplay(name.constData());
    if (connection_->display == nullptr)
        return;
    int eventBase = 0;
    int errorBase = 0;
    // Set only once the display is open, so IdleMilliseconds can test this flag alone.
    connection_->extension = XScreenSaverQueryExtension(connection_->display, &eventBase, &errorBase) != 0;
}

// Defined here because unique_ptr needs the complete Connection type to delete it.
SessionIdle::~SessionIdle() = default;

std::optional<std::uint32_t> SessionIdle::IdleMilliseconds() const
{
    if (!connection_->extension)
        return std::nullopt;
    XScreenSaverInfo *info = XScreenSaverAllocInfo();
    if (info == nullptr)
        return std::nullopt;
    // Stays empty when the query fails, so a failure is not mistaken for an idle time of zero.
    std::optional<std::uint32_t> idle;
    if (XScreenSaverQueryInfo(connection_->display, DefaultRootWindow(connection_->display), info) != 0)
        idle = std::uint32_t(info->idle);
    XFree(info);
    return idle;
}

#else

struct SessionIdle::Connection {
};

SessionIdle::SessionIdle(const QByteArray &) : connection_(std::make_unique<Connection>()) {}

SessionIdle::~SessionIdle() = default;

std::optional<std::uint32_t> SessionIdle::IdleMilliseconds() const
{
    return std::nullopt;
}

#endif

} // namespace os
