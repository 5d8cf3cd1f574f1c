#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>

namespace report
{
class Report;
}

// The four functions label templates may call besides the engine's own: AmtToCN, NumToCN, AmtToNum and
// DefineDataSort.
namespace printing
{

inline const QString PrintDataset1 = QStringLiteral("rptDBDataset1");
inline const QString PrintDataset2 = QStringLiteral("rptDBDataset2");

// Adds the four functions (declaration, category, description) to the report and makes it answer them.
// SetUpLabelReport calls it once for the data module's report component.
void RegisterReportUserFunctions(report::Report &report);

// Answers one call: the name compares upper-cased, so any spelling of the case reaches the function.
// Another name leaves the result untouched. A null or empty amount gives the empty text. Throws
// report::ExpressionError for an argument that does not convert or a sort field that does not exist.
void ReportUserFunction(report::Report &report, const QString &methodName, const QVariantList &params,
                        QVariant &result);

// Sets the index field names of the print table behind rptDBDataset1 (flag 0) or rptDBDataset2 (flag 1);
// another flag changes nothing.
void DefineDataSort(report::Report &report, int flag, const QString &sortFields);

} // namespace printing
