#pragma once

#include <QString>

// Brings the main database up to ProgramDbVersion when its stored version ([xt_accountset]
// typeflag 1, cfgkey 'dbver') is older: runs, from the update file's detaildb, the first-pass
// statements (flag set) and then the second-pass statements (flag clear) of every pending
// version, each pass version by version in recid order, then stores the new version. All of it
// is one transaction: a failure leaves the database as it was, so the next start retries from
// the same version. A stored version newer than the program is left alone and logged.
//
// Runs on the login dialog's start-up worker; shows nothing and returns nothing. Failures go to
// the error log: U_10000 (first pass, with the failing row's recid), U_10001 (second pass or the
// version write, with the recid) and U_10002 (before the passes: connecting, reading the stored
// version, opening the update file).
void RunDatabaseUpgrade();

// The same upgrade for a copy of a data file opened directly (a file being restored), with the statements
// of the update file on UpdateCfgPoolName; a copy at the program's version or newer is left alone. One
// transaction: a failure leaves the copy as it was and throws std::runtime_error with the cause.
void UpgradeDataFileCopy(const QString &path);
