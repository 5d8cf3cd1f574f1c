/*
 * Runs one SQL statement on a connection, binding Qt values to its parameters and bringing result
 * rows back. The compiled statement is fetched on first need, kept across runs, and handed back to
 * the connection when the SQL changes or the query is destroyed. After binding, a caller uses
 * Exec, loads a whole result or blocks of it into a MemTable, or walks the rows with NextRow and
 * the Column readers. The reading methods share one statement position, and blockOpen_ records
 * that it stands on a row, so that a new load first resets it.
 */
#include "platform/db/Query.h"

#include "platform/db/Connection.h"
#include "platform/db/Error.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/SqliteHandle.h"
#include "platform/os/DateTimeText.h"

#include <QStringEncoder>

#include <sqlite3.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace db
{
namespace
{

// Type of a column from its declared type; nothing when the column is an expression.
std::optional<FieldType> DeclaredType(const char *declared)
{
    // An expression has no declared type, and a table column may be declared without one; both get
    // their type from the values read.
    if (!declared || !*declared)
        return std::nullopt;
    const QByteArray type = QByteArray(declared).toUpper();
    if (type.contains("BOOL") || type == "BIT" || type == "YESNO" || type == "LOGICAL")
        return FieldType::Boolean;
    if (type.contains("INT") || type == "LONG" || type == "COUNTER" || type == "AUTOINCREMENT")
        return FieldType::Integer;
    // This test comes before the one for "DATE", which "DATETIME" also contains and which would
    // drop the time part from the type.
    if (type.contains("DATETIME") || type.contains("TIMESTAMP") || type == "TIME")
        return FieldType::DateTime;
    if (type.contains("DATE"))
        return FieldType::Date;
    if (type.contains("CHAR") || type.contains("TEXT") || type.contains("CLOB") || type.contains("MEMO") ||
        type.contains("STRING"))
        return FieldType::String;
    if (type.contains("BLOB") || type.contains("BINARY") || type.contains("IMAGE") || type.contains("OLE"))
        return FieldType::Blob;
    if (type.contains("REAL") || type.contains("FLOA") || type.contains("DOUB") || type.contains("NUM") ||
        type.contains("DEC") || type.contains("CURRENCY") || type.contains("MONEY") ||
        type.contains("SINGLE"))
        return FieldType::Float;
    // A declared name that matches none of the tests, such as "UUID", is treated as text.
    return FieldType::String;
}

// Storage classes seen in an expression column, to give it a type after the rows are read.
struct SeenClasses {
    bool integer = false;
    bool real = false;
    bool text = false;
    bool blob = false;

    FieldType Type() const
    {
        // The type must suit every value seen: text beside integers gives String, and integers
        // beside reals give Float. A column with only NULLs, or a result without rows, ends as
        // String.
        if (text)
            return FieldType::String;
        if (blob)
            return real || integer ? FieldType::String : FieldType::Blob;
        if (real)
            return FieldType::Float;
        return integer ? FieldType::Integer : FieldType::String;
    }
};

} // namespace

Query::Query(Connection &connection) : connection_(&connection)
{
    connection.Attach(this);
}

Query::~Query()
{
    // The statement goes back while the connection is still attached; ReleaseStatement needs it to
    // keep the statement for reuse.
    ReleaseStatement();
    if (connection_)
        connection_->Detach(this);
}

Connection &Query::AttachedConnection() const
{
    if (!connection_)
        throw Error(QStringLiteral("The query has no connection"));
    return *connection_;
}

void Query::SetSql(const QString &sql)
{
    // Setting the same text again keeps the compiled statement together with its bindings.
    if (sql == sql_)
        return;
    ReleaseStatement();
    sql_ = sql;
}

const QString &Query::Sql() const
{
    return sql_;
}

void Query::ReleaseStatement()
{
    // With a connection the statement is stored under its SQL text, where Prepared looks for it.
    // Without one it can only be finalized, which does nothing for a null pointer.
    if (connection_)
        connection_->KeepStatement(sql_, statement_);
    else
        sqlite3_finalize(statement_);
    statement_ = nullptr;
    blockOpen_ = false;
}

sqlite3_stmt *Query::Prepared()
{
    if (statement_)
        return statement_;
    if (!connection_)
        throw Error(QStringLiteral("The query has no connection"));
    sqlite3 *db = connection_->Handle();
    // The lookup uses the SQL as the caller wrote it, so a hit saves the dialect conversion as
    // well as the compilation.
    statement_ = connection_->TakeStatement(sql_);
    if (statement_)
        return statement_;
    // This buffer has to live until the end of the method, because tail points into it.
    const QByteArray text = ToSqliteDialect(sql_).toUtf8();
    const char *tail = nullptr;
    const int rc = sqlite3_prepare_v2(db, text.constData(), int(text.size()), &statement_, &tail);
    if (rc != SQLITE_OK) {
        statement_ = nullptr;
        throw detail::SqliteError(db, rc);
    }
    // SQLite accepts blank text or a lone comment without an error but returns no statement.
    if (!statement_)
        throw Error(QStringLiteral("The statement is empty"));
    // Only semicolons and white space may follow the first statement: "select 1; ;" passes, while
    // "select 1; select 2" is refused instead of silently running just its first half.
    for (; tail && *tail; ++tail) {
        if (*tail != ';' && !QChar::isSpace(uchar(*tail))) {
            sqlite3_finalize(std::exchange(statement_, nullptr)); // never kept for reuse
            throw Error(QStringLiteral("A query runs one statement; use Connection::ExecSql for several"));
        }
    }
    return statement_;
}

int Query::ParamIndex(const QString &name)
{
    // SQLite compares the whole name, so it must include its prefix character, as in ":id".
    // Positions count from 1, which leaves 0 to mean not found.
    const int index = sqlite3_bind_parameter_index(Prepared(), name.toUtf8().constData());
    if (index == 0)
        throw Error(QStringLiteral("Parameter '%1' not found").arg(name));
    return index;
}

namespace
{
void CheckBind(sqlite3_stmt *statement, int rc)
{
    // Besides a bad position, SQLite refuses a bind while the statement is partway through its
    // rows; it has to be reset first.
    if (rc != SQLITE_OK)
        throw detail::SqliteError(sqlite3_db_handle(statement), rc);
}
} // namespace

void Query::BindNull(int position)
{
    CheckBind(Prepared(), sqlite3_bind_null(Prepared(), position));
}
void Query::BindInt(int position, qint64 value)
{
    CheckBind(Prepared(), sqlite3_bind_int64(Prepared(), position, value));
}
void Query::BindFloat(int position, double value)
{
    CheckBind(Prepared(), sqlite3_bind_double(Prepared(), position, value));
}

void Query::BindText(int position, const QString &value)
{
    sqlite3_stmt *statement = Prepared();
    if (position < 1 || position > sqlite3_bind_parameter_count(statement))
        throw Error(QStringLiteral("Parameter %1 is out of range").arg(position), SQLITE_RANGE);
    // SQLite copies the text (SQLITE_TRANSIENT), so the encoding buffer is free again for the next bind
    // and nothing SQLite reads can move or be freed under it.
    QStringEncoder encoder(QStringEncoder::Utf8);
    // The required space is an upper bound, so the real length is taken from the end pointer that
    // the encoder returns.
    textScratch_.resize(size_t(encoder.requiredSpace(value.size())));
    const char *end = encoder.appendToBuffer(textScratch_.data(), value);
    CheckBind(statement, sqlite3_bind_text(statement, position, textScratch_.data(),
                                           int(end - textScratch_.data()), SQLITE_TRANSIENT));
}

void Query::BindBlob(int position, const QByteArray &value)
{
    sqlite3_stmt *statement = Prepared();
    // An empty array is stored as an empty blob, not as NULL, because constData() still gives a
    // non-null pointer.
    CheckBind(statement,
              sqlite3_bind_blob(statement, position, value.constData(), int(value.size()), SQLITE_TRANSIENT));
}

void Query::BindValue(int position, const QVariant &value)
{
    // SQLite has no boolean or date type: booleans are bound as 1 or 0 and dates as text. Types
    // without a case of their own, QString among them, go through toString().
    switch (value.userType()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        BindNull(position);
        break;
    case QMetaType::Bool:
        BindInt(position, value.toBool() ? 1 : 0);
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        BindInt(position, value.toLongLong());
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        BindFloat(position, value.toDouble());
        break;
    case QMetaType::QByteArray:
        BindBlob(position, value.toByteArray());
        break;
    case QMetaType::QDate:
        BindText(position, os::FormatDate(value.toDate()));
        break;
    case QMetaType::QDateTime:
        BindText(position, os::FormatDateTime(value.toDateTime()));
        break;
    default:
        BindText(position, value.toString());
        break;
    }
}

void Query::ClearBindings()
{
    // Bindings live in the statement and survive a reset, so repeated runs reuse them until this
    // call. Without a statement there is nothing to clear.
    if (statement_)
        sqlite3_clear_bindings(statement_);
}

qint64 Query::Exec()
{
    sqlite3_stmt *statement = Prepared();
    int rc;
    // Rows that the statement returns are stepped over and dropped; it has to reach its end for
    // all its work to be done.
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) {
        // The message belongs to the database handle, so it is taken before the reset makes
        // another call on it.
        const Error error = detail::SqliteError(sqlite3_db_handle(statement), rc);
        sqlite3_reset(statement);
        throw error;
    }
    // SQLite keeps the change count of the last insert, update or delete, so after a read-only
    // statement it would show the count of an earlier one.
    rowsAffected_ = sqlite3_stmt_readonly(statement) ? 0 : sqlite3_changes64(sqlite3_db_handle(statement));
    sqlite3_reset(statement);
    return rowsAffected_;
}

