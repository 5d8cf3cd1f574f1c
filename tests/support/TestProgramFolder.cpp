/*
 * Sets up a private program folder, points the program-wide state at it and puts that state back
 * when the object dies. The constructor saves the globals, copies the database files, sets AppPath
 * and the connection names, and last fills a new connection manager. As the globals belong to the
 * whole process, objects whose lifetimes overlap must end in the reverse order of their creation.
 */
#include "TestProgramFolder.h"

#include "base/ConnectionPool.h"
#include "base/Globals.h"
#include "base/RunIdentity.h"
#include "platform/db/ConnectionManager.h"
#include "platform/os/Clock.h"

#include <QFile>

#include <filesystem>
#include <stdexcept>

namespace testsupport
{

QString BuiltDatabaseDir()
{
    return QStringLiteral(VORLA_DATABASE_DIR);
}

TestProgramFolder::TestProgramFolder()
    : savedAppPath_(AppPath), savedDbPoolName_(DbPoolName), savedGridCfgPoolName_(GridCfgPoolName),
      savedUpdateCfgPoolName_(UpdateCfgPoolName)
{
    if (!dir_.isValid())
        throw std::runtime_error("cannot create a temporary program folder");
    // A plain copy: no flush to disk, the folder lives only as long as the test.
    namespace fs = std::filesystem;
    for (DatabaseFile file : AllDatabaseFiles) {
        const fs::path source =
            (BuiltDatabaseDir() + QLatin1Char('/') + DatabaseFileName(file)).toStdString();
        const fs::path target = databasePath(file).toStdString();
        std::error_code error;
        if (!fs::copy_file(source, target, error))
            throw std::runtime_error("cannot copy " + source.string() + " (is the build complete?) " +
                                     error.message());
        // copy_file carries over the mode of the source, so the mode is set afresh whatever the
        // build left.
        fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write, error);
        if (error)
            throw std::runtime_error("cannot set the mode of " + target.string());
    }
    // Globals change only after the copies have succeeded: a throw above skips the destructor,
    // which would have restored them.
    ResetProgramGlobals();
    AppPath = path();
    SetConnectionDefNames(MakeRunId());
    pool_ = std::make_unique<db::ConnectionManager>();
    InitConnectionPool(*pool_);
}

TestProgramFolder::TestProgramFolder(const QDateTime &now) : TestProgramFolder()
{
    // The delegated constructor has finished, so if pinning the clock throws, the destructor still
    // runs and restores the globals.
    clock_ = std::make_unique<os::ScopedFixedClock>(now);
}

TestProgramFolder::~TestProgramFolder()
{
    clock_.reset();
    pool_.reset(); // releases the files before the folder goes
    AppPath = savedAppPath_;
    DbPoolName = savedDbPoolName_;
    GridCfgPoolName = savedGridCfgPoolName_;
    UpdateCfgPoolName = savedUpdateCfgPoolName_;
}

QString TestProgramFolder::path() const
{
    return dir_.path();
}

QString TestProgramFolder::filePath(const QString &relative) const
{
    return path() + QLatin1Char('/') + relative;
}

QString TestProgramFolder::databasePath(DatabaseFile file) const
{
    return filePath(DatabaseFileName(file));
}

db::ConnectionManager &TestProgramFolder::pool()
{
    return *pool_;
}

void TestProgramFolder::removeDatabase(DatabaseFile file)
{
    // A file that is already gone counts as a failure too, so a second call for the same file
    // throws.
    if (!QFile::remove(databasePath(file)))
        throw std::runtime_error("cannot remove " + databasePath(file).toStdString());
}

} // namespace testsupport
