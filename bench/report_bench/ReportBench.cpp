// report_bench: 60 x 40 mm labels printed to PDF. Each measurement runs in a child process of its own so
// that its peak memory is its own.
//  - 3 across and 7 down on A4, each with two text lines and a rectangle, by the engine and by plain
//    QPainter calls (the floor of this stack);
//  - the shipped sample template (title, name, code, price, a Code 128 and a QR code of the code), one
//    label a page, by the engine and by glabels-3-batch merging the same labels from a CSV file.
//
//   report_bench                          runs everything: 10 000 labels each way (best of three for the
//                                         engine), glabels at 1 000 and (within a time limit) at 10 000
//                                         labels, 100 000 labels through the engine for memory
//   report_bench engine|floor|sample|glabels N   one measurement (used by the parent)

#include "barcode/objects/BarcodeObjects.h"
#include "platform/report/MemoView.h"
#include "platform/report/RectangleView.h"
#include "platform/report/Report.h"
#include "platform/report/ReportPainter.h"
#include "platform/report/TableDataSource.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

#include <sys/resource.h>

namespace
{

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

// A line of /proc/self/status in kilobytes: "VmHWM:" (peak) or "VmRSS:" (now).
long StatusKilobytes(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(static_cast<qsizetype>(qstrlen(key))).trimmed().split(' ').value(0).toLong();
    return -1;
}

long dataKilobytes = 0; // resident size once the rows are loaded, before anything is printed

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

// The sample template's products: code, name and price.
QString SampleCode(int i)
{
    return QStringLiteral("P%1").arg(i + 1, 6, 10, QLatin1Char('0'));
}
QString SampleName(int i)
{
    return QStringLiteral("产品%1").arg(i + 1);
}
double SamplePrice(int i)
{
    return 1.5 + (i % 1000) * 0.25;
}

bool RunSample(int labels, const QString &pdf)
{
    barcode::RegisterBarcodeObjects();
    report::Report report;
    if (!report.LoadFromFile(QStringLiteral(VORLA_SAMPLE_TEMPLATE)))
        return false;
    auto source = std::make_shared<report::TableDataSource>(
        QStringList{QStringLiteral("产品编号"), QStringLiteral("产品名称"), QStringLiteral("销售价")});
    for (int i = 0; i < labels; ++i)
        source->AppendRow({SampleCode(i), SampleName(i), SamplePrice(i)});
    report.AddDataset(std::make_shared<report::Dataset>(QStringLiteral("rptDBDataset1"), source));
    dataKilobytes = StatusKilobytes("VmRSS:");
    return report.PrepareReport() && report::ExportToPdf(report, pdf).isEmpty();
}

// The sample label as a glabels document: the same objects in the same places, merged from a CSV file.
QByteArray GlabelsDocument(const QString &csv)
{
    const QString affine = QStringLiteral(R"( a0="1" a1="0" a2="0" a3="1" a4="0" a5="0")");
    const auto text = [&](double y, double h, int size, bool bold, const char *color,
                          const QString &content) {
        return QStringLiteral(
                   R"(<Object-text x="4.5pt" y="%1pt" w="103pt" h="%2pt" justify="Left" valign="Center" auto_shrink="False"%3>)"
                   R"(<Span font_family="Noto Sans CJK SC" font_size="%4" font_weight="%5" font_italic="False" color="%6" line_spacing="1">%7</Span></Object-text>)")
            .arg(y)
            .arg(h)
            .arg(affine)
            .arg(size)
            .arg(bold ? QStringLiteral("Bold") : QStringLiteral("Regular"), QLatin1String(color), content);
    };
    QString document = QStringLiteral(R"(<?xml version="1.0"?>
<Glabels-document xmlns="http://glabels.org/xmlns/3.0/">
<Template brand="Vorla" part="60x40" size="Other" width="170.079pt" height="113.386pt" description="60 x 40 mm">
<Meta category="label"/>
<Label-rectangle id="0" width="170.079pt" height="113.386pt" round="0pt" x_waste="0pt" y_waste="0pt">
<Markup-margin size="0pt"/><Layout nx="1" ny="1" x0="0pt" y0="0pt" dx="170.079pt" dy="113.386pt"/>
</Label-rectangle>
</Template>
<Objects id="0" rotate="False">
<Object-text x="4.5pt" y="2.25pt" w="161pt" h="15pt" justify="Center" valign="Center" auto_shrink="False"%1><Span font_family="Noto Sans CJK SC" font_size="10" font_weight="Bold" font_italic="False" color="0x1f1f1fff" line_spacing="1">公司名称</Span></Object-text>
<Object-line x="4.5pt" y="18pt" dx="161pt" dy="0pt" line_width="0.75pt" line_color="0x606060ff"%1/>
)")
                           .arg(affine);
    document += text(21, 13.5, 9, false, "0x000000ff", QStringLiteral(R"(品名：<Field name="name"/>)"));
    document += text(34.5, 13.5, 9, false, "0x000000ff", QStringLiteral(R"(编号：<Field name="code"/>)"));
    document += text(46.5, 15, 11, true, "0xc00000ff", QStringLiteral(R"(售价：￥<Field name="price"/>)"));
    document += QStringLiteral(R"(
<Object-barcode x="4.5pt" y="66pt" w="83pt" h="42pt" backend="gnu-barcode" style="Code128" text="True" checksum="True" color="0x000000ff" field="code"%1/>
<Object-barcode x="109pt" y="22.5pt" w="56pt" h="56pt" backend="libqrencode" style="IEC18004" text="False" checksum="False" color="0x000000ff" field="code"%1/>
</Objects>
<Merge type="Text/Comma/Line1Keys" src="%2"/>
</Glabels-document>
)")
                    .arg(affine, csv.toHtmlEscaped());
    return document.toUtf8();
}

// glabels slows down as the labels grow (and takes gigabytes): a run that outlasts this is stopped.
constexpr int GlabelsTimeLimitSeconds = 180;
bool glabelsFinished = true;

bool RunGlabels(int labels, const QString &pdf)
{
    const QString folder = QFileInfo(pdf).absolutePath();
    QFile csv(folder + QStringLiteral("/labels.csv"));
    QFile document(folder + QStringLiteral("/labels.glabels"));
    if (!csv.open(QIODevice::WriteOnly) || !document.open(QIODevice::WriteOnly))
        return false;
    csv.write("code,name,price\n");
    for (int i = 0; i < labels; ++i)
        csv.write(QStringLiteral("%1,%2,%3\n")
                      .arg(SampleCode(i), SampleName(i), QString::number(SamplePrice(i), 'f', 2))
                      .toUtf8());
    csv.close();
    document.write(GlabelsDocument(csv.fileName()));
    document.close();
    QProcess glabels;
    glabels.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    glabels.start(QStringLiteral("glabels-3-batch"), {QStringLiteral("-o"), pdf, document.fileName()});
    if (!glabels.waitForFinished(GlabelsTimeLimitSeconds * 1000)) {
        glabels.kill();
        glabels.waitForFinished(-1);
        glabelsFinished = false;
        return true;
    }
    return glabels.exitStatus() == QProcess::NormalExit && glabels.exitCode() == 0 &&
           QFileInfo(pdf).size() > 0;
}

int Child(const QString &mode, int labels)
{
    report::KeepFreedMemoryForPrinting(); // the program's policy, for the engine and the floor alike
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("labels.pdf"));
    QElapsedTimer timer;
    timer.start();
    bool ok = false;
    if (mode == QLatin1String("floor"))
        ok = RunFloor(labels, pdf);
    else if (mode == QLatin1String("sample"))
        ok = RunSample(labels, pdf);
    else if (mode == QLatin1String("glabels"))
        ok = RunGlabels(labels, pdf);
    else
        ok = RunEngine(labels, pdf);
    const double seconds = timer.nsecsElapsed() / 1e9;
    long peak = StatusKilobytes("VmHWM:");
    if (mode == QLatin1String("glabels")) {
        rusage children{};
        getrusage(RUSAGE_CHILDREN, &children);
        peak = children.ru_maxrss; // glabels' own peak
    }
    std::printf("%s %d %.3f %ld %lld %ld %d\n", qPrintable(mode), labels, seconds, peak,
                static_cast<long long>(QFileInfo(pdf).size()), dataKilobytes, glabelsFinished ? 1 : 0);
    return ok ? 0 : 1;
}

