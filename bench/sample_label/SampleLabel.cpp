/*
 * Generates the sample label rows, and times and reports the programs that print them.
 * RunBenchCommand sends a process down one of two paths: the parent's callback, which collects
 * measurements through MeasureRounds and Measure, or the child's, which does one case and ends in
 * ReportMeasurement. Measure starts this same program as the child, and the two meet only in one
 * line of text on the child's standard output, so the printf there and the field indexes in
 * Measure have to change together. Row values depend on the index alone, so separate processes
 * produce the same rows.
 */
#include "SampleLabel.h"

#include "../BenchMedian.h"
#include "barcode/CheckDigits.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <sys/resource.h>

namespace benchsample
{

QString SampleCode(int i)
{
    // Six is a minimum width: index 0 gives P000001, and index 999999 gives the seven-digit
    // P1000000.
    return QStringLiteral("P%1").arg(i + 1, 6, 10, QLatin1Char('0'));
}
QString SampleBarcode(int i)
{
    // Twelve digits go in, the length EAN-13 computes its check digit over. Index 0 gives
    // 690000000001, whose weighted sum is 6 + 9*3 + 1*3 = 36, so its check digit is 4.
    const QString digits = QStringLiteral("690%1").arg(i + 1, 9, 10, QLatin1Char('0'));
    return QString::fromStdString(barcode::Modulo10CheckDigit(digits.toStdString()));
}
QString SampleName(int i)
{
    return QStringLiteral("产品%1").arg(i + 1);
}
double SamplePrice(int i)
{
    // Prices run from 1.50 to 251.25 and repeat after 1000 products. Quarters are exact in binary,
    // so the two decimals written to the CSV lose nothing.
    return 1.5 + (i % 1000) * 0.25;
}

QImage GrainyPhoto(const QSize &size, const QColor &color)
{
    QImage photo(size, QImage::Format_RGB32);
    // The fixed seed repeats the same grain on each call, so the image does not vary between runs.
    std::mt19937 random(1);
    std::uniform_int_distribution<int> level(-16, 16);
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(photo.scanLine(y));
        // Grain is drawn separately for each channel. The clamp matters near the ends of the
        // range: 250 + 16 would be 266, which does not fit the 8 bits of a channel.
        for (int x = 0; x < size.width(); ++x)
            line[x] = qRgb(std::clamp(color.red() + level(random), 0, 255),
                           std::clamp(color.green() + level(random), 0, 255),
                           std::clamp(color.blue() + level(random), 0, 255));
    }
    return photo;
}

QByteArray GlabelsDocument(const QString &csv)
{
    // The identity transform, with a leading space so that it can follow directly after another
    // attribute.
    const QString affine = QStringLiteral(R"( a0="1" a1="0" a2="0" a3="1" a4="0" a5="0")");
    // Builds one left-aligned text object, y and h being in points. The content goes in as raw XML
    // so that its Field elements stay markup; literal text with < or & would have to be escaped by
    // the caller.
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
    // The template size is the label in points: 60 / 25.4 * 72 = 170.079 and 40 / 25.4 * 72 =
    // 113.386, with one label to the page.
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
    // The path is escaped because it sits inside a quoted attribute. Both values are filled in by
    // a single arg call, so a %1 within the path would not be taken for a placeholder. The Field
    // names above and the barcode field must match the CSV's header line.
    document += QStringLiteral(R"(
<Object-barcode x="6pt" y="73pt" w="158pt" h="39pt" backend="gnu-barcode" style="EAN-13" text="True" checksum="True" color="0x000000ff" field="barcode"%1/>
</Objects>
<Merge type="Text/Comma/Line1Keys" src="%2"/>
</Glabels-document>
)")
                    .arg(affine, csv.toHtmlEscaped());
    return document.toUtf8();
}

