#pragma once

#include "transports/TransportCommon.h"

#include "platform/net/FtpClient.h"

#include <QString>
#include <QStringList>

namespace transports
{

// The FTP settings ([Ftp_Cfg]); the switch F_flag is the callers' business.
struct FtpBackupSettings {
    QString host;     // F_host
    int port = 21;    // F_port
    QString username; // F_username
    QString password; // F_password
    QString folder;   // F_folder: below the login folder; its levels are made one at a time
    long connectTimeoutMs = 10000;
    long replyTimeoutMs = 60000;
    // Each command, listing and block append ends within this time; one that moves slower than a whole
    // block in it for replyTimeoutMs on end is cut (a trickling server).
    long requestTimeoutMs = 600000;
};

// The FTP sender's working values, kept by the data module between calls.
struct FtpTransferState {
    QString TransferFile;        // local path of the file being sent
    int TransferFileNo = 0;      // its list position, shown after "序号"
    qint64 TransferFileSize = 0; // the size the server reported in the last check, then the local size
    int TransferBlockCount = 0;
    int TransferBlockIndex = 0;
};

inline constexpr qint64 FtpBlockSize = 1048576;

// Most bytes of a folder's listing (the names of the backups in it).
inline constexpr qint64 FtpListingLimit = 1048576;

// Name of the verification file of the FTP test, in the program folder and in the remote folder.
inline const QString FtpTestFileName = QStringLiteral("Vorla数据备份_ftp服务器验证文件.txt");

// Whether name (only its file-name part when fileNameOnly) is an entry of the folder's listing,
// compared whole and without case. Empty when found (TransferFileSize then holds the size the server
// reports, -1 when it reports none); "ftp服务器上图文不存在！" when not; a listing that fails gives
// "序号<n>：ftp服务器上图文不存在！详细信息：<reason>" and an error-log entry (S_10007).
QString FtpFileExists(net::FtpSession &session, const net::FtpFolder &folder, bool fileNameOnly,
                      const QString &name, FtpTransferState &state);

// Sends TransferFile into the folder under its own name, in blocks of FtpBlockSize appended one by
// one to "<name>.part", which is renamed to the name once the server holds every byte. A ".part"
// left by an interrupted earlier attempt is continued from the size the server has. Empty on
// success, otherwise "序号<n>：上传失败！详细信息：<reason>" and an error-log entry (S_10009).
QString FtpBlockUpload(net::FtpSession &session, const net::FtpFolder &folder, FtpTransferState &state,
                       const TransferObserver &observer = {});

// The FTP sender. Logs in, negotiates UTF-8 names when the server lists the feature, enters the
// folder (made level by level when missing) and sends the listed archives (mode other than 0), or in
// test mode (0) writes the verification file in the program folder, makes it the only listed file
// and sends it. Per-file failures are appended to result ("序号<n>：上传图文失败！原始图文不存在！" for
// a missing archive) and the next file follows; a failure of the connection, login or folder
// replaces result by "序号<n>：上传图文失败！详细信息：<reason>" (backup) or "验证失败！详细信息：<reason>"
// (test), logged as S_10008. Returns result.
QString UploadBackupFtp(QString &result, const FtpBackupSettings &settings, QStringList &backupFileList,
                        FtpTransferState &state, int mode, const TransferObserver &observer = {});

} // namespace transports