qint64 Query::RowsAffected() const
{
    return rowsAffected_;
}

void Query::Open()
{
    OpenInto(data_);
}

void Query::OpenInto(MemTable &target)
{
    // Resets a run left unfinished by a block read or NextRow, so that the step below starts at
    // the first row.
    CloseBlocks();
    target.Close();
    sqlite3_stmt *statement = Prepared();
    // The result of the first step goes to LoadRows, which also handles its failure; -1 means no
    // row limit.
    LoadRows(target, sqlite3_step(statement), -1);
    rowsAffected_ = 0;
}

bool Query::OpenBlock(MemTable &target, int maxRows)
{
    CloseBlocks();
    target.Close();
    sqlite3_stmt *statement = Prepared();
    // True means that the block was filled, not that more rows exist. With 250 rows and blocks of
    // 100 the calls return true, true and false; with exactly 100 rows the first returns true and
    // the next gives an empty table and false. The minimum of 1 matters because LoadRows never
    // stops at a limit of 0 or less.
    blockOpen_ = LoadRows(target, sqlite3_step(statement), std::max(1, maxRows)) == SQLITE_ROW;
    rowsAffected_ = 0;
    return blockOpen_;
}

bool Query::FetchBlock(MemTable &target, int maxRows)
{
    target.Close();
    // After the last block the target stays closed, which differs from an open table without rows.
    if (!blockOpen_)
        return false;
    blockOpen_ = false; // a failed step resets the statement: no later block may step on from it
    blockOpen_ = LoadRows(target, sqlite3_step(statement_), std::max(1, maxRows)) == SQLITE_ROW;
    return blockOpen_;
}

