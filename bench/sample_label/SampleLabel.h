#pragma once
// The shipped sample label (60 x 40 mm: title, name, code, price, a Code 128 and a QR code of the code) as
// the benchmarks print it: its products, and the same label for glabels-3-batch merged from a CSV file of
// the same rows (Debian's glabels; scripts/install-deps.sh --bench installs it).

#include <QByteArray>
#include <QString>

namespace benchsample
{

// The i-th product (from 0): code "P000001", name, price.
QString SampleCode(int i);
QString SampleName(int i);
double SamplePrice(int i);

// The sample label as a glabels document merging the CSV file (columns code, name, price).
QByteArray GlabelsDocument(const QString &csv);

// glabels slows down as the labels grow (and takes gigabytes): a run that outlasts this is stopped.
constexpr int GlabelsTimeLimitSeconds = 180;

// Writes the CSV of `labels` label rows, label i showing product i / copies, and the document beside the
// PDF, and runs glabels-3-batch. finished is false when it was stopped at the time limit (the result is
// then true).
bool RunGlabels(int labels, int copies, const QString &pdf, bool &finished);

// A line of /proc/self/status in kilobytes: "VmHWM:" (peak) or "VmRSS:" (now).
long StatusKilobytes(const char *key);

} // namespace benchsample
