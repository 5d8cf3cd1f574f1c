#pragma once
// Where prepared labels go: a printer without a dialog, or a PDF file.

#include "base/Outcome.h"
#include "printing/LabelPrintEngine.h"

#include <QString>

namespace report
{
class Report;
}

namespace printing
{

struct LabelOutput {
    enum class Kind {
        OperatorSetting, // the preview when the operator previews before printing, else the template's
                         // printer
        Printer,         // the printer queue named in target (the template's printer when empty)
        PdfFile,         // a PDF file at target
    };
    Kind kind = Kind::OperatorSetting;
    QString target;
};

// What became of prepared labels.
struct LabelDelivery {
    Outcome outcome; // on a failure the operator's text
    QString notice;  // for labels that went: what the operator should know (a paused printer holds them)
};

// Prints the prepared pages on the printer without a dialog, or writes them as PDF. Nothing prepared
// delivers nothing and succeeds.
LabelDelivery DeliverPreparedLabels(report::Report &report, const LabelOutput &output);

// The data module's report and print tables, the ones every label run uses.
LabelPrintTables DataModuleLabelTables();

} // namespace printing
