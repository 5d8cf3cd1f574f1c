/*
 * Puts the rows of a memory table in display order and carries cell edits back to it. flags() adds
 * the editable flag for the chosen table columns; setData asks flags() again, maps the cell to its
 * source row and then goes through the table's own edit cycle.
 */
#include "platform/ui/GridProxyModel.h"

#include "platform/db/Error.h"

namespace ui
{

namespace
{

// Only strings count as cleared, so a real 0 is still stored as 0.
bool IsClearedNumber(const db::MemTable &table, int column, const QVariant &value)
{
    const db::FieldType type = table.Structure()[size_t(column)].type;
    return (type == db::FieldType::Integer || type == db::FieldType::Float) &&
           value.userType() == QMetaType::QString && value.toString().trimmed().isEmpty();
}

} // namespace

GridProxyModel::GridProxyModel(QObject *parent) : QSortFilterProxyModel(parent)
{
    // Numbers and dates sort by their stored values, not by their text.
    setSortRole(Qt::EditRole);
    setDynamicSortFilter(true);
}

void GridProxyModel::SetTableModel(db::MemTableModel *model)
{
    tableModel_ = model;
    setSourceModel(model);
}

void GridProxyModel::SetEditableColumns(QSet<int> columns)
{
    editableColumns_ = std::move(columns);
}

Qt::ItemFlags GridProxyModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QSortFilterProxyModel::flags(index);
    // The set holds table columns, so the cell is mapped to its source before the lookup.
    if (index.isValid() && editableColumns_.contains(mapToSource(index).column()))
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool GridProxyModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (tableModel_ == nullptr || !index.isValid() || !(flags(index) & Qt::ItemIsEditable))
        return false;
    if (role != Qt::EditRole && role != Qt::CheckStateRole)
        return false;
    const QModelIndex source = mapToSource(index);
    db::MemTable &table = tableModel_->Table();
    QVariant stored = value;
    // Qt::Checked is 2, so only 2 stores true; 0 and the partly checked 1 store false.
    if (role == Qt::CheckStateRole)
        stored = value.toInt() == Qt::Checked;
    else if (IsClearedNumber(table, source.column(), value))
        stored = QVariant(); // a cleared number cell is empty, not 0
    // The write goes through the table's current record, so the table is moved to the row first,
    // and it is not moved back here. If a step throws, Cancel gives up the started edit and the
    // caller gets false.
    try {
        table.MoveTo(source.row());
        table.Edit();
        table.Fields(source.column()).SetValue(stored);
        table.Post();
        return true;
    } catch (const db::Error &) {
        table.Cancel();
        return false;
    }
}

QVariant GridProxyModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical)
        return role == Qt::DisplayRole ? QVariant(section + 1) : QVariant();
    return QSortFilterProxyModel::headerData(section, orientation, role);
}

} // namespace ui
