/*
 * Presents a MemTable to Qt views without copying its rows: size, cells and headers are read from
 * the table on request. The constructor registers the model as the table's observer, and the
 * table's before and after calls become Qt's begin and end calls, so each pair must arrive
 * complete and in order.
 */
#include "platform/db/MemTableModel.h"

namespace db
{

MemTableModel::MemTableModel(MemTable *table, QObject *parent) : QAbstractTableModel(parent), table_(table)
{
    table_->SetObserver(this);
}

MemTableModel::~MemTableModel()
{
    // The table outlives the model and would otherwise call a destroyed observer on its next
    // change.
    table_->SetObserver(nullptr);
}

void MemTableModel::SwapTable(MemTable &filled)
{
    table_->Swap(filled);
}

int MemTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !table_->Active() ? 0 : table_->RecordCount();
}

int MemTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : table_->FieldCount();
}

QVariant MemTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const QVariant value = table_->Value(index.row(), index.column());
    const FieldType type = table_->Structure()[size_t(index.column())].type;
    switch (role) {
    case Qt::DisplayRole:
        // A boolean column shows only its check box; text here would put "True" or "False" beside
        // it.
        return type == FieldType::Boolean ? QVariant() : QVariant(ValueAsString(value));
    case Qt::EditRole:
        return value;
    case Qt::CheckStateRole:
        if (type == FieldType::Boolean)
            return ValueAsBoolean(value) ? Qt::Checked : Qt::Unchecked;
        return {};
    default:
        return {};
    }
}

QVariant MemTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    if (section < 0 || section >= columnCount())
        return {};
    const QString &name = table_->Structure()[size_t(section)].name;
    // Keys are lower case, as in SetCaption, so a caption is found whatever case the query gave
    // the field name.
    return captions_.value(name.toLower(), name);
}

void MemTableModel::SetCaption(const QString &fieldName, const QString &caption)
{
    captions_.insert(fieldName.toLower(), caption);
    // A closed table has no columns, and a range from 0 to -1 would be invalid. The caption is
    // kept for when the table opens.
    if (columnCount() > 0)
        emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

void MemTableModel::TableAboutToReset()
{
    beginResetModel();
}
void MemTableModel::TableReset()
{
    endResetModel();
}
void MemTableModel::RowsAboutToInsert(int first, int last)
{
    beginInsertRows({}, first, last);
}
void MemTableModel::RowsInserted()
{
    endInsertRows();
}
void MemTableModel::RowsAboutToRemove(int first, int last)
{
    beginRemoveRows({}, first, last);
}
void MemTableModel::RowsRemoved()
{
    endRemoveRows();
}

void MemTableModel::RowChanged(int row)
{
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

} // namespace db