bool RunGlabels(int labels, int copies, const QString &pdf, bool &finished)
{
    finished = true;
    const QString folder = QFileInfo(pdf).absolutePath();
    QFile csv(folder + QStringLiteral("/labels.csv"));
    QFile document(folder + QStringLiteral("/labels.glabels"));
    if (!csv.open(QIODevice::WriteOnly) || !document.open(QIODevice::WriteOnly))
        return false;
    csv.write("code,name,price,barcode\n");
    for (int label = 0; label < labels; ++label) {
        // Integer division groups the copies: with 10 copies, labels 0 to 9 show product 0 and
        // label 10 starts product 1. copies must not be 0.
        const int i = label / copies;
        // Values are written without quoting, which holds as long as no sample value contains a
        // comma, quote or line break.
        csv.write(
            QStringLiteral("%1,%2,%3,%4\n")
                .arg(SampleCode(i), SampleName(i), QString::number(SamplePrice(i), 'f', 2), SampleBarcode(i))
                .toUtf8());
    }
    // Both files are closed before glabels starts, so that buffered rows are on disk when it reads
    // them.
    csv.close();
    document.write(GlabelsDocument(csv.fileName()));
    document.close();
    QProcess glabels;
    // Only the error channel is passed through. The output of glabels stays in the QProcess, away
    // from this process's standard output, which carries the measurement line.
    glabels.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    glabels.start(QStringLiteral("glabels-3-batch"), {QStringLiteral("-o"), pdf, document.fileName()});
    if (!glabels.waitForFinished(GlabelsTimeLimitSeconds * 1000)) {
        glabels.kill();
        // Waiting after the kill reaps the process; RUSAGE_CHILDREN in ReportMeasurement counts
        // only children that have been waited for.
        glabels.waitForFinished(-1);
        finished = false;
        return true;
    }
    // A clean exit is not enough: the PDF must also have content, and QFileInfo gives size 0 for a
    // missing file.
    return glabels.exitStatus() == QProcess::NormalExit && glabels.exitCode() == 0 &&
           QFileInfo(pdf).size() > 0;
}

long StatusKilobytes(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // A line such as "VmRSS:   51200 kB" loses its key, is trimmed and split at the space, leaving
    // 51200. A key that is not found gives -1, as does an unreadable file.
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(static_cast<qsizetype>(qstrlen(key))).trimmed().split(' ').value(0).toLong();
    return -1;
}

Result Measure(const QString &mode, int labels)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer wall;
    // The clock starts before the process does and is read before the output is parsed, so
    // start-up counts and parsing does not.
    wall.start();
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--child"), mode, QString::number(labels)});
    child.waitForFinished(-1);
    const double seconds = wall.nsecsElapsed() / 1e9;
    const QStringList fields = QString::fromLatin1(child.readAllStandardOutput()).split(QLatin1Char(' '));
    // Field 0 is the mode and field 1 the label count; the values used start at field 2. The
    // seventh field, the child's own time, may be absent and then reads as 0.
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0 || fields.size() < 6) {
        std::fprintf(stderr, "%s %d failed\n", qPrintable(mode), labels);
        std::exit(1);
    }
    return Result{seconds,
                  fields[2].toLong(),
                  fields[3].toLongLong(),
                  fields[4].toLong(),
                  fields[5].trimmed() == QLatin1String("1"),
                  fields.value(6).trimmed().toDouble()};
}

int ReportMeasurement(const QString &mode, int labels, long long pdfBytes, long dataKb, bool finished,
                      bool ok, double timedSeconds)
{
    long peak = StatusKilobytes("VmHWM:");
    if (mode == QLatin1String("glabels")) {
        rusage children{};
        getrusage(RUSAGE_CHILDREN, &children);
        // On Linux ru_maxrss is in kilobytes, like VmHWM, and is the peak of the largest child,
        // not a sum over children.
        peak = children.ru_maxrss;
    }
    // Printed even when ok is false; the parent learns of the failure from the exit code.
    std::printf("%s %d %ld %lld %ld %d %.6f\n", qPrintable(mode), labels, peak, pdfBytes, dataKb,
                finished ? 1 : 0, timedSeconds);
    return ok ? 0 : 1;
}

namespace
{

// Takes a pointer to a Result member, so one function serves the integer and floating-point fields
// alike by converting each value to double.
template <typename Field> double MedianOf(const std::vector<Result> &runs, Field field)
{
    std::vector<double> values;
    for (const Result &run : runs)
        values.push_back(static_cast<double>(run.*field));
    return Median(values);
}

} // namespace

