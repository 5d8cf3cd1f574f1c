#pragma once

#include <QString>
#include <QStringList>

namespace db
{
class ConnectionManager;
}

// The three pooled connection definitions over the database files of the program folder. No part of
// the program opens a database file by its path: workers connect by DbPoolName, GridCfgPoolName or
// UpdateCfgPoolName.

// Driver id of the program's database files.
inline const QString AccessDriverId = QStringLiteral("MSAcc");

// The nine parameter lines of one definition, in order; the file name is joined to AppPath with "/".
QStringList PoolConnectionDefLines(const QString &driverId, const QString &fileName, const QString &password);

// Adds one temporary definition with the nine lines to `manager`. A failure is dropped: the definition
// is then missing and the caller goes on with the next one.
void AddPoolConnectionDef(db::ConnectionManager &manager, const QString &driverId, const QString &fileName,
                          const QString &password, const QString &definitionName);

// Rebuilds the definitions from scratch: closes the manager (every pooled connection, so the files are
// released), removes all definitions, adds the three over TP_datacfg, TP_gridcfg and TP_updatecfg with
// DatabasePassword, and activates the manager. Failures while closing or clearing reach the caller;
// failures while adding or activating are dropped, so a file that is missing or damaged shows only
// when a connection is opened on its definition.
void InitConnectionPool(db::ConnectionManager &manager);
