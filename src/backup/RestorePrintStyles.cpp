#include "backup/RestorePrintStyles.h"

#include "backup/BackupEntries.h"
#include "backup/PrivateFileCopy.h"

#include "base/DataFileSwap.h"
#include "base/Globals.h"
#include "base/RegularFile.h"
#include "base/StyleStaging.h"
#include "startup/ClearFolder.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <limits>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

namespace
{

QString PrintFolder()
{
    return AppPath + QStringLiteral("/Print");
}

// The text of the system's last error; taken right after the failed call, before anything can change errno.
QString SystemReason()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// The longest file name the file system of an existing folder takes, in bytes.
long NameMax(const QString &folder)
{
    const long max = ::pathconf(QFile::encodeName(folder).constData(), _PC_NAME_MAX);
    return max > 0 ? max : NAME_MAX;
}

// Why a style's place cannot exist on the file system, or "": a step longer than the names of the folder
// it goes into may be (measured where that folder, or the nearest one above it, stands), or a whole path
// longer than the system takes.
QString UnfitPlaceRefusal(const QString &name, const QString &place)
{
    const QString printFolder = PrintFolder();
    QString existing = QFileInfo(printFolder).isDir() ? printFolder : AppPath;
    QString path = printFolder;
    const QStringList steps = place.split(QLatin1Char('/'));
    for (const QString &step : steps) {
        const qsizetype bytes = QFile::encodeName(step).size();
        const long nameMax = NameMax(existing);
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
    return QString();
}

} // namespace

QString PrintStylePlacesRefusal(const QList<RestoreEntry> &ticked)
{
    const QString printFolder = PrintFolder();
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
            taken.insert(key, {entry.name, folder});
            const QString livePath = printFolder + QLatin1Char('/') + path;
            const QFileInfo live(livePath);
            if (folder && (live.isSymLink() || (live.exists() && !live.isDir())))
                return QStringLiteral("无法恢复打印样式%1：Print/%2不是普通文件夹").arg(entry.name, path);
            // A rename would put the style in place of a link, or fail on a folder.
            if (!folder && (live.exists() || live.isSymLink()) && !IsRegularFile(livePath))
                return QStringLiteral("无法恢复打印样式%1：Print/%2不是普通文件").arg(entry.name, path);
        }
        const QString unfit = UnfitPlaceRefusal(entry.name, place);
        if (!unfit.isEmpty())
            return unfit;
    }
    return QString();
}

StagedPrintStyles::~StagedPrintStyles()
{
    // What cannot be removed here stays for the next start, which removes a staging folder; a made folder
    // that a restored style fills is not empty, and rmdir leaves it.
    if (!stagingFolder_.isEmpty())
        RemoveFolder(stagingFolder_);
    for (auto folder = madeFolders_.crbegin(); folder != madeFolders_.crend(); ++folder)
        ::rmdir(QFile::encodeName(*folder).constData());
}

QString StagedPrintStyles::Stage(const QList<RestoreEntry> &ticked)
{
    const auto failed = [](const QString &name, const QString &reason) {
        return QStringLiteral("无法暂存打印样式%1：%2；现有文件均未改动").arg(name, reason);
    };
    const QString printFolder = PrintFolder();
    for (const RestoreEntry &entry : ticked) {
        if (entry.typeCode == 0)
            continue;
        if (stagingFolder_.isEmpty()) {
            QByteArray staging = QFile::encodeName(printFolder + QLatin1Char('/') + StyleStagingTemplate);
            if (::mkdtemp(staging.data()) == nullptr) {
                const QString reason = SystemReason();
                return failed(entry.name, QStringLiteral("无法在Print中建立暂存文件夹（%1）").arg(reason));
            }
            stagingFolder_ = QFile::decodeName(staging);
        }
        const QString place = PrintStylePlace(entry.name);
        const QStringList steps = place.split(QLatin1Char('/'));
        QString folder = printFolder;
        for (qsizetype i = 0; i + 1 < steps.size(); ++i) {
            folder += QLatin1Char('/') + steps[i];
            if (QFileInfo(folder).isDir())
                continue;
            if (::mkdir(QFile::encodeName(folder).constData(), 0777) != 0) {
                const QString reason = SystemReason();
                return failed(entry.name, QStringLiteral("无法建立文件夹Print/%1（%2）")
                                              .arg(steps.mid(0, i + 1).join(QLatin1Char('/')), reason));
            }
            madeFolders_ << folder;
        }
        const QString copy = stagingFolder_ + QLatin1Char('/') + QString::number(staged_.size() + 1);
        QString reason;
        if (CopyToPrivateFile(entry.path, copy, std::numeric_limits<qint64>::max(), &reason) !=
            PrivateCopyResult::Copied)
            return failed(entry.name, reason);
        try {
            SyncPath(copy); // the rename must never show a style whose bytes are not on the disk yet
        } catch (const std::exception &error) {
            return failed(entry.name, QString::fromUtf8(error.what()));
        }
        staged_.push_back({entry.name, copy, printFolder + QLatin1Char('/') + place});
    }
    return QString();
}

QString StagedPrintStyles::PutInPlace(const std::function<void()> &beforeEach)
{
    QStringList restored;
    for (const StagedStyle &style : staged_) {
        if (beforeEach)
            beforeEach();
        if (std::rename(QFile::encodeName(style.copy).constData(),
                        QFile::encodeName(style.target).constData()) != 0) {
            const QString reason = SystemReason();
            return QStringLiteral("无法放回打印样式%1：%2。已恢复的打印样式：%3；其余文件未改动")
                .arg(style.name, reason,
                     restored.isEmpty() ? QStringLiteral("无") : restored.join(QStringLiteral("、")));
        }
        restored << style.name;
    }
    return QString();
}
