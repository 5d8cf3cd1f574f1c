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
// page range the printer was given included.
QString PrintReport(const Report &report, QPrinter &printer);

} // namespace report
