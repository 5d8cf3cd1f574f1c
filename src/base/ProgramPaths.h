#pragma once
// The program's paths: the program folder and the names of the three connection definitions.
//
// Written on the UI thread during start-up, before the first worker starts (tests: by their test program
// folder, before they start workers); read from any thread afterwards.

#include <QString>

// Folder of the executable without a trailing separator; paths are built as AppPath + "/" + name.
// Tests point it at their own temporary program folder.
extern QString AppPath;

// The program's settings file: AppPath + "/config.ini".
QString ConfigIniPath();

// The user manual in the program folder: "使用说明.doc", else "使用说明.CHM", else the HTML manual the
// program folder ships, "使用说明.html"; empty when there is none.
QString UserManualPath();

// ---- Connection-definition names (run id + "_" + fixed part + version text; see RunIdentity.h) ----

extern QString DbPoolName;        // main file TP_datacfg<version>.mdb
extern QString GridCfgPoolName;   // grid-layout file TP_gridcfg<version>.mdb
extern QString UpdateCfgPoolName; // update file TP_updatecfg<version>.mdb
