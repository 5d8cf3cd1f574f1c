#pragma once

#include <QString>

// A run identity: the clock read once as "yyyyMMdd", "_", "hhmmsszzz", "_", then the first 19 of the
// 32 upper-case hexadecimal digits of a new random UUID (38 characters). Two runs in the same
// millisecond still differ by the UUID part.
QString MakeRunId();

// Sets DbPoolName, GridCfgPoolName and UpdateCfgPoolName to runId + "_" + "Pool_Clt_DBName_" (and
// "Pool_Clt_GridCfg_", "Pool_Clt_UpdateCfg_") + version text.
void SetConnectionDefNames(const QString &runId);
