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

// A restore's staging folders of print styles, each with what it holds, and then the sub-folders of Print
// it made that stayed empty. A folder of such a name that is not a restore's own stays, and so does a link
// of the name; nothing is followed.
void RemoveStyleStagingFolders(const QString &printFolder)
{
    const QStringList names = QDir(printFolder).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        if (!IsStyleStagingName(name))
            continue;
        const QString folder = printFolder + QLatin1Char('/') + name;
        const std::optional<QStringList> made = RestoreStagingMadeFolders(folder);
        if (!made)
            continue;
        RemoveFolder(folder);
        for (auto madeFolder = made->crbegin(); madeFolder != made->crend(); ++madeFolder)
            RemoveEmptyFolderBelow(printFolder, *madeFolder);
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
