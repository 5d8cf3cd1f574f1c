/*
 * Keeps the paper, margin and label measures of a page in millimetres and converts them to report
 * units where layout needs them. LoadProperties reads back the attributes that SaveAttributes
 * writes, then checks them together and throws TemplateError for a page that cannot be laid out.
 * The values are stored before the checks, so after an exception the page still holds the refused
 * ones.
 */
#include "platform/report/Page.h"

#include "platform/report/Band.h"
#include "platform/report/TemplateError.h"
#include "platform/report/XmlNode.h"

namespace report
{

namespace
{

constexpr double MaxPaperMm = 5000; // five metres of roll; anything above is a broken file
constexpr int MaxLabelsAcrossOrDown = 1000;
constexpr int MaxLabelsPerSheet = 10000;
constexpr double MinLabelMm = 1;

} // namespace

// Paper 210 mm wide with side margins of 10 and 15 gives a left edge at 10 mm and a width of 185
// mm, both then converted to units.
QRectF Page::PrintableRect() const
{
    return QRectF(MmToUnits(marginLeft), MmToUnits(marginTop),
                  MmToUnits(paperWidth - marginLeft - marginRight),
                  MmToUnits(paperHeight - marginTop - marginBottom));
}

// Children of other types are skipped and the child order is kept. The pointers are borrowed from
// the page's children and last only as long as they do.
std::vector<Band *> Page::Bands() const
{
    std::vector<Band *> bands;
    for (const auto &child : Children())
        if (auto *band = dynamic_cast<Band *>(child.get()))
            bands.push_back(band);
    return bands;
}

void Page::SaveAttributes(QXmlStreamWriter &writer) const
{
    WriteNumber(writer, QStringLiteral("paperWidth"), paperWidth);
    WriteNumber(writer, QStringLiteral("paperHeight"), paperHeight);
    WriteNumber(writer, QStringLiteral("marginLeft"), marginLeft);
    WriteNumber(writer, QStringLiteral("marginTop"), marginTop);
    WriteNumber(writer, QStringLiteral("marginRight"), marginRight);
    WriteNumber(writer, QStringLiteral("marginBottom"), marginBottom);
    WriteNumber(writer, QStringLiteral("labelWidth"), labelWidth);
    WriteNumber(writer, QStringLiteral("labelHeight"), labelHeight);
    writer.writeAttribute(QStringLiteral("columnsAcross"), QString::number(columnsAcross));
    writer.writeAttribute(QStringLiteral("rowsDown"), QString::number(rowsDown));
    WriteNumber(writer, QStringLiteral("columnGap"), columnGap);
    WriteNumber(writer, QStringLiteral("rowGap"), rowGap);
}

// Each present value is passed as the default, so an attribute missing from the file keeps what
// the page already has.
void Page::LoadProperties(const XmlNode &node)
{
    paperWidth = node.Number(QStringLiteral("paperWidth"), paperWidth);
    paperHeight = node.Number(QStringLiteral("paperHeight"), paperHeight);
    marginLeft = node.Number(QStringLiteral("marginLeft"), marginLeft);
    marginTop = node.Number(QStringLiteral("marginTop"), marginTop);
    marginRight = node.Number(QStringLiteral("marginRight"), marginRight);
    marginBottom = node.Number(QStringLiteral("marginBottom"), marginBottom);
    labelWidth = node.Number(QStringLiteral("labelWidth"), labelWidth);
    labelHeight = node.Number(QStringLiteral("labelHeight"), labelHeight);
    columnsAcross = node.Integer(QStringLiteral("columnsAcross"), columnsAcross);
    rowsDown = node.Integer(QStringLiteral("rowsDown"), rowsDown);
    columnGap = node.Number(QStringLiteral("columnGap"), columnGap);
    rowGap = node.Number(QStringLiteral("rowGap"), rowGap);
    if (paperWidth <= 0 || paperHeight <= 0 || paperWidth > MaxPaperMm || paperHeight > MaxPaperMm)
        throw TemplateError(QStringLiteral("纸张尺寸无效"));
    // Margins that use up the whole paper are refused too: 60 + 40 on 100 mm throws. After a
    // successful load the printable area therefore has a width and height above zero.
    if (marginLeft < 0 || marginTop < 0 || marginRight < 0 || marginBottom < 0 ||
        marginLeft + marginRight >= paperWidth || marginTop + marginBottom >= paperHeight)
        throw TemplateError(QStringLiteral("页边距无效"));
    // Zero counts and sizes pass here; the lower bound on label size is applied only to label
    // stock, below.
    if (columnsAcross < 0 || rowsDown < 0 || columnsAcross > MaxLabelsAcrossOrDown ||
        rowsDown > MaxLabelsAcrossOrDown || labelWidth < 0 || labelHeight < 0 || columnGap < 0 || rowGap < 0)
        throw TemplateError(QStringLiteral("标签排列无效"));
    if (IsLabelStock()) {
        if (labelWidth < MinLabelMm || labelHeight < MinLabelMm || labelWidth > MaxPaperMm ||
            labelHeight > MaxPaperMm || columnGap > MaxPaperMm || rowGap > MaxPaperMm)
            throw TemplateError(QStringLiteral("标签尺寸无效（1 至 5000 毫米）"));
        // Both counts can be within their own limit while the sheet as a whole is not: 200 across
        // by 100 down makes 20000 labels and throws.
        if (static_cast<qint64>(columnsAcross) * rowsDown > MaxLabelsPerSheet)
            throw TemplateError(QStringLiteral("每页标签数超过 %1").arg(MaxLabelsPerSheet));
    }
}

} // namespace report
