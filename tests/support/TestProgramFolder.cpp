#include "TestProgramFolder.h"

#include "platform/os/Clock.h"
#include "startup/Globals.h"
#include "startup/RunIdentity.h"

#include <QFile>

#include <stdexcept>

namespace testsupport {

QString BuiltDatabaseDir() { return QStringLiteral(VORLA_DATABASE_DIR); }

TestProgramFolder::TestProgramFolder()
    : savedAppPath_(AppPath), savedDbPoolName_(DbPoolName), savedGridCfgPoolName_(GridCfgPoolName),
      savedUpdateCfgPoolName_(UpdateCfgPoolName)
{
    if (!dir_.isValid())
        throw std::runtime_error("cannot create a temporary program folder");
    for (DatabaseFile file : AllDatabaseFiles) {
        const QString source = BuiltDatabaseDir() + QLatin1Char('/') + DatabaseFileName(file);
        const QString target = databasePath(file);
        if (!QFile::copy(source, target) ||
            !QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner))
            throw std::runtime_error("cannot copy " + source.toStdString() + " (is the build complete?)");
    }
    ResetProgramGlobals();
    AppPath = path();
    SetConnectionDefNames(MakeRunId());
}

TestProgramFolder::TestProgramFolder(const QDateTime &now) : TestProgramFolder()
{
    clock_ = std::make_unique<os::ScopedFixedClock>(now);
}

TestProgramFolder::~TestProgramFolder()
{
    clock_.reset();
    AppPath = savedAppPath_;
    DbPoolName = savedDbPoolName_;
    GridCfgPoolName = savedGridCfgPoolName_;
    UpdateCfgPoolName = savedUpdateCfgPoolName_;
}

QString TestProgramFolder::path() const { return dir_.path(); }

QString TestProgramFolder::filePath(const QString &relative) const
{
    return path() + QLatin1Char('/') + relative;
}

QString TestProgramFolder::databasePath(DatabaseFile file) const { return filePath(DatabaseFileName(file)); }

void TestProgramFolder::removeDatabase(DatabaseFile file)
{
    if (!QFile::remove(databasePath(file)))
        throw std::runtime_error("cannot remove " + databasePath(file).toStdString());
}

}  // namespace testsupport
