#pragma once
// What the label benchmarks share: the shipped sample label (60 x 40 mm: title, name, code, price and an
// EAN-13 symbol of the product's barcode) as the benchmarks print it: its products, and the same label for
// glabels-3-batch merged from a CSV file of the same rows (Debian's glabels; scripts/install-deps.sh --bench
// installs it), and the measurements made in child processes.

#include <QByteArray>
#include <QString>

namespace benchsample
{

// The i-th product (from 0): code "P000001", name, price, EAN-13 barcode "690" + 9 digits + check digit.
QString SampleCode(int i);
QString SampleBarcode(int i);
QString SampleName(int i);
double SamplePrice(int i);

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
// prints "<mode> <labels> <seconds> <peak kB> <pdf bytes> <kB once the rows were loaded> <finished 1/0>".
struct Result {
    double seconds = 0;
    long peakKb = 0;
    long long pdfBytes = 0;
    long dataKb = 0;
    bool finished = true;
};

// Runs "<this program> <mode> <labels>" and reads its line; a failed child ends the benchmark.
Result Measure(const QString &mode, int labels);
// The child's side: prints its line, the peak being glabels' own for the mode "glabels" (the child's
// children) and the child's otherwise; returns the child's exit code (0 when ok).
int ReportMeasurement(const QString &mode, int labels, double seconds, const QString &pdf, long dataKb,
                      bool finished, bool ok);
// One line of the benchmark's table.
void Print(const char *what, int labels, const Result &r);

} // namespace benchsample