struct Result {
    double seconds = 0;
    long peakKb = 0;
    long long pdfBytes = 0;
    long dataKb = 0;
    bool finished = true;
};

Result Measure(const QString &mode, int labels)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {mode, QString::number(labels)});
    child.waitForFinished(-1);
    const QStringList fields = QString::fromLatin1(child.readAllStandardOutput()).split(QLatin1Char(' '));
    if (child.exitCode() != 0 || fields.size() < 7) {
        std::fprintf(stderr, "%s %d failed\n", qPrintable(mode), labels);
        std::exit(1);
    }
    return Result{fields[2].toDouble(), fields[3].toLong(), fields[4].toLongLong(), fields[5].toLong(),
                  fields[6].trimmed() == QLatin1String("1")};
}

void Print(const char *what, int labels, const Result &r)
{
    if (!r.finished) {
        std::printf("%-8s %7d labels  not finished in %d s (peak %.1f MB)\n", what, labels,
                    GlabelsTimeLimitSeconds, r.peakKb / 1024.0);
        return;
    }
    std::printf(
        "%-8s %7d labels  %7.2f s  %8.0f labels/s  peak %6.1f MB (rows loaded: %6.1f MB, printing: +%5.1f MB)"
        "  pdf %6.1f MB\n",
        what, labels, r.seconds, labels / r.seconds, r.peakKb / 1024.0, r.dataKb / 1024.0,
        (r.peakKb - r.dataKb) / 1024.0, r.pdfBytes / 1048576.0);
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3)
        return Child(args[1], args[2].toInt());

    // Best of three, alternating, so that a busy machine disturbs both sides alike.
    Result floor10k, engine10k;
    for (int round = 0; round < 3; ++round) {
        const Result floor = Measure(QStringLiteral("floor"), 10000);
        const Result engine = Measure(QStringLiteral("engine"), 10000);
        if (round == 0 || floor.seconds < floor10k.seconds)
            floor10k = floor;
        if (round == 0 || engine.seconds < engine10k.seconds)
            engine10k = engine;
    }
    const Result engine100k = Measure(QStringLiteral("engine"), 100000);

    // The sample template against glabels merging the same labels from a CSV file.
    const auto best = [](const QString &mode, int labels) {
        Result fastest;
        for (int round = 0; round < 3; ++round) {
            const Result r = Measure(mode, labels);
            if (round == 0 || r.seconds < fastest.seconds)
                fastest = r;
        }
        return fastest;
    };
    const Result sample1k = best(QStringLiteral("sample"), 1000);
    const Result sample10k = best(QStringLiteral("sample"), 10000);
    const Result glabels1k = Measure(QStringLiteral("glabels"), 1000);
    const Result glabels10k = Measure(QStringLiteral("glabels"), 10000);
    const Result sample100k = Measure(QStringLiteral("sample"), 100000);

    std::printf("-- text and rectangle, 3 x 7 labels on A4 --\n");
    Print("floor", 10000, floor10k);
    Print("engine", 10000, engine10k);
    Print("engine", 100000, engine100k);
    std::printf("engine / floor speed at 10 000 labels: %.0f %% (aim: 80 %% or more)\n",
                100.0 * floor10k.seconds / engine10k.seconds);
    std::printf("memory for printing 100 000 vs 10 000 labels: +%.1f MB vs +%.1f MB\n",
                (engine100k.peakKb - engine100k.dataKb) / 1024.0,
                (engine10k.peakKb - engine10k.dataKb) / 1024.0);
    std::printf("-- sample template: text, Code 128 and QR, one 60 x 40 mm label a page --\n");
    Print("sample", 1000, sample1k);
    Print("glabels", 1000, glabels1k);
    Print("sample", 10000, sample10k);
    Print("glabels", 10000, glabels10k);
    Print("sample", 100000, sample100k);
    std::printf("engine / glabels speed at 1 000 labels: %.1f x\n", glabels1k.seconds / sample1k.seconds);
    if (glabels10k.finished)
        std::printf("engine / glabels speed at 10 000 labels: %.1f x\n",
                    glabels10k.seconds / sample10k.seconds);
    else
        std::printf(
            "engine / glabels speed at 10 000 labels: more than %.1f x (glabels stopped after %d s)\n",
            GlabelsTimeLimitSeconds / sample10k.seconds, GlabelsTimeLimitSeconds);
    std::printf("engine at 10 000 labels: %.0f labels/s (aim: 1 000 or more)\n", 10000 / sample10k.seconds);
    std::printf("peak memory at 100 000 labels: %.1f MB (aim: under 150 MB)\n", sample100k.peakKb / 1024.0);
    return 0;
}
