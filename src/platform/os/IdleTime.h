#pragma once
// The time since the operator's last keyboard or mouse input, measured on a 32-bit millisecond tick that
// may wrap (differences are taken modulo 2^32). The tracker watches the application's own input events
// and, when the program runs in an X session (SessionIdle.h), input to any other program as well; tests
// replace the tick source with a fake clock, which then measures the program's own input alone.

#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>

namespace os
{

using TickSource = std::function<std::uint32_t()>;
class SessionIdle;

class InputIdleTracker : public QObject
{
    Q_OBJECT
  public:
    // The tracker of the application object; installed on it the first time it is asked for.
    static InputIdleTracker &Instance();

    // Milliseconds since the last input to this program or, when the session tells, to any program;
    // modulo 2^32.
    std::uint32_t IdleMilliseconds() const;
    std::uint32_t Now() const;
    // Counts as input now (also done at start, so that a program nobody has touched yet is not idle).
    void NoteInput();

    // Replaces the tick source; an empty one returns to the steady clock. Notes input at once.
    void SetTickSource(TickSource source);

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    InputIdleTracker();
    ~InputIdleTracker() override;
    TickSource tick_;
    std::uint32_t lastInput_ = 0;
    std::unique_ptr<SessionIdle> session_; // the X session; null off X and while a fake clock runs
};

// Whether the idle lock is due: never for idle minutes below 1, otherwise once the idle seconds reach
// the minutes times 60.
bool IdleLockDue(int idleMinutes, std::uint32_t idleMilliseconds);

} // namespace os