bool Series::Finished() const
{
    // True for a series with no runs yet, which is what lets MeasureRounds make the first one.
    return std::all_of(runs.begin(), runs.end(), [](const Result &run) { return run.finished; });
}
double Series::MedianSeconds() const
{
    return MedianOf(runs, &Result::seconds);
}
double Series::LeastSeconds() const
{
    // Needs at least one run, as MostSeconds does: on an empty series the iterator dereferenced
    // here would be the end.
    return std::min_element(runs.begin(), runs.end(),
                            [](const Result &a, const Result &b) { return a.seconds < b.seconds; })
        ->seconds;
}
double Series::MostSeconds() const
{
    return std::max_element(runs.begin(), runs.end(),
                            [](const Result &a, const Result &b) { return a.seconds < b.seconds; })
        ->seconds;
}
long Series::MedianPeakKb() const
{
    return static_cast<long>(MedianOf(runs, &Result::peakKb));
}
long Series::MedianDataKb() const
{
    return static_cast<long>(MedianOf(runs, &Result::dataKb));
}
double Series::MedianTimedSeconds() const
{
    return MedianOf(runs, &Result::timedSeconds);
}
long long Series::PdfBytes() const
{
    // Searches from the back because a stopped run may come after finished ones, and its PDF size
    // says nothing about a complete file.
    for (auto run = runs.rbegin(); run != runs.rend(); ++run)
        if (run->finished)
            return run->pdfBytes;
    return 0;
}

std::vector<Series> MeasureRounds(const QStringList &modes, int labels, int runs)
{
    std::vector<Series> series(static_cast<std::size_t>(modes.size()));
    for (int round = 0; round < runs; ++round) {
        for (qsizetype k = 0; k < modes.size(); ++k) {
            // With two modes the order is 0, 1 in the first round, 1, 0 in the second and 0, 1
            // again in the third. The same turned index picks the series and the mode name, so
            // results stay in the order of modes.
            Series &mode = series[static_cast<std::size_t>((k + round) % modes.size())];
            if (!mode.Finished())
                continue;
            mode.runs.push_back(Measure(modes[(k + round) % modes.size()], labels));
        }
    }
    return series;
}

void Print(const char *what, int labels, const Series &series, const char *method)
{
    // One stopped run is enough to take this branch, which leaves out the speed and PDF size
    // because the time is only a lower bound.
    if (!series.Finished()) {
        std::printf(
            "%-8s %7d labels  more than %.2f s: stopped at the %d s limit, a lower bound (peak %.1f MB)"
            "  [%s]\n",
            what, labels, series.MedianSeconds(), GlabelsTimeLimitSeconds, series.MedianPeakKb() / 1024.0,
            method);
        return;
    }
    std::printf(
        "%-8s %7d labels  %7.2f s [%.2f - %.2f] over %zu  %7.0f labels/s  peak %6.1f MB (rows loaded: "
        "%6.1f MB)  pdf %7.2f MB  [%s]\n",
        what, labels, series.MedianSeconds(), series.LeastSeconds(), series.MostSeconds(), series.runs.size(),
        labels / series.MedianSeconds(), series.MedianPeakKb() / 1024.0, series.MedianDataKb() / 1024.0,
        series.PdfBytes() / 1048576.0, method);
}

void PrintSpeedRatio(const char *what, const Series &ours, const Series &peer)
{
    // Peer time over our time: 30 s against 3 s prints 10.0 x, and a value below 1 means ours was
    // slower.
    if (peer.Finished())
        std::printf("%s: %.1f x (medians of the whole processes)\n", what,
                    peer.MedianSeconds() / ours.MedianSeconds());
    else
        std::printf("%s: more than %.1f x (a lower bound: the peer was stopped at the %d s limit)\n", what,
                    peer.MedianSeconds() / ours.MedianSeconds(), GlabelsTimeLimitSeconds);
    // Either size is 0 when that side has no finished run, so the check also keeps the division
    // off zero.
    if (ours.PdfBytes() > 0 && peer.PdfBytes() > 0)
        std::printf("  pdf size: ours %.2f MB, glabels %.2f MB (%.2f x)\n", ours.PdfBytes() / 1048576.0,
                    peer.PdfBytes() / 1048576.0, static_cast<double>(ours.PdfBytes()) / peer.PdfBytes());
}

void ReadSizes(const QStringList &args, int &labels, int &runs)
{
    // args[0] is the program itself. An absent argument leaves the caller's value untouched, so
    // both variables must be set beforehand.
    if (args.size() > 1)
        labels = args[1].toInt();
    if (args.size() > 2)
        runs = args[2].toInt();
}

int RunBenchCommand(const QStringList &args, int defaultLabels,
                    const std::function<int(const QString &mode, int labels)> &child,
                    const std::function<int(int labels, int runs)> &parent)
{
    // value(1) yields an empty string when there is no argument, and args[2] and args[3] are read
    // only once the size is known to be 4.
    if (args.value(1) == QLatin1String("--child") && args.size() == 4)
        return child(args[2], args[3].toInt());
    int labels = defaultLabels, runs = 3;
    ReadSizes(args, labels, runs);
    return parent(labels, runs);
}

} // namespace benchsample
