/*
 * Splits paths, builds the numbered operator texts, writes log entries and saves the senders' test
 * file. Both path functions use one separator search, so name and folder are cut at the same
 * character. A bad list position or a test file that cannot be written leaves as an exception
 * carrying the operator's text.
 */
#include "transports/TransportCommon.h"

#include "base/ErrorLog.h"
#include "base/OutsideText.h"
#include "base/WriteTargetGuard.h"
#include "platform/os/Clock.h"

#include <QSaveFile>

#include <algorithm>
#include <stdexcept>

namespace transports
{

namespace
{

// Gives -1 only when none of the three occurs, since lastIndexOf returns -1 for each missing one.
// "D:\a/b.zip" gives 4, the slash.
qsizetype LastSeparator(const QString &path)
{
    return std::max({path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')),
                     path.lastIndexOf(QLatin1Char(':'))});
}

} // namespace

QString FileNamePart(const QString &path)
{
    // Without a separator this is mid(0), the whole path.
    return path.mid(LastSeparator(path) + 1);
}

QString FolderPart(const QString &path)
{
    const qsizetype separator = LastSeparator(path);
    return separator < 0 ? QString() : path.left(separator);
}

QString NumberedText(int fileNo, const QString &text)
{
    return QStringLiteral("序号") + QString::number(fileNo) + text;
}

QString MissingFileText(int fileNo)
{
    return NumberedText(fileNo, QStringLiteral("：上传图文失败！原始图文不存在！"));
}

void WriteTransportLog(const QString &message, const QString &code)
{
    WriteErrorLog(message, code, -1, -1);
}

QString PeerText(const QString &text, const QString &code)
{
    if (text.size() > PeerTextShown)
        WriteTransportLog(text, code);
    return ShortenedText(text);
}

// The reference points into the caller's list, so it holds only while that list lives unchanged.
const QString &FileListEntry(const QStringList &list, qsizetype position)
{
    if (position < 0 || position >= list.size())
        throw std::out_of_range(QStringLiteral("备份文件列表不完整：第%1项不存在（共%2项）")
                                    .arg(position)
                                    .arg(list.size())
                                    .toStdString());
    return list.at(position);
}

void WriteTestFile(const QString &path, const QStringList &lines)
{
    // The test file's name is fixed, but a link standing there could lead the save onto the data file.
    const QString refusal = RefusedWriteTargetText(path);
    if (!refusal.isEmpty())
        throw std::runtime_error(refusal.toStdString());
    QStringList all = lines;
    all.append(os::CurrentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error(
            QStringLiteral("无法写入文件 %1：%2").arg(path, file.errorString()).toStdString());
    // The result of write is not tested here because QSaveFile remembers a write error and commit
    // then fails, leaving an existing file at path as it was.
    file.write((all.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
    if (!file.commit())
        throw std::runtime_error(
            QStringLiteral("无法写入文件 %1：%2").arg(path, file.errorString()).toStdString());
}

} // namespace transports
