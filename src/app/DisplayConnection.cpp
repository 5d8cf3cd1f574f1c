#include "app/DisplayConnection.h"

#include <QGuiApplication>
#include <QThread>

#include <xcb/xcb.h>

namespace
{

xcb_connection_t *displayConnection = nullptr;
QtMessageHandler previousHandler = nullptr;
std::function<void()> lostDisplay;

void MessageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (previousHandler != nullptr)
        previousHandler(type, context, message);
    static bool ending = false;
    if (type != QtWarningMsg || ending || QThread::currentThread() != qGuiApp->thread())
        return;
    // Qt's warning about any of the program's X connections (the idle lock has one of its own) comes
    // before the end as well.
    if (xcb_connection_has_error(displayConnection) == 0 &&
        !message.startsWith(QLatin1String("The X11 connection broke")))
        return;
    ending = true;
    lostDisplay();
}

} // namespace

void WatchDisplayConnection(std::function<void()> lost)
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->connection() == nullptr)
        return;
    displayConnection = x11->connection();
    lostDisplay = std::move(lost);
    previousHandler = qInstallMessageHandler(MessageHandler);
}
