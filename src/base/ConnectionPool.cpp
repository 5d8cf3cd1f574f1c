/*
 * Registers the pooled database definitions that connections are later opened on by name.
 * InitConnectionPool empties the manager first, so it can run again, and activates it only after
 * the definitions are added. The parameter lines take AppPath and the password as they are at that
 * moment; a later change to either needs another run.
 */
#include "base/ConnectionPool.h"

#include "base/DatabaseFiles.h"
#include "base/Globals.h"
#include "platform/db/ConnectionManager.h"

QStringList PoolConnectionDefLines(const QString &driverId, const QString &fileName, const QString &password)
{
    return {QStringLiteral("DriverID=") + driverId,
            QStringLiteral("CharacterSet=utf8"),
            QStringLiteral("Database=") + AppPath + QLatin1Char('/') + fileName,
            QStringLiteral("Password=") + password,
            QStringLiteral("POOL_CleanupTimeout=36000"),
            QStringLiteral("POOL_ExpireTimeout=600000"),
            QStringLiteral("POOL_MaximumItems=1000"),
            QStringLiteral("Pooled=True"),
            QStringLiteral("OSAuthent=true")};
}

void AddPoolConnectionDef(db::ConnectionManager &manager, const QString &driverId, const QString &fileName,
                          const QString &password, const QString &definitionName)
{
    // Catching here, per definition, lets the remaining ones still be added when one fails.
    try {
        manager.AddConnectionDef(definitionName, driverId,
                                 PoolConnectionDefLines(driverId, fileName, password));
    } catch (...) {
        // Dropped by design: the definition stays missing and connecting on it fails later.
    }
}

void InitConnectionPool(db::ConnectionManager &manager)
{
    // Closing and clearing stand outside the try block, so a failure stops the rebuild before
    // anything is added.
    manager.Close();
    manager.ClearConnectionDefs();
    // AddPoolConnectionDef keeps its own failures, so this mainly catches what SetActive throws.
    try {
        AddPoolConnectionDef(manager, AccessDriverId, DatabaseFileName(DatabaseFile::Data), DatabasePassword,
                             DbPoolName);
        AddPoolConnectionDef(manager, AccessDriverId, DatabaseFileName(DatabaseFile::GridCfg),
                             DatabasePassword, GridCfgPoolName);
        AddPoolConnectionDef(manager, AccessDriverId, DatabaseFileName(DatabaseFile::UpdateCfg),
                             DatabasePassword, UpdateCfgPoolName);
        manager.SetActive(true);
    } catch (...) {
        // Dropped by design, like the failures of AddPoolConnectionDef.
    }
}
