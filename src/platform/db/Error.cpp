#include "platform/db/Error.h"

namespace db
{

Error::Error(const QString &message, int sqliteCode)
    : std::runtime_error(message.toStdString()), message_(message), sqliteCode_(sqliteCode)
{
}

} // namespace db
