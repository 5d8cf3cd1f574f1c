/*
 * Keeps the column layouts of list grids and turns them into grid columns and select lists. An
 * operator's own rows are in aa_stafflvcfg, found by staffid and gridname; the defaults are in
 * xt_gridcfg, reached through a separate connection pool. The load functions try the own rows
 * first and fall back to the defaults, so restoring the defaults only means deleting the own rows.
 * A save replaces the operator's whole set in one transaction. Save and restore return an empty
 * text on success and a text for the operator on failure.
 */
#include "settings/GridLayoutStore.h"

#include "base/ErrorLog.h"
#include "base/Globals.h"
#include "base/LogCodes.h"
#include "base/SqlText.h"
#include "common/PagedQuery.h"
#include "platform/db/Connection.h"
#include "platform/db/MemTable.h"
#include "platform/db/Query.h"
#include "platform/db/Schema.h"
#include "platform/db/Transaction.h"
#include "records/FailureText.h"
#include "records/RecordQuery.h"

#include <QRegularExpression>
#include <QSet>

#include <stdexcept>

namespace
{

// DeleteOwnRows and the insert in SaveGridLayout spell this table name out themselves, so a change
// here has to be made there too.
const QString operatorLayoutTable = QStringLiteral("aa_stafflvcfg");
const QString saveFailedText = QStringLiteral("保存失败！");

// The operator's rows of the grid.
QString OperatorGridCondition(const QString &gridName)
{
    // The condition is spliced into a statement as text, hence the quoting of the grid name. For
    // StaffId 7 and grid goods it reads staffid=7 and gridname='goods'.
    return QStringLiteral("staffid=") + QString::number(StaffId) + QStringLiteral(" and gridname='") +
           QuoteSqlText(gridName) + QLatin1Char('\'');
}

// extraCondition is appended right after the closing quote, so it must be empty or start with "
// and ", as in " and m_showflag=1".
QString DefaultRowsStatement(const QString &gridName, const QString &extraCondition, const QString &order)
{
    return QStringLiteral("select * from xt_gridcfg where gridname='") + QuoteSqlText(gridName) +
           QLatin1Char('\'') + extraCondition + QStringLiteral(" order by ") + order;
}

// The default rows from the grid-layout database.
void LoadDefaultLayout(db::MemTable &target, const QString &statement)
{
    // The target has just been used for the operator's own query, so it is reset before it takes
    // the rows of another table.
    ResetMemTable(target);
    try {
        db::Connection connection(GridCfgPoolName);
        db::Query query(connection);
        query.SetSql(statement);
        query.OpenInto(target);
    } catch (const std::exception &failure) {
        // After a failure the target is left closed; GridColumnsFromLayout, LayoutSelectList and
        // SaveGridLayout test Active() and so take it for no layout.
        target.Close();
        LogFailedQuery(failure, statement);
    }
}

// A field the layout does not have reads as a null value instead of failing, so rows from either
// of the two layout tables can go through the same code.
QVariant RowValue(const db::MemTable &layout, int row, QStringView field)
{
    const int column = layout.FindField(field);
    return column < 0 ? QVariant() : layout.Value(row, column);
}

bool IsNumber(db::FieldType type)
{
    return type == db::FieldType::Integer || type == db::FieldType::Float;
}

// The columns of a save: every field of the rows after the first, without the keys and the two columns
// the save fills itself, each as aa_stafflvcfg spells it.
struct SavedColumn {
    // Index in the structure of the rows, not the bind position: skipped fields make the two drift
    // apart.
    int field;
    QString name;
};
std::vector<SavedColumn> SavedColumns(db::Connection &connection, const db::MemTable &rows)
{
    // The names must be in lower case here, because each field name is lowered before it is looked
    // up.
    static const QSet<QString> ownColumns{QStringLiteral("gridcfgid"), QStringLiteral("stafflvcfgid"),
                                          QStringLiteral("staffid"), QStringLiteral("gridname")};
    std::vector<SavedColumn> columns;
    const std::vector<db::FieldDef> &fields = rows.Structure();
    for (int field = 1; field < int(fields.size()); ++field) {
        if (ownColumns.contains(fields[size_t(field)].name.toLower()))
            continue;
        const std::optional<QString> column =
            db::FindColumn(connection, operatorLayoutTable, fields[size_t(field)].name);
        // A field without a counterpart stops the save instead of silently losing its values.
        // SaveGridLayout calls this before it deletes anything, so the old layout is untouched.
        if (!column)
            throw std::runtime_error("aa_stafflvcfg has no column " +
                                     fields[size_t(field)].name.toStdString());
        columns.push_back({field, *column});
    }
    return columns;
}

// The declared type of the field picks the binding, not the type the value happens to have. A
// Boolean is written as 1 or 0, the form that conditions such as m_showflag=1 compare with.
void BindCell(db::Query &insert, int position, const QVariant &value, db::FieldType type)
{
    if (type == db::FieldType::Boolean) {
        insert.BindInt(position, db::ValueAsBoolean(value) ? 1 : 0);
    } else if (IsNumber(type)) {
        // An empty number cell is no layout: the whole save is refused.
        if (value.isNull() || db::ValueAsString(value).trimmed().isEmpty())
            throw std::runtime_error("empty number cell");
        if (type == db::FieldType::Integer)
            insert.BindInt(position, db::ValueAsLargeInt(value));
        else
            insert.BindFloat(position, db::ValueAsFloat(value));
    } else if (type == db::FieldType::Blob) {
        insert.BindBlob(position, value.toByteArray());
    } else {
        insert.BindText(position, db::ValueAsString(value));
    }
}

// "col", "t.col" or "t.col as alias" where col is one of the source's columns.
bool SelectItemAllowed(const QString &item, const QSet<QString> &sourceColumns)
{
    // The anchors make the whole item match, so "g.price as p" passes with price captured, while
    // "max(price)" and "price,cost" do not. The captured name is lowered before the lookup, so
    // sourceColumns must hold lower-case names.
    static const QRegularExpression shape(
        QStringLiteral(R"(^\s*(?:[A-Za-z_]\w*\.)?([A-Za-z_]\w*)(?:\s+as\s+[A-Za-z_]\w*)?\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = shape.match(item);
    return match.hasMatch() && sourceColumns.contains(match.captured(1).toLower());
}

// Deletes the operator's rows of the grid inside the caller's transaction; having none is no failure.
void DeleteOwnRows(const QString &gridName, db::Query &statement)
{
    statement.SetSql(QStringLiteral("delete from aa_stafflvcfg where staffid=?1 and gridname=?2"));
    statement.BindInt(1, StaffId);
    statement.BindText(2, gridName);
    statement.Exec();
}

} // namespace

QString LoadGridLayout(const QString &gridName, db::MemTable &target)
{
    // There is no filter on m_showflag, so columns the operator has hidden are loaded too and can
    // be switched on again. They come first, as 0 sorts before 1.
    const QString order = QStringLiteral("m_showflag asc,m_colno asc");
    QueryToMemTable(target, operatorLayoutTable, QStringLiteral("*"), order, QString(),
                    OperatorGridCondition(gridName));
    // A table that is not active counts as having no own layout, just like an empty one, and leads
    // to the defaults.
    if (target.Active() && !target.IsEmpty())
        return CustomLayoutText;
    LoadDefaultLayout(target, DefaultRowsStatement(gridName, QString(), order));
    return DefaultLayoutText;
}

QString SaveGridLayout(const QString &gridName, const db::MemTable &rows)
{
    try {
        // An inactive table is refused before the delete below; otherwise a layout that was never
        // loaded could cost the operator his saved rows. An active table without rows passes and
        // leaves him at the defaults.
        if (!rows.Active())
            return saveFailedText;
        db::Connection connection(DbPoolName);
        const std::vector<SavedColumn> columns = SavedColumns(connection, rows);
        QStringList names{QStringLiteral("staffid"), QStringLiteral("gridname")};
        QStringList places{QStringLiteral("?1"), QStringLiteral("?2")};
        for (const SavedColumn &column : columns) {
            names << db::QuoteIdentifier(column.name);
            // Two places are already in the list, so the first saved column gets ?3, the next ?4.
            // BindCell is called with i + 3 below to match; a further fixed column would shift
            // both.
            places << QLatin1Char('?') + QString::number(places.size() + 1);
        }
        db::Transaction transaction(connection);
        db::Query statement(connection);
        // The delete shares the transaction with the inserts, so the old rows are gone for good
        // only once all new ones are in. It also uses the same query object, so the insert text
        // can be set only after it.
        DeleteOwnRows(gridName, statement);
        statement.SetSql(QStringLiteral("insert into aa_stafflvcfg (") + names.join(QLatin1Char(',')) +
                         QStringLiteral(")values(") + places.join(QLatin1Char(',')) + QLatin1Char(')'));
        const std::vector<db::FieldDef> &fields = rows.Structure();
        for (int row = 0; row < rows.RecordCount(); ++row) {
            statement.BindInt(1, StaffId);
            statement.BindText(2, gridName);
            for (size_t i = 0; i < columns.size(); ++i)
                BindCell(statement, int(i) + 3, rows.Value(row, columns[i].field),
                         fields[size_t(columns[i].field)].type);
            statement.Exec();
        }
        transaction.Commit();
        return QString();
    } catch (const std::exception &) {
        return saveFailedText;
    }
}

QString RestoreDefaultGridLayout(const QString &gridName)
{
    // An operator who has no layout of his own is at the defaults already: that is no failure.
    try {
        db::Connection connection(DbPoolName);
        db::Transaction transaction(connection);
        db::Query statement(connection);
        DeleteOwnRows(gridName, statement);
        transaction.Commit();
        return QString();
    } catch (const std::exception &failure) {
        // The cause goes to the log, while the operator gets only the short text below.
        WriteErrorLog(FailureText(failure), logcode::Delete);
        return QStringLiteral("删除失败！");
    }
}

// Loads just the shown columns, in display order. Since the filter is part of the query, an
// operator whose own rows are all hidden finds none and gets the default columns.
QString LoadListColumns(const QString &gridName, db::MemTable &target)
{
    PagedQueryToMemTable(target, PagedQueryAllRows, operatorLayoutTable, QStringLiteral("*"),
                         QStringLiteral("m_colno asc"), QString(), 1,
                         OperatorGridCondition(gridName) + QStringLiteral(" and m_showflag=1"));
    if (target.Active() && !target.IsEmpty())
        return CustomLayoutText;
    LoadDefaultLayout(target, DefaultRowsStatement(gridName, QStringLiteral(" and m_showflag=1"),
                                                   QStringLiteral("m_colno asc")));
    return DefaultLayoutText;
}

// Own rows come only where m_showflag is 1, but default rows come with the hidden ones as well, so
// a caller cannot take each row for a shown column.
void LoadEditFormConfig(const QString &gridName, db::MemTable &target)
{
    QueryToMemTable(target, operatorLayoutTable, QStringLiteral("*"), QStringLiteral("m_colno asc"),
                    QString(), OperatorGridCondition(gridName) + QStringLiteral(" and m_showflag=1"));
    if (target.Active() && !target.IsEmpty())
        return;
    LoadDefaultLayout(
        target, DefaultRowsStatement(gridName, QString(), QStringLiteral("m_showflag asc,m_colno asc")));
}

// The columns come out in row order, so the layout has to be loaded sorted by m_colno, as
// LoadListColumns does. An inactive layout gives an empty list.
std::vector<ui::GridColumnSpec> GridColumnsFromLayout(const db::MemTable &layout)
{
    std::vector<ui::GridColumnSpec> columns;
    if (!layout.Active())
        return columns;
    for (int row = 0; row < layout.RecordCount(); ++row) {
        const QString field = db::ValueAsString(RowValue(layout, row, u"s_truecolname")).trimmed();
        if (field.isEmpty())
            continue;
        // The operator's caption wins; only when it is empty does the default caption step in.
        QString caption = db::ValueAsString(RowValue(layout, row, u"m_colcaption"));
        if (caption.isEmpty())
            caption = db::ValueAsString(RowValue(layout, row, u"d_colcaption"));
        const int width = int(db::ValueAsLargeInt(RowValue(layout, row, u"m_colwidth")));
        // A width that is missing, zero or negative becomes 80, while 120 stays 120.
        columns.emplace_back(
            field, caption, width > 0 ? width : 80,
            ui::GridEditorKindFromCode(int(db::ValueAsLargeInt(RowValue(layout, row, u"d_colproperties")))),
            db::ValueAsString(RowValue(layout, row, u"d_coldisplayformat")),
            int(db::ValueAsLargeInt(RowValue(layout, row, u"d_decimalplaces"))),
            db::ValueAsBoolean(RowValue(layout, row, u"d_readonly")));
    }
    return columns;
}

// Layout texts go into the statement unquoted, so each one is first checked against the source's
// columns. With key goodsid and source columns goodsid and GoodsName, rows naming goodsname and
// foo give "goodsid,goodsname", and foo is logged. The key itself is not checked, and repeated
// names are kept.
QString LayoutSelectList(const QString &keyField, const db::MemTable &layout,
                         const QStringList &sourceColumns)
{
    QSet<QString> known;
    for (const QString &column : sourceColumns)
        known.insert(column.toLower());
    QStringList items{keyField};
    QStringList refused;
    for (int row = 0; layout.Active() && row < layout.RecordCount(); ++row) {
        const QString field = db::ValueAsString(RowValue(layout, row, u"s_truecolname")).trimmed();
        const QString extra = db::ValueAsString(RowValue(layout, row, u"s_bycolname")).trimmed();
        // s_truecolname must be a bare column name; a table prefix or an alias is accepted only in
        // s_bycolname.
        if (!field.isEmpty())
            (known.contains(field.toLower()) ? items : refused) << field;
        if (!extra.isEmpty())
            (SelectItemAllowed(extra, known) ? items : refused) << extra;
    }
    // Refused items do not stop the list: it opens with the columns that are left.
    if (!refused.isEmpty())
        WriteErrorLog(QStringLiteral("列配置中的列不属于列表，已略过：") + refused.join(QLatin1Char(',')),
                      logcode::Query);
    return items.join(QLatin1Char(','));
}

QStringList SourceColumnNames(const QString &fromText)
{
    // The condition 1=0 lets no row through, yet the result still carries its columns. fromText is
    // inserted as it stands and must not bring a where clause of its own.
    const QString statement = QStringLiteral("select * from ") + fromText + QStringLiteral(" where 1=0");
    QStringList names;
    try {
        db::Connection connection(DbPoolName);
        db::Query query(connection);
        query.SetSql(statement);
        query.Open();
        for (const db::FieldDef &field : query.Data().Structure())
            names << field.name;
    } catch (const std::exception &failure) {
        LogFailedQuery(failure, statement);
        // No partial list is returned. With an empty one LayoutSelectList refuses every layout
        // column and selects the key alone.
        names.clear();
    }
    return names;
}
