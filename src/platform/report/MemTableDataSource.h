#pragma once

#include "platform/report/DataSource.h"

namespace db
{
class MemTable;
}

// A memory table of the database layer as a report data source: the data module's print tables
// (FDM_PrintData1, FDM_PrintData2) behind the datasets rptDBDataset1 and rptDBDataset2. Rows come in the
// table's index order; a closed table has no fields and no rows.
namespace report
{

class MemTableDataSource : public DataSource
{
  public:
    // The table is not owned and must outlive the source.
    explicit MemTableDataSource(db::MemTable &table) : table_(table) {}

    QStringList FieldNames() const override;
    int RowCount() const override;
    QVariant Value(int row, int field) const override;
    void SetIndexFieldNames(const QString &fields) override;
    QString IndexFieldNames() const override;

  private:
    db::MemTable &table_;
};

} // namespace report
