/*
 * Builds a report whose single page is one label, makes JPEGs to put on it, and reads PDFs back
 * through command-line tools. Both PDF readers follow one pattern: RunTool runs the tool, a
 * non-zero exit code gives an empty vector, and otherwise the output is turned into one entry a
 * page, in page order. An empty result can therefore mean a failed tool, so a test should check
 * the count before it indexes.
 */
#include "LabelReports.h"

#include "ToolRunner.h"

#include "platform/report/TableDataSource.h"

#include <QBuffer>
#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <limits>

namespace testsupport
{

report::Band *MakeSingleLabelReport(report::Report &report, double widthMm, double heightMm,
                                    const QStringList &fields, const std::vector<QVariantList> &rows)
{
    auto source = std::make_shared<report::TableDataSource>(fields);
    for (const QVariantList &row : rows)
        source->AppendRow(row);
    // The band below refers to the dataset by this same name.
    report.AddDataset(std::make_shared<report::Dataset>(QStringLiteral("rptDBDataset1"), source));
    report::Page *page = report.AddPage();
    page->paperWidth = widthMm;
    page->paperHeight = heightMm;
    page->marginLeft = page->marginTop = page->marginRight = page->marginBottom = 0;
    page->labelWidth = widthMm;
    page->labelHeight = heightMm;
    page->columnsAcross = 1;
    page->rowsDown = 1;
    report::Band *band = report.CreateBand(page, report::BandKind::MasterData);
    band->datasetName = QStringLiteral("rptDBDataset1");
    // The page is measured in millimetres but the band in report units; converted, the band is as
    // high as the label.
    band->height = report::MmToUnits(heightMm);
    return band;
}

QByteArray PhotoJpeg(int width, int height, const QColor &color)
{
    QImage photo(width, height, QImage::Format_RGB32);
    photo.fill(color);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    photo.save(&buffer, "JPEG", 90);
    return jpeg;
}

std::vector<QImage> PdfPageImages(const QString &pdf, int dpi)
{
    // The folder goes with its PNGs on return, so the images are loaded before that.
    QTemporaryDir dir;
    const QString prefix = dir.filePath(QStringLiteral("page"));
    const ToolResult result = RunTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi),
                                                                   QStringLiteral("-png"), pdf, prefix});
    std::vector<QImage> pages;
    if (result.exitCode != 0)
        return pages;
    // pdftoppm pads page numbers to equal width, so name order is page order: 02 comes before 10.
    QStringList files = QDir(dir.path()).entryList({QStringLiteral("page*.png")}, QDir::Files, QDir::Name);
    for (const QString &file : files)
        pages.push_back(QImage(dir.filePath(file)));
    return pages;
}

std::vector<QSize> PdfPageSizes(const QString &pdf)
{
    // Given a page range, pdfinfo prints a numbered size line for each page; the largest int as
    // the last page covers a document of any length.
    const ToolResult result =
        RunTool(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                            QString::number(std::numeric_limits<int>::max()), pdf});
    std::vector<QSize> sizes;
    if (result.exitCode != 0)
        return sizes;
    static const QRegularExpression page(
        QStringLiteral(R"(^Page\s+\d+ size:\s+([\d.]+) x ([\d.]+) pts.*\n(?:Page\s+\d+ rot:\s+(\d+))?)"),
        QRegularExpression::MultilineOption);
    for (const QRegularExpressionMatch &match : page.globalMatch(QString::fromUtf8(result.standardOutput))) {
        QSize size(qRound(match.captured(1).toDouble()), qRound(match.captured(2).toDouble()));
        // A quarter turn swaps the sides: 595 x 842 at 90 or 270 becomes 842 x 595. A missing
        // rotation line reads as 0 and leaves them.
        if (match.captured(3).toInt() % 180 == 90)
            size.transpose();
        sizes.push_back(size);
    }
    return sizes;
}

} // namespace testsupport
