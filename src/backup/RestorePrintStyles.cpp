#include "backup/RestorePrintStyles.h"

#include "backup/BackupEntries.h"
#include "backup/PrivateFileCopy.h"

#include "base/FileErrorText.h"
#include "base/Globals.h"
#include "base/RegularFile.h"
#include "base/StyleStaging.h"
#include "startup/ClearFolder.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

QString PrintFolder()
{
    return AppPath + QStringLiteral("/Print");
}

// The longest file name the file system of an existing folder takes, in bytes.
long NameMax(const QString &folder)
{
    const long max = ::pathconf(QFile::encodeName(folder).constData(), _PC_NAME_MAX);
    return max > 0 ? max : NAME_MAX;
}

// A folder as the operator knows it: "Print/sub", "Print", or the program folder.
QString FolderText(const QString &folder)
{
    return folder == AppPath ? QStringLiteral("程序文件夹") : folder.mid(AppPath.size() + 1);
}

// The file system a folder lies on; 0 when it cannot be told.
dev_t DeviceOf(const QString &folder)
{
    struct stat info {
    };
    return ::stat(QFile::encodeName(folder).constData(), &info) == 0 ? info.st_dev : 0;
}

// The checks of the folders the styles go into, each folder checked once however many styles it takes.
class FolderChecks
{
  public:
    // The staging folder is made in Print, or where Print will be made.
    FolderChecks() : stagingDevice_(DeviceOf(QFileInfo(PrintFolder()).isDir() ? PrintFolder() : AppPath)) {}

    // Why folder (an existing one) cannot take a staged copy renamed into it, or in it the sub-folders that
    // lead there; "" when it can.
    QString Refusal(const QString &folder)
    {
        const auto known = refusals_.constFind(folder);
        if (known != refusals_.cend())
            return *known;
        QString refusal;
        const QString cause = FolderNotWritableCause(folder);
        if (!cause.isEmpty())
            refusal = QStringLiteral("文件夹%1不能写入（%2）").arg(FolderText(folder), cause);
        else if (DeviceOf(folder) != stagingDevice_)
            refusal =
                QStringLiteral("文件夹%1在另一个文件系统上，暂存的副本无法移入").arg(FolderText(folder));
        refusals_.insert(folder, refusal);
        return refusal;
    }

    long NameMaxOf(const QString &folder)
    {
        const auto known = nameMax_.constFind(folder);
        if (known != nameMax_.cend())
            return *known;
        return *nameMax_.insert(folder, NameMax(folder));
    }

  private:
    dev_t stagingDevice_;
    QHash<QString, QString> refusals_;
    QHash<QString, long> nameMax_;
};

// Why a style's place cannot exist on the file system or be written there, or "": a step longer than the
// names of the folder it goes into may be (measured where that folder, or the nearest one above it,
// stands), a whole path longer than the system takes, or a nearest existing folder that cannot take it.
QString UnfitPlaceRefusal(const QString &name, const QString &place, FolderChecks &checks)
{
    const QString printFolder = PrintFolder();
    QString existing = QFileInfo(printFolder).isDir() ? printFolder : AppPath;
    QString path = printFolder;
    const QStringList steps = place.split(QLatin1Char('/'));
    for (const QString &step : steps) {
        const qsizetype bytes = QFile::encodeName(step).size();
        const long nameMax = checks.NameMaxOf(existing);
        if (bytes > nameMax)
            return QStringLiteral("无法恢复打印样式%1：名称“%2”长%3字节，超过文件系统允许的%4字节")
                .arg(name, step, QString::number(bytes), QString::number(nameMax));
        path += QLatin1Char('/') + step;
        if (QFileInfo(path).isDir())
            existing = path;
    }
    const qsizetype pathBytes = QFile::encodeName(path).size();
    if (pathBytes >= PATH_MAX) // PATH_MAX counts the terminating NUL
        return QStringLiteral("无法恢复打印样式%1：路径长%2字节，超过系统允许的%3字节")
            .arg(name, QString::number(pathBytes), QString::number(PATH_MAX - 1));
    const QString folderRefusal = checks.Refusal(existing);
    if (!folderRefusal.isEmpty())
        return QStringLiteral("无法恢复打印样式%1：%2").arg(name, folderRefusal);
    return QString();
}

