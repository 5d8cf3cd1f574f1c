#pragma once
// The time since the operator's last keyboard or mouse input to this program, measured on a 32-bit
// millisecond tick that may wrap (differences are taken modulo 2^32). The tracker watches the
// application's own input events; tests replace the tick source with a fake clock.

#include <QObject>

#include <cstdint>
#include <functional>

namespace os
{

using TickSource = std::function<std::uint32_t()>;

class InputIdleTracker : public QObject
{
    Q_OBJECT
  public:
    // The tracker of the application object; installed on it the first time it is asked for.
    static InputIdleTracker &Instance();

    // Milliseconds since the last input, modulo 2^32.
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
    TickSource tick_;
    std::uint32_t lastInput_ = 0;
};

// Whether the idle lock is due: never for idle minutes below 1, otherwise once the idle seconds reach
// the minutes times 60.
bool IdleLockDue(int idleMinutes, std::uint32_t idleMilliseconds);

} // namespace os
