/*
 * Keeps a print style's database row and its template file in step. A new style is checked, copied
 * to a temporary file, stored as a row and only then given its final file name, while a header
 * change touches the row alone. Deleting also takes the row first, so a failed delete leaves the
 * file in place. Paths come from StyleTemplatePath, where an empty result means the name was
 * refused and stops the file step.
 */
#include "printing/PrintStyles.h"

#include "base/ErrorLog.h"
#include "base/Globals.h"
#include "base/LogCodes.h"
#include "base/SqlText.h"
#include "platform/db/Connection.h"
#include "platform/db/MemTable.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "platform/report/TemplateFile.h"
#include "printing/StyleFiles.h"
#include "records/RecordQuery.h"
#include "records/RecordWrites.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>
#include <QTemporaryFile>

namespace printing
{

namespace
{

const QString styleTable = QStringLiteral("pr_printcfg");
const QString saveFailed = QStringLiteral("保存失败！");

// Whether a row other than excludedId names the file; a failed check answers yes, so that the file is
// left alone.
bool FileNamedByOtherStyle(const QString &printFile, int excludedId)
{
    try {
        db::Connection connection(DbPoolName);
        db::Query query(connection);
        query.SetSql(QStringLiteral(
            "select count(printcfgid) as iCnt from pr_printcfg where PrintFile=? and printcfgid<>?"));
        query.BindText(1, printFile);
        query.BindInt(2, excludedId);
        query.Open();
        // A count returns one row even when nothing matches, so the field is read without testing
        // for the end of the data.
        return query.AsInteger(u"iCnt") > 0;
    } catch (const std::exception &failure) {
        LogFailedQuery(failure, QStringLiteral("select count(printcfgid) from pr_printcfg"));
        return true;
    }
}

// "保存失败！详细信息：" with the file operation that failed and its system error, which also goes to the
// error log.
QString FileSaveFailure(const QString &cause)
{
    WriteErrorLog(cause, logcode::Insert);
    return saveFailed + QStringLiteral("详细信息：") + cause;
}

QString SaveNewStyle(const PrintStyleSave &save, db::MemTable &row)
{
    const QString target = StyleTemplatePath(save.printFile);
    if (target.isEmpty() || FileNamedByOtherStyle(save.printFile, 0))
        return saveFailed;
    QFile source(save.templatePath);
    if (!source.open(QIODevice::ReadOnly))
        return FileSaveFailure(
            QStringLiteral("无法读取模板文件 %1：%2").arg(save.templatePath, source.errorString()));
    const QByteArray bytes = source.readAll();
    // A template that does not load is refused now, with its cause, rather than when the style is first
    // designed or printed.
    report::Report loaded;
    QString unreadable;
    if (report::ReadTemplate(bytes, loaded, unreadable) != report::TemplateReadResult::Ok)
        return FileSaveFailure(
            QStringLiteral("模板文件 %1 无法读取：%2")
                .arg(save.templatePath, unreadable.isEmpty() ? QStringLiteral("不是标签模板") : unreadable));
    // The copy waits under a temporary name until the row is stored.
    QTemporaryFile copy(PrintFolder() + QStringLiteral("/XXXXXX.lbt.new"));
    // The file is created in the Print folder itself so that the later rename stays within one
    // folder. QTemporaryFile deletes it on each early return below.
    if (!copy.open())
        return FileSaveFailure(
            QStringLiteral("无法在 %1 中建立样式文件：%2").arg(PrintFolder(), copy.errorString()));
    // The flush pushes buffered bytes out now, so a full disk shows up here, before a row exists.
    if (copy.write(bytes) != bytes.size() || !copy.flush())
        return FileSaveFailure(
            QStringLiteral("无法写入样式文件 %1：%2").arg(copy.fileName(), copy.errorString()));
    copy.close();

    // The order must match the column list passed to AddRecord below, where DefaultName takes the
    // type name and MydefineName the title. Texts go through SqlTextLiteral because the values are
    // joined into one string of SQL.
    const QString values = SqlTextLiteral(save.styleName) + QLatin1Char(',') + SqlTextLiteral(save.typeName) +
                           QLatin1Char(',') + SqlTextLiteral(save.title) + QLatin1Char(',') +
                           SqlTextLiteral(save.remark) + QLatin1Char(',') + SqlTextLiteral(save.printFile) +
                           QLatin1Char(',') + QString::number(save.number) + QLatin1Char(',') +
                           QString::number(save.styleType) + QLatin1Char(',') +
                           (save.defaultStyle ? QLatin1Char('1') : QLatin1Char('0'));
    // The name condition includes flag, so the same style name under another type does not match
    // it. On success row supplies the new printcfgid, which the failure branch of the rename
    // needs.
    const Outcome added = AddRecord(
        &row, styleTable,
        QStringLiteral("stylename,DefaultName,MydefineName,remark,PrintFile,curno,flag,defaultstyle"), values,
        QStringLiteral("stylename=") + SqlTextLiteral(save.styleName) + QStringLiteral(" and flag=") +
            QString::number(save.styleType),
        QStringLiteral("样式名称"), QStringLiteral("printcfgid"), styleTable, QStringLiteral("*"));
    if (!added)
        return added.error;

    // No row names the old file (checked above): it is what a deleted style or a failed save left.
    QFile::remove(target);
    // QFile's rename does not overwrite, which is why the old file had to go first. When it fails,
    // the row just added is deleted again, so that no style is left naming a file that was not
    // made.
    if (!copy.rename(target)) {
        const QString cause =
            QStringLiteral("无法将 %1 改名为 %2：%3").arg(copy.fileName(), target, copy.errorString());
        DeleteRecord(styleTable, QStringLiteral("printcfgid=") +
                                     QString::number(row.FieldByName(u"printcfgid").AsInteger()));
        return FileSaveFailure(cause);
    }
    // The object now carries the final name, so its destructor would delete the finished template
    // if auto-remove stayed on.
    copy.setAutoRemove(false);
    return QString();
}

// Builds the SET list only from fields that differ from the loaded row, so row must stand on the
// style being changed. With a new title and the default flag switched on, the list is
// MydefineName='...',defaultstyle=1. Type, number and file name are not written here.
QString ChangeHeader(const PrintStyleSave &save, db::MemTable &row)
{
    const bool nameChanged = row.FieldByName(u"stylename").AsString() != save.styleName;
    QStringList sets;
    if (nameChanged)
        sets << QStringLiteral("stylename=") + SqlTextLiteral(save.styleName);
    if (row.FieldByName(u"MydefineName").AsString() != save.title)
        sets << QStringLiteral("MydefineName=") + SqlTextLiteral(save.title);
    if (row.FieldByName(u"remark").AsString() != save.remark)
        sets << QStringLiteral("remark=") + SqlTextLiteral(save.remark);
    if (row.FieldByName(u"defaultstyle").AsBoolean() != save.defaultStyle)
        sets << (save.defaultStyle ? QStringLiteral("defaultstyle=1") : QStringLiteral("defaultstyle=0"));
    if (sets.isEmpty())
        return QStringLiteral("no");
    const QString key = QStringLiteral("printcfgid=") + QString::number(save.printCfgId);
    // The duplicate test matters only for a new name. Otherwise a condition on negative ids takes
    // its place and the name is not compared.
    const QString duplicate = nameChanged ? QStringLiteral("stylename=") + SqlTextLiteral(save.styleName) +
                                                QStringLiteral(" and flag=") + QString::number(save.styleType)
                                          : QStringLiteral("printcfgid<0");
    return UpdateRecord(row, styleTable, sets.join(QLatin1Char(',')), key, duplicate, key, styleTable,
                        QStringLiteral("printcfgid"), QStringLiteral("*"))
        .error;
}

} // namespace

// Sorting by curno descending and taking one row gives the highest number: with 1, 2 and 5 stored
// the result is 6. A closed or empty table counts as 0, which gives 1.
int NextStyleNumber(db::MemTable &maxNo, int styleType, const QString &typeName)
{
    QueryToMemTable(maxNo, styleTable, QStringLiteral("top 1 curno"), QStringLiteral("curno desc"), QString(),
                    QStringLiteral("DefaultName=") + SqlTextLiteral(typeName) + QStringLiteral(" and flag=") +
                        QString::number(styleType));
    maxNo.First();
    return (maxNo.Active() && !maxNo.IsEmpty() ? maxNo.FieldByName(u"curno").AsInteger() : 0) + 1;
}

QString SavePrintStyle(const PrintStyleSave &save, db::MemTable &row)
{
    return save.mode == StyleSaveMode::New ? SaveNewStyle(save, row) : ChangeHeader(save, row);
}

Outcome DeletePrintStyle(int printCfgId, const QString &printFile)
{
    const Outcome deleted =
        DeleteRecord(styleTable, QStringLiteral("printcfgid=") + QString::number(printCfgId));
    if (!deleted)
        return deleted;
    const QString path = StyleTemplatePath(printFile);
    // The style's own id is left out of the count, so only other rows can keep the file. Whether
    // the removal works does not change the outcome, which reports the row alone.
    if (!path.isEmpty() && QFileInfo::exists(path) && !FileNamedByOtherStyle(printFile, printCfgId))
        QFile::remove(path);
    return deleted;
}

bool CopyFileReplacing(const QString &source, const QString &target)
{
    QFile input(source);
    if (!input.open(QIODevice::ReadOnly))
        return false;
    // QSaveFile replaces the target only in commit, so each return before that leaves the old
    // target as it was.
    QSaveFile output(target);
    if (!output.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = input.readAll();
    if (output.write(bytes) != bytes.size()) {
        output.cancelWriting();
        return false;
    }
    return output.commit();
}

bool ExportStyleFile(const QString &printFile, const QString &targetPath)
{
    const QString source = StyleTemplatePath(printFile);
    return !source.isEmpty() && CopyFileReplacing(source, targetPath);
}

QString RestoreStyleFile(const QString &printFile, int styleType)
{
    const QString sample = SampleTemplatePath(styleType);
    if (sample.isEmpty() || !QFileInfo(sample).isFile())
        return QStringLiteral("样式文件不存在或丢失！");
    const QString target = StyleTemplatePath(printFile);
    if (target.isEmpty() || !CopyFileReplacing(sample, target))
        return QStringLiteral("恢复失败！");
    return QString();
}

} // namespace printing