// The mode a style the program saves gets: the live style's where one stands, else read and write for
// everyone less the umask.
std::pair<mode_t, bool> SavedStyleMode(const QString &target)
{
    struct stat live {
    };
    if (::lstat(QFile::encodeName(target).constData(), &live) == 0 && S_ISREG(live.st_mode))
        return {live.st_mode & 0777, true};
    return {0666, false};
}

} // namespace

QString FolderNotWritableCause(const QString &folder)
{
    // Renaming into a folder takes writing and searching it; a read-only file system refuses even root.
    if (::faccessat(AT_FDCWD, QFile::encodeName(folder).constData(), W_OK | X_OK, AT_EACCESS) != 0)
        return FileErrorCause(errno);
    return QString();
}

QString PrintStylePlacesRefusal(const QList<RestoreEntry> &ticked)
{
    const QString printFolder = PrintFolder();
    FolderChecks checks;
    // Each place taken so far, in one letter case, with the entry that takes it and whether as a folder on
    // its way: folders may be shared, nothing else.
    QHash<QString, std::pair<QString, bool>> taken;
    for (const RestoreEntry &entry : ticked) {
        if (entry.typeCode == 0)
            continue;
        const QString place = PrintStylePlace(entry.name);
        if (place.isEmpty())
            return QStringLiteral("打印样式的名称不安全：") + entry.name;
        const QStringList steps = place.split(QLatin1Char('/'));
        if (IsStyleStagingName(steps.constFirst()))
            return QStringLiteral("无法恢复打印样式%1：Print/%2与本软件恢复时使用的暂存文件夹同名")
                .arg(entry.name, steps.constFirst());
        QString path;
        for (qsizetype i = 0; i < steps.size(); ++i) {
            path += (i > 0 ? QStringLiteral("/") : QString()) + steps[i];
            const bool folder = i + 1 < steps.size();
            const QString key = path.toCaseFolded();
            const auto other = taken.constFind(key);
            if (other != taken.cend() && !(folder && other->second))
                return QStringLiteral("勾选的打印样式%1与%2会写入同一个文件，请只勾选其中一个")
                    .arg(other->first, entry.name);
            if (other != taken.cend())
                continue; // a folder on the way of an earlier style, checked with it
            taken.insert(key, {entry.name, folder});
            const QString livePath = printFolder + QLatin1Char('/') + path;
            const QFileInfo live(livePath);
            if (folder && (live.isSymLink() || (live.exists() && !live.isDir())))
                return QStringLiteral("无法恢复打印样式%1：Print/%2不是普通文件夹").arg(entry.name, path);
            // A rename would put the style in place of a link, or fail on a folder.
            if (!folder && (live.exists() || live.isSymLink()) && !IsRegularFile(livePath))
                return QStringLiteral("无法恢复打印样式%1：Print/%2不是普通文件").arg(entry.name, path);
        }
        const QString unfit = UnfitPlaceRefusal(entry.name, place, checks);
        if (!unfit.isEmpty())
            return unfit;
    }
    return QString();
}

StagedPrintStyles::~StagedPrintStyles()
{
    // What cannot be removed here stays for the next start, which removes a staging folder and the folders
    // its marker lists; a made folder that a restored style fills is not empty, and is left.
    if (!stagingFolder_.isEmpty())
        RemoveFolder(stagingFolder_);
    const QString printFolder = PrintFolder();
    for (auto folder = madeFolders_.crbegin(); folder != madeFolders_.crend(); ++folder)
        RemoveEmptyFolderBelow(printFolder, *folder);
}

