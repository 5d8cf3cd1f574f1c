/*
 * Applies one column change to many rows, first in the database and then in the table on screen.
 * UpdateBatchRows builds the set text once, saves row after row and calls back for each success;
 * ShowBatchChange repeats the change in a shown table for one key. Both the set text and the shown
 * value depend on StoresNone, so a choice of none is treated alike in the two places.
 */
#include "common/BatchChange.h"

#include "base/SqlText.h"
#include "base/Workers.h"
#include "common/RecordSaves.h"
#include "platform/db/MemTable.h"
#include "platform/os/DateTimeText.h"
#include "records/FailureText.h"

namespace
{

bool StoresNone(const BatchChange &change)
{
    return change.noneIsNull && change.chosenId == 0;
}

} // namespace

QString BatchSetText(const BatchChange &change, const QDateTime &now, const QString &operatorName)
{
    // A stored name takes precedence over the id. With idField "goodstypeid" and chosenId 12 the
    // text starts with "goodstypeid=12"; with chosenId 0 and noneIsNull it starts with
    // "goodstypeid=NULL".
    QString assignment;
    if (change.storesName)
        assignment = change.nameField + QLatin1Char('=') + SqlTextLiteral(change.nameValue);
    else if (StoresNone(change))
        assignment = change.idField + QStringLiteral("=NULL");
    else
        assignment = change.idField + QLatin1Char('=') + QString::number(change.chosenId);
    return assignment + QStringLiteral(",updatetime=") + SqlTextLiteral(os::FormatDateTime(now)) +
           QStringLiteral(",updateop=") + SqlTextLiteral(operatorName);
}

QString UpdateBatchRows(const BatchChange &change, const std::vector<BatchRow> &rows, const QDateTime &now,
                        const QString &operatorName, const std::function<void(qint64 key)> &updated)
{
    const QString setText = BatchSetText(change, now, operatorName);
    const QString noRow = change.keyColumn + QStringLiteral("=0");
    QString failures;
    try {
        for (const BatchRow &row : rows) {
            const QString condition = change.keyColumn + QLatin1Char('=') + QString::number(row.key);
            const Outcome changed = UpdateRecordList(change.table, setText, condition, noRow, condition,
                                                     change.keyColumn, QString());
            // A refused row only adds a line to the failures and the walk goes on, whereas an
            // exception leaves the loop and the remaining rows are not tried.
            if (!changed) {
                failures += QStringLiteral("序号：") + QString::number(row.number) + QStringLiteral("：") +
                            changed.error + QStringLiteral("\r\n");
                continue;
            }
            if (updated)
                updated(row.key);
        }
    } catch (const HandBackClosed &) {
        // Handlers are tried in order, so this one stands first to keep the end of the program
        // from becoming a failure line.
        throw;
    } catch (const std::exception &failure) {
        failures += QStringLiteral("更新失败：") + FailureText(failure) + QStringLiteral("！\r\n");
    }
    return failures;
}

void ShowBatchChange(db::MemTable &shown, const BatchChange &change, qint64 key)
{
    if (!shown.Active() || !shown.Locate(change.keyColumn, {key}))
        return;
    shown.Edit();
    if (!change.nameField.isEmpty() && shown.FindField(change.nameField) >= 0)
        shown.FieldByName(change.nameField).SetValue(change.nameValue);
    if (shown.FindField(change.idField) >= 0) {
        const db::Field field = shown.FieldByName(change.idField);
        // Tested before the none case, so a boolean field shows false for 0 even when noneIsNull
        // is set.
        if (field.DataType() == db::FieldType::Boolean)
            field.SetValue(change.chosenId != 0);
        else if (StoresNone(change))
            field.Clear();
        else
            field.SetValue(change.chosenId);
    }
    shown.Post();
}
