#pragma once
// The report component the print engine loads label templates into, with the data sets rptDBDataset1 /
// rptDBDataset2 over the print tables, the report user functions and the report error log.
//
// Threads: UI thread only, as the print tables it reads (a worker prints through a QueueSync step).

#include "platform/report/Report.h"
#include "startup/SharedTables.h"

class TLabelReport
{
  public:
    // The tables must outlive the component.
    explicit TLabelReport(TSharedTables &tables);
    TLabelReport(const TLabelReport &) = delete;
    TLabelReport &operator=(const TLabelReport &) = delete;

    report::Report rptReport1;
};
