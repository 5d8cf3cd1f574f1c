#pragma once

#include <QString>

class QPrinter;

// Printing prepared pages without a dialog.
namespace report
{

class Report;

// What became of a print.
struct PrintResult {
    QString error;  // why the pages did not go; empty when the printer or the file took them
    QString notice; // for pages that went: what the operator should know (a paused queue holds them)
};

// The printer a report prints to: the template's printer when that printer exists, otherwise the default
// printer; with no default, the template's printer all the same (the print system then says why it
// cannot print there); empty when there is none of these.
QString ChoosePrinterName(const Report &report);

// Prints the prepared pages to the chosen printer with the template's copy count, without a dialog.
// Nothing prepared prints nothing and succeeds.
PrintResult PrintReport(const Report &report);

// The same on the queue named.
PrintResult PrintReport(const Report &report, const QString &queue);

// Prints the prepared pages on a printer the caller set up (a print dialog's choice, a PDF printer), the
// page range, copies and job options the printer was given included. Each page goes on its template's
// paper, whatever paper the printer was set to. On a queue, pages of another paper go in a job of their
// own; a queue whose driver has no such paper and takes no custom size refuses before anything prints,
// with the operator's text, and so does a queue that does not take the job.
PrintResult PrintReport(const Report &report, QPrinter &printer);

} // namespace report
