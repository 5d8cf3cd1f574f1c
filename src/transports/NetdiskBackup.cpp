/*
 * Stores the files of a list on the netdisk through its HTTP interface. UploadBackupNetdisk first
 * makes sure of a usable token, then puts each file's local and remote path into
 * NetdiskTransferState and calls NetdiskChunkUpload, which announces the file, sends its blocks
 * and has the server assemble them. The upload id from the first step ties the later ones
 * together, and the block order must be the same in all of them. Failures are passed on as text,
 * and an empty text means success.
 */
#include "transports/NetdiskBackup.h"

#include "base/Globals.h"
#include "base/OutsideText.h"
#include "platform/json/OrderedJson.h"
#include "platform/net/NetError.h"
#include "platform/os/Clock.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace transports
{

namespace
{

// Gives the items as the text of a JSON array, the form block_list has in both the precreate and
// the create request. The order of the items is kept, since it stands for the order of the blocks.
QByteArray JsonList(const QStringList &items)
{
    json::Value list = json::Value::EmptyArray();
    for (const QString &item : items)
        list.Append(json::Value::String(item));
    return json::Serialize(list);
}

// The text of a reply member, or nothing when the reply is no object or lacks it.
std::optional<QString> MemberText(const std::optional<json::Value> &reply, const QString &name)
{
    if (!reply || !reply->IsObject())
        return std::nullopt;
    // A member that is present but empty comes back as an empty text, not as nothing. The callers
    // rely on this difference to word the two failures apart.
    const json::Value *member = reply->Find(name);
    if (member == nullptr)
        return std::nullopt;
    return member->Text();
}

// A reply of the service as a failure text carries it (the whole in the error log when it is long).
QString ReplyText(const QByteArray &body)
{
    return PeerText(QString::fromUtf8(body), logcode::NetdiskChunk);
}

// Returns exactly length bytes or throws. A short read is a failure, because the block would no
// longer fit the size and digests announced for it, for example when the file shrinks between the
// two passes.
QByteArray ReadBlock(QFile &file, qint64 offset, qint64 length)
{
    if (!file.seek(offset))
        throw std::runtime_error(QStringLiteral("无法读取文件：%1").arg(file.errorString()).toStdString());
    QByteArray block = file.read(length);
    if (block.size() != length)
        throw std::runtime_error(QStringLiteral("无法读取文件：%1").arg(file.errorString()).toStdString());
    return block;
}

// What the precreate announces: the MD5 of every block in order and of the whole file, as
// lower-case hexadecimal text.
struct NetdiskDigests {
    // Position n holds the digest of the block that is later sent with partseq n.
    QStringList blocks;
    QString content;
};

// Both digests from one read of the state.fileSize bytes of the file, a block at a time; counts
// the blocks into the state.
NetdiskDigests DigestNetdiskFile(QFile &file, NetdiskTransferState &state)
{
    // Relies on the caller having set fileSize and zeroed both counters, as the loop adds to them.
    // The content hash is fed the same blocks in order, which gives the digest of the whole file
    // without a further read.
    NetdiskDigests digests;
    QCryptographicHash content(QCryptographicHash::Md5);
    // The last block takes what is left: 10000000 bytes make two blocks of 4194304 and one of
    // 1611392. An empty file yields no block digests and the MD5 of no data.
    for (qint64 offset = 0; offset < state.fileSize; offset += NetdiskBlockSize) {
        const QByteArray block = ReadBlock(file, offset, std::min(NetdiskBlockSize, state.fileSize - offset));
        content.addData(block);
        digests.blocks.append(
            QString::fromLatin1(QCryptographicHash::hash(block, QCryptographicHash::Md5).toHex()));
        ++state.blockIndex;
        ++state.blockCount;
    }
    digests.content = QString::fromLatin1(content.result().toHex());
    return digests;
}

} // namespace

// Only the file-name part of the local path is kept: with the folder "x", a path ending in
// "/a.zip" becomes "x/a.zip" below the app folder. Two archives with the same name from different
// directories therefore get the same remote path.
QString NetdiskRemotePathOf(const NetdiskAccount &account, const QString &localPath)
{
    return NetdiskAppFolder + (account.folder.isEmpty() ? QString() : account.folder + QLatin1Char('/')) +
           FileNamePart(localPath);
}

QString NetdiskChunkUpload(NetdiskAccount &account, NetdiskClients &clients, NetdiskTransferState &state,
                           const TransferObserver &observer)
{
    // Reset for each file: the digest pass counts up from these zeros, and an id left from the
    // file before must not stay in the state if this one fails early.
    state.uploadId.clear();
    state.blockIndex = 0;
    state.blockCount = 0;
    const QString fileApiPath = QStringLiteral("/rest/2.0/xpan/file");
    try {
        QFile file(state.localFile);
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error(
                QStringLiteral("无法打开文件 %1：%2").arg(state.localFile, file.errorString()).toStdString());
        // Measured once. Digests, block lengths, progress and the announced size all follow from
        // this value, so it must be set before the digest pass.
        state.fileSize = file.size();
        const NetdiskDigests digests = DigestNetdiskFile(file, state);

        // The same size and path texts go into precreate and create, so both requests describe the
        // same file.
        const QString size = QString::number(state.fileSize);
        const QByteArray path = state.remotePath.toUtf8();
        const net::HttpReply precreate =
            clients.requests.PostForm({account.fileApiSite,
                                       fileApiPath,
                                       {{QStringLiteral("method"), QStringLiteral("precreate")},
                                        {QStringLiteral("access_token"), account.accessToken}}},
                                      {{"path", path, {}},
                                       {"size", size.toLatin1(), {}},
                                       {"isdir", "0", {}},
                                       {"block_list", JsonList(digests.blocks), {}},
                                       {"autoinit", "1", {}},
                                       {"rtype", "3", {}},
                                       {"content-md5", digests.content.toLatin1(), {}}});
        const auto precreateFailure = [&](const QString &step) {
            return NumberedText(state.fileNo, step + ReplyText(precreate.body));
        };
        // Three failures are told apart: a body that is no JSON, JSON without an uploadid (an
        // error object, for example) and an empty uploadid. Each text carries the reply, so that
        // the service's own reason is visible.
        const std::optional<json::Value> precreateReply = json::Parse(precreate.body);
        if (!precreateReply)
            return precreateFailure(QStringLiteral("：预上传失败！详细信息："));
        const std::optional<QString> uploadId = MemberText(precreateReply, QStringLiteral("uploadid"));
        if (!uploadId)
            return precreateFailure(QStringLiteral("：预上传解析uploadid失败！详细信息："));
        state.uploadId = *uploadId;
        if (state.uploadId.isEmpty())
            return precreateFailure(QStringLiteral("：预上传获取uploadid失败！详细信息："));

        // The MD5 values the server answers with, in sending order. The create step passes on
        // these and not the local digests from the announcement.
        QStringList serverDigests;
        // The state's own field is the loop variable, so the state shows the block in work and the
        // failure texts can name it. The digest pass left it at the block count, hence the restart
        // at 0.
        for (state.blockIndex = 0; state.blockIndex < state.blockCount; ++state.blockIndex) {
            const qint64 offset = state.blockIndex * NetdiskBlockSize;
            const QByteArray block =
                ReadBlock(file, offset, std::min(NetdiskBlockSize, state.fileSize - offset));
            TransferObserver blockObserver;
            blockObserver.stop = observer.stop;
            if (observer.progress)
                blockObserver.progress = [&](qint64 done, qint64) {
                    // The count for one block becomes a position in the file. It is capped at the
                    // block's length, so that form text counted along with the block cannot push
                    // it into the next one: in block 1, a count of 4194600 is still reported as
                    // 8388608.
                    observer.Report(offset + std::min<qint64>(done, block.size()), state.fileSize);
                };
            // Sent through the blocks client, whose time limits are meant for a whole block;
            // precreate and create use the requests client.
            const net::HttpReply reply = clients.blocks.PostForm(
                {account.uploadSite,
                 QStringLiteral("/rest/2.0/pcs/superfile2"),
                 {{QStringLiteral("method"), QStringLiteral("upload")},
                  {QStringLiteral("access_token"), account.accessToken},
                  {QStringLiteral("type"), QStringLiteral("tmpfile")},
                  {QStringLiteral("path"), state.remotePath},
                  {QStringLiteral("uploadid"), state.uploadId},
                  {QStringLiteral("partseq"), QString::number(state.blockIndex)}}},
                {{"file", block, "T_BlockList" + QByteArray::number(state.blockIndex)}}, blockObserver);
            const std::optional<json::Value> parsed = json::Parse(reply.body);
            const std::optional<QString> md5 = MemberText(parsed, QStringLiteral("md5"));
            // Stored before the checks below, so an empty md5 reaches the state as well, while a
            // reply without one leaves the previous block's value there.
            if (md5)
                state.blockMd5 = *md5;
            // Blocks are numbered from 0 in the text, as in partseq.
            const auto blockFailure = [&](const QString &step) {
                return NumberedText(state.fileNo, QStringLiteral("：分片") +
                                                      QString::number(state.blockIndex) + step +
                                                      ReplyText(reply.body));
            };
            // The first block that fails ends the upload: later blocks are not sent and create is
            // not called, so no file appears at the remote path.
            if (!parsed)
                return blockFailure(QStringLiteral("上传失败！详细信息："));
            if (!md5)
                return blockFailure(QStringLiteral("上传解析md5失败！详细信息："));
            if (md5->isEmpty())
                return blockFailure(QStringLiteral("上传获取md5失败！详细信息："));
            serverDigests.append(*md5);
        }

        // Turns the blocks sent under this upload id into the file. It has to come after the last
        // block, since block_list needs the digest of each one.
        const net::HttpReply create =
            clients.requests.PostForm({account.fileApiSite,
                                       fileApiPath,
                                       {{QStringLiteral("method"), QStringLiteral("create")},
                                        {QStringLiteral("access_token"), account.accessToken}}},
                                      {{"path", path, {}},
                                       {"size", size.toLatin1(), {}},
                                       {"isdir", "0", {}},
                                       {"rtype", "3", {}},
                                       {"uploadid", state.uploadId.toUtf8(), {}},
                                       {"block_list", JsonList(serverDigests), {}},
                                       {"mode", "3", {}}});
        const QString createFailure = QStringLiteral("：创建图文失败！详细信息：");
        const std::optional<json::Value> createReply = json::Parse(create.body);
        if (!createReply)
            return NumberedText(state.fileNo, createFailure + ReplyText(create.body));
        // A missing errno becomes an empty text and so counts as a failure; nothing but "0" is
        // accepted as success.
        const QString errorNumber = MemberText(createReply, QStringLiteral("errno")).value_or(QString());
        if (errorNumber != QLatin1String("0"))
            return NumberedText(state.fileNo, createFailure + PeerText(errorNumber, logcode::NetdiskChunk));
        // Reports completion once the file exists remotely. For an empty file, which has no
        // blocks, this is the one report made here.
        observer.Report(state.fileSize, state.fileSize);
        return QString();
    } catch (const std::exception &error) {
        const QString message = QString::fromUtf8(error.what());
        WriteTransportLog(message, logcode::NetdiskChunk);
        return NumberedText(state.fileNo, QStringLiteral("：上传失败！详细信息：") + ShortenedText(message));
    }
}

QString UploadBackupNetdisk(QString &result, NetdiskAccount &account, QStringList &backupFileList,
                            NetdiskTransferState &state, int mode, const TransferObserver &observer)
{
    result.clear();
    // Gives a failure that happens before the loop, such as while the test file is written, a
    // number to show.
    state.fileNo = 1;
    // The code is demanded even when an access token is already stored and the code itself would
    // not be sent.
    if (account.code.isEmpty())
        return result = QStringLiteral("授权码为空，请重新输入！");

    // One pair of clients serves the token request and all files. The token is read from the
    // account for each request, so a refresh needs no new clients.
    NetdiskClients clients(account, observer.stop);
    if (account.accessToken.isEmpty()) {
        result = GetNetdiskToken(account, clients, 0);
    } else if (account.tokenDate.isEmpty()) {
        // Without a date the token's age is unknown, so it is refreshed at once.
        result = GetNetdiskToken(account, clients, 1);
    } else {
        QDate tokenDay =
            QDateTime::fromString(account.tokenDate, QStringLiteral("yyyy-MM-dd HH:mm:ss")).date();
        // A stored date without a time of day is accepted too.
        if (!tokenDay.isValid())
            tokenDay = QDate::fromString(account.tokenDate, QStringLiteral("yyyy-MM-dd"));
        // An unreadable date is logged and the stored token is used as it is; result stays empty
        // and the upload goes on. Otherwise whole days count: a token obtained on the 1st is
        // refreshed from the 29th on, whatever the hour.
        if (!tokenDay.isValid())
            WriteTransportLog(QStringLiteral("令牌日期无效：%1").arg(account.tokenDate),
                              logcode::NetdiskTokenAge);
        else if (os::CurrentDate() >= tokenDay.addDays(28))
            result = GetNetdiskToken(account, clients, 1);
    }
    // At this point result is either empty or the failure of the token request, without which no
    // file could be sent.
    if (!result.isEmpty())
        return result;

    try {
        if (mode == TestMode) {
            state.localFile = AppPath + QLatin1Char('/') + NetdiskTestFileName;
            WriteTestFile(
                state.localFile,
                {CompanyName + QStringLiteral("，您好："),
                 QStringLiteral("这是一份来自Vorla软件数据备份测试，备份数据将上传到您的百度网盘上。"),
                 QStringLiteral("请注意当数据备份文件过大时可能会发送不成功，请手动上传到您的百度网盘上！")});
            // Replaces the caller's list. The blank entry stands in front of the path because the
            // loop reads position i + 1 of a group.
            backupFileList.clear();
            if (QFileInfo::exists(state.localFile))
                backupFileList << QString() << state.localFile;
        }
        for (qsizetype i = 0; i < backupFileList.size(); i += FileListGroupSize) {
            if (observer.StopRequested())
                throw net::TransferCancelled();
            state.fileNo = static_cast<int>(i + 1);
            const QString &localPath = FileListEntry(backupFileList, i + 1);
            state.remotePath = NetdiskRemotePathOf(account, localPath);
            // NetdiskChunkUpload takes both paths and the file number from the state, so all three
            // must be set before the call.
            state.localFile = localPath;
            if (QFileInfo(localPath).isFile())
                result += NetdiskChunkUpload(account, clients, state, observer);
            else
                result += MissingFileText(state.fileNo);
        }
    } catch (const std::exception &error) {
        const QString message = QString::fromUtf8(error.what());
        WriteTransportLog(message, logcode::NetdiskFileLoop);
        // Replaces the per-file texts gathered so far.
        result =
            NumberedText(state.fileNo, QStringLiteral("：上传图文失败！详细信息：") + ShortenedText(message));
    }
    return result;
}

} // namespace transports
