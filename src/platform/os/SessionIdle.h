#pragma once
// The time since the last keyboard or mouse input anywhere in the desktop session, as the X server's
// screen-saver extension counts it. Under Wayland, without a display or without the extension there is
// no such time, and the program's own input is all that counts (InputIdleTracker).

#include <QByteArray>

#include <cstdint>
#include <memory>
#include <optional>

namespace os
{

class SessionIdle
{
  public:
    // Connects to the X display named like $DISPLAY (":3"); an empty name takes $DISPLAY itself.
    explicit SessionIdle(const QByteArray &display = QByteArray());
    ~SessionIdle();
    SessionIdle(const SessionIdle &) = delete;
    SessionIdle &operator=(const SessionIdle &) = delete;

    // Milliseconds since the session's last input; nothing when the session cannot say.
    std::optional<std::uint32_t> IdleMilliseconds() const;

  private:
    struct Connection;
    std::unique_ptr<Connection> connection_;
};

} // namespace os
