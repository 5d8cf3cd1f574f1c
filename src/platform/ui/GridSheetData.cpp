/*
 * Builds an export sheet from what a grid shows. GridSheetData takes the shown columns and the
 * chosen display rows from the view, turns each display row into a table row and reads the stored
 * values from the table. ExportCell then gives each value a type, by the column's editor kind
 * first and by the field type where the kind does not decide. Without an open table the sheet has
 * only its title.
 */
#include "platform/ui/GridSheetData.h"

#include "platform/ui/GridCellDelegates.h"
#include "platform/ui/GridView.h"

#include <QHeaderView>

namespace ui
{

namespace
{

sheet::Cell DateCell(const QVariant &value, bool withTime)
{
    const QDateTime when = GridStoredDateTime(value);
    // A value that does not read as a date is exported as text instead of being dropped.
    if (!when.isValid())
        return sheet::Cell::Text(db::ValueAsString(value));
    // A time of exactly midnight counts as no time: 2024-05-01 00:00:00 becomes a plain date,
    // while 2024-05-01 08:30:00 keeps its time.
    if (!withTime || when.time() == QTime(0, 0))
        return sheet::Cell::Date(when.date());
    return sheet::Cell::DateTime(when);
}

sheet::Cell ExportCell(const QVariant &value, db::FieldType type, const GridCellDelegate *delegate)
{
    if (!value.isValid() || value.isNull() || type == db::FieldType::Blob)
        return {};
    // A field without a layout column has no delegate and counts as text, which leaves the choice
    // to the field type.
    const GridEditorKind kind = delegate != nullptr ? delegate->ColumnSpec().kind : GridEditorKind::Text;
    switch (kind) {
    case GridEditorKind::Image:
        return {};
    case GridEditorKind::ImageCombo:
        return sheet::Cell::Text(delegate->CellText(value));
    case GridEditorKind::CheckBox:
        return sheet::Cell::Boolean(GridValueIsChecked(value));
    case GridEditorKind::Date:
        return DateCell(value, type == db::FieldType::DateTime);
    // These kinds give numbers even from a text field: "12.5" becomes 12.5. A value that does not
    // convert, such as "n/a", goes on to the field type below.
    case GridEditorKind::Currency:
    case GridEditorKind::Calc:
    case GridEditorKind::ProgressBar: {
        bool ok = false;
        const double number = value.toDouble(&ok);
        if (ok)
            return sheet::Cell::Number(number);
        break;
    }
    default:
        break;
    }
    switch (type) {
    case db::FieldType::Integer:
    case db::FieldType::Float: {
        bool ok = false;
        const double number = value.toDouble(&ok);
        return ok ? sheet::Cell::Number(number) : sheet::Cell::Text(db::ValueAsString(value));
    }
    case db::FieldType::Boolean:
        return sheet::Cell::Boolean(db::ValueAsBoolean(value));
    case db::FieldType::Date:
        return DateCell(value, false);
    case db::FieldType::DateTime:
        return DateCell(value, true);
    default:
        return sheet::Cell::Text(db::ValueAsString(value));
    }
}

} // namespace

sheet::SheetData GridSheetData(const GridView &view, const QString &title, bool onlySelected)
{
    sheet::SheetData data;
    data.title = title;
    const db::MemTable *table = view.Table();
    if (table == nullptr || !table->Active())
        return data;
    const std::vector<int> columns = view.VisibleTableColumns();
    for (int column : columns) {
        data.columns.push_back({view.model()->headerData(column, Qt::Horizontal).toString(),
                                view.horizontalHeader()->sectionSize(column)});
    }
    std::vector<int> rows = onlySelected ? view.SelectedDisplayRows() : std::vector<int>{};
    if (rows.empty()) {
        rows.resize(size_t(view.RowCount()));
        for (size_t i = 0; i < rows.size(); ++i)
            rows[i] = int(i);
    }
    data.rows.reserve(rows.size());
    for (int displayRow : rows) {
        // Display rows follow the sorting, but the table is read by its own row numbers.
        const int row = view.TableRow(displayRow);
        auto &cells = data.rows.emplace_back();
        cells.reserve(columns.size());
        for (int column : columns)
            cells.push_back(ExportCell(table->Value(row, column), table->Structure()[size_t(column)].type,
                                       view.ColumnDelegate(column)));
    }
    return data;
}

} // namespace ui
