/*
 * Checks the structure of an open data file against the one the program would create itself. The
 * program's script is run in an in-memory database, and both databases are read by the same
 * SchemaOf, so their definitions pass through the same normalization before they are compared.
 * DataFileSchemaDifferences reports deviations in either direction, while MissingBaseTables is a
 * coarser test that looks at table names alone.
 */
#include "base/DataFileSchema.h"

#include "base/DataFileScript.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Schema.h"

#include <QMap>

namespace
{

bool IsPunctuation(QChar c)
{
    return QStringLiteral("(),;=<>+-*/%|.!~&").contains(c);
}

// The SQL text with comments dropped, spacing outside quotes reduced to what separates two words, and
// letter case outside quotes folded; quoted text stays as it is.
QString NormalizedSql(const QString &sql)
{
    // For example, "CREATE TABLE  T ( Id INTEGER, -- key" followed by "N TEXT )" on the next line
    // becomes "create table t(id integer,n text)". The result serves comparison only and must not
    // be executed: dropping the space between two minus signs would turn them into a comment.
    QString out;
    // A space is held back until the next character is known, so none appears at the start, at the
    // end or beside punctuation.
    bool pendingSpace = false;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        const QChar next = i + 1 < sql.size() ? sql[i + 1] : QChar();
        if (c == u'-' && next == u'-') {
            while (i < sql.size() && sql[i] != u'\n')
                ++i;
            pendingSpace = true;
            continue;
        }
        if (c == u'/' && next == u'*') {
            const qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
            // end is the position of the asterisk, so end + 1 is the slash and the loop's own step
            // moves past it. An unclosed comment runs to the end of the text.
            i = end < 0 ? sql.size() : end + 1;
            pendingSpace = true;
            continue;
        }
        if (c.isSpace()) {
            pendingSpace = true;
            continue;
        }
        if (pendingSpace && !out.isEmpty() && !IsPunctuation(out.back()) && !IsPunctuation(c))
            out += u' ';
        pendingSpace = false;
        if (c == u'\'' || c == u'"' || c == u'`' || c == u'[') {
            const QChar close = c == u'[' ? QChar(u']') : c;
            out += c;
            for (++i; i < sql.size(); ++i) {
                out += sql[i];
                if (sql[i] == close) {
                    // In 'it''s' the second quote is followed by a third, so both are copied and
                    // the quoted text goes on. Brackets have no such doubling and end at the first
                    // closing one.
                    if (close != u']' && i + 1 < sql.size() && sql[i + 1] == close) {
                        out += sql[++i]; // a doubled quote inside
                        continue;
                    }
                    break;
                }
            }
            continue;
        }
        out += c.toLower();
    }
    return out;
}

// "type name" of every schema object, with its table and its normalized definition.
QMap<QString, QString> SchemaOf(db::Connection &connection)
{
    db::Query query(connection);
    query.SetSql(QStringLiteral("select type,name,tbl_name,sql from main.sqlite_master"));
    query.Open();
    QMap<QString, QString> objects;
    const db::MemTable &rows = query.Data();
    for (int row = 0; row < rows.RecordCount(); ++row) {
        const QString type = rows.Value(row, 0).toString();
        const QString name = rows.Value(row, 1).toString();
        const bool noText = rows.Value(row, 3).isNull();
        const QString lower = name.toLower();
        // SQLite creates these tables itself, for AUTOINCREMENT and ANALYZE, so their presence can
        // depend on how the file was used.
        if (type == QLatin1String("table") &&
            (lower == QLatin1String("sqlite_sequence") || lower.startsWith(QLatin1String("sqlite_stat"))))
            continue;
        // Automatic indexes come from UNIQUE and PRIMARY KEY constraints, which are already
        // compared in the table's own text. An index that has SQL text is compared even under such
        // a name.
        if (type == QLatin1String("index") && noText && lower.startsWith(QLatin1String("sqlite_autoindex_")))
            continue;
        objects.insert(type + u' ' + lower, rows.Value(row, 2).toString().toLower() + u'\n' +
                                                NormalizedSql(rows.Value(row, 3).toString()));
    }
    return objects;
}

const QMap<QString, QString> &ProgramSchema()
{
    // Built once, on the first call. If the script throws, the static stays uninitialized and the
    // next call tries again.
    static const QMap<QString, QString> schema = [] {
        db::Connection memory;
        memory.OpenFile(QStringLiteral(":memory:"), db::Connection::OpenMode::ReadWriteCreate);
        memory.ExecSql(QString::fromUtf8(DataFileScript));
        return SchemaOf(memory);
    }();
    return schema;
}

} // namespace

QStringList DataFileSchemaDifferences(db::Connection &connection)
{
    const QMap<QString, QString> &own = ProgramSchema();
    const QMap<QString, QString> file = SchemaOf(connection);
    QStringList differences;
    // This pass finds extra and changed objects, the second one missing objects. An index ix_a
    // that only the file has gives "多余的index ix_a". Both maps are sorted by key, so the order of
    // the messages is stable.
    for (auto object = file.cbegin(); object != file.cend(); ++object) {
        if (!own.contains(object.key()))
            differences << QStringLiteral("多余的") + object.key();
        else if (own.value(object.key()) != object.value())
            differences << QStringLiteral("不同的") + object.key();
    }
    for (auto object = own.cbegin(); object != own.cend(); ++object) {
        if (!file.contains(object.key()))
            differences << QStringLiteral("缺少的") + object.key();
    }
    return differences;
}

QStringList MissingBaseTables(db::Connection &connection)
{
    static const char *const baseTables[] = {"aa_goods",           "aa_staff",  "xt_accountset",
                                             "xt_authoritydetail", "xt_baklog", "xt_tablekey"};
    const QStringList tables = db::TableNames(connection);
    QStringList missing;
    for (const char *table : baseTables) {
        // Letter case is ignored because SQLite treats table names that way; the result uses the
        // spelling of the list above.
        if (!tables.contains(QLatin1String(table), Qt::CaseInsensitive))
            missing << QLatin1String(table);
    }
    return missing;
}
