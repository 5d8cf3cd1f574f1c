#pragma once
// MemTable: an in-memory table of typed columns and rows with a current-row cursor, the way
// the program's routines use their memory tables: closed versus open-and-empty, fields by name,
// IndexFieldNames ordering, Locate, Append/Edit/Post/Cancel/Delete and a change log (inserted,
// modified and deleted rows with original and current values) that the bill save engine reads.
//
// A MemTable belongs to one thread at a time. Workers fill a detached table and hand it over;
// the UI thread swaps it into the table its model shows (Swap, MemTableModel::SwapTable).
#include <QDateTime>
#include <QString>
#include <QVariant>

#include <memory>
#include <string_view>
#include <vector>

namespace db
{

// Stored values: String, Date and DateTime hold QString (dates in their database text form),
// Integer qint64, Float double, Boolean bool, Blob QByteArray; an invalid QVariant is NULL.
// Rows loaded from the database keep SQLite's storage class; the typed readers convert.
// The table keeps them compactly (CellStore.h) and makes the QVariant when a value is read.
enum class FieldType { String, Integer, Float, Boolean, Date, DateTime, Blob };

struct FieldDef {
    QString name;
    FieldType type = FieldType::String;
};

enum class RowStatus { Unmodified, Inserted, Modified, Deleted };
enum class TableState { Inactive, Browse, Edit, Insert };

using RowValues = std::vector<QVariant>;

// One entry of the change log.
struct RowChange {
    RowStatus status;   // Inserted, Modified or Deleted
    RowValues values;   // current values; for a deleted row the values it had when deleted
    RowValues original; // values before the first change; empty for an inserted row
};

struct LocateOptions {
    bool caseInsensitive = false;
    bool partialKey = false; // a text value matches the start of the field's text
};

// Told about every change of the visible rows, so that a view stays in step (MemTableModel).
class MemTableObserver
{
  public:
    virtual ~MemTableObserver() = default;
    virtual void TableAboutToReset() = 0;
    virtual void TableReset() = 0;
    virtual void RowsAboutToInsert(int first, int last) = 0;
    virtual void RowsInserted() = 0;
    virtual void RowsAboutToRemove(int first, int last) = 0;
    virtual void RowsRemoved() = 0;
    virtual void RowChanged(int row) = 0;
};

// Conversions of stored values, shared by Field and by views over a table.
QString ValueAsString(const QVariant &value);
qint64 ValueAsLargeInt(const QVariant &value);
double ValueAsFloat(const QVariant &value);
bool ValueAsBoolean(const QVariant &value);
QDateTime ValueAsDateTime(const QVariant &value);
// Converts a value for storage in a column of `type`; throws db::Error when it cannot.
QVariant ConvertForField(const QVariant &value, FieldType type);

class MemTable;

// One column of the current row (the edit buffer while editing). Cheap to copy; valid while
// the table keeps its structure. A table without a current row reads NULL: "" / 0 / false.
class Field
{
  public:
    const QString &FieldName() const;
    FieldType DataType() const;
    int Index() const { return index_; }

    QVariant Value() const;
    bool IsNull() const;
    QString AsString() const;  // NULL -> ""; numbers in C locale; booleans "True"/"False"
    qint64 AsLargeInt() const; // NULL -> 0; throws db::Error for text that is no number
    int AsInteger() const;
    double AsFloat() const;
    bool AsBoolean() const;
    QDateTime AsDateTime() const; // NULL or no date -> invalid
    QDate AsDate() const;
    QByteArray AsBytes() const;

    // Only in the Edit or Insert state; the value is converted to the field's type (db::Error if
    // it cannot be). Dates accept QDate, QDateTime or date text.
    void SetValue(const QVariant &value) const;
    void SetAsString(const QString &value) const { SetValue(value); }
    void Clear() const { SetValue(QVariant()); }

  private:
    friend class MemTable;
    Field(MemTable *table, int index) : table_(table), index_(index) {}
    MemTable *table_;
    int index_;
};

class MemTable
{
  public:
    MemTable();
    ~MemTable();
    // Copies and moves carry structure, rows, index, change log and cursor, never the observer.
    MemTable(const MemTable &other);
    MemTable &operator=(const MemTable &other);
    MemTable(MemTable &&other) noexcept;
    MemTable &operator=(MemTable &&other) noexcept;

