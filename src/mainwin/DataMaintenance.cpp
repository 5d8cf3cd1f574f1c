/*
 * Runs one of five maintenance jobs on the database, chosen by a number: 0 rebuilds the key
 * counters, 1 the name initials, 2 rewrites the tables, 3 clears base data and 4 clears business
 * data. MaintainData takes the table list once and hands it to the job together with query objects
 * on one connection, and the whole job is a single transaction. Each job picks its tables by name,
 * mostly by prefix. Mode 2 goes on to compact the file after the commit. The outcome is returned
 * as text, not thrown, for exceptions derived from std::exception.
 */
#include "mainwin/DataMaintenance.h"

#include "base/Globals.h"
#include "base/Pinyin.h"
#include "base/SqlText.h"
#include "mainwin/Compaction.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Schema.h"
#include "records/TableKey.h"

#include <QSet>
#include <QStringList>

#include <array>
#include <exception>

namespace
{

// Names of Access system tables. The jobs leave tables with these names alone; the match is exact
// and case-sensitive.
const QSet<QString> systemTables{QStringLiteral("MSysAccessObjects"), QStringLiteral("MSysAccessXML"),
                                 QStringLiteral("MSysACEs"),          QStringLiteral("MSysObjects"),
                                 QStringLiteral("MSysQueries"),       QStringLiteral("MSysRelationships")};
// Skipped by the two refresh jobs only; the other jobs apply their own rules to these tables.
// xt_tablekey is the table RefreshKeys itself fills.
const QSet<QString> counterAndLayoutTables{QStringLiteral("xt_tablekey"), QStringLiteral("xt_gridcfg"),
                                           QStringLiteral("aa_stafflvcfg")};

// Table names come from the database's own catalogue; quoting keeps odd names (blanks, quotes) one name.
// Brackets, not double quotes: a double-quoted name that names no column would be read as a text.
QString Ident(const QString &name)
{
    return QLatin1Char('[') + QString(name).replace(QLatin1Char(']'), QStringLiteral("]]")) +
           QLatin1Char(']');
}

// Needs an opened query. The names come in column order, so an index in this list is also the
// column number in the query's rows.
QStringList FieldNames(db::Query &query)
{
    QStringList names;
    for (const db::FieldDef &field : query.Data().Structure())
        names << field.name;
    return names;
}

// Closes the previous statement first, so one Query object can serve a whole run of statements.
void Exec(db::Query &query, const QString &sql)
{
    query.Close();
    query.SetSql(sql);
    query.Exec();
}

void Open(db::Query &query, const QString &sql)
{
    query.Close();
    query.SetSql(sql);
    query.Open();
}

// Keys come from the schema: a table with no key column has no counter to refresh.
void RefreshKeys(const QStringList &tables, db::Connection &connection, db::Query &read, db::Query &write)
{
    // Starts from an empty counter table, so tables that no longer exist or no longer qualify
    // leave no old counter behind.
    Exec(write, QStringLiteral("delete from xt_tablekey"));
    for (const QString &table : tables) {
        // Accepts names with a two-character prefix and an underscore, such as aa_goods. The
        // length is tested first because at(2) needs at least three characters.
        if (systemTables.contains(table) || counterAndLayoutTables.contains(table) || table.size() < 3 ||
            table.at(2) != QLatin1Char('_'))
            continue;
        const QString key = TableKeyColumn(connection, table);
        if (key.isEmpty())
            continue;
        // The row is created with 1 as a placeholder, and the update below replaces it with the
        // highest key found.
        Exec(write, QStringLiteral("insert into xt_tablekey(tablename,maxkey)values('%1',1)")
                        .arg(QuoteSqlText(table)));
        Open(read, QStringLiteral("select max(%1) as iMaxID from %2").arg(Ident(key), Ident(table)));
        const qint64 maxKey = read.AsInteger(u"iMaxID");
        Exec(write, QStringLiteral("update xt_tablekey set maxkey=%1 where tablename='%2'")
                        .arg(maxKey)
                        .arg(QuoteSqlText(table)));
    }
}

// Fills namecode with the initials of name in the aa_ tables that have both columns, one update
// per row. Existing codes are overwritten.
void RefreshPinyin(const QStringList &tables, db::Connection &connection, db::Query &read, db::Query &write)
{
    for (const QString &table : tables) {
        if (systemTables.contains(table) || counterAndLayoutTables.contains(table) ||
            !table.startsWith(QLatin1String("aa_")))
            continue;
        Open(read, QStringLiteral("select * from %1").arg(Ident(table)));
        const QStringList fields = FieldNames(read);
        if (!fields.contains(QLatin1String("name")) || !fields.contains(QLatin1String("namecode")))
            continue;
        const QString key = TableKeyColumn(connection, table);
        const int keyColumn = fields.indexOf(key);
        // Each row is updated by its key, so a table without a key column among its fields is
        // passed over.
        if (keyColumn < 0)
            continue;
        const int nameColumn = fields.indexOf(QLatin1String("name"));
        // The rows are held in a local table, so the loop does not depend on read while write
        // changes the same database table.
        const db::MemTable rows = read.Data();
        for (int row = 0; row < rows.RecordCount(); ++row) {
            const qint64 id = rows.Value(row, keyColumn).toLongLong();
            const QString initials = GetPinyinInitials(rows.Value(row, nameColumn).toString());
            Exec(write, QStringLiteral("update %1 set namecode='%2' where %3=%4")
                            .arg(Ident(table), QuoteSqlText(initials), Ident(key))
                            .arg(id));
        }
    }
}

// Copies the rows out, empties the table and puts them back. The original table is emptied instead
// of dropped because CREATE TABLE AS SELECT does not carry over keys, defaults or indexes. For
// aa_goods the copy is tmp_aa_goods, and a table already bearing that name makes the job fail. The
// copies are not in the list being walked, as it was read beforehand.
void RepairTables(const QStringList &tables, db::Query &write)
{
    for (const QString &table : tables) {
        if (systemTables.contains(table) || table.contains(QStringLiteral("粘贴错误")))
            continue;
        const QString copy = Ident(QStringLiteral("tmp_") + table);
        Exec(write, QStringLiteral("create table %1 as select * from %2").arg(copy, Ident(table)));
        Exec(write, QStringLiteral("delete from %1").arg(Ident(table)));
        // Relies on both tables having the same column order, which the copy has from its select
        // *.
        Exec(write, QStringLiteral("insert into %1 select * from %2").arg(Ident(table), copy));
        Exec(write, QStringLiteral("drop table %1").arg(copy));
    }
}

// Empties the aa_ tables with two exceptions: aa_staff keeps its rows and loses only the
// department names, and aa_picfile is left as it is. Tables with other prefixes are not touched.
void InitBaseData(const QStringList &tables, db::Query &write)
{
    for (const QString &table : tables) {
        if (table == QLatin1String("aa_staff"))
            Exec(write, QStringLiteral("update aa_staff set department_name=''"));
        else if (!systemTables.contains(table) && table != QLatin1String("aa_picfile") &&
                 table.startsWith(QLatin1String("aa_")))
            Exec(write, QStringLiteral("delete from %1").arg(Ident(table)));
    }
}

// The values are SQL text placed in the statement as they stand, which is why null is written
// without quotes.
struct RunningTotals {
    const char *table;
    std::vector<std::pair<const char *, const char *>> columns; // column, value it is set to
};

// Nearly the reverse of InitBaseData: tables with the prefixes aa_, pr_, sm_ and xt_ keep their
// rows and the rest are emptied. On top of that, a few prefixed tables are emptied as well, and
// the amounts and stocks kept in four aa_ tables are reset.
void InitBusinessData(const QStringList &tables, db::Query &read, db::Query &write)
{
    // These carry a prefix that would otherwise keep them, so they have to be listed by name.
    static const QSet<QString> alwaysEmptied{QStringLiteral("aa_picfile"),
                                             QStringLiteral("aa_goodschangestock"), QStringLiteral("sm_sms"),
                                             QStringLiteral("sm_smstmp"), QStringLiteral("xt_log")};
    static const std::array<RunningTotals, 4> totals{{
        {"aa_company",
         {{"t_s_amt", "0"},
          {"t_f_amt", "0"},
          {"t_balance", "0"},
          {"yjamt", "0"},
          {"ysamt", "0"},
          {"qkamt", "0"},
          {"newchargedate", "null"},
          {"t_g_qty", "0"},
          {"t_c_qty", "0"}}},
        {"aa_house", {{"yjamt", "0"}, {"ysamt", "0"}, {"qkamt", "0"}, {"newchargedate", "null"}}},
        {"aa_goods", {{"curstock", "0"}, {"f_curstock", "0"}, {"sotck", "0"}}},
        {"aa_chargeaccount", {{"qc_amt", "0"}, {"dq_amt", "0"}}},
    }};
    for (const QString &table : tables) {
        if (systemTables.contains(table))
            continue;
        // For example, aa_goods is kept, xt_log is kept by its prefix but emptied through the list
        // above, and a table without one of the four prefixes is emptied.
        const bool kept = table.startsWith(QLatin1String("aa_")) || table.startsWith(QLatin1String("pr_")) ||
                          table.startsWith(QLatin1String("sm_")) || table.startsWith(QLatin1String("xt_"));
        if (!kept || alwaysEmptied.contains(table))
            Exec(write, QStringLiteral("delete from %1").arg(Ident(table)));
        for (const RunningTotals &entry : totals) {
            if (table != QLatin1String(entry.table))
                continue;
            // Opened just to learn which columns this database has; a listed column that is
            // missing is skipped instead of making the update fail. The table name needs no
            // quoting, since it equals one of the four constants.
            Open(read, QStringLiteral("select * from %1").arg(table));
            for (const QString &field : FieldNames(read)) {
                for (const auto &[column, value] : entry.columns) {
                    if (field == QLatin1String(column))
                        Exec(write, QStringLiteral("update %1 set %2=%3")
                                        .arg(table, QLatin1String(column), QLatin1String(value)));
                }
            }
        }
    }
}

// Modes 3 and 4 give an empty text, so for them an empty result means success.
QString SuccessText(unsigned mode)
{
    switch (mode) {
    case 0:
    case 1:
        return QStringLiteral("刷新成功！");
    case 2:
        return QStringLiteral("修复成功！");
    default:
        return QString();
    }
}

// The detail is shown for the two initialisations; the refresh and repair texts leave it out. The
// default branch serves mode 4 and also numbers outside 0 to 4.
QString FailureText(unsigned mode, const QString &detail)
{
    switch (mode) {
    case 0:
    case 1:
        return QStringLiteral("刷新失败！");
    case 2:
        return QStringLiteral("修复失败！");
    case 3:
        return QStringLiteral("初始化基础失败！详情：") + detail + QStringLiteral("\r\n！");
    default:
        return QStringLiteral("初始化业务失败！详情：") + detail + QStringLiteral("\r\n！");
    }
}

} // namespace

