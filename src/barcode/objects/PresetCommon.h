#pragma once

#include <QString>
#include <QVariant>

namespace report
{
class ReportComponent;
class RowScope;
} // namespace report

// What the payment presets share.
namespace barcode
{

class TrptBarcode2DView;
class TrptBarcodeQR;

// The value of a report expression as text; empty without a report or for an empty expression.
QString PresetExpressionText(report::RowScope *scope, const QString &expression);
// The value of a report expression; null without a report or for an empty expression.
QVariant PresetExpressionValue(report::RowScope *scope, const QString &expression);

// The QR barcode object the component is, or null (another kind or another bar type).
TrptBarcode2DView *QRBarcodeView(report::ReportComponent &component);
TrptBarcodeQR &QREncoderOf(TrptBarcode2DView &view);

} // namespace barcode
