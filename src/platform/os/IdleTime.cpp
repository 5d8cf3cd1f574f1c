#include "platform/os/IdleTime.h"

#include <QCoreApplication>
#include <QEvent>

#include <chrono>

namespace os
{

namespace
{

std::uint32_t SteadyTick()
{
    using namespace std::chrono;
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

} // namespace

InputIdleTracker::InputIdleTracker() : tick_(&SteadyTick)
{
    lastInput_ = tick_();
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(this);
}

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
    return std::uint32_t(tick_() - lastInput_);
}

void InputIdleTracker::NoteInput()
{
    lastInput_ = tick_();
}

void InputIdleTracker::SetTickSource(TickSource source)
{
    tick_ = source ? std::move(source) : TickSource(&SteadyTick);
    NoteInput();
}

bool InputIdleTracker::eventFilter(QObject *watched, QEvent *event)
{
    if (IsInput(event->type()))
        lastInput_ = tick_();
    return QObject::eventFilter(watched, event);
}

bool IdleLockDue(int idleMinutes, std::uint32_t idleMilliseconds)
{
    if (idleMinutes < 1)
        return false;
    return std::int64_t(idleMilliseconds / 1000) >= std::int64_t(idleMinutes) * 60;
}

} // namespace os
