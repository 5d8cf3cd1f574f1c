#pragma once
// One column of a list grid as a column layout describes it. Plain data: the forms build these from
// layout rows and hand them to GridView::SetColumns.
#include <QColor>
#include <QString>

namespace ui
{

// The cell editor of a column, by the layout's editor code 0-11.
enum class GridEditorKind {
    Text = 0,
    Image = 1,
    CheckBox = 2,
    ImageCombo = 3,
    Currency = 4,
    Popup = 5,
    Date = 6,
    Calc = 7,
    Combo = 8,
    ProgressBar = 9,
    Memo = 10,
    ButtonEdit = 11,
};

// The kind of an editor code; a code outside 0-11 is a text column.
GridEditorKind GridEditorKindFromCode(int code);

struct GridColumnSpec {
    GridColumnSpec() = default;
    GridColumnSpec(QString field, QString columnCaption, int columnWidth = 80,
                   GridEditorKind editorKind = GridEditorKind::Text, QString numberFormat = {},
                   int places = 0, bool isReadOnly = true)
        : fieldName(std::move(field)), caption(std::move(columnCaption)), width(columnWidth),
          kind(editorKind), displayFormat(std::move(numberFormat)), decimalPlaces(places),
          readOnly(isReadOnly)
    {
    }

    QString fieldName; // the table field the column shows
    QString caption;   // header text
    int width = 80;    // pixels
    GridEditorKind kind = GridEditorKind::Text;
    QString displayFormat; // number columns: "#,##0.00" style (# optional digit, 0 digit, ',' grouping)
    int decimalPlaces = 0; // number columns without a display format; editors' precision
    bool readOnly = true;
    // The column's own look over the grid's styles (settings grids paint read-only cells grey); an
    // invalid colour keeps the style's. Selected rows keep the selection colours.
    QColor cellBackground;
    QColor cellText;
    bool cellBold = false;
};

// A number shown with a display format of the kind above: after the point, '0' places are always
// shown and '#' places only when not zero; before it, a ',' anywhere groups thousands. "#.##" shows
// 0.5 as ".5" and 2 as "2". An empty format shows `decimalPlaces` places, or the shortest exact form
// when that is 0 or below.
QString FormatGridNumber(double value, const QString &displayFormat, int decimalPlaces);

} // namespace ui