void Query::CloseBlocks()
{
    if (blockOpen_ && statement_)
        sqlite3_reset(statement_);
    blockOpen_ = false;
}

bool Query::NextRow()
{
    sqlite3_stmt *statement = Prepared();
    const int rc = sqlite3_step(statement);
    // Marks the walk as unfinished, so that Close or a new load resets the statement if the caller
    // stops early.
    blockOpen_ = rc == SQLITE_ROW;
    if (blockOpen_)
        return true;
    if (rc != SQLITE_DONE) {
        const Error error = detail::SqliteError(sqlite3_db_handle(statement), rc);
        sqlite3_reset(statement);
        throw error;
    }
    // After the last row the statement is rewound, so a further call starts again at the first
    // row.
    sqlite3_reset(statement);
    return false;
}

bool Query::ColumnIsNull(int column) const
{
    // The Column readers need a current row, so they are valid only after NextRow has returned
    // true.
    return sqlite3_column_type(statement_, column) == SQLITE_NULL;
}

qint64 Query::ColumnInteger(int column) const
{
    return sqlite3_column_int64(statement_, column);
}

std::string_view Query::ColumnText(int column) const
{
    // The text is requested before its byte count, since this call may convert the value to UTF-8
    // and change its length. The view points into SQLite's memory and ends with the next step or
    // reset. NULL and empty text both give an empty view.
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement_, column));
    return text ? std::string_view(text, size_t(sqlite3_column_bytes(statement_, column)))
                : std::string_view();
}

