/*
 * Deletes a grid's selected rows from a worker and collects the failures as text. The selection is
 * first copied on the UI thread into number and key pairs; the walk then works from this copy,
 * deleting each record and handing the removal of its shown row back to the UI thread. The
 * list-form variant only supplies the view name.
 */
#include "common/DeleteRows.h"

#include "base/Workers.h"
#include "common/ListForm.h"
#include "platform/ui/GridView.h"
#include "records/FailureText.h"
#include "records/RecordWrites.h"

#include <vector>

namespace
{

struct SelectedRow {
    int number; // as the grid showed it: display position + 1
    QString key;
};

} // namespace

QString DeleteSelectedRows(const QPointer<TListForm> &form, const QString &table, const QString &keyColumn,
                           const RowDeletedStep &afterDelete, const RowDeleteCheck &check)
{
    return DeleteSelectedGridRows(QPointer<QWidget>(form.data()), QStringLiteral("cxGDBTV_M"), table,
                                  keyColumn, afterDelete, check);
}

QString DeleteSelectedGridRows(const QPointer<QWidget> &form, const QString &viewName, const QString &table,
                               const QString &keyColumn, const RowDeletedStep &afterDelete,
                               const RowDeleteCheck &check)
{
    const auto viewOf = [&viewName](QWidget *owner) { return owner->findChild<ui::GridView *>(viewName); };
    std::vector<SelectedRow> rows;
    QueueSync(form, [&](QWidget *owner) {
        ui::GridView *view = viewOf(owner);
        if (view == nullptr)
            return;
        // With display rows 1 and 4 selected, the copy holds the numbers 5 and 2, in that order.
        const std::vector<int> selected = view->SelectedDisplayRows();
        // The lowest row first: the rows above a row keep their numbers until it is handled.
        for (auto row = selected.rbegin(); row != selected.rend(); ++row)
            rows.push_back({*row + 1, QString::number(view->Value(*row, keyColumn).toLongLong())});
    });

    QString failures;
    try {
        for (const SelectedRow &row : rows) {
            WriteCheck rowCheck;
            if (check)
                rowCheck = [&check, &row](db::Connection &connection) { return check(connection, row.key); };
            // The key is the decimal text of a whole number, so it goes into the condition without
            // quotes.
            const Outcome deleted = DeleteRecord(table, keyColumn + u'=' + row.key, rowCheck);
            if (!deleted) {
                failures += QStringLiteral("序号") + QString::number(row.number) + QStringLiteral("：") +
                            deleted.error + QStringLiteral("\r\n");
                // A refused row does not stop the walk, whereas an exception ends it and leaves
                // the remaining rows undeleted.
                continue;
            }
            if (afterDelete)
                afterDelete(row.key);
            // The view is looked up again and the row found by key, because display positions
            // change as rows go.
            QueueSync(form, [&](QWidget *owner) {
                ui::GridView *view = viewOf(owner);
                db::MemTable *shown = view != nullptr ? view->Table() : nullptr;
                if (shown != nullptr && shown->Locate(keyColumn, {row.key}, {true, false}))
                    shown->Delete();
            });
        }
    } catch (const std::exception &failure) {
        failures += QStringLiteral("操作失败：") + FailureText(failure) + QStringLiteral("！\r\n");
    }
    return failures;
}
