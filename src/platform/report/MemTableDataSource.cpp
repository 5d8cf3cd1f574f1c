/*
 * Forwards reads to the table behind a check that it is open, and hands index settings straight
 * through.
 */
#include "platform/report/MemTableDataSource.h"

#include "platform/db/Error.h"
#include "platform/db/MemTable.h"

#include <stdexcept>

namespace report
{

QStringList MemTableDataSource::FieldNames() const
{
    QStringList names;
    if (!table_.Active())
        return names;
    for (const db::FieldDef &field : table_.Structure())
        names << field.name;
    return names;
}

int MemTableDataSource::RowCount() const
{
    return table_.Active() ? table_.RecordCount() : 0;
}

QVariant MemTableDataSource::Value(int row, int field) const
{
    // RowCount is 0 for a closed table, so this test also stops reads from one; they give an
    // invalid QVariant.
    if (row < 0 || row >= RowCount() || field < 0 || field >= table_.FieldCount())
        return {};
    return table_.Value(row, field);
}

void MemTableDataSource::SetIndexFieldNames(const QString &fields)
{
    // Callers get a standard exception, not the database layer's own type.
    try {
        table_.SetIndexFieldNames(fields);
    } catch (const db::Error &error) {
        throw std::invalid_argument(error.Message().toStdString());
    }
}

QString MemTableDataSource::IndexFieldNames() const
{
    return table_.IndexFieldNames();
}

} // namespace report
