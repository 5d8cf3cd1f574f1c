/*
 * Builds a backup's zip in a private run folder and stages it beside its target until the caller
 * confirms it. BuildBackupArchive puts the database copy and, if asked, the Print folder into a
 * content folder, zips that and hands the result to StagedArchive, which moves or copies it under
 * the marker's temporary name. The caller then calls Finish, or lets the object go and with it the
 * staged copy. The two slow steps report onto one rising progress scale. Failures found here are
 * thrown, and unwinding destroys the staged object, whose destructor cleans up.
 */
#include "backup/BackupArchive.h"

#include "backup/CopyFolder.h"
#include "backup/PrivateFileCopy.h"

#include "base/BackupStaging.h"
#include "base/DataFileSwap.h"
#include "base/DatabaseFiles.h"
#include "base/Globals.h"
#include "base/Version.h"
#include "platform/db/OnlineBackup.h"
#include "startup/ClearFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <stdexcept>
#include <utility>

#include <unistd.h>

namespace
{

// Reads the error text out of the archive, so it must be called before zip_discard frees it.
std::runtime_error ZipError(const QString &what, zip_t *archive)
{
    return std::runtime_error((what + QStringLiteral(": ")).toStdString() +
                              (archive ? zip_strerror(archive) : "unknown error"));
}

// The state pointer is the BackupProgress that ZipFolder registered; the const cast there is
// harmless because it is only called through here.
void ProgressCallback(zip_t *, double done, void *state)
{
    (*static_cast<const BackupProgress *>(state))(done);
}

// Every regular file under folder (links are not followed), with its name relative to folder.
QStringList FilesUnder(const QString &folder)
{
    QStringList files;
    QDirIterator walk(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks,
                      QDirIterator::Subdirectories);
    const QDir base(folder);
    while (walk.hasNext()) {
        walk.next();
        // QDir::System also lets sockets, pipes and devices through, and isFile drops them again.
        if (walk.fileInfo().isFile() && !walk.fileInfo().isSymLink())
            files << base.relativeFilePath(walk.filePath());
    }
    // Sorted so that the entry order does not depend on the order in which the file system lists a
    // folder.
    files.sort();
    return files;
}

// Adding a file only queues it: libzip reads the contents and compresses them in zip_close, so the
// files under folder must stay in place until then. An empty folder leaves no entry behind.
void ZipFolder(const QString &folder, const QString &zipPath, const BackupProgress &progress)
{
    const QStringList files = FilesUnder(folder);
    int error = 0;
    // libzip writes into a temporary file beside zipPath and renames it on close.
    zip_t *archive = zip_open(QFile::encodeName(zipPath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) {
        zip_error_t detail;
        // Without an archive there is only the error code to go by. The text belongs to detail, so
        // it is copied into a string before detail is released.
        zip_error_init_with_code(&detail, error);
        const std::string text = zip_error_strerror(&detail);
        zip_error_fini(&detail);
        throw std::runtime_error("cannot create the archive " + zipPath.toStdString() + ": " + text);
    }
    try {
        for (const QString &name : files) {
            const QString path = folder + QLatin1Char('/') + name;
            zip_source_t *source = zip_source_file(archive, QFile::encodeName(path).constData(), 0, -1);
            if (!source)
                throw ZipError(QStringLiteral("cannot read ") + path, archive);
            const zip_int64_t index =
                zip_file_add(archive, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
            if (index < 0) {
                // The archive owns the source only once zip_file_add has succeeded; after a
                // failure it is still ours to free.
                zip_source_free(source);
                throw ZipError(QStringLiteral("cannot add ") + name, archive);
            }
            // Level 6, as the zip tool has it: libzip's default (9) takes much longer for an archive
            // hardly smaller.
            zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 6);
            zip_file_set_mtime(archive, zip_uint64_t(index),
                               QFileInfo(path).lastModified().toSecsSinceEpoch(), 0);
        }
        // Reports in steps of about one percent. libzip keeps the address of progress, which stays
        // valid because the archive is closed or discarded before this function returns.
        if (progress)
            zip_register_progress_callback_with_state(archive, 0.01, ProgressCallback, nullptr,
                                                      const_cast<BackupProgress *>(&progress));
        if (zip_close(archive) != 0)
            throw ZipError(QStringLiteral("cannot write the archive ") + zipPath, archive);
    } catch (...) {
        // A failed zip_close leaves the archive open, so this covers that case as well as a failed
        // add.
        zip_discard(archive);
        throw;
    }
}

// The share of the data copy in a backup's progress; the zip, which compresses, takes the rest.
constexpr double DataCopyShare = 0.25;

// Takes errno at the moment of the call, so it must directly follow the call that failed.
std::runtime_error SystemError(const QString &what)
{
    return std::runtime_error(what.toStdString() + ": " + std::strerror(errno));
}

} // namespace

BackupProgress ProgressPart(const BackupProgress &whole, double from, double to)
{
    if (!whole)
        return {};
    // With from 0.25 and to 1, a step's 0.2 becomes 0.25 + 0.75 * 0.2 = 0.4. Clamping keeps a step
    // that reports beyond 0..1 inside its own stretch.
    return [whole, from, to](double done) { whole(from + (to - from) * std::clamp(done, 0.0, 1.0)); };
}

BackupProgress NeverBackwards(BackupProgress progress)
{
    if (!progress)
        return {};
    // The highest value is held by shared pointer because std::function copies its target: both
    // ProgressPart steps hold copies and must compare against the same value. Starting at -1 lets
    // a first 0 through. When the data copy ends at 0.25 and the zip starts at 0.25, the second
    // report is dropped.
    return [progress = std::move(progress), best = std::make_shared<double>(-1)](double done) {
        if (done > *best) {
            *best = done;
            progress(done);
        }
    };
}

// Replaces one character by one, so "a/b:c" becomes "a_b_c" and an empty text stays empty.
QString SafeFileNamePart(const QString &text)
{
    QString safe = text;
    for (QChar &c : safe) {
        if (c.unicode() < 0x20 || QStringLiteral("/\\:*?\"<>|").contains(c))
            c = QLatin1Char('_');
    }
    // These two names hold no forbidden character but mean folders, so they are replaced whole:
    // ".." becomes "__".
    if (safe == QLatin1String(".") || safe == QLatin1String(".."))
        safe.fill(QLatin1Char('_'));
    return safe;
}

// Only the operator's name is made safe; the version text and kind go in as they stand and must
// already suit a file name.
QString BackupBaseName(const QString &operatorName, const QString &kind, const QDateTime &stamp)
{
    return VersionText() + QLatin1Char('_') + SafeFileNamePart(operatorName) + QLatin1Char('_') + kind +
           QLatin1Char('_') + stamp.toString(QStringLiteral("yyyyMMddHHmmss"));
}

QString BackupLogDate(const QDateTime &stamp)
{
    return stamp.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

StagedArchive::StagedArchive(QString runFolder, QString target)
    : runFolder_(std::move(runFolder)), target_(std::move(target))
{
}

// Runs after success and failure alike. Without a marker nothing was placed beside the target, so
// only the run folder goes.
StagedArchive::~StagedArchive()
{
    // The copy goes before the marker that names it.
    if (!finished_ && marker_)
        RemovePlacedCopy(*marker_);
    ClearFolder(runFolder_); // without following links
    QDir().rmdir(runFolder_);
}

// The marker is stored in the member before the file is moved, so when a later step throws, the
// destructor knows which copy to remove.
void StagedArchive::Place(const QString &built, const QString &kind, const QString &date)
{
    marker_ = WritePlacingMarker(runFolder_, target_, kind, date);
    const QString &copy = marker_->copy;
    // On one file system the rename moves the finished zip in a single step; only EXDEV, a target
    // on another file system, leads on to the copy below.
    if (std::rename(QFile::encodeName(built).constData(), QFile::encodeName(copy).constData()) == 0)
        return;
    if (errno != EXDEV)
        throw SystemError(QStringLiteral("cannot write the archive ") + target_);
    // On another file system: copied, and on disk before the row can make it the archive.
    QString reason;
    if (CopyToPrivateFile(built, copy, std::numeric_limits<qint64>::max(), &reason) !=
        PrivateCopyResult::Copied)
        throw std::runtime_error(reason.toStdString());
    SyncPath(copy);
}

// Needs an earlier Place, since it uses the marker unchecked; BuildBackupArchive returns the
// object only after that. The finished flag is set last, so after a failure the destructor still
// removes the copy.
void StagedArchive::Finish()
{
    if (!FinishPlacedCopy(*marker_))
        throw SystemError(QStringLiteral("cannot write the archive ") + target_);
    finished_ = true;
}

QString BackupWorkFolder()
{
    return AppPath + QStringLiteral("/T_Zip");
}

// Sets the permissions on a folder that already exists too, so one with wider access is narrowed.
// Parent folders that mkpath creates on the way keep their default mode.
bool MakePrivateFolder(const QString &folder)
{
    return QDir().mkpath(folder) &&
           QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

std::unique_ptr<StagedArchive> BuildBackupArchive(const QString &zipPath, const QString &operatorName,
                                                  const QString &kind, const QDateTime &stamp,
                                                  int includePrint, const BackupProgress &progress)
{
    if (!MakePrivateFolder(BackupWorkFolder()))
        throw std::runtime_error("cannot create the work folder " + BackupWorkFolder().toStdString());
    QTemporaryDir runFolder(BackupWorkFolder() + QStringLiteral("/run-XXXXXX"));
    if (!runFolder.isValid())
        throw std::runtime_error("cannot create a folder in " + BackupWorkFolder().toStdString());
    runFolder.setAutoRemove(false); // removed with the staged archive, without following links
    // From here on the staged object owns the run folder: each throw below unwinds through its
    // destructor, which empties and removes it.
    std::unique_ptr<StagedArchive> staged(new StagedArchive(runFolder.path(), zipPath));

    // The archive's content goes into a folder of its own inside the run folder, the archive beside it:
    // both private, and removed with the run folder at the end or at the next start.
    const QString content = runFolder.path() + QStringLiteral("/content");
    if (!QDir().mkdir(content))
        throw std::runtime_error("cannot create a folder in " + runFolder.path().toStdString());
    const QString dataPath = DatabaseFilePath(DatabaseFile::Data);
    const QString copyPath =
        content + QLatin1Char('/') + BackupBaseName(operatorName, kind, stamp) + QStringLiteral("_data.bak");
    const BackupProgress whole = NeverBackwards(progress);
    db::BackupDatabaseFile(dataPath, copyPath, ProgressPart(whole, 0, DataCopyShare));
    {
        // The block closes the copy before ZipFolder reads its time. If the copy can't be opened,
        // the backup goes on and the entry just carries the time of copying.
        QFile copy(copyPath); // the entry carries the data file's own last-write time
        if (copy.open(QIODevice::ReadWrite))
            copy.setFileTime(QFileInfo(dataPath).lastModified(), QFileDevice::FileModificationTime);
    }
    if (includePrint == 1)
        CopyFolder(AppPath + QStringLiteral("/Print"), content + QStringLiteral("/Print"));
    const QString built = runFolder.path() + QStringLiteral("/archive.zip");
    ZipFolder(content, built, ProgressPart(whole, DataCopyShare, 1));
    // Set before Place, because a rename carries the file's mode along to the target's folder.
    if (!QFile::setPermissions(built, QFile::ReadOwner | QFile::WriteOwner))
        throw std::runtime_error("cannot make the archive private: " + built.toStdString());
    staged->Place(built, kind, BackupLogDate(stamp));
    return staged;
}
