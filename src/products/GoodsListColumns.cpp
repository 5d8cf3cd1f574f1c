/*
 * Builds the product grid's columns from stored layout rows, and decides cell by cell from the
 * field name and plain text whether a number is drawn bold in a colour, greyed as a zero or left
 * alone.
 */
#include "products/GoodsListColumns.h"

#include "platform/db/MemTable.h"
#include "products/GoodsNumberFormats.h"
#include "settings/GridLayoutStore.h"

std::vector<ui::GridColumnSpec> GoodsColumnsFromLayout(const db::MemTable &layout)
{
    std::vector<ui::GridColumnSpec> columns = GridColumnsFromLayout(layout);
    for (ui::GridColumnSpec &column : columns)
        if (column.kind == ui::GridEditorKind::Currency)
            column.displayFormat = LayoutDisplayFormat(column.displayFormat);
    return columns;
}

QColor ColourFromBgr(int bgr)
{
    // The lowest byte is red and the highest blue, the reverse of the usual RGB hex order: 8330692
    // is 0x7F1DC4, which gives red 196, green 29, blue 127.
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

CellEmphasis GoodsCellEmphasis(const QString &fieldName, const QString &valueText)
{
    const QString field = fieldName.toLower();
    static const QStringList emphasised = {QStringLiteral("qty"), QStringLiteral("price"),
                                           QStringLiteral("costprice"), QStringLiteral("amt")};
    static const QStringList zeroGrey = {
        QStringLiteral("maxstock"), QStringLiteral("minstock"),  QStringLiteral("inprice"),
        QStringLiteral("outprice"), QStringLiteral("costprice"), QStringLiteral("length"),
        QStringLiteral("width"),    QStringLiteral("height"),    QStringLiteral("qty"),
        QStringLiteral("weight"),   QStringLiteral("printcnt")};
    CellEmphasis emphasis;
    const int kind = emphasised.indexOf(field);
    // The comparison is on text, so an exact "0" gets no emphasis, while an empty text passes,
    // counts as 0 and is drawn bold in the default dark colour.
    if (kind >= 0 && valueText != QLatin1String("0")) {
        const double x = valueText.isEmpty() ? 0 : valueText.toDouble();
        int bgr = 2171169;
        if (field == QLatin1String("qty") && x < 0)
            bgr = 8330692;
        else if (field == QLatin1String("amt") && x < 0)
            bgr = 3092435;
        else if (field == QLatin1String("costprice"))
            bgr = 5855577;
        emphasis = {ColourFromBgr(bgr), true};
    }
    // Matching by substring covers numbered custom fields such as "fuserdef1". A zero in "price"
    // or "amt" is in neither branch and keeps the view's look.
    if ((zeroGrey.contains(field) || field.contains(QLatin1String("fuserdef"))) &&
        valueText == QLatin1String("0"))
        emphasis.colour = QColor(Qt::gray); // grey wins the colour; a zero is never emphasised above
    return emphasis;
}
