#pragma once
// The label rows of a run as the report reads them (dataset rptDBDataset1): one row per copy, read from the
// committed work tables a block at a time through one open statement, so that a run of any length holds one
// block of rows, not every row. A template that sorts the rows (DefineDataSort) gets them loaded into the
// print table, which sorts them as it always did.
//
// Reading keeps a connection of the thread that reads; a read from another thread (the preview after a
// worker's run) opens its own. ReleaseReading lets both go.

#include "platform/report/DataSource.h"
#include "platform/report/MemTableDataSource.h"

#include "platform/db/MemTable.h"

#include <memory>

namespace printing
{

class LabelRowSource : public report::DataSource
{
  public:
    static constexpr int BlockRows = 256;

    // statement: the select of the label rows in print order, which returns rowCount rows. printTable
    // holds the columns; it takes the rows when they are sorted. It must outlive the source.
    LabelRowSource(QString statement, int rowCount, db::MemTable &printTable);
    ~LabelRowSource() override;

    QStringList FieldNames() const override;
    int RowCount() const override;
    // Both throw report::ExpressionError when the rows cannot be read.
    QVariant Value(int row, int field) const override;
    void SetIndexFieldNames(const QString &fields) override;
    QString IndexFieldNames() const override;
    void ReleaseReading() override;
    QString ReadFailure() const override { return readFailure_; }

  private:
    struct Window;
    struct Reader;
    // The window that holds the row, read when no window does.
    const Window &WindowWith(int row) const;
    void DropReader() const;
    // Notes why the rows could not be read, so the print stops, and throws it as the template's error.
    [[noreturn]] void FailReading(const std::exception &failure) const;

    const QString statement_;
    const int rowCount_;
    db::MemTable &printTable_;
    report::MemTableDataSource printTableSource_;
    bool loaded_ = false; // the rows are in the print table
    mutable std::unique_ptr<Reader> reader_;
    mutable QString readFailure_;
};

} // namespace printing
