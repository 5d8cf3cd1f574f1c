#pragma once
// Between a grid and the model of its memory table: the display order (sorted by a column, or the
// table's own order once sorting is reset) and edits that go back into the table.
#include "platform/db/MemTableModel.h"

#include <QSet>
#include <QSortFilterProxyModel>

namespace ui
{

class GridProxyModel : public QSortFilterProxyModel
{
    Q_OBJECT
  public:
    explicit GridProxyModel(QObject *parent = nullptr);

    void SetTableModel(db::MemTableModel *model);
    db::MemTableModel *TableModel() const { return tableModel_; }

    // Table columns whose cells may be edited.
    void SetEditableColumns(QSet<int> columns);

    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Edit and check-state values are written into the table row (Edit, set, Post); a value the field
    // cannot take is refused, a blank text in a number field empties the cell.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    // Vertical headers are display positions from 1, whatever the order.
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

  private:
    db::MemTableModel *tableModel_ = nullptr;
    QSet<int> editableColumns_;
};

} // namespace ui