QString StagedPrintStyles::Stage(const QList<RestoreEntry> &ticked)
{
    const auto failed = [](const QString &name, const QString &reason) {
        return QStringLiteral("无法暂存打印样式%1：%2").arg(name, reason);
    };
    const QString printFolder = PrintFolder();
    // The places and the folders to make on their way, in list order, each folder once.
    std::vector<StagedStyle> styles;
    QStringList toMake;
    QSet<QString> looked;
    for (const RestoreEntry &entry : ticked) {
        if (entry.typeCode == 0)
            continue;
        const QString place = PrintStylePlace(entry.name);
        const QStringList steps = place.split(QLatin1Char('/'));
        for (qsizetype i = 1; i < steps.size(); ++i) {
            const QString folder = QStringList(steps.mid(0, i)).join(QLatin1Char('/'));
            if (!looked.contains(folder) && !QFileInfo(printFolder + QLatin1Char('/') + folder).isDir())
                toMake << folder;
            looked.insert(folder);
        }
        styles.push_back({entry.name, entry.path, printFolder + QLatin1Char('/') + place});
    }
    if (styles.empty())
        return QString();

    QByteArray staging = QFile::encodeName(printFolder + QLatin1Char('/') + StyleStagingTemplate);
    if (::mkdtemp(staging.data()) == nullptr)
        return failed(styles.front().name,
                      QStringLiteral("无法在Print中建立暂存文件夹（%1）").arg(FileErrorCause(errno)));
    stagingFolder_ = QFile::decodeName(staging);
    stagingFd_.emplace(::open(staging.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // The marker first: it makes the folder the restore's own for the next start, with what it makes.
    {
        const QByteArray marker = StyleStagingMarkerText(toMake);
        const FileDescriptor out(
            ::open(QFile::encodeName(stagingFolder_ + QLatin1Char('/') + StyleStagingMarkerName).constData(),
                   O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR));
        if (stagingFd_->get() < 0 || out.get() < 0 ||
            !WriteWhole(out.get(), marker.constData(), marker.size()))
            return failed(styles.front().name,
                          QStringLiteral("无法在Print中建立暂存文件夹（%1）").arg(FileErrorCause(errno)));
    }
    for (const QString &folder : toMake) {
        if (::mkdir(QFile::encodeName(printFolder + QLatin1Char('/') + folder).constData(), 0777) != 0) {
            const QString cause = FileErrorCause(errno);
            const auto style = std::find_if(styles.cbegin(), styles.cend(), [&](const StagedStyle &s) {
                return s.target.startsWith(printFolder + QLatin1Char('/') + folder + QLatin1Char('/'));
            });
            return failed(style->name, QStringLiteral("无法建立文件夹Print/%1（%2）").arg(folder, cause));
        }
        madeFolders_ << folder;
    }
    for (StagedStyle &style : styles) {
        const QString source = std::exchange(style.copy, stagingFolder_ + QLatin1Char('/') +
                                                             QString::number(staged_.size() + 1));
        const auto [mode, exact] = SavedStyleMode(style.target);
        const FileCopyOutcome copied =
            CopyToNewFile(source, style.copy, std::numeric_limits<qint64>::max(), mode, exact);
        if (copied.result != PrivateCopyResult::Copied)
            return failed(style.name, (copied.readingFailed ? QStringLiteral("无法读取解压出的副本（%1）")
                                                            : QStringLiteral("无法写入副本（%1）"))
                                          .arg(FileErrorCause(copied.error)));
        staged_.push_back(style);
    }
    // All copies on the disk with one flush, before the first rename can show one of them.
    if (::syncfs(stagingFd_->get()) != 0)
        return QStringLiteral("无法把暂存的打印样式写入磁盘（%1）").arg(FileErrorCause(errno));
    return QString();
}

QString StagedPrintStyles::PutInPlace(const std::function<void()> &beforeEach, QStringList *restored)
{
    for (const StagedStyle &style : staged_) {
        if (beforeEach)
            beforeEach();
        if (std::rename(QFile::encodeName(style.copy).constData(),
                        QFile::encodeName(style.target).constData()) != 0)
            return QStringLiteral("无法放回打印样式%1：%2").arg(style.name, FileErrorCause(errno));
        *restored << style.name;
    }
    // The renames on the disk, the folders made with them.
    if (!staged_.empty() && ::syncfs(stagingFd_->get()) != 0)
        return QStringLiteral("无法把恢复的打印样式写入磁盘（%1）").arg(FileErrorCause(errno));
    return QString();
}
