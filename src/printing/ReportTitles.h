#pragma once

#include <QString>

namespace report
{
class Report;
}

namespace printing
{

// Puts the company name into the title memos "Title1" to "Title4" of a loaded template, and gives a
// template without any title object (nor the marker "Memo9999") that is not a single-label layout a
// centred heading on every page. The company name and style title print as they stand, brackets included.
void AdjustReportTitles(const QString &companyName, report::Report &report, const QString &styleTitle);

} // namespace printing