QString MaintainData(unsigned mode, db::ConnectionManager &pool)
{
    // Set to success in advance; the catch block below overwrites it.
    QString result = SuccessText(mode);
    try {
        {
            db::Connection connection(DbPoolName);
            db::Query read(connection);
            db::Query write(connection);
            connection.StartTransaction();
            // Read once inside the transaction, so the jobs walk a fixed list even while they
            // create and drop tables.
            const QStringList tables = db::TableNames(connection);
            switch (mode) {
            case 0:
                RefreshKeys(tables, connection, read, write);
                break;
            case 1:
                RefreshPinyin(tables, connection, read, write);
                break;
            case 2:
                RepairTables(tables, write);
                break;
            case 3:
                InitBaseData(tables, write);
                break;
            case 4:
                InitBusinessData(tables, read, write);
                break;
            default:
                throw std::runtime_error("unknown maintenance mode");
            }
            read.Close();
            // Reached only when the job ran to its end; an exception jumps past the commit and
            // past the compaction too.
            connection.Commit();
        } // the connection goes back to the pool before the compaction closes it
        // Compaction waits for the commit because SQLite cannot run VACUUM inside a transaction,
        // and because it has to copy the repaired rows.
        if (mode == 2)
            CompactDatabase(pool);
    } catch (const std::exception &error) {
        result = FailureText(mode, QString::fromUtf8(error.what()));
    }
    return result;
}
