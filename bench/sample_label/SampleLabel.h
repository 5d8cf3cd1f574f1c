#pragma once
// What the label benchmarks share: the shipped sample label (60 x 40 mm: title, name, code, price and an
// EAN-13 symbol of the product's barcode) as the benchmarks print it: its products, and the same label for
// glabels-3-batch merged from a CSV file of the same rows (Debian's glabels; scripts/install-deps.sh --bench
// installs it), and the measurements made in child processes.

#include <QByteArray>
#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace benchsample
{

// The i-th product (from 0): code "P000001", name, price, EAN-13 barcode "690" + 9 digits + check digit.
QString SampleCode(int i);
QString SampleBarcode(int i);
QString SampleName(int i);
double SamplePrice(int i);

// A photo as a camera takes it: the colour with grain in every pixel, so that its JPEG is about as large as a
// camera's (some 7 MB for 24 megapixels).
QImage GrainyPhoto(const QSize &size, const QColor &color);

// The sample label as a glabels document merging the CSV file (columns code, name, price, barcode).
QByteArray GlabelsDocument(const QString &csv);

// glabels slows down as the labels grow (and takes gigabytes): a run that outlasts this is stopped.
constexpr int GlabelsTimeLimitSeconds = 180;

// Writes the CSV of `labels` label rows, label i showing product i / copies, and the document beside the
// PDF, and runs glabels-3-batch. finished is false when it was stopped at the time limit (the result is
// then true).
bool RunGlabels(int labels, int copies, const QString &pdf, bool &finished);

// A line of /proc/self/status in kilobytes: "VmHWM:" (peak) or "VmRSS:" (now).
long StatusKilobytes(const char *key);

// One measurement, made in a child process of the benchmark (so that its peak memory is its own), which
// prints "<mode> <labels> <peak kB> <pdf bytes> <kB once the rows were loaded> <finished 1/0> <timed s>".
// seconds is the parent's wall time of the whole child process, from its start to its exit: start-up,
// the data source (database rows or CSV file), the print and the PDF, the same for every mode.
// timedSeconds is what the child timed itself of its work, for a case that times one part of it.
struct Result {
    double seconds = 0;
    long peakKb = 0;
    long long pdfBytes = 0;
    long dataKb = 0;
    bool finished = true;
    double timedSeconds = 0;
};

// Runs "<this program> --child <mode> <labels>" and reads its line; a failed child ends the benchmark.
Result Measure(const QString &mode, int labels);
// The child's side: prints its line, the peak being glabels' own for the mode "glabels" (the child's
// children) and the child's otherwise; returns the child's exit code (0 when ok).
int ReportMeasurement(const QString &mode, int labels, long long pdfBytes, long dataKb, bool finished,
                      bool ok, double timedSeconds = 0);

// The runs of one mode at one size.
struct Series {
    std::vector<Result> runs;

    bool Finished() const; // no run was stopped at the time limit
    double MedianSeconds() const;
    double LeastSeconds() const;
    double MostSeconds() const;
    long MedianPeakKb() const;
    long MedianDataKb() const;
    double MedianTimedSeconds() const;
    long long PdfBytes() const; // of the last finished run (0 when none finished)
};

// `runs` rounds, each measuring every mode once in the given order turned by one a round, so that a
// change of machine load falls on all modes alike. A mode stopped at the time limit is not run again at
// this size (it would only be stopped again): its series then holds that one run.
std::vector<Series> MeasureRounds(const QStringList &modes, int labels, int runs);

// One line of the benchmark's table: median [least - most] seconds over the runs, labels per second of
// the median, peak memory and PDF size, and how the side was measured.
void Print(const char *what, int labels, const Series &series, const char *method);
// "<what>: <ratio> x" of the medians (slower / faster side's seconds); when the slower side was stopped at
// the time limit, the ratio is printed as a lower bound.
void PrintSpeedRatio(const char *what, const Series &ours, const Series &peer);

// The command line's "<labels> <runs>" (defaults when absent), for shorter runs of the benchmarks.
void ReadSizes(const QStringList &args, int &labels, int &runs);

// What RunBench does once the application is made: with "--child <mode> <labels>" the process measures that
// one case (`child`); otherwise `parent` runs with the command line's "<labels> <runs>" (defaultLabels and 3
// when absent).
int RunBenchCommand(const QStringList &args, int defaultLabels,
                    const std::function<int(const QString &mode, int labels)> &child,
                    const std::function<int(int labels, int runs)> &parent);

// The main of a benchmark whose cases run in processes of their own, Qt drawing offscreen. Application is
// QApplication for a benchmark of windows.
template <typename Application = QGuiApplication>
int RunBench(int argc, char *argv[], int defaultLabels,
             const std::function<int(const QString &mode, int labels)> &child,
             const std::function<int(int labels, int runs)> &parent)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    Application app(argc, argv);
    return RunBenchCommand(app.arguments(), defaultLabels, child, parent);
}

} // namespace benchsample
