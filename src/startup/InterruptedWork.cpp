#include "startup/InterruptedWork.h"

#include "base/BackupStaging.h"
#include "base/Globals.h"
#include "base/RegularFile.h"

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

} // namespace

void RemoveInterruptedWorkLeftovers()
{
    // Online copies of the data file (restore's staged and safety copies) with their journals, the staged
    // restore and compaction files.
    static const QRegularExpression programFolderNames(
        QStringLiteral("^(\\.backup-[A-Za-z0-9]{6}|restore\\.tmp|temp\\.mdb)(-journal|-wal|-shm)?$|^bak$"));
    static const QRegularExpression stagedStyles(QStringLiteral("^.+\\.lbt\\.tmp$"),
                                                 QRegularExpression::CaseInsensitiveOption);
    RemoveMatching(AppPath, programFolderNames);
    RemoveMatching(AppPath + QStringLiteral("/Print"), stagedStyles);
    FinishOrRemovePlacedCopies(AppPath + QStringLiteral("/T_Zip"));
}
