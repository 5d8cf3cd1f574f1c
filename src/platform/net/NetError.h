#pragma once

#include <QString>

#include <stdexcept>

namespace net
{

// A failed exchange: no connection, a time-out, a refused TLS handshake or certificate, an error
// reply of the server, a cancelled transfer. The message is for the operator and carries no secret
// (no password, token or query string).
class NetError : public std::runtime_error
{
  public:
    explicit NetError(const QString &message);
    QString Message() const;
};

// Raised instead of NetError when the transfer stopped because the caller asked it to.
class TransferCancelled : public NetError
{
  public:
    TransferCancelled();
};

} // namespace net
