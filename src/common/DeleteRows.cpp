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

QString DeleteSelectedRows(const QPointer<TListForm> &form, const QString &table, const QString &keyColumn)
{
    std::vector<SelectedRow> rows;
    QueueSync(form, [&](TListForm *list) {
        ui::GridView *view = list->cxGDBTV_M;
        const std::vector<int> selected = view->SelectedDisplayRows();
        // The lowest row first: the rows above a row keep their numbers until it is handled.
        for (auto row = selected.rbegin(); row != selected.rend(); ++row)
            rows.push_back({*row + 1, QString::number(view->Value(*row, keyColumn).toLongLong())});
    });

    QString failures;
    try {
        for (const SelectedRow &row : rows) {
            const Outcome deleted = DeleteRecord(table, keyColumn + u'=' + row.key);
            if (!deleted) {
                failures += QStringLiteral("序号") + QString::number(row.number) + QStringLiteral("：") +
                            deleted.error + QStringLiteral("\r\n");
                continue;
            }
            QueueSync(form, [&](TListForm *list) {
                if (list->FDM_Master1.Locate(keyColumn, {row.key}, {true, false}))
                    list->FDM_Master1.Delete();
            });
        }
    } catch (const std::exception &failure) {
        failures += QStringLiteral("操作失败：") + FailureText(failure) + QStringLiteral("！\r\n");
    }
    return failures;
}
