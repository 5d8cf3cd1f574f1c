#pragma once
// A Qt table model over a MemTable, for the grids. It lives here, beside the table, because it
// needs only QtCore; the widgets that show it belong to the UI layer.
//
// The model follows every change made through the table (Post, Delete, a new load). A worker
// never fills the shown table: it fills a detached MemTable and the UI thread calls SwapTable.
#include "platform/db/MemTable.h"

#include <QAbstractTableModel>

namespace db
{

class MemTableModel : public QAbstractTableModel, private MemTableObserver
{
    Q_OBJECT
  public:
    // The table outlives the model (a form owns both).
    explicit MemTableModel(MemTable *table, QObject *parent = nullptr);
    ~MemTableModel() override;

    MemTable &Table() const { return *table_; }
    // Shows `filled` in place of the current rows; `filled` receives the old content.
    void SwapTable(MemTable &filled);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    // DisplayRole: the value as text (NULL as ""); EditRole: the stored value; CheckStateRole for
    // boolean columns.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // Horizontal: the field name unless a caption was set; vertical: the row number from 1.
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void SetCaption(const QString &fieldName, const QString &caption);

  private:
    void TableAboutToReset() override;
    void TableReset() override;
    void RowsAboutToInsert(int first, int last) override;
    void RowsInserted() override;
    void RowsAboutToRemove(int first, int last) override;
    void RowsRemoved() override;
    void RowChanged(int row) override;

    MemTable *table_;
    QHash<QString, QString> captions_; // by lower-case field name
};

} // namespace db
