#pragma once
// A hostile server for a budget_bench case, on 127.0.0.1 inside the reading's own process: each connection
// is handed to the case's serve function on the peer's thread, one at a time, until the peer is destroyed.
// Its work counts in the reading's figures, as little as sending bytes costs. Header only: the bench's glob
// compiles the *Cases.cpp files alone.

#include <QByteArray>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <thread>

namespace budget
{

// Sends all of data; false once the client has gone.
inline bool SendAll(int connection, const char *data, qint64 size)
{
    while (size > 0) {
        const ssize_t sent = ::send(connection, data, size_t(size), MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        data += sent;
        size -= sent;
    }
    return true;
}

inline bool SendAll(int connection, const QByteArray &data)
{
    return SendAll(connection, data.constData(), data.size());
}

// Sends chunk again and again until `total` bytes have gone or the client has gone.
inline void SendRepeated(int connection, const QByteArray &chunk, qint64 total)
{
    for (qint64 sent = 0; sent < total && SendAll(connection, chunk); sent += chunk.size()) {
    }
}

// Reads one line (up to CR LF) or an HTTP request's head (up to the empty line); empty once the client has
// gone.
inline QByteArray ReadUntil(int connection, const QByteArray &end)
{
    QByteArray read;
    char c = 0;
    while (!read.endsWith(end) && read.size() < 65536 && ::recv(connection, &c, 1, 0) == 1)
        read += c;
    return read;
}

// A listening socket on 127.0.0.1 with a port of the system's choice; -1 when none can be made.
inline int ListenOnLoopback(int *port)
{
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
        ::listen(listener, 4) != 0 ||
        ::getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
        if (listener >= 0)
            ::close(listener);
        return -1;
    }
    *port = ntohs(address.sin_port);
    return listener;
}

class LoopbackPeer
{
  public:
    explicit LoopbackPeer(std::function<void(int connection)> serve) : serve_(std::move(serve))
    {
        listener_ = ListenOnLoopback(&port_);
        thread_ = std::thread([this] { Run(); });
    }
    ~LoopbackPeer()
    {
        stop_ = true;
        thread_.join();
        if (listener_ >= 0)
            ::close(listener_);
    }
    LoopbackPeer(const LoopbackPeer &) = delete;
    LoopbackPeer &operator=(const LoopbackPeer &) = delete;

    int Port() const { return port_; }

  private:
    void Run()
    {
        while (!stop_ && listener_ >= 0) {
            pollfd waiting{listener_, POLLIN, 0};
            if (::poll(&waiting, 1, 100) != 1)
                continue;
            const int connection = ::accept(listener_, nullptr, nullptr);
            if (connection < 0)
                continue;
            serve_(connection);
            ::close(connection);
        }
    }

    std::function<void(int)> serve_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

} // namespace budget
