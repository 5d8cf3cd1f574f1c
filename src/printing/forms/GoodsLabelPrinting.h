#pragma once
// Printing labels from the product list: the print-style menu under its print button and the print of
// the selected products with a chosen style.
//
// The list calls FillPrintStyleMenu when its print button is pressed and PrintSelectedGoods with the
// style the operator picked. The print runs the label engine on a worker while the list is busy, then
// shows the preview (the operator's setting "打印单据前先预览") or prints straight to the template's
// printer without a dialog. Print counts and log rows are written each time the labels go to a printer
// or a file, so every print and every export from one preview counts; a failed, cancelled or merely
// previewed print writes none.

#include "base/Outcome.h"
#include "printing/forms/LabelOutput.h"

#include <QHash>

#include <functional>
#include <vector>

class QMenu;
class QWidget;

namespace printing
{

inline const QString GoodsPrintRight = QStringLiteral("0100807");

struct GoodsLabelPrintRequest {
    std::vector<int> goodsIds; // the selected products, the last selected first
    int styleId = 0;           // printcfgid
    QHash<int, int> copies;    // copies that replace the stored copy count (printcnt) of a product
    LabelOutput output;        // by default the operator's preview setting decides
};

struct GoodsLabelPrintResult {
    Outcome outcome;         // a failed run, print or record, with the text the operator was shown
    int labels = 0;          // label rows of the run
    bool delivered = false;  // the labels went to a printer or a file (a failed record is in outcome)
    int recordedOutputs = 0; // outputs whose print counts and log rows were written (one per print or
                             // export from the preview)
};

using GoodsLabelPrintDone = std::function<void(const GoodsLabelPrintResult &)>;

// What the print button says while there is no print style at all.
inline const QString NoPrintStyleText =
    QStringLiteral("还没有打印样式，不能打印！\r\n请先在【工具】->【打印配置】中新增样式。");

// Rebuilds the menu with one item per print style, every type: the default styles first, then by type
// and number;
// object name "DefaultName_<printcfgid>", the style name as its text (no accelerator), the printcfgid as
// its data. A chosen item calls `chosen` with its printcfgid. The right 0100807 is checked first; a
// refusal is shown on the form and leaves the menu as it was. Without any style, NoPrintStyleText is
// shown on the form and the menu stays empty. Returns whether the menu was built with styles to choose
// from (or the style table could not be read, which the error log holds).
bool FillPrintStyleMenu(QWidget *form, QMenu *menu, const std::function<void(int styleId)> &chosen);

// Prints the request's products. Checks the right 0100807 first (the refusal is shown on the form);
// without products nothing happens. Otherwise a worker runs the label engine under the form's busy state
// (a list form's own, which keeps its grid position) and hands the preview or the print to the UI
// thread; messages go to the form. `done` runs on the UI thread when the print has ended. Returns
// whether a print was started.
bool PrintSelectedGoods(QWidget *form, GoodsLabelPrintRequest request, GoodsLabelPrintDone done = {});

} // namespace printing
