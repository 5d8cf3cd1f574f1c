/*
 * Evaluates the report expressions of the payment presets and gives them access to the QR object
 * they adjust.
 */
#include "barcode/objects/PresetCommon.h"

#include "barcode/QRSymbol.h"
#include "barcode/objects/Barcode2DView.h"
#include "platform/report/Expression.h"
#include "platform/report/RowScope.h"

namespace barcode
{

QVariant PresetExpressionValue(report::RowScope *scope, const QString &expression)
{
    if (!scope || expression.isEmpty())
        return {};
    return scope->Calc(expression);
}

QString PresetExpressionText(report::RowScope *scope, const QString &expression)
{
    return report::ValueToText(PresetExpressionValue(scope, expression));
}

TrptBarcode2DView *QRBarcodeView(report::ReportComponent &component)
{
    auto *view = dynamic_cast<TrptBarcode2DView *>(&component);
    return view && view->BarType() == TrptBarcode2DType::bcCodeQR ? view : nullptr;
}

// The cast is unchecked: pass a view that QRBarcodeView returned, whose bar type is known to be
// bcCodeQR.
TrptBarcodeQR &QREncoderOf(TrptBarcode2DView &view)
{
    return static_cast<TrptBarcodeQR &>(view.Encoder());
}

} // namespace barcode
