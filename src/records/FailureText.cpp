/*
 * Picks a caught failure's text by its runtime type, database errors first.
 */
#include "records/FailureText.h"

#include "platform/db/Error.h"

QString FailureText(const std::exception &failure)
{
    if (const auto *dbError = dynamic_cast<const db::Error *>(&failure))
        return dbError->Message();
    return QString::fromUtf8(failure.what());
}
