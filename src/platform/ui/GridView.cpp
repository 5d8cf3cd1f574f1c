/*
 * Shows a memory table as a list with a column layout, sorting, row selection and optional
 * editing. Data passes from the table through a table model and a sorting proxy to the view, so a
 * display row and a table row are different numbers, and TableRow and DisplayRow convert between
 * them. Columns keep their table index as the header's logical index; only their visual place
 * changes. SetTable, SetColumns and SetEditable may come in any order, because each ends in
 * ApplyColumns, which works out the whole column set-up again from the current state.
 */
#include "platform/ui/GridView.h"

#include "platform/ui/GridCellDelegates.h"
#include "platform/ui/GridProxyModel.h"
#include "platform/ui/RowNumberHeader.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QScrollBar>

#include <utility>

namespace ui
{

GridView::GridView(QWidget *parent) : QTableView(parent), proxy_(new GridProxyModel(this))
{
    rowHeader_ = new RowNumberHeader(this);
    setVerticalHeader(rowHeader_);
    // setModel creates the selection model, so the selectionChanged connection below has to come
    // after it.
    setModel(proxy_);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves a list for the form's next control at once: walking its cells would move the selected
    // row along, which the list's delete and export work on. An editable grid walks its cells.
    setTabKeyNavigation(false);
    setSortingEnabled(true);
    horizontalHeader()->setSortIndicatorClearable(true);
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    setWordWrap(false);
    // Fields without a layout column are text cells in the grid's styles.
    setItemDelegate(new GridCellDelegate(GridColumnSpec(), this));
    // Turning sorting on sorts at once by the header's current indicator, so the table's own order
    // is restored here.
    ResetSorting();
    // The corner cell above the row numbers is the indicator's header.
    if (auto *corner = findChild<QAbstractButton *>(QString(), Qt::FindDirectChildrenOnly)) {
        corner->setEnabled(false);
        corner->installEventFilter(rowHeader_);
    }
    // After a reset or new fields a column number may stand for another field, so the layout is
    // matched to the fields again.
    connect(proxy_, &QAbstractItemModel::modelReset, this, &GridView::ApplyColumns);
    connect(proxy_, &QAbstractItemModel::columnsInserted, this, &GridView::ApplyColumns);
    // Selected rows' numbers change their look.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { rowHeader_->viewport()->update(); });
}

GridView::~GridView() = default;

// Both members are set before the proxy changes its source, because that change resets the proxy
// and so already runs ApplyColumns. The old model is deleted only once the proxy has let go of it.
void GridView::SetTable(db::MemTable *table)
{
    auto *oldModel = tableModel_;
    table_ = table;
    tableModel_ = table != nullptr ? new db::MemTableModel(table, this) : nullptr;
    proxy_->SetTableModel(tableModel_);
    delete oldModel;
    ApplyColumns();
}

void GridView::SwapTable(db::MemTable &filled)
{
    if (tableModel_ != nullptr)
        tableModel_->SwapTable(filled);
}

int GridView::RowCount() const
{
    return proxy_->rowCount();
}

// Gives -1 for a row outside the list. With table row 7 sorted to the top, TableRow(0) is 7 and
// DisplayRow(7) is 0.
int GridView::TableRow(int displayRow) const
{
    if (displayRow < 0 || displayRow >= RowCount())
        return -1;
    return proxy_->mapToSource(proxy_->index(displayRow, 0)).row();
}

int GridView::DisplayRow(int tableRow) const
{
    if (tableModel_ == nullptr || tableRow < 0 || tableRow >= tableModel_->rowCount())
        return -1;
    return proxy_->mapFromSource(tableModel_->index(tableRow, 0)).row();
}

// An index of 0 or more also tells the caller that table_ is set and open, which Value and
// FindDisplayRowByKey rely on before they use it.
int GridView::FieldIndex(const QString &fieldName) const
{
    return table_ != nullptr && table_->Active() ? table_->FindField(fieldName) : -1;
}

QVariant GridView::Value(int displayRow, const QString &fieldName) const
{
    const int row = TableRow(displayRow);
    const int column = FieldIndex(fieldName);
    if (row < 0 || column < 0)
        return {};
    return table_->Value(row, column);
}

void GridView::SetKeyFieldNames(const QString &names)
{
    keyFieldNames_ = names;
}

QVariant GridView::KeyValue(int displayRow) const
{
    // Only the first of several names separated by ';' is the key: "ID;LINE" reads ID.
    return Value(displayRow, keyFieldNames_.section(u';', 0, 0));
}

int GridView::FindDisplayRowByKey(const QVariant &key) const
{
    const int column = FieldIndex(keyFieldNames_.section(u';', 0, 0));
    if (column < 0)
        return -1;
    // Keys are compared as text, so the type of the key passed in need not match the field's. The
    // search runs in table order: of rows with equal keys the first in the table is found, even if
    // sorting shows another one higher up.
    const QString wanted = db::ValueAsString(key);
    for (int row = 0; row < table_->RecordCount(); ++row)
        if (db::ValueAsString(table_->Value(row, column)) == wanted)
            return DisplayRow(row);
    return -1;
}

void GridView::SetCheckBoxSelection(bool on)
{
    checkBoxes_ = on;
    rowHeader_->SetCheckBoxes(on);
}

std::vector<int> GridView::SelectedDisplayRows() const
{
    std::vector<int> rows;
    if (selectionModel() == nullptr)
        return rows;
    // From the selection's ranges: asking row by row is slow for long lists.
    std::vector<char> selected(size_t(RowCount()), 0);
    // Ranges are cut to the present row count: with 8 rows, a range 3 to 10 marks 3 to 7. Marking
    // rows first also gives each row once and in ascending order, whatever order the ranges were
    // selected in.
    for (const QItemSelectionRange &range : selectionModel()->selection())
        for (int row = std::max(range.top(), 0); row <= range.bottom() && row < RowCount(); ++row)
            selected[size_t(row)] = 1;
    for (size_t row = 0; row < selected.size(); ++row)
        if (selected[row])
            rows.push_back(int(row));
    return rows;
}

void GridView::SetRowSelected(int displayRow, bool selected)
{
    if (displayRow < 0 || displayRow >= RowCount())
        return;
    // The Rows flag widens the one cell to its whole row; the selection of other rows stays as it
    // is.
    selectionModel()->select(proxy_->index(displayRow, 0),
                             (selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) |
                                 QItemSelectionModel::Rows);
}

bool GridView::IsRowSelected(int displayRow) const
{
    return selectionModel() != nullptr && selectionModel()->isRowSelected(displayRow, {});
}

void GridView::FocusFirstRow()
{
    if (RowCount() == 0)
        return;
    setFocus();
    scrollToTop();
    const std::vector<int> shown = VisibleTableColumns();
    // Column 0 may be hidden or moved, so the current cell goes to the leftmost column shown.
    const int column = shown.empty() ? 0 : shown.front();
    selectionModel()->setCurrentIndex(proxy_->index(0, column),
                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

bool GridView::IsSorted() const
{
    return proxy_->sortColumn() >= 0;
}

void GridView::ResetSorting()
{
    horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    // Sorting by column -1 puts the proxy back into source order; it is called directly because an
    // indicator that is already cleared sends no signal.
    proxy_->sort(-1);
}

// delegates_[i] belongs to columns_[i], so the two lists must be rebuilt together. The view still
// points to the old delegates until ApplyColumns replaces them, hence deleteLater instead of an
// immediate delete.
void GridView::SetColumns(const std::vector<GridColumnSpec> &columns)
{
    columns_ = columns;
    for (const auto &delegate : delegates_)
        if (delegate)
            delegate->deleteLater();
    delegates_.clear();
    for (const GridColumnSpec &columnSpec : columns_)
        delegates_.emplace_back(new GridCellDelegate(columnSpec, this));
    ApplyColumns();
}

// Matches the field name without regard to case, and the first match wins. The pointer leads into
// columns_, so it must not be kept across a call of SetColumns.
const GridColumnSpec *GridView::ColumnSpec(int tableColumn) const
{
    if (table_ == nullptr || !table_->Active() || tableColumn < 0 || tableColumn >= table_->FieldCount())
        return nullptr;
    const QString &name = table_->Structure()[size_t(tableColumn)].name;
    for (const GridColumnSpec &columnSpec : columns_)
        if (columnSpec.fieldName.compare(name, Qt::CaseInsensitive) == 0)
            return &columnSpec;
    return nullptr;
}

GridCellDelegate *GridView::ColumnDelegate(int tableColumn) const
{
    const GridColumnSpec *columnSpec = ColumnSpec(tableColumn);
    // The spec's place in columns_ is also its delegate's place: a pointer to the third spec gives
    // index 2.
    return columnSpec != nullptr ? delegates_[size_t(columnSpec - columns_.data())].data() : nullptr;
}

std::vector<int> GridView::VisibleTableColumns() const
{
    std::vector<int> shown;
    const QHeaderView *header = horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        // Walking the visual places and returning logical numbers gives table columns in the order
        // shown, even after the user has dragged a header.
        const int logical = header->logicalIndex(visual);
        if (!header->isSectionHidden(logical))
            shown.push_back(logical);
    }
    return shown;
}

// Starts from a clean state each time: column delegates are removed and, with a layout, all
// columns are hidden before the layout's own are shown one by one. Layout entries whose field is
// not in the table are passed over, so a layout may be set before the table is.
void GridView::ApplyColumns()
{
    const int count = proxy_->columnCount();
    QHeaderView *header = horizontalHeader();
    QSet<int> editable;
    for (int column = 0; column < count; ++column)
        setItemDelegateForColumn(column, nullptr);
    if (columns_.empty()) {
        // No layout: every field shows under its own name.
        for (int column = 0; column < count; ++column)
            header->setSectionHidden(column, false);
        proxy_->SetEditableColumns({});
        return;
    }
    // Being hidden also marks a column as not yet placed, which is how the loop below notices a
    // field named twice.
    for (int column = 0; column < count; ++column)
        header->setSectionHidden(column, true);
    int visual = 0;
    for (size_t i = 0; i < columns_.size(); ++i) {
        const GridColumnSpec &columnSpec = columns_[i];
        const int column = FieldIndex(columnSpec.fieldName);
        if (column < 0 || header->isSectionHidden(column) == false)
            continue; // a field the table lacks, or named twice
        header->setSectionHidden(column, false);
        // Fills the visual places from the left. For table fields A, B, C and a layout of C, A, C
        // moves to place 0 and A to place 1, leaving the hidden B last.
        header->moveSection(header->visualIndex(column), visual++);
        header->resizeSection(column, columnSpec.width);
        if (tableModel_ != nullptr)
            tableModel_->SetCaption(table_->Structure()[size_t(column)].name, columnSpec.caption);
        setItemDelegateForColumn(column, delegates_[i]);
        const bool editorKind =
            columnSpec.kind != GridEditorKind::Image && columnSpec.kind != GridEditorKind::ProgressBar;
        // A cell can be edited only if the grid allows it, the column is not read-only and its
        // kind is neither an image nor a progress bar.
        if (editable_ && !columnSpec.readOnly && editorKind)
            editable.insert(column);
    }
    // Has to follow the loop, which sets the designed widths that fitting then replaces.
    FitColumnsToWidth();
    proxy_->SetEditableColumns(editable);
    setEditTriggers(editable.isEmpty()
                        ? QAbstractItemView::NoEditTriggers
                        : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                              QAbstractItemView::AnyKeyPressed);
}

QModelIndex GridView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex from = currentIndex();
    const QModelIndex to = QTableView::moveCursor(cursorAction, modifiers);
    if ((cursorAction != MoveNext && cursorAction != MovePrevious) || !from.isValid() || !to.isValid())
        return to;
    // The table view goes round from the last cell to the first: Tab would never leave the grid.
    const auto place = [this](const QModelIndex &cell) {
        return std::pair(verticalHeader()->visualIndex(cell.row()),
                         horizontalHeader()->visualIndex(cell.column()));
    };
    // A step forward that lands at or before its start has gone round: from row 9, column 3 to row
    // 0, column 0, the pair (0, 0) is less than (9, 3). Equality covers a grid with a single cell.
    // Visual places are compared because columns may have been moved. The invalid index leaves the
    // key unused, so the focus can go on to the next control.
    const bool round = cursorAction == MoveNext ? place(to) <= place(from) : place(to) >= place(from);
    return round ? QModelIndex() : to;
}

void GridView::SetImageComboItems(const QString &fieldName, std::vector<ImageComboItem> items)
{
    // Names are stored in lower case here and in SetComboItems, and the lookups do the same, so
    // field names match in any case.
    imageComboItems_.insert(fieldName.toLower(), std::move(items));
    viewport()->update();
}

const std::vector<ImageComboItem> &GridView::ImageComboItems(const QString &fieldName) const
{
    // The function returns a reference, so a field without items needs an empty list that outlives
    // the call.
    static const std::vector<ImageComboItem> none;
    const auto found = imageComboItems_.constFind(fieldName.toLower());
    return found == imageComboItems_.constEnd() ? none : found.value();
}

void GridView::SetComboItems(const QString &fieldName, const QStringList &items)
{
    comboItems_.insert(fieldName.toLower(), items);
}

QStringList GridView::ComboItems(const QString &fieldName) const
{
    return comboItems_.value(fieldName.toLower());
}

void GridView::SetEditable(bool editable)
{
    editable_ = editable;
    setTabKeyNavigation(editable);
    ApplyColumns();
}

void GridView::SetColumnsFitWidth(bool on)
{
    // Switching this off leaves the widths as they are; the designed ones come back when
    // ApplyColumns next runs.
    fitWidth_ = on;
    FitColumnsToWidth();
}

void GridView::FitColumnsToWidth()
{
    if (!fitWidth_ || table_ == nullptr || !table_->Active())
        return;
    // Only columns whose field is in the table share the width; the others are not shown and would
    // leave a gap.
    int designed = 0;
    for (const GridColumnSpec &columnSpec : columns_)
        if (FieldIndex(columnSpec.fieldName) >= 0)
            designed += columnSpec.width;
    const int available = viewport()->width();
    if (designed <= 0 || available <= 0)
        return;
    for (const GridColumnSpec &columnSpec : columns_) {
        const int column = FieldIndex(columnSpec.fieldName);
        if (column >= 0)
            horizontalHeader()->resizeSection(column, columnSpec.width * available / designed);
    }
}

void GridView::resizeEvent(QResizeEvent *event)
{
    // Also called when the viewport alone changes, as when the vertical scroll bar comes or goes.
    QTableView::resizeEvent(event);
    FitColumnsToWidth();
}

void GridView::SetStyles(const GridViewStyles &styles)
{
    styles_ = styles;
    ApplyHeaderFont();
    viewport()->update();
}

void GridView::ApplyHeaderFont()
{
    QFont headerFont = font();
    headerFont.setPointSize(styles_.header.pointSize);
    headerFont.setBold(styles_.header.bold);
    horizontalHeader()->setFont(headerFont);
    rowHeader_->setFont(headerFont);
    QFont dataFont = font();
    dataFont.setPointSize(styles_.content.pointSize);
    // The row height follows the content font, not the header font set above.
    verticalHeader()->setDefaultSectionSize(QFontMetrics(dataFont).height() + 6);
}

void GridView::SetIndicatorWidth(int pixels)
{
    rowHeader_->SetIndicatorWidth(pixels);
}

int GridView::IndicatorWidth() const
{
    return rowHeader_->IndicatorWidth();
}

void GridView::BeginUpdate()
{
    // Calls may be nested: only the first one stops painting, and only the EndUpdate that brings
    // the count back to 0 starts it again.
    if (updateLock_++ == 0)
        setUpdatesEnabled(false);
}

void GridView::EndUpdate()
{
    // An EndUpdate without a matching BeginUpdate is ignored, so the count cannot fall below 0.
    if (updateLock_ > 0 && --updateLock_ == 0) {
        setUpdatesEnabled(true);
        viewport()->update();
    }
}

} // namespace ui
