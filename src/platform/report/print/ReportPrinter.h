#pragma once

#include <QString>

class QPrinter;

// Printing prepared pages without a dialog.
namespace report
{

class Report;

// The printer a report prints to: the template's printer when that printer exists, otherwise the default
// printer; empty when there is none.
QString ChoosePrinterName(const Report &report);

// Prints the prepared pages to the chosen printer with the template's copy count, without a dialog.
// Nothing prepared prints nothing and succeeds. Empty text on success.
QString PrintReport(const Report &report);

// Prints the prepared pages on a printer the caller set up (a print dialog's choice, a PDF printer), the
// page range the printer was given included. Each page goes on its template's paper, whatever paper the
// printer was set to, pages of another paper in a job of their own. A queue whose driver has no such
// paper and takes no custom size refuses before anything prints, with the operator's text.
QString PrintReport(const Report &report, QPrinter &printer);

} // namespace report
