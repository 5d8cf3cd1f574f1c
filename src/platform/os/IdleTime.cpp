/*
 * Tells how long ago input last came and whether that is long enough to lock. The tracker filters
 * the application's events and stores the tick of each input in lastInput_; IdleMilliseconds
 * compares that with the tick now and with the X session's own figure. The application object must
 * exist before the first call of Instance, since the filter is installed only in the constructor.
 */
#include "platform/os/IdleTime.h"

#include "platform/os/SessionIdle.h"

#include <QCoreApplication>
#include <QEvent>
#include <QVariant>

#include <algorithm>
#include <chrono>

namespace os
{

namespace
{

std::uint32_t SteadyTick()
{
    using namespace std::chrono;
    // The cast keeps the low 32 bits, so the tick wraps about every 49.7 days.
    return std::uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

bool IsInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
        return true;
    default:
        return false;
    }
}

// The X session's idle time, when the program itself runs on X (not under Wayland or offscreen).
std::unique_ptr<SessionIdle> SessionOfTheProgram()
{
    const QCoreApplication *app = QCoreApplication::instance();
    if (app == nullptr || app->property("platformName").toString() != QLatin1String("xcb"))
        return nullptr;
    return std::make_unique<SessionIdle>();
}

} // namespace

InputIdleTracker::InputIdleTracker() : tick_(&SteadyTick), session_(SessionOfTheProgram())
{
    lastInput_ = tick_();
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(this);
}

// Defined here because destroying session_ needs the complete SessionIdle type, which the header
// only declares.
InputIdleTracker::~InputIdleTracker() = default;

InputIdleTracker &InputIdleTracker::Instance()
{
    static InputIdleTracker *tracker = new InputIdleTracker(); // lives as long as the process
    return *tracker;
}

std::uint32_t InputIdleTracker::Now() const
{
    return tick_();
}

std::uint32_t InputIdleTracker::IdleMilliseconds() const
{
    // Unsigned subtraction stays right across a wrap: last input at 4294967000 and a tick of 704
    // give 1000 ms.
    const std::uint32_t ownIdle = tick_() - lastInput_;
    // Input the program saw itself (also input made up by the program) counts as well as the session's.
    const std::optional<std::uint32_t> sessionIdle = session_ ? session_->IdleMilliseconds() : std::nullopt;
    return sessionIdle ? std::min(ownIdle, *sessionIdle) : ownIdle;
}

void InputIdleTracker::NoteInput()
{
    lastInput_ = tick_();
}

void InputIdleTracker::SetTickSource(TickSource source)
{
    // Has to come before the next line, which moves source away and leaves it unfit for the test.
    session_ = source ? nullptr : SessionOfTheProgram();
    tick_ = source ? std::move(source) : TickSource(&SteadyTick);
    // The old lastInput_ came from another clock, and a difference between the two would mean
    // nothing.
    NoteInput();
}

bool InputIdleTracker::eventFilter(QObject *watched, QEvent *event)
{
    if (IsInput(event->type()))
        lastInput_ = tick_();
    // The base filter returns false, so the watched events still reach their receivers.
    return QObject::eventFilter(watched, event);
}

bool IdleLockDue(int idleMinutes, std::uint32_t idleMilliseconds)
{
    if (idleMinutes < 1)
        return false;
    // Part seconds are dropped: for one minute, 59999 ms is not due and 60000 ms is. The 64-bit
    // product cannot overflow for large minute values.
    return std::int64_t(idleMilliseconds / 1000) >= std::int64_t(idleMinutes) * 60;
}

} // namespace os
