#pragma once
// The report component the print engine loads label templates into. The program entry sets it up over
// the print tables (printing::SetUpLabelReport: the data sets rptDBDataset1 / rptDBDataset2, the report
// user functions and the report error log) once the data module exists.
//
// Threads: UI thread only, as the print tables it reads (a worker prints through a QueueSync step).

#include "platform/report/Report.h"

class TLabelReport
{
  public:
    TLabelReport() = default;
    TLabelReport(const TLabelReport &) = delete;
    TLabelReport &operator=(const TLabelReport &) = delete;

    report::Report rptReport1;
};
