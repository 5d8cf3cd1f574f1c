/*
 * Makes the run id from one clock reading and a random UUID, and builds the three
 * connection-definition names from an id passed in, so the id has to be made first.
 */
#include "base/RunIdentity.h"

#include "base/Globals.h"
#include "base/Version.h"
#include "platform/os/Clock.h"

#include <QUuid>

QString MakeRunId()
{
    const QDateTime now = os::CurrentDateTime();
    // Id128 writes the UUID without braces or hyphens, so the first 19 characters are all
    // hexadecimal digits.
    const QString uuidHex = QUuid::createUuid().toString(QUuid::Id128).toUpper();
    return now.toString(QStringLiteral("yyyyMMdd")) + QLatin1Char('_') +
           now.toString(QStringLiteral("hhmmsszzz")) + QLatin1Char('_') + uuidHex.left(19);
}

void SetConnectionDefNames(const QString &runId)
{
    const QString version = VersionText();
    DbPoolName = runId + QStringLiteral("_Pool_Clt_DBName_") + version;
    GridCfgPoolName = runId + QStringLiteral("_Pool_Clt_GridCfg_") + version;
    UpdateCfgPoolName = runId + QStringLiteral("_Pool_Clt_UpdateCfg_") + version;
}
