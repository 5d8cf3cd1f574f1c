#pragma once
// The list grid: a table view over the model of a memory table.
//  - The indicator column left of the data shows each row's display position from 1 (it follows
//    sorting) and "序号" in its header; selected rows' numbers are bold and blue.
//  - With check-box selection a check box beside each number shows and toggles the row's selection;
//    several rows may be selected.
//  - Clicking a column header sorts by it; ResetSorting gives the table's own order back.
//  - Columns come from a layout (SetColumns): fields the layout does not name are hidden, the rest
//    shown in layout order (the operator cannot move them) with their captions, widths and cell
//    editors.
//  - Rows are addressed by display row (position in the view, from 0); KeyValue reads the key field.
//  - Tab leaves a grid that only shows for the next control at once. In an editable grid it moves on
//    from cell to cell, and from the last cell (Backtab: the first) on to the next control, never round
//    to the first.
#include "platform/db/MemTable.h"
#include "platform/db/MemTableModel.h"
#include "platform/ui/GridColumnSpec.h"
#include "platform/ui/GridStyles.h"

#include <QHash>
#include <QIcon>
#include <QPointer>
#include <QTableView>

#include <functional>
#include <vector>

namespace ui
{

class GridCellDelegate;
class GridProxyModel;
class RowNumberHeader;

struct ImageComboItem {
    qint64 value = 0;
    QString description;
    QIcon image;
};

class GridView : public QTableView
{
    Q_OBJECT
  public:
    explicit GridView(QWidget *parent = nullptr);
    ~GridView() override;

    // ---- data
    // The table whose rows the view shows; it outlives the view. A worker fills a detached table and
    // the UI thread hands it over with SwapTable.
    void SetTable(db::MemTable *table);
    db::MemTable *Table() const { return table_; }
    db::MemTableModel *TableModel() const { return tableModel_; }
    // Shows `filled` in place of the current rows; `filled` receives the old content.
    void SwapTable(db::MemTable &filled);

    // ---- rows
    int RowCount() const;
    int TableRow(int displayRow) const; // -1 when out of range
    int DisplayRow(int tableRow) const; // -1 when not shown
    QVariant Value(int displayRow, const QString &fieldName) const;

    void SetKeyFieldNames(const QString &names); // the key field of the rows ("companyid")
    const QString &KeyFieldNames() const { return keyFieldNames_; }
    QVariant KeyValue(int displayRow) const; // the first key field of the row
    int FindDisplayRowByKey(const QVariant &key) const;

    // ---- selection
    void SetCheckBoxSelection(bool on);
    bool CheckBoxSelection() const { return checkBoxes_; }
    std::vector<int> SelectedDisplayRows() const; // ascending
    void SetRowSelected(int displayRow, bool selected);
    bool IsRowSelected(int displayRow) const;
    // Focuses the view, scrolls to the first row and makes it the current and selected row.
    void FocusFirstRow();

    // ---- order
    bool IsSorted() const;
    void ResetSorting(); // the rows in the order of the table again, no sort indicator

    // ---- columns
    void SetColumns(const std::vector<GridColumnSpec> &columns);
    const std::vector<GridColumnSpec> &Columns() const { return columns_; }
    // The table columns shown, in the order shown.
    std::vector<int> VisibleTableColumns() const;
    const GridColumnSpec *ColumnSpec(int tableColumn) const;
    // The delegate of a shown column, null for a field the layout does not name.
    GridCellDelegate *ColumnDelegate(int tableColumn) const;
    // The items of an image combo column: a cell shows the image and description of its value's item,
    // and nothing when no item has its value.
    void SetImageComboItems(const QString &fieldName, std::vector<ImageComboItem> items);
    const std::vector<ImageComboItem> &ImageComboItems(const QString &fieldName) const;
    void SetComboItems(const QString &fieldName, const QStringList &items);
    QStringList ComboItems(const QString &fieldName) const;
    // Cells of columns that are not read-only may be edited, and Tab walks the cells (off by default:
    // lists only show).
    void SetEditable(bool editable);
    // The layout's columns share the view's width in the proportions of their widths, following every
    // resize (off by default: each column as wide as the layout says).
    void SetColumnsFitWidth(bool on);

    // ---- looks
    // Called for every data cell before it is drawn, with the cell's field and stored value: it may
    // change the font and set a text colour (left invalid: the styles' colour). It must be cheap.
    using CustomDrawCell =
        std::function<void(const QString &fieldName, const QVariant &value, QFont &font, QColor &textColour)>;
    void SetCustomDrawCell(CustomDrawCell hook) { customDrawCell_ = std::move(hook); }
    const CustomDrawCell &CustomDrawCellHook() const { return customDrawCell_; }
    void SetStyles(const GridViewStyles &styles);
    const GridViewStyles &Styles() const { return styles_; }
    void SetIndicatorWidth(int pixels); // the row-number part; 35 by default
    int IndicatorWidth() const;

    // ---- painting
    // Nested: the view is not repainted until the last EndUpdate.
    void BeginUpdate();
    void EndUpdate();
    bool UpdatesSuspended() const { return updateLock_ > 0; }

  signals:
    void ButtonEditClicked(int displayRow, const QString &fieldName);

  protected:
    void resizeEvent(QResizeEvent *event) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;

  private:
    friend class GridCellDelegate;
    void ApplyColumns();
    int FieldIndex(const QString &fieldName) const;
    void ApplyHeaderFont();
    void FitColumnsToWidth();

    db::MemTable *table_ = nullptr;
    db::MemTableModel *tableModel_ = nullptr;
    GridProxyModel *proxy_;
    RowNumberHeader *rowHeader_;
    QString keyFieldNames_;
    bool checkBoxes_ = false;
    bool editable_ = false;
    bool fitWidth_ = false;
    int updateLock_ = 0;
    std::vector<GridColumnSpec> columns_;
    std::vector<QPointer<GridCellDelegate>> delegates_;           // one per layout column
    QHash<QString, std::vector<ImageComboItem>> imageComboItems_; // by lower-case field name
    QHash<QString, QStringList> comboItems_;
    GridViewStyles styles_;
    CustomDrawCell customDrawCell_;
};

} // namespace ui