    // ---- structure and open state
    // Field definitions used by CreateDataSet; SetData brings its own.
    void SetFieldDefs(std::vector<FieldDef> fields);
    const std::vector<FieldDef> &FieldDefs() const;
    void CreateDataSet(); // opens empty with the field definitions
    // Opens with these columns and rows, no change log, cursor on the first row.
    void SetData(std::vector<FieldDef> fields, std::vector<RowValues> rows);
    // Bulk loading, for the query layer: BeginLoad closes the table and takes the columns,
    // LoadRow appends a row of NULLs that the Load... calls fill in (a text as its UTF-8 bytes),
    // EndLoad opens the table with the final column types (cursor on the first row, no change
    // log); AbortLoad leaves it closed.
    void BeginLoad(std::vector<FieldDef> fields, size_t expectedRows = 0);
    void LoadRow();
    void LoadInteger(int column, qint64 value);
    void LoadFloat(int column, double value);
    void LoadBoolean(int column, bool value);
    void LoadText(int column, std::string_view utf8);
    void LoadBlob(int column, const QByteArray &bytes);
    void EndLoad(const std::vector<FieldType> &types);
    void AbortLoad();
    void CopyFrom(const MemTable &source); // structure and rows; a closed source closes this table
    void Swap(MemTable &other);            // everything but the observers
    void Close();                          // drops rows and change log; the field definitions stay
    bool Active() const;
    TableState State() const;

    // A closed table has no fields: FindField gives -1 and FieldByName throws.
    int FieldCount() const;
    const std::vector<FieldDef> &Structure() const; // the columns of the open table
    int FindField(QStringView name) const;          // case-insensitive
    Field FieldByName(QStringView name);            // throws db::Error when there is no such field
    Field Fields(int index);

    // ---- rows in the current order
    int RecordCount() const;
    bool IsEmpty() const;
    QVariant Value(int row, int column) const;
    RowStatus Status(int row) const;

    // ---- cursor; a move posts a pending edit first
    int RecNo() const; // current row, -1 when there is none
    void First();
    void Last();
    void Next();
    void Prior();
    void MoveTo(int row);
    bool Eof() const; // also true for a closed or empty table
    bool Bof() const;

    // ---- editing
    void Append(); // new row after the last one, visible from Post on
    void Insert(); // new row before the current one
    void Edit();
    void Post();
    void Cancel();
    void Delete();       // the current row; logged as deleted unless it was inserted
    void EmptyDataSet(); // all rows, not logged

    // ---- order and search
    // "F1;F2:D;F3:N": ascending by default, D descending, A ascending, N case-insensitive text;
    // letters combine ("F:DN"). Empty: the order of loading and insertion. Kept on Post.
    void SetIndexFieldNames(const QString &names);
    const QString &IndexFieldNames() const;
    // Moves to the first row (in the current order) whose fields ("F1;F2") equal the values.
    bool Locate(const QString &fieldNames, const QVariantList &values, LocateOptions options = {});

    // ---- change log
    int ChangeCount() const;
    std::vector<RowChange> Changes() const; // inserted and modified rows in table order, then deleted rows
    void MergeChangeLog();                  // accepts all changes: the log becomes empty
    void CancelUpdates();                   // undoes all logged changes

    // ---- views
    void SetObserver(MemTableObserver *observer);
    // While disabled, observers are not told; the final EnableControls resets them once.
    void DisableControls();
    void EnableControls();

  private:
    friend class Field;
    struct Row;
    struct SortKey;
    struct Data;

    Row &VisibleRow(int row);
    const Row &VisibleRow(int row) const;
    QVariant CurrentValue(int column) const;
    void SetBufferValue(int column, const QVariant &value);
    void CheckActive() const;
    void CheckBrowse();
    int NaturalIndexOfVisible(int row) const;
    void RebuildView();
    bool RowLess(const Row &a, const Row &b) const;
    void NotifyReset(bool before);

    std::unique_ptr<Data> d_;
    MemTableObserver *observer_ = nullptr;
    int controlsDisabled_ = 0;
    bool changedWhileDisabled_ = false;
};

} // namespace db
