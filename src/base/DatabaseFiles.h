#pragma once

#include <QString>

// The three database files of the program folder, each named stem + version text + ".mdb".
enum class DatabaseFile {
    Data,     // TP_datacfg10.1.mdb: all business and system tables
    GridCfg,  // TP_gridcfg10.1.mdb: default column layouts (xt_gridcfg)
    UpdateCfg // TP_updatecfg10.1.mdb: database upgrade statements (detaildb)
};

inline constexpr DatabaseFile AllDatabaseFiles[] = {DatabaseFile::Data, DatabaseFile::GridCfg,
                                                    DatabaseFile::UpdateCfg};

// "TP_datacfg10.1.mdb" and so on.
QString DatabaseFileName(DatabaseFile file);

// AppPath + "/" + DatabaseFileName(file).
QString DatabaseFilePath(DatabaseFile file);
