// report_bench: 60 x 40 mm labels printed to PDF. Each measurement runs in a child process of its own so
// that its peak memory is its own.
//  - 3 across and 7 down on A4, each with two text lines and a rectangle, by the engine and by plain
//    QPainter calls (the floor of this stack);
//  - the shipped sample template (title, name, code, price, an EAN-13 symbol of the barcode), one
//    label a page, by the engine and by glabels-3-batch merging the same labels from a CSV file.
//
// Both sides of each comparison are timed alike, as whole processes (start-up, rows, print, PDF), the
// same number of runs in alternating order; the tables give the median and range.
//
//   report_bench [N [R]]     runs everything: N labels (10 000) each way, R runs (3) of each; the sample
//                            and glabels at N / 10 and (within glabels' time limit) at N labels; 10 N
//                            labels through the engine and the sample, one run each, for memory
//   report_bench --child engine|floor|sample|glabels N   one measurement (used by the parent)

#include "SampleLabel.h"
#include "barcode/objects/BarcodeObjects.h"
#include "platform/report/MemoView.h"
#include "platform/report/RectangleView.h"
#include "platform/report/Report.h"
#include "platform/report/ReportPainter.h"
#include "platform/report/TableDataSource.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace
{

using namespace benchsample;
bool glabelsFinished = true;
long dataKilobytes = 0; // resident size once the rows are loaded, before anything is printed

constexpr double LabelWidthMm = 60, LabelHeightMm = 40, MarginLeftMm = 15, MarginTopMm = 8.5;
constexpr int Across = 3, Down = 7;

QString Name(int i)
{
    return QStringLiteral("产品名称%1").arg(i);
}
QString Code(int i)
{
    return QStringLiteral("P%1").arg(i, 6, 10, QLatin1Char('0'));
}

struct Label {
    QRectF frame, name, code; // report units inside the label
};

Label LabelLayout()
{
    return Label{QRectF(2, 2, report::MmToUnits(LabelWidthMm) - 4, report::MmToUnits(LabelHeightMm) - 4),
                 QRectF(10, 10, 200, 30), QRectF(10, 50, 200, 30)};
}

void BuildReport(report::Report &report, int labels)
{
    auto source = std::make_shared<report::TableDataSource>(
        QStringList{QStringLiteral("产品编号"), QStringLiteral("产品名称")});
    for (int i = 0; i < labels; ++i)
        source->AppendRow({Code(i), Name(i)});
    report.AddDataset(std::make_shared<report::Dataset>(QStringLiteral("rptDBDataset1"), source));
    report::Page *page = report.AddPage();
    page->marginLeft = MarginLeftMm;
    page->marginRight = 15;
    page->marginTop = MarginTopMm;
    page->marginBottom = 8.5;
    page->labelWidth = LabelWidthMm;
    page->labelHeight = LabelHeightMm;
    page->columnsAcross = Across;
    page->rowsDown = Down;
    report::Band *band = report.CreateBand(page, report::BandKind::MasterData);
    band->datasetName = QStringLiteral("rptDBDataset1");
    const Label layout = LabelLayout();
    auto *frame = report.CreateObject<report::RectangleView>(band);
    frame->left = layout.frame.left();
    frame->top = layout.frame.top();
    frame->width = layout.frame.width();
    frame->height = layout.frame.height();
    auto *name = report.CreateObject<report::MemoView>(band);
    name->left = layout.name.left();
    name->top = layout.name.top();
    name->width = layout.name.width();
    name->height = layout.name.height();
    name->font.size = 12;
    name->text = QStringLiteral("[产品名称]");
    auto *code = report.CreateObject<report::MemoView>(band);
    code->left = layout.code.left();
    code->top = layout.code.top();
    code->width = layout.code.width();
    code->height = layout.code.height();
    code->text = QStringLiteral("编号 [<rptDBDataset1.\"产品编号\">]");
}

bool RunEngine(int labels, const QString &pdf)
{
    report::Report report;
    BuildReport(report, labels);
    dataKilobytes = StatusKilobytes("VmRSS:");
    return report.PrepareReport() && report::ExportToPdf(report, pdf).isEmpty();
}

// The same labels with the calls a hand-written program would make, on the same device: a PDF writer at
// the engine's resolution, drawn in report units.
bool RunFloor(int labels, const QString &pdf)
{
    dataKilobytes = StatusKilobytes("VmRSS:");
    QPdfWriter writer(pdf);
    writer.setResolution(static_cast<int>(report::PdfResolution));
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF());
    QPainter painter(&writer);
    painter.scale(report::PdfResolution / report::UnitsPerInch, report::PdfResolution / report::UnitsPerInch);
    const Label layout = LabelLayout();
    report::FontSpec nameFont, codeFont;
    nameFont.size = 12;
    const QFont bigFont = nameFont.ToQFont(report::PdfResolution),
                smallFont = codeFont.ToQFont(report::PdfResolution);
    const double cellWidth = report::MmToUnits(LabelWidthMm), cellHeight = report::MmToUnits(LabelHeightMm);
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
    for (int i = 0; i < labels; ++i) {
        const int slot = i % (Across * Down);
        if (slot == 0 && i > 0)
            writer.newPage();
        const QPointF origin(report::MmToUnits(MarginLeftMm) + (slot % Across) * cellWidth,
                             report::MmToUnits(MarginTopMm) + (slot / Across) * cellHeight);
        painter.setPen(QPen(Qt::black, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(layout.frame.translated(origin));
        painter.setFont(bigFont);
        painter.drawText(layout.name.translated(origin).adjusted(2, 1, -2, -1), flags, Name(i));
        painter.setFont(smallFont);
        painter.drawText(layout.code.translated(origin).adjusted(2, 1, -2, -1), flags,
                         QStringLiteral("编号 ") + Code(i));
    }
    return painter.end();
}

bool RunSample(int labels, const QString &pdf)
{
    barcode::RegisterBarcodeObjects();
    report::Report report;
    if (!report.LoadFromFile(QStringLiteral(VORLA_SAMPLE_TEMPLATE)))
        return false;
    auto source = std::make_shared<report::TableDataSource>(
        QStringList{QStringLiteral("产品编号"), QStringLiteral("产品名称"), QStringLiteral("销售价"),
                    QStringLiteral("条码")});
    for (int i = 0; i < labels; ++i)
        source->AppendRow({SampleCode(i), SampleName(i), SamplePrice(i), SampleBarcode(i)});
    report.AddDataset(std::make_shared<report::Dataset>(QStringLiteral("rptDBDataset1"), source));
    dataKilobytes = StatusKilobytes("VmRSS:");
    return report.PrepareReport() && report::ExportToPdf(report, pdf).isEmpty();
}

int Child(const QString &mode, int labels)
{
    report::KeepFreedMemoryForPrinting(); // the program's policy, for the engine and the floor alike
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("labels.pdf"));
    bool ok = false;
    if (mode == QLatin1String("floor"))
        ok = RunFloor(labels, pdf);
    else if (mode == QLatin1String("sample"))
        ok = RunSample(labels, pdf);
    else if (mode == QLatin1String("glabels"))
        ok = RunGlabels(labels, 1, pdf, glabelsFinished);
    else
        ok = RunEngine(labels, pdf);
    return ReportMeasurement(mode, labels, QFileInfo(pdf).size(), dataKilobytes, glabelsFinished, ok);
}

} // namespace

