#pragma once
// The program folder of a benchmark: fresh copies of the database files the build made, in a temporary
// folder that AppPath points at, with the connection pool defined over it and an operator named.
// Header only; the bench target defines VORLA_DATABASE_DIR.

#include "base/ConnectionPool.h"
#include "base/DatabaseFiles.h"
#include "base/Globals.h"
#include "base/RunIdentity.h"
#include "platform/db/ConnectionManager.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

// False (with a message on stderr) when the database files cannot be copied.
inline bool MakeBenchProgramFolder(const QTemporaryDir &dir, db::ConnectionManager &pool)
{
    for (DatabaseFile file : AllDatabaseFiles) {
        if (!QFile::copy(QStringLiteral(VORLA_DATABASE_DIR "/") + DatabaseFileName(file),
                         dir.filePath(DatabaseFileName(file)))) {
            std::fprintf(stderr, "cannot copy the database files: is the build complete?\n");
            return false;
        }
    }
    AppPath = dir.path();
    SetConnectionDefNames(MakeRunId());
    InitConnectionPool(pool);
    OperatorName = QStringLiteral("基准");
    return true;
}
