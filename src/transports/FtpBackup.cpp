/*
 * Sends the files of a list to an FTP server, one after another over a single session.
 * UploadBackupFtp connects, settles the encoding of names, makes the target folder and hands each
 * file that exists to FtpBlockUpload, which looks for a leftover part with FtpFileExists, appends
 * the missing bytes through AppendRange and then swaps the finished part in. These steps share
 * FtpTransferState: path and list number must be set before FtpBlockUpload runs, and the existence
 * check overwrites the size field. Both helpers answer with an empty text on success.
 */
#include "transports/FtpBackup.h"

#include "base/Globals.h"
#include "base/OutsideText.h"
#include "platform/net/NetError.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <stdexcept>

namespace transports
{

namespace
{

const QString PartSuffix = QStringLiteral(".part");

// Sends bytes [from, to) of the open file with one append.
void AppendRange(net::FtpSession &session, const net::FtpFolder &folder, const QString &remoteName,
                 QFile &file, qint64 from, qint64 to, qint64 total, const TransferObserver &observer)
{
    if (!file.seek(from))
        throw std::runtime_error(QStringLiteral("无法读取文件：%1").arg(file.errorString()).toStdString());
    // Bytes of the range not read yet. The reader below counts it down and ends the append at
    // zero, even when the file goes on behind the range.
    qint64 left = to - from;
    TransferObserver blockObserver;
    blockObserver.stop = observer.stop;
    // The count starts at zero in this append, so from is added to give the position in the whole
    // file; otherwise progress would fall back with every block.
    if (observer.progress)
        blockObserver.progress = [&](qint64 done, qint64) { observer.Report(from + done, total); };
    session.Upload(
        folder, remoteName, to - from,
        [&](char *buffer, size_t size) -> size_t {
            const qint64 wanted = std::min<qint64>(left, static_cast<qint64>(size));
            if (wanted == 0)
                return 0;
            const qint64 got = file.read(buffer, wanted);
            // A file that became shorter after it was measured ends here too. Returning 0 instead
            // would look like the regular end of the range.
            if (got <= 0)
                throw std::runtime_error(
                    QStringLiteral("无法读取文件：%1").arg(file.errorString()).toStdString());
            left -= got;
            return static_cast<size_t>(got);
        },
        true, blockObserver);
}

} // namespace

QString FtpFileExists(net::FtpSession &session, const net::FtpFolder &folder, bool fileNameOnly,
                      const QString &name, FtpTransferState &state)
{
    // Cleared first, so that a check that fails or finds nothing does not leave the size of an
    // earlier file behind.
    state.TransferFileSize = 0;
    const QString wanted = fileNameOnly ? FileNamePart(name) : name;
    try {
        const QStringList names = session.ListNames(folder);
        const auto found = std::find_if(names.cbegin(), names.cend(), [&](const QString &entry) {
            return entry.compare(wanted, Qt::CaseInsensitive) == 0;
        });
        if (found == names.cend())
            return QStringLiteral("ftp服务器上图文不存在！");
        state.TransferFileSize = session.Size(folder, *found); // the server's spelling of the name
        return QString();
    } catch (const net::NetError &error) {
        // FtpBlockUpload takes a non-empty answer to mean that there is no part to continue, so a
        // failed listing leads to a fresh start there.
        WriteTransportLog(error.Message(), logcode::FtpFileCheck);
        return NumberedText(state.TransferFileNo, QStringLiteral("：ftp服务器上图文不存在！详细信息：") +
                                                      ShortenedText(error.Message()));
    }
}

QString FtpBlockUpload(net::FtpSession &session, const net::FtpFolder &folder, FtpTransferState &state,
                       const TransferObserver &observer)
{
    try {
        const QString name = FileNamePart(state.TransferFile);
        const QString partName = name + PartSuffix;

        // What an interrupted earlier attempt left of this file on the server.
        qint64 resumeAt = 0;
        // The check puts the remote size into TransferFileSize, so it must be taken over before
        // the local size replaces it below. A size of -1 (none reported) leads to a fresh start,
        // just as 0 does.
        if (FtpFileExists(session, folder, false, partName, state).isEmpty())
            resumeAt = state.TransferFileSize;

        QFile file(state.TransferFile);
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error(QStringLiteral("无法打开文件 %1：%2")
                                         .arg(state.TransferFile, file.errorString())
                                         .toStdString());
        const qint64 size = file.size();
        state.TransferFileSize = size;
        // Rounded up, so that a shorter last block counts: 2500000 bytes give 3548575 / 1048576 =
        // 3 blocks. An empty file gives 0 and skips the loop.
        state.TransferBlockCount = static_cast<int>((size + FtpBlockSize - 1) / FtpBlockSize);
        state.TransferBlockIndex = 0;
        // A stale part shorter than one block is cheaper to send again than to trust.
        if (resumeAt < FtpBlockSize || resumeAt > size) {
            resumeAt = 0;
            // Storing zero bytes without appending leaves an empty part for the appends below to
            // grow. For an empty local file this is already the complete content.
            session.Upload(
                folder, partName, 0, [](char *, size_t) -> size_t { return 0; }, false, observer);
        }

        // A resumed upload first fills up the block it stopped in, then keeps to block borders.
        // With 2500000 bytes and 1500000 on the server, k starts at 1 and the first append covers
        // 1500000 to 2097152. When the part is already complete, from equals to or the loop does
        // not run, and nothing is sent.
        for (int k = static_cast<int>(resumeAt / FtpBlockSize); k < state.TransferBlockCount; ++k) {
            state.TransferBlockIndex = k;
            const qint64 from = std::max(resumeAt, k * FtpBlockSize);
            const qint64 to = std::min(size, (k + 1) * FtpBlockSize);
            if (from < to)
                AppendRange(session, folder, partName, file, from, to, size, observer);
        }

        // The server is asked for the size before the file under the final name is touched, so a
        // mismatch leaves an earlier backup of that name in place.
        const qint64 remoteSize = session.Size(folder, partName);
        if (remoteSize != size)
            throw std::runtime_error(QStringLiteral("服务器上的文件大小（%1）与本地文件（%2）不符")
                                         .arg(remoteSize)
                                         .arg(size)
                                         .toStdString());
        // The old file has to go first, because many servers refuse to rename onto a name that
        // exists.
        session.Delete(folder, name);
        session.Rename(folder, partName, name);
        observer.Report(size, size);
        return QString();
    } catch (const std::exception &error) {
        const QString message = QString::fromUtf8(error.what());
        WriteTransportLog(message, logcode::FtpBlockUpload);
        return NumberedText(state.TransferFileNo,
                            QStringLiteral("：上传失败！详细信息：") + ShortenedText(message));
    }
}

QString UploadBackupFtp(QString &result, const FtpBackupSettings &settings, QStringList &backupFileList,
                        FtpTransferState &state, int mode, const TransferObserver &observer)
{
    try {
        net::FtpSettings connection;
        connection.host = settings.host.trimmed();
        connection.port = settings.port;
        connection.username = settings.username;
        connection.password = settings.password;
        connection.connectTimeoutMs = settings.connectTimeoutMs;
        connection.replyTimeoutMs = settings.replyTimeoutMs;
        // Also sets the minimum rate below, in bytes per second: 600000 ms give 1048576000 /
        // 600000 = 1747. The inner max keeps a timeout of 0 from dividing by zero.
        connection.requestTimeoutMs = settings.requestTimeoutMs;
        // The pace at which a whole block just makes its time.
        connection.minimumRate =
            std::max<long>(1, long(FtpBlockSize * 1000 / std::max(1L, settings.requestTimeoutMs)));
        connection.listingLimit = FtpListingLimit;
        connection.stop = observer.stop;
        net::FtpSession session(connection);
        session.Connect();

        const net::FtpFolder loginFolder;
        // Servers that do not list UTF8 get no OPTS at all. The second spelling is tried when the
        // first is not answered with 200, and its reply does not matter: the listed feature alone
        // decides the encoding. This must be settled before the first folder or file name is sent.
        const bool utf8 = session.FeatureListed(QStringLiteral("UTF8"));
        if (utf8 && session.Command(loginFolder, QStringLiteral("OPTS UTF8 ON")).code != 200)
            session.Command(loginFolder, QStringLiteral("OPTS UTF-8 NLST"));
        session.SetUtf8Names(utf8);

        const net::FtpFolder folder(settings.folder);
        session.EnsureFolder(folder);

        if (mode == TestMode) {
            state.TransferFile = AppPath + QLatin1Char('/') + FtpTestFileName;
            WriteTestFile(
                state.TransferFile,
                {CompanyName + QStringLiteral("，您好："),
                 QStringLiteral("这是一份来自Vorla软件数据备份测试，备份数据将上传到您的ftp服务器上。"),
                 QStringLiteral(
                     "请注意当数据备份文件过大时可能会发送不成功，请手动上传到您的ftp服务器上！")});
            // The caller's list itself is replaced. The blank entry fills the place in front of
            // the path, so that the loop below finds the file at position 1.
            backupFileList.clear();
            if (QFileInfo::exists(state.TransferFile))
                backupFileList << QString() << state.TransferFile;
        }

        // p is the position of the path and p - 1 the start of its group. File numbers therefore
        // run 1, 1 + FileListGroupSize and so on, not 1, 2, 3.
        for (qsizetype p = 1; p - 1 < backupFileList.size(); p += FileListGroupSize) {
            // FtpBlockUpload turns exceptions into text, so the loop has to ask for a stop itself
            // before it starts another file.
            if (observer.StopRequested())
                throw net::TransferCancelled();
            state.TransferFileNo = static_cast<int>(p);
            state.TransferFile = FileListEntry(backupFileList, p);
            if (QFileInfo(state.TransferFile).isFile())
                result += FtpBlockUpload(session, folder, state, observer);
            else
                result += MissingFileText(state.TransferFileNo);
        }
    } catch (const std::exception &error) {
        const QString message = QString::fromUtf8(error.what());
        WriteTransportLog(message, logcode::FtpUploader);
        // Assigned, not appended: the texts gathered from earlier files are dropped in favour of
        // this one.
        result = mode == TestMode
                     ? QStringLiteral("验证失败！详细信息：") + ShortenedText(message)
                     : NumberedText(state.TransferFileNo,
                                    QStringLiteral("：上传图文失败！详细信息：") + ShortenedText(message));
    }
    return result;
}

} // namespace transports
