#pragma once
// One statement on a Connection. Exec runs it; Open fetches every row of its result into a
// MemTable (all rows at once, so the statement never stays open between calls). The prepared
// statement is kept while the text stays the same, so a loop of Bind...() + Exec() is cheap.
#include "platform/db/MemTable.h"

#include <QString>
#include <QVariant>

#include <string>
#include <string_view>

struct sqlite3_stmt;

namespace db
{

class Connection;

class Query
{
  public:
    explicit Query(Connection &connection);
    ~Query();
    Connection &AttachedConnection() const; // throws db::Error once the connection is gone
    Query(const Query &) = delete;
    Query &operator=(const Query &) = delete;

    // A new text drops the prepared statement and its bindings. "select top N" is accepted.
    void SetSql(const QString &sql);
    const QString &Sql() const;

    // Bound values by 1-based position ('?', '?NNN') or by ParamIndex(":name").
    int ParamIndex(const QString &name);
    void BindNull(int position);
    void BindInt(int position, qint64 value);
    void BindFloat(int position, double value);
    void BindText(int position, const QString &value);
    void BindBlob(int position, const QByteArray &value);
    void BindValue(int position, const QVariant &value); // QDate/QDateTime as database text
    void ClearBindings();

    // Runs the statement; returns the rows it inserted, changed or deleted.
    qint64 Exec();
    qint64 RowsAffected() const;

    // Runs the statement and copies its columns and all rows into Data(), positioned on the
    // first row. Column types come from the declared column types, for expressions from the values.
    void Open();
    // The same straight into `target`, which is closed first and stays closed when Open fails.
    void OpenInto(MemTable &target);
    // Reads a long result a block at a time, for a reader that must not hold every row. OpenBlock runs
    // the statement and loads at most maxRows rows into target; FetchBlock loads the next rows of the
    // same run. The statement stays open between them (one read snapshot) until the result is exhausted
    // or CloseBlocks. Both return false once no row may follow; target then holds the last rows.
    bool OpenBlock(MemTable &target, int maxRows);
    bool FetchBlock(MemTable &target, int maxRows);
    void CloseBlocks();

    // Steps through the result a row at a time without copying it, for a reader of very many rows.
    // NextRow runs the statement on to its next row and returns false after the last (the statement is
    // then reset); the column readers read the current row, a text until the next step. CloseBlocks
    // ends a run early.
    bool NextRow();
    bool ColumnIsNull(int column) const;
    qint64 ColumnInteger(int column) const;
    std::string_view ColumnText(int column) const;

    void Close();
    bool Active() const;

    MemTable &Data();
    const MemTable &Data() const;

    // The current row of Data(). On an open result without rows every field reads "" / 0; a
    // name the result does not have throws db::Error.
    Field FieldByName(QStringView name);
    QString AsString(QStringView field);
    qint64 AsInteger(QStringView field);
    double AsFloat(QStringView field);
    int RecordCount() const;
    bool IsEmpty() const;

  private:
    friend class Connection;
    sqlite3_stmt *Prepared();
    void ReleaseStatement(); // called by the connection before it gives its handle away
    // Loads rows of the running statement into target, the first from the step result rc, at most
    // maxRows (all when negative). Returns SQLITE_ROW when stopped by maxRows, else SQLITE_DONE with
    // the statement reset; throws on a failed step.
    int LoadRows(MemTable &target, int rc, qint64 maxRows);
    bool blockOpen_ = false; // a block read is under way: the statement holds its place

    Connection *connection_;
    QString sql_;
    sqlite3_stmt *statement_ = nullptr;
    // UTF-8 of the text being bound; SQLite keeps a copy of its own.
    std::string textScratch_;
    qint64 rowsAffected_ = 0;
    MemTable data_;
};

} // namespace db
