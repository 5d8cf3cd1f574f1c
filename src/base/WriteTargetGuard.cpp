/*
 * Judges whether a path may be written by comparing where it leads with the program's own files
 * and work folders. RefusedWriteTargetText resolves the target once, then compares it with the
 * protected files by path and by inode, and last with the guarded folders by path prefix. Nothing
 * is cached, so a call sees the disk as it is at that moment.
 */
#include "base/WriteTargetGuard.h"

#include "base/DatabaseFiles.h"
#include "base/Globals.h"
#include "platform/os/ProtectedValue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <sys/stat.h>

namespace
{

// Where path leads: links followed as far as they go (a dangling one to the path it names), and the
// folders above a file that does not exist yet resolved too.
QString Resolved(const QString &path)
{
    QString current = QFileInfo(path).absoluteFilePath();
    // The bound ends a ring of links pointing at each other, which never exists and would
    // otherwise be followed forever.
    for (int hops = 0; hops < 40; ++hops) {
        const QFileInfo info(current);
        if (info.exists())
            return info.canonicalFilePath();
        if (!info.isSymLink())
            break;
        current = info.symLinkTarget(); // dangling: follow where it would create the file
    }
    const QFileInfo missing(current);
    // Empty when the folder itself does not exist; the path is then only cleaned, not resolved.
    const QString folder = QFileInfo(missing.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? QDir::cleanPath(missing.absoluteFilePath())
                            : folder + QLatin1Char('/') + missing.fileName();
}

bool SameFile(const QString &a, const QString &b)
{
    struct stat first {
    }, second{};
    // A path that cannot be read, such as a file not yet created, counts as different here.
    return ::stat(QFile::encodeName(a).constData(), &first) == 0 &&
           ::stat(QFile::encodeName(b).constData(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

QStringList ProtectedFiles()
{
    QStringList files;
    for (DatabaseFile file : AllDatabaseFiles) {
        const QString path = DatabaseFilePath(file);
        files << path;
        for (const char *suffix : {"-wal", "-shm", "-journal"})
            files << path + QLatin1String(suffix);
    }
    files << ConfigIniPath() << os::DefaultProtectionKeyPath();
    return files;
}

const char *const GuardedFolderNames[] = {"Tmp", "T_Zip", "Print", "Print_bak", "ErrorLog"};

} // namespace

QString RefusedWriteTargetText(const QString &path)
{
    const QString refusal =
        QStringLiteral(
            "不能保存到“%1”：这是本软件的数据文件、配置文件或工作目录，写入会毁坏现有数据。请另选保存位置！")
            .arg(path);
    if (path.trimmed().isEmpty())
        return refusal;
    const QString target = Resolved(path);
    for (const QString &file : ProtectedFiles()) {
        if (target == Resolved(file) || SameFile(path, file))
            return refusal;
    }
    for (const char *name : GuardedFolderNames) {
        const QString folder = Resolved(AppPath + QLatin1Char('/') + QLatin1String(name));
        // The added slash keeps a sibling such as Tmp2 from matching Tmp.
        if (target == folder || target.startsWith(folder + QLatin1Char('/')))
            return refusal;
    }
    return QString();
}
