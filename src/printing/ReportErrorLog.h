#pragma once

namespace report
{
class Report;
}

namespace printing
{

// Sends what the report engine logs (a damaged template file) to the program's daily error log.
void ConnectReportErrorLog(report::Report &report);

} // namespace printing
