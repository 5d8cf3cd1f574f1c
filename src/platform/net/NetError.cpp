/*
 * Keeps the message as UTF-8 in the standard exception and decodes it again in Message.
 */
#include "platform/net/NetError.h"

namespace net
{

NetError::NetError(const QString &message) : std::runtime_error(message.toStdString()) {}

QString NetError::Message() const
{
    return QString::fromUtf8(what());
}

TransferCancelled::TransferCancelled() : NetError(QStringLiteral("传输已取消")) {}

} // namespace net
