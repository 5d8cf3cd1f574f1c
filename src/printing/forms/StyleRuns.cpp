/*
 * Runs the label engine with NoProductFilter and opens the designer or the preview on the data
 * module's report only if that run succeeds.
 */
#include "printing/forms/StyleRuns.h"

#include "platform/report/ui/ReportWindows.h"
#include "printing/LabelPrintEngine.h"
#include "printing/forms/LabelOutput.h"
#include "uikit/Messages.h"

namespace printing
{

namespace
{

// Returns whether the run succeeded. On failure the engine's error has already been shown, so the
// callers just stop.
bool RunOverNoProduct(QWidget *parent, int styleId, LabelRunMode mode)
{
    const LabelRunResult run = PrintGoodsLabels(NoProductFilter, styleId, mode, DataModuleLabelTables());
    if (!run.outcome)
        ShowInfoMessage(parent, run.outcome.error);
    return run.outcome.ok;
}

} // namespace

void DesignStyle(QWidget *parent, int styleId)
{
    if (RunOverNoProduct(parent, styleId, LabelRunMode::Design))
        report::DesignReport(DataModuleLabelTables().report, parent);
}

void PreviewStyle(QWidget *parent, int styleId)
{
    if (RunOverNoProduct(parent, styleId, LabelRunMode::Preview))
        report::ShowReport(DataModuleLabelTables().report, parent, true);
}

} // namespace printing
