/*
 * Hands the message to std::runtime_error as UTF-8, so what() carries it too.
 */
#include "platform/db/Error.h"

namespace db
{

Error::Error(const QString &message, int sqliteCode, int systemErrno)
    : std::runtime_error(message.toStdString()), message_(message), sqliteCode_(sqliteCode),
      systemErrno_(systemErrno)
{
}

} // namespace db
