/*
 * Passes the report's log calls on to WriteErrorLog, which takes the message first and the
 * location second.
 */
#include "printing/ReportErrorLog.h"

#include "base/ErrorLog.h"
#include "platform/report/Report.h"

namespace printing
{

void ConnectReportErrorLog(report::Report &report)
{
    report.SetErrorLogger(
        [](const QString &location, const QString &message) { WriteErrorLog(message, location); });
}

} // namespace printing
