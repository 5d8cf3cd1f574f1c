#pragma once

#include "base/DatabaseFiles.h"

#include <QDateTime>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace db
{
class ConnectionManager;
}
namespace os
{
class ScopedFixedClock;
}

// A program folder of a test's own: a temporary directory holding fresh copies (mode 0600) of the three
// database files as the build made them. While it lives, AppPath points at it, the program-wide values
// are at their start values, the connection-definition names belong to a new run id and a connection
// manager of its own holds the three definitions (InitConnectionPool), so code under test connects by
// DbPoolName as in the program. The destructor closes the pool, restores AppPath and the names and
// removes the folder. Tests never touch build/app.
namespace testsupport
{

class TestProgramFolder
{
  public:
    TestProgramFolder();
    // Also pins the clock to `now` (local time) for the folder's lifetime.
    explicit TestProgramFolder(const QDateTime &now);
    ~TestProgramFolder();
    TestProgramFolder(const TestProgramFolder &) = delete;
    TestProgramFolder &operator=(const TestProgramFolder &) = delete;

    // The folder, equal to AppPath while the object lives.
    QString path() const;
    // path() + "/" + relative.
    QString filePath(const QString &relative) const;
    QString databasePath(DatabaseFile file) const;
    // Deletes one database file, for tests of a missing file.
    void removeDatabase(DatabaseFile file);
    // The connection manager that holds the three definitions.
    db::ConnectionManager &pool();

  private:
    QTemporaryDir dir_;
    std::unique_ptr<db::ConnectionManager> pool_;
    QString savedAppPath_;
    QString savedDbPoolName_;
    QString savedGridCfgPoolName_;
    QString savedUpdateCfgPoolName_;
    std::unique_ptr<os::ScopedFixedClock> clock_;
};

// The folder holding the database files the build made (the pristine copies).
QString BuiltDatabaseDir();

} // namespace testsupport
