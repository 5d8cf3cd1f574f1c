#pragma once
// What the three backup senders share: the file list layout, the name parts of a path, the location
// codes of their error-log entries and the observer of long transfers.

#include "platform/net/TransferObserver.h"

#include <QString>
#include <QStringList>

namespace transports
{

using net::TransferObserver;

// Senders take a mode: 0 sends the sender's own test item, any other value the listed archives.
inline constexpr int TestMode = 0;
inline constexpr int BackupMode = 1;

// BackupFileList holds three texts per archive: an unused text, the archive's full local path and
// the name under which the e-mail sender attaches it. A group starts at positions 0, 3, 6 ...
inline constexpr int FileListGroupSize = 3;

namespace logcode
{
inline const QString MailSender = QStringLiteral("S_10001");
inline const QString NetdiskDownload = QStringLiteral("S_10002");
inline const QString NetdiskToken = QStringLiteral("S_10003");
inline const QString NetdiskTokenAge = QStringLiteral("S_10004");
inline const QString NetdiskFileLoop = QStringLiteral("S_10005");
inline const QString NetdiskChunk = QStringLiteral("S_10006");
inline const QString FtpFileCheck = QStringLiteral("S_10007");
inline const QString FtpUploader = QStringLiteral("S_10008");
inline const QString FtpBlockUpload = QStringLiteral("S_10009");
} // namespace logcode

// The text after the last "\", "/" or ":".
QString FileNamePart(const QString &path);
// The text before the last "\", "/" or ":", without that separator.
QString FolderPart(const QString &path);

// A per-file text: "序号" + the file's number (its list position) + text, which begins with "：".
QString NumberedText(int fileNo, const QString &text);

// The per-file text of a listed file that is not on disk.
QString MissingFileText(int fileNo);

// One entry of the senders' error log: the third number is -1 for every transport entry.
void WriteTransportLog(const QString &message, const QString &code);

// A server's text as a result text carries it: its start (OutsideText.h), the whole written to the error
// log under code when it is longer.
QString PeerText(const QString &text, const QString &code);

// The entry at a list position; raises std::out_of_range with a text for the operator when the
// list is shorter (an incomplete last group).
const QString &FileListEntry(const QStringList &list, qsizetype position);

// The verification text file of a sender's test: `lines` and the local time, each line ended by
// CR LF, UTF-8 without a byte-order mark, created or replaced at path. Raises std::runtime_error
// when it cannot be written, or when path leads to a file of the program (WriteTargetGuard.h).
void WriteTestFile(const QString &path, const QStringList &lines);

} // namespace transports
