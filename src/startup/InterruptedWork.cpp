#include "startup/InterruptedWork.h"

#include "base/BackupStaging.h"
#include "base/Globals.h"
#include "base/RegularFile.h"
#include "base/StyleStaging.h"
#include "startup/ClearFolder.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <unistd.h>

namespace
{

void RemoveMatching(const QString &folder, const QRegularExpression &pattern)
{
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        const QString path = folder + QLatin1Char('/') + name;
        if (pattern.match(name).hasMatch() && IsRegularFile(path))
            ::unlink(QFile::encodeName(path).constData());
    }
}

// A restore's staging folders of print styles, each with what it holds, as the folder it is: a link of such
// a name stays, and nothing is followed.
void RemoveStyleStagingFolders(const QString &printFolder)
{
    const QStringList names = QDir(printFolder).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        if (IsStyleStagingName(name))
            RemoveFolder(printFolder + QLatin1Char('/') + name);
    }
}

} // namespace

void RemoveInterruptedWorkLeftovers()
{
    // Online copies of the data file (restore's staged and safety copies) with their journals, the staged
    // restore and compaction files.
    static const QRegularExpression programFolderNames(
        QStringLiteral("^(\\.backup-[A-Za-z0-9]{6}|restore\\.tmp|temp\\.mdb)(-journal|-wal|-shm)?$|^bak$"));
    RemoveMatching(AppPath, programFolderNames);
    RemoveStyleStagingFolders(AppPath + QStringLiteral("/Print"));
    FinishOrRemovePlacedCopies(AppPath + QStringLiteral("/T_Zip"));
}
