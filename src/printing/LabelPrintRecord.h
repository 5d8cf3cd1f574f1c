#pragma once
// What a label print leaves in the database once its labels have been handed to the printer or written
// to a file: each printed product's print count (printqty) one higher, however many copies it printed,
// and one operation-log row "【打印】产品标签【<style>】" (logflag 0) per product.

#include "base/Outcome.h"

#include <QString>

#include <vector>

namespace printing
{

// The print text of the operation log for the style.
QString LabelPrintLogText(const QString &styleName);

// Records the print of the products, in the order given (the product list passes its selection from the
// last selected row to the first), in one transaction: all of it or, on a failure, nothing (the cause in
// the error log, the operator's text in the result). Products without a row get a log row with an empty
// code and no count.
Outcome RecordLabelPrint(const std::vector<int> &goodsIds, const QString &styleName);

} // namespace printing