int main(int argc, char *argv[])
{
    return RunBench(argc, argv, 10000, Child, [](int labels, int runs) {
        const int fewer = labels / 10;

        const std::vector<Series> plain =
            MeasureRounds({QStringLiteral("floor"), QStringLiteral("engine")}, labels, runs);
        const Series engineTenfold{{Measure(QStringLiteral("engine"), 10 * labels)}};
        const std::vector<Series> fewerSample =
            MeasureRounds({QStringLiteral("sample"), QStringLiteral("glabels")}, fewer, runs);
        const std::vector<Series> sample =
            MeasureRounds({QStringLiteral("sample"), QStringLiteral("glabels")}, labels, runs);
        const Series sampleTenfold{{Measure(QStringLiteral("sample"), 10 * labels)}};

        const char *engineMethod = "the report engine: rows into a table source, prepare, PDF";
        const char *sampleMethod =
            "the report engine over the sample template: rows into a table source, prepare, PDF";
        const char *glabelsMethod = "glabels-3-batch merging a CSV file: CSV written, print, PDF";
        std::printf(
            "-- text and rectangle, 3 x 7 labels on A4; seconds: median [least - most] over the runs of the "
            "whole process --\n");
        Print("floor", labels, plain[0], "plain QPainter calls on a QPdfWriter");
        Print("engine", labels, plain[1], engineMethod);
        Print("engine", 10 * labels, engineTenfold, "the same, one run, for memory");
        std::printf("engine / floor speed at %d labels: %.0f %% of the medians (aim: 90 %% or more)\n",
                    labels, 100.0 * plain[0].MedianSeconds() / plain[1].MedianSeconds());
        std::printf("memory for printing %d vs %d labels: +%.1f MB vs +%.1f MB\n", 10 * labels, labels,
                    (engineTenfold.MedianPeakKb() - engineTenfold.MedianDataKb()) / 1024.0,
                    (plain[1].MedianPeakKb() - plain[1].MedianDataKb()) / 1024.0);
        std::printf("-- sample template: text and EAN-13, one 60 x 40 mm label a page --\n");
        Print("sample", fewer, fewerSample[0], sampleMethod);
        Print("glabels", fewer, fewerSample[1], glabelsMethod);
        Print("sample", labels, sample[0], sampleMethod);
        Print("glabels", labels, sample[1], glabelsMethod);
        Print("sample", 10 * labels, sampleTenfold, "the same, one run, for memory");
        PrintSpeedRatio(qPrintable(QStringLiteral("engine / glabels speed at %1 labels").arg(fewer)),
                        fewerSample[0], fewerSample[1]);
        PrintSpeedRatio(qPrintable(QStringLiteral("engine / glabels speed at %1 labels").arg(labels)),
                        sample[0], sample[1]);
        std::printf("engine at %d labels: %.0f labels/s, whole process (aim: 1 000 or more)\n", labels,
                    labels / sample[0].MedianSeconds());
        std::printf("peak memory at %d labels: %.1f MB (aim: under 150 MB)\n", 10 * labels,
                    sampleTenfold.MedianPeakKb() / 1024.0);
        return 0;
    });
}