// Takes the result of a step already made and returns that of the last one: SQLITE_ROW when the
// row limit stopped it, SQLITE_DONE when the result is exhausted.
int Query::LoadRows(MemTable &target, int rc, qint64 maxRows)
{
    sqlite3_stmt *statement = statement_;
    // The columns are read after the first step: a statement compiled before a schema change is
    // compiled again by that step and may then have other columns.
    const int columns = sqlite3_column_count(statement);
    const auto columnCount = static_cast<size_t>(columns);
    std::vector<FieldDef> fields(columnCount);
    std::vector<std::optional<FieldType>> declared(columnCount);
    std::vector<SeenClasses> seen(columnCount);
    for (int c = 0; c < columns; ++c) {
        fields[size_t(c)].name = QString::fromUtf8(sqlite3_column_name(statement, c));
        declared[size_t(c)] = DeclaredType(sqlite3_column_decltype(statement, c));
    }
    target.BeginLoad(std::move(fields));
    qint64 loaded = 0;
    for (; rc == SQLITE_ROW; rc = sqlite3_step(statement)) {
        target.LoadRow();
        for (int c = 0; c < columns; ++c) {
            // SQLite stores a class with each value, not with the column, so the choice is made
            // for every cell. An integer in a column declared boolean becomes true for any value
            // but 0.
            switch (sqlite3_column_type(statement, c)) {
            case SQLITE_INTEGER: {
                const qint64 value = sqlite3_column_int64(statement, c);
                if (declared[size_t(c)] == FieldType::Boolean)
                    target.LoadBoolean(c, value != 0);
                else
                    target.LoadInteger(c, value);
                seen[size_t(c)].integer = true;
                break;
            }
            case SQLITE_FLOAT:
                target.LoadFloat(c, sqlite3_column_double(statement, c));
                seen[size_t(c)].real = true;
                break;
            case SQLITE_TEXT: {
                const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, c));
                target.LoadText(c, std::string_view(text, size_t(sqlite3_column_bytes(statement, c))));
                seen[size_t(c)].text = true;
                break;
            }
            case SQLITE_BLOB: {
                const auto *bytes = static_cast<const char *>(sqlite3_column_blob(statement, c));
                target.LoadBlob(c, QByteArray(bytes, sqlite3_column_bytes(statement, c)));
                seen[size_t(c)].blob = true;
                break;
            }
            // NULL needs no call, because LoadRow has already filled the row with NULLs.
            default:
                break;
            }
        }
        if (maxRows >= 0 && ++loaded == maxRows)
            break; // the statement stays on this row; the next block steps on from it
    }
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        const Error error = detail::SqliteError(sqlite3_db_handle(statement), rc);
        sqlite3_reset(statement);
        // Leaves the target closed, so a failed load never passes for a shorter result.
        target.AbortLoad();
        throw error;
    }
    // A statement stopped by the row limit is not reset, as the next block would then begin at the
    // first row again.
    if (rc == SQLITE_DONE)
        sqlite3_reset(statement);
    std::vector<FieldType> types(columnCount);
    for (size_t c = 0; c < columnCount; ++c)
        types[c] = declared[c].value_or(seen[c].Type());
    target.EndLoad(types);
    return rc;
}

void Query::Close()
{
    // The statement and its bindings stay, so the query can be opened again without preparing it.
    CloseBlocks();
    data_.Close();
}
bool Query::Active() const
{
    return data_.Active();
}
MemTable &Query::Data()
{
    return data_;
}
const MemTable &Query::Data() const
{
    return data_;
}
Field Query::FieldByName(QStringView name)
{
    // The readers from here on use the query's own table, which Open fills; rows loaded into a
    // caller's table do not appear in them. On a closed table the lookup throws.
    return data_.FieldByName(name);
}
QString Query::AsString(QStringView field)
{
    return data_.FieldByName(field).AsString();
}
qint64 Query::AsInteger(QStringView field)
{
    return data_.FieldByName(field).AsLargeInt();
}
double Query::AsFloat(QStringView field)
{
    return data_.FieldByName(field).AsFloat();
}
int Query::RecordCount() const
{
    return data_.RecordCount();
}
bool Query::IsEmpty() const
{
    return data_.IsEmpty();
}

} // namespace db
