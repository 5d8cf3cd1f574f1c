#pragma once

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
// The same; `delivered` runs each time the operator has printed the pages or exported them to a file.
bool ShowReport(Report &report, QWidget *parent, bool clearLastReport,
                const std::function<void()> &delivered);

} // namespace report
