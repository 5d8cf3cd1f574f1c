#pragma once
// The label print engine: turns the products a condition picks into one label row per copy and loads the
// print style's template over them, for the designer, the preview or a print.
//
// A run empties and refills the work tables ls_goodsflag1 (one row per product with its copies) and
// ls_goodsflag2 (one row per copy) in one transaction. The label rows (LabelFieldList) come in the order
// of the products' keys, descending, and each product's copies in copy-number order; the report reads
// them from the committed work tables as it prints (LabelRowSource), and the print table gets their
// columns. It writes no print count and no log row: those belong to labels that were really printed
// (RecordLabelPrint, after the print).
//
// A failed run clears the report, so that nothing a caller previews or prints afterwards is left from an
// earlier run; the cause goes to the error log and the result carries the operator's text.

#include "base/Outcome.h"

#include <QHash>
#include <QString>

namespace db
{
class MemTable;
}
namespace report
{
class Report;
}

namespace printing
{

enum class LabelRunMode {
    Design,  // the template as it is, for the designer: no titles
    Preview, // titled, for the preview
    Print,   // titled, for printing; a missing template file is a failure (an unreadable one in every mode)
};

// The shared objects a run fills (the data module's rptReport1, FDM_PrintFile and FDM_PrintData1).
struct LabelPrintTables {
    report::Report &report;
    db::MemTable &printFile;
    db::MemTable &printData;
};

// The three texts of the style row a run used.
struct LabelStyleTexts {
    QString printFile; // PrintFile
    QString title;     // MydefineName
    QString styleName; // stylename
};

struct LabelRunResult {
    Outcome outcome;
    LabelStyleTexts style;
    int labelRows = 0; // label rows of the run
};

// The condition "a.goodsid=0": no product, every label column; what the designer and a style preview use.
inline const QString NoProductFilter = QStringLiteral("a.goodsid=0");

// One run over the products that productFilter (an SQL condition over aa_goods as a, the program's own
// text) picks, with the style styleId. copiesOverride replaces the stored copy count (printcnt) of the
// products it names. Runs on the caller's thread; the tables belong to it for the run.
LabelRunResult PrintGoodsLabels(const QString &productFilter, int styleId, LabelRunMode mode,
                                const LabelPrintTables &tables, const QHash<int, int> &copiesOverride = {});

} // namespace printing
