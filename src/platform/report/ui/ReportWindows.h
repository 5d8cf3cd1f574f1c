#pragma once

#include <QString>

#include <functional>

class QWidget;

// The report component's two windows, both modal: the designer over the template and the preview of the
// prepared labels.
namespace report
{

class Report;

// Opens the designer over the report and returns when the operator closes it. Saving writes the template
// back to the file it was loaded from (atomically).
void DesignReport(Report &report, QWidget *parent = nullptr);

// Prepares the report (clearing the last prepared pages when asked) and shows the preview with its pages,
// zoom, print and export. False, with a message to the operator, when the preparation fails.
bool ShowReport(Report &report, QWidget *parent = nullptr, bool clearLastReport = true);
// What the caller of the preview hears of its outputs.
struct PreviewOutputs {
    std::function<void()> delivered;                       // the pages were printed or exported whole
    std::function<void(const QString &error)> printFailed; // a print failed or was refused (the operator
                                                           // was told)
};
// The same, telling the caller of each print or export.
bool ShowReport(Report &report, QWidget *parent, bool clearLastReport, const PreviewOutputs &outputs);

} // namespace report
