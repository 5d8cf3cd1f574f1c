#pragma once
// The location codes of error-log entries (the second bracket of an entry, see ErrorLog.h), named once.

#include <QString>

namespace logcode
{

inline const QString Query = QStringLiteral("A_10000");          // a read, a connection, a settings write
inline const QString Insert = QStringLiteral("A_10001");         // a record added; an edit dialog's save
inline const QString Update = QStringLiteral("A_10002");         // a record changed
inline const QString Delete = QStringLiteral("A_10003");         // a record deleted
inline const QString DictionaryItem = QStringLiteral("B_10009"); // an attribute dictionary item added
inline const QString GoodsSync = QStringLiteral("B_10010");      // a product's customer kept in step
inline const QString ImportRow = QStringLiteral("C_10000");      // a sheet row the data import failed
inline const QString BillSave = QStringLiteral("B_10013");       // a bill save request refused or failed
inline const QString GridExport = QStringLiteral("gridtofile_10000"); // a grid written to a file
inline const QString LabelPrint = QStringLiteral("P_10000");          // a label print run
inline const QString Worker = QStringLiteral("T_10000");              // an exception that ended a worker
inline const QString UpgradeFirstPass = QStringLiteral("U_10000");    // upgrade scripts with a flag
inline const QString UpgradeSecondPass = QStringLiteral("U_10001");   // upgrade scripts without one
inline const QString UpgradeVersion = QStringLiteral("U_10002");      // the stored database version
inline const QString Tool = QStringLiteral("T_10001");           // a main-window tool (compaction, clock)
inline const QString BackupRun = QStringLiteral("S_10000");      // a backup run (manual or at exit)
inline const QString Restore = QStringLiteral("R_10000");        // a restore halfway, or no restart
inline const QString RetentionPurge = QStringLiteral("L_10000"); // the purge of old backup archives
inline const QString UpdateCheck = QStringLiteral("geturlinfo_10002"); // the transfer of the update check

} // namespace logcode
