#pragma once

#include "platform/report/DataSource.h"

#include <vector>

// An in-memory table as a data source: the engine's own rows for tests, previews and tools that have no
// database table at hand.
namespace report
{

class TableDataSource : public DataSource
{
  public:
    TableDataSource() = default;
    explicit TableDataSource(QStringList fieldNames);

    void SetFieldNames(QStringList fieldNames); // drops the rows
    void AppendRow(QVariantList values);        // missing trailing values read as null
    void Clear();                               // keeps the fields, drops the rows

    QStringList FieldNames() const override { return fields_; }
    int RowCount() const override { return static_cast<int>(rows_.size()); }
    QVariant Value(int row, int field) const override;
    void SetIndexFieldNames(const QString &fields) override;
    QString IndexFieldNames() const override { return indexFieldNames_; }

  private:
    void Reindex();

    struct SortKey {
        int field;
        bool descending;
        bool caseInsensitive;
    };

    QStringList fields_;
    std::vector<QVariantList> rows_; // in the order they came
    std::vector<int> order_;         // index order -> position in rows_
    std::vector<SortKey> keys_;
    QString indexFieldNames_;
};

// Orders two field values as an index does: null first, numbers as numbers, texts as texts.
int CompareFieldValues(const QVariant &a, const QVariant &b, bool caseInsensitive);

} // namespace report
