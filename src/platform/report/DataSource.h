#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

// The rows a report dataset reads. Rows are numbered 0..RowCount()-1 in the source's index order, so a
// source that sorts (index field names "F1;F2:D") hands them out already sorted.
namespace report
{

class DataSource
{
  public:
    virtual ~DataSource() = default;
    virtual QStringList FieldNames() const = 0;
    virtual int RowCount() const = 0;
    // Row in index order, field by its position in FieldNames().
    virtual QVariant Value(int row, int field) const = 0;
    // Sets the sort order: field names joined by ';', each optionally followed by ":D" (descending),
    // ":N" (case-insensitive) or both. An empty text keeps the order the rows came in. Throws
    // std::invalid_argument for a field the source does not have.
    virtual void SetIndexFieldNames(const QString &fields) = 0;
    virtual QString IndexFieldNames() const = 0;
    // The report is done reading for now (a print, an export or a preview ended): a source that reads
    // its rows from elsewhere lets go of what the reading holds. The next read starts again.
    virtual void ReleaseReading() {}
    // Why reading rows failed since the last ReleaseReading (what was painted since is spoiled), or empty.
    virtual QString ReadFailure() const { return {}; }

    int FieldIndex(const QString &name) const; // -1 when absent; names compare without case
};

} // namespace report
