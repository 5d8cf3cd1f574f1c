/*
 * Picks the layout rows of a list grid and turns them into column descriptions. Both loaders ask
 * the main database for the operator's own shown rows first and go to the default rows when that
 * leaves the table closed or empty. Database errors of the default load end here in the log, so a
 * caller learns of them only from a closed table. GridColumnsFromLayout works on the filled table
 * alone and answers a closed one with no columns.
 */
#include "common/LayoutRows.h"

#include "base/Globals.h"
#include "base/SqlText.h"
#include "common/PagedQuery.h"
#include "platform/db/Connection.h"
#include "platform/db/MemTable.h"
#include "platform/db/Query.h"
#include "records/RecordQuery.h"

namespace
{

const QString operatorLayoutTable = QStringLiteral("aa_stafflvcfg");

// The flag belongs to the condition, so an operator whose own rows are all hidden counts as having
// no layout and gets the default rows. The grid name stands inside quotes and must go through
// QuoteSqlText.
QString OperatorCondition(const QString &gridName)
{
    return QStringLiteral("staffid=") + QString::number(StaffId) + QStringLiteral(" and gridname='") +
           QuoteSqlText(gridName) + QStringLiteral("' and m_showflag=1");
}

// The default rows from the grid-layout database.
void LoadDefaultLayout(db::MemTable &target, const QString &statement)
{
    target.Close();
    try {
        db::Connection connection(GridCfgPoolName);
        db::Query query(connection);
        query.SetSql(statement);
        query.OpenInto(target);
    } catch (const std::exception &failure) {
        // Closed before logging, so that a partly opened result can't pass for a layout.
        target.Close();
        LogFailedQuery(failure, statement);
    }
}

// A field the table lacks gives an invalid QVariant, not an error.
QVariant RowValue(const db::MemTable &layout, int row, QStringView field)
{
    const int column = layout.FindField(field);
    return column < 0 ? QVariant() : layout.Value(row, column);
}

} // namespace

QString LoadListColumns(const QString &gridName, db::MemTable &target)
{
    PagedQueryToMemTable(target, PagedQueryAllRows, operatorLayoutTable, QStringLiteral("*"),
                         QStringLiteral("m_colno asc"), QString(), 1, OperatorCondition(gridName));
    if (target.Active() && !target.IsEmpty())
        return CustomLayoutText;
    LoadDefaultLayout(target, QStringLiteral("select * from xt_gridcfg where gridname='") +
                                  QuoteSqlText(gridName) +
                                  QStringLiteral("' and m_showflag=1 order by m_colno asc"));
    return DefaultLayoutText;
}

void LoadEditFormConfig(const QString &gridName, db::MemTable &target)
{
    QueryToMemTable(target, operatorLayoutTable, QStringLiteral("*"), QStringLiteral("m_colno asc"),
                    QString(), OperatorCondition(gridName));
    if (target.Active() && !target.IsEmpty())
        return;
    // No filter on m_showflag, because a form may label fields its list hides. Captions take the
    // first matching row, so with equal system captions a row with flag 0 wins over one with flag
    // 1.
    LoadDefaultLayout(target, QStringLiteral("select * from xt_gridcfg where gridname='") +
                                  QuoteSqlText(gridName) +
                                  QStringLiteral("' order by m_showflag asc,m_colno asc"));
}

std::vector<ui::GridColumnSpec> GridColumnsFromLayout(const db::MemTable &layout)
{
    std::vector<ui::GridColumnSpec> columns;
    if (!layout.Active())
        return columns;
    for (int row = 0; row < layout.RecordCount(); ++row) {
        // A row whose name is empty or only blanks is skipped, so an index in the result need not
        // be the row number in the table.
        const QString field = db::ValueAsString(RowValue(layout, row, u"s_truecolname")).trimmed();
        if (field.isEmpty())
            continue;
        QString caption = db::ValueAsString(RowValue(layout, row, u"m_colcaption"));
        if (caption.isEmpty())
            caption = db::ValueAsString(RowValue(layout, row, u"d_colcaption"));
        // A width of 0 or below becomes 80; 120 stays 120.
        const int width = int(db::ValueAsLargeInt(RowValue(layout, row, u"m_colwidth")));
        columns.emplace_back(
            field, caption, width > 0 ? width : 80,
            ui::GridEditorKindFromCode(int(db::ValueAsLargeInt(RowValue(layout, row, u"d_colproperties")))),
            db::ValueAsString(RowValue(layout, row, u"d_coldisplayformat")),
            int(db::ValueAsLargeInt(RowValue(layout, row, u"d_decimalplaces"))),
            db::ValueAsBoolean(RowValue(layout, row, u"d_readonly")));
    }
    return columns;
}
