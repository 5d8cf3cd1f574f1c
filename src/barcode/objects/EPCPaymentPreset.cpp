/*
 * Builds the text of a euro credit transfer QR code and draws the frame and hint around the
 * symbol. GetData evaluates the expressions against the current row, checks them and joins them
 * into lines whose position gives their meaning. SaveComponentState has to run before
 * ApplySettings, which overwrites the view's error level, encoding, quiet zone and text display;
 * RestoreComponentState puts them back. While a view is attached, changes to the frame's size or
 * hint position flow through UpdateSettings to a new quiet zone.
 */
#include "barcode/objects/EPCPaymentPreset.h"

#include "barcode/QRSymbol.h"
#include "barcode/objects/Barcode2DView.h"
#include "barcode/objects/PresetCommon.h"

#include <QFontMetrics>
#include <QPainter>

#include <cmath>

namespace barcode
{

using report::BoolProperty;
using report::ColorProperty;
using report::EnumProperty;
using report::GroupProperty;
using report::IntegerProperty;
using report::Property;
using report::PropertyKind;
using report::PropertyList;
using report::TextProperty;

namespace
{

// Turns point sizes into report pixels: 8 points are 8 * 96 / 72, about 10.7 pixels.
constexpr int FontPixelsPerInch = 96;

// Edits the expression's source text in place; its value is worked out only in GetData. The field
// must outlive the property, which holds its address.
Property ExpressionProperty(const QString &name, QString *field)
{
    return TextProperty(
        name, [field] { return *field; }, [field](const QString &v) { *field = v; },
        PropertyKind::Expression);
}

void Mandatory(const QString &value, const QString &name)
{
    if (value.isEmpty())
        throw PresetError(QStringLiteral("Mandatory property %1 is empty").arg(name));
}

// An empty value passes, which lets optional fields use the same check; required ones go through
// Mandatory first.
void Range(const QString &value, const QString &name, int min, int max)
{
    if (!value.isEmpty() && (value.size() < min || value.size() > max))
        throw PresetError(QStringLiteral("property %1 must be in [%2-%3 but have %4")
                              .arg(name)
                              .arg(min)
                              .arg(max)
                              .arg(value.size()));
}

// The amount in euro: rounded to the cent, '.', no trailing zeros.
QString AmountLine(const QVariant &value)
{
    double amount = 0;
    bool ok = false;
    // Text is parsed with a decimal point whatever the system's locale, so "12.50" is accepted and
    // "12,50" ends in the format error. Other types must be convertible to a number, and a null
    // value is refused.
    if (value.typeId() == QMetaType::QString)
        amount = value.toString().trimmed().toDouble(&ok);
    else if (value.isValid() && !value.isNull() && value.canConvert<double>())
        amount = value.toDouble(&ok);
    // The parser accepts words such as "inf" and "nan", hence the extra test for a finite number.
    if (!ok || !std::isfinite(amount))
        throw PresetError(QStringLiteral("Wrong amount format"));
    // The limits apply before rounding, so 0.009 is refused although it would round to 0.01.
    if (amount < 0.01 || amount > 999999999.99)
        throw PresetError(QStringLiteral("Amount must be 0.01 or more and 999999999.99 or less"));
    QString text = QString::number(std::round(amount * 100) / 100, 'f', 2);
    // The two fixed decimals always put a '.' in the text, which stops this loop before it reaches
    // the whole part: 12.50 becomes 12.5, and 100.00 becomes "100." and then 100.
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return QStringLiteral("EUR") + text;
}

} // namespace

void TrptEPCDrawOptions::SetFrameVisible(bool value)
{
    FFrameVisible = value;
    FOwner.UpdateSettings();
}

// A width below 1 is raised to 1. Like visibility and hint type, the width enters CalcQuietZone,
// so the owner is told; colours and hint text do not and are set directly.
void TrptEPCDrawOptions::SetFrameWidth(int value)
{
    FFrameWidth = std::max(1, value);
    FOwner.UpdateSettings();
}

void TrptEPCDrawOptions::SetHintType(TrptEPCHintType value)
{
    FHintType = value;
    FOwner.UpdateSettings();
}

// Room in report pixels on each side: for a frame of width 1 it is 3, and with an 8-point hint 3 +
// 11 = 14. Adding 36 before dividing by 72 rounds to the nearest pixel. The hint type decides, not
// the text, so an empty hint still keeps its room.
int TrptEPCDrawOptions::CalcQuietZone() const
{
    if (!FFrameVisible)
        return 0;
    int zone = 2 * FFrameWidth + 1;
    if (FHintType != TrptEPCHintType::htEPCNone)
        zone += (FontSize * FontPixelsPerInch + 36) / 72; // the font's pixel height: 11 for 8 points
    return zone;
}

// Fills the area first, then draws either a plain frame on its edge or a frame moved inwards with
// the hint set into it. Since the fill covers the whole rounded area, the symbol has to be painted
// afterwards.
void TrptEPCDrawOptions::Draw(QPainter &painter, double /*scaleX*/, double scaleY, const QRect &area) const
{
    if (!FFrameVisible)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const int r = std::min(area.width(), area.height()) / 8;
    painter.setPen(Qt::NoPen);
    painter.setBrush(FillColor.isValid() ? QBrush(FillColor) : QBrush(Qt::NoBrush));
    painter.drawRoundedRect(area, r, r);
    painter.setBrush(Qt::NoBrush);
    QPen pen = FrameColor.isValid() ? QPen(FrameColor, FFrameWidth * scaleY) : QPen(Qt::NoPen);
    painter.setPen(pen);
    if (FHintType == TrptEPCHintType::htEPCNone || Hint.isEmpty()) {
        painter.drawRoundedRect(area, r, r);
        painter.restore();
        return;
    }
    const double k = scaleY;
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(FontSize * FontPixelsPerInch / 72.0 * k))));
    // The blanks leave a gap between the words and the frame line on both sides.
    const QString text = QLatin1Char(' ') + Hint + QLatin1Char(' ');
    int textWidth = QFontMetrics(font, painter.device()).horizontalAdvance(text);
    // The hint must fit between the rounded corners. A 20-pixel font whose text takes 160 pixels
    // where 100 are free shrinks to 20 * 100 / 160 = 12, and is then measured again because widths
    // do not scale exactly.
    const int room = area.width() - 2 * r;
    if (textWidth > room && room > 0 && textWidth > 0) {
        font.setPixelSize(std::max(1, font.pixelSize() * room / textWidth));
        textWidth = QFontMetrics(font, painter.device()).horizontalAdvance(text);
    }
    // Taken after the shrinking, so the hint's position and the frame's inset follow the size
    // really used.
    const int h = font.pixelSize();
    // Centres the hint along its side: 80 pixels of text on a side of 200 start 60 from the
    // corner. The area's width serves for the left and right sides as well.
    const int m = std::max(0, (area.width() - textWidth) / 2);
    QPoint origin;
    switch (FHintType) {
    case TrptEPCHintType::htEPCLeft:
        // For the vertical hints the origin is the lower end of the text: after the quarter turn
        // the text runs up from it and its height extends to the right.
        origin = QPoint(area.left() + 1, area.bottom() - m);
        break;
    case TrptEPCHintType::htEPCRight:
        origin = QPoint(area.right() - h - 4, area.bottom() - m);
        break;
    case TrptEPCHintType::htEPCTop:
        origin = QPoint(area.left() + m, area.top() + 1);
        break;
    case TrptEPCHintType::htEPCBottom:
    // Listed to complete the switch; without a hint the method has already returned.
    case TrptEPCHintType::htEPCNone:
        origin = QPoint(area.left() + m, area.bottom() - h - 4);
        break;
    }
    // The frame line runs through the hint band; the hint, drawn last, interrupts it.
    const int inset = static_cast<int>(std::lround((scaleY * FFrameWidth + h) / 2 - k));
    // At scale 1, with a width of 1 and an 11-pixel hint, the inset is (1 + 11) / 2 - 1 = 5, about
    // the middle of the hint band. All four sides move in equally, which keeps the frame centred
    // on the symbol.
    painter.drawRoundedRect(area.adjusted(inset, inset, -inset, -inset), r, r);
    painter.setFont(font);
    painter.translate(origin);
    if (FHintType == TrptEPCHintType::htEPCLeft || FHintType == TrptEPCHintType::htEPCRight)
        painter.rotate(-90); // bottom to top
    const QFontMetrics metrics(font, painter.device());
    // This patch is what breaks the frame line behind the hint; with no valid fill colour the line
    // stays visible there.
    if (FillColor.isValid())
        painter.fillRect(QRect(0, 0, textWidth, metrics.height()), FillColor);
    painter.setPen(FrameColor.isValid() ? FrameColor : QColor(Qt::black));
    painter.drawText(QPoint(0, metrics.ascent()), text);
    painter.restore();
}

PropertyList TrptEPCDrawOptions::Properties()
{
    return {
        BoolProperty(
            QStringLiteral("FrameVisible"), [this] { return FFrameVisible; },
            [this](bool v) { SetFrameVisible(v); }),
        IntegerProperty(
            QStringLiteral("FrameWidth"), [this] { return FFrameWidth; },
            [this](int v) { SetFrameWidth(v); }),
        ColorProperty(
            QStringLiteral("FrameColor"), [this] { return FrameColor; },
            [this](const QColor &v) { FrameColor = v; }),
        ColorProperty(
            QStringLiteral("FillColor"), [this] { return FillColor; },
            [this](const QColor &v) { FillColor = v; }),
        EnumProperty(
            QStringLiteral("HintType"),
            {QStringLiteral("htEPCNone"), QStringLiteral("htEPCLeft"), QStringLiteral("htEPCRight"),
             QStringLiteral("htEPCTop"), QStringLiteral("htEPCBottom")},
            [this] { return static_cast<int>(FHintType); },
            [this](int v) { SetHintType(static_cast<TrptEPCHintType>(std::clamp(v, 0, 4))); }),
        TextProperty(
            QStringLiteral("Hint"), [this] { return Hint; }, [this](const QString &v) { Hint = v; }),
        ExpressionProperty(QStringLiteral("HintExpression"), &HintExpression),
    };
}

// Throws PresetError at the first field that fails its check. Optional fields that are empty still
// add a blank line, because leaving one out would shift all the fields after it.
QString TrptEPCPaymentPreset::GetData(report::RowScope *scope)
{
    QStringList lines{QStringLiteral("BCD"),
                      Version == TrptEPCVersion::V1 ? QStringLiteral("001") : QStringLiteral("002"),
                      QStringLiteral("1"), QStringLiteral("SCT")};
    const QString bic = PresetExpressionText(scope, BIC);
    // V1 requires a BIC; V2 may leave it empty, and the length check below then lets the blank
    // through.
    if (Version == TrptEPCVersion::V1)
        Mandatory(bic, QStringLiteral("BIC"));
    if (!bic.isEmpty() && bic.size() != 8 && bic.size() != 11)
        throw PresetError(QStringLiteral("property BIC must be [8/11] but have %1").arg(bic.size()));
    lines << bic;
    const QString name = PresetExpressionText(scope, Name);
    Mandatory(name, QStringLiteral("Name"));
    Range(name, QStringLiteral("Name"), 1, 70);
    lines << name;
    const QString iban = PresetExpressionText(scope, IBAN);
    Mandatory(iban, QStringLiteral("IBAN"));
    Range(iban, QStringLiteral("IBAN"), 1, 34);
    lines << iban;
    lines << AmountLine(PresetExpressionValue(scope, Amount));
    const QString purpose = PresetExpressionText(scope, Purpose);
    Range(purpose, QStringLiteral("Reason"), 1, 4);
    lines << purpose;
    const QString remittance = PresetExpressionText(scope, RemittanceValue);
    // The reference and the free text have separate lines, of which one is filled: iref gives the
    // value and then a blank, itext a blank and then the value.
    if (TypeRemittance == TrptEPCTypeRemittance::iref) {
        Range(remittance, QStringLiteral("Remittance"), 1, 35);
        lines << remittance << QString();
    } else {
        Range(remittance, QStringLiteral("Remittance"), 1, 140);
        lines << QString() << remittance;
    }
    const QString information = PresetExpressionText(scope, Information);
    Range(information, QStringLiteral("Information"), 1, 70);
    lines << information;
    // An expression replaces the fixed hint with the current row's value. This comes after all the
    // checks, so a failed row leaves the previous hint in place, and drawing needs GetData to have
    // run first.
    if (!DrawOptions.HintExpression.isEmpty())
        DrawOptions.Hint = PresetExpressionText(scope, DrawOptions.HintExpression);
    QString payload = lines.join(QLatin1Char('\n'));
    // Blank lines at the end are dropped, while those between filled fields stay. With purpose,
    // remittance and information empty, the text ends at the amount, its eighth line.
    while (payload.endsWith(QLatin1Char('\n')))
        payload.chop(1);
    return payload;
}

// Can be run repeatedly, as UpdateSettings does, because it sets fixed values or recomputes them.
// If the frame needs 14 pixels and the symbol's quiet zone is 4 modules of 2 pixels, the view adds
// 14 - 8 = 6; a symbol zone that already suffices gives 0.
void TrptEPCPaymentPreset::ApplySettings(report::ReportComponent &component)
{
    TrptBarcode2DView *view = QRBarcodeView(component);
    if (!view)
        return;
    TrptBarcodeQR &qr = QREncoderOf(*view);
    qr.SetErrorLevels(TQRErrorLevels::ecM);
    // The payload declares UTF-8 (character set 1): its bytes are UTF-8 whatever the object's setting.
    qr.SetEncoding(TQRCodeEncoding::qrUTF8NoBOM);
    // The frame's room in report pixels, less what the symbol's own quiet zone (in modules) already gives.
    view->SetQuietZone(std::max(0, DrawOptions.CalcQuietZone() - qr.QuietZone() * qr.PixelSize()));
    view->SetShowText(false);
    // Remembered without ownership, so the view must stay alive until RestoreComponentState clears
    // the pointer.
    FOwner = view;
}

// Call this while the view still has its own settings; after ApplySettings it would record the
// preset's values and the originals would be lost.
void TrptEPCPaymentPreset::SaveComponentState(report::ReportComponent &component)
{
    TrptBarcode2DView *view = QRBarcodeView(component);
    if (!view)
        return;
    const TrptBarcodeQR &qr = QREncoderOf(*view);
    FSaveErrorLevels = static_cast<int>(qr.ErrorLevels());
    FSaveEncoding = static_cast<int>(qr.Encoding());
    FSaveQuietZone = view->QuietZone();
    FSaveShowText = view->ShowText();
}

// Relies on an earlier SaveComponentState for the same view, whose enum values were kept as plain
// integers.
void TrptEPCPaymentPreset::RestoreComponentState(report::ReportComponent &component)
{
    TrptBarcode2DView *view = QRBarcodeView(component);
    if (!view)
        return;
    TrptBarcodeQR &qr = QREncoderOf(*view);
    qr.SetErrorLevels(static_cast<TQRErrorLevels>(FSaveErrorLevels));
    qr.SetEncoding(static_cast<TQRCodeEncoding>(FSaveEncoding));
    view->SetQuietZone(FSaveQuietZone);
    view->SetShowText(FSaveShowText);
    FOwner = nullptr;
}

void TrptEPCPaymentPreset::BeginDraw(QPainter &painter, double scaleX, double scaleY, const QRect &area)
{
    DrawOptions.Draw(painter, scaleX, scaleY, area);
}

// After RestoreComponentState has cleared the owner, changed options are merely stored and take
// effect at the next ApplySettings.
void TrptEPCPaymentPreset::UpdateSettings()
{
    if (FOwner)
        ApplySettings(*FOwner);
}

PropertyList TrptEPCPaymentPreset::Properties()
{
    // Shown for information: the empty setter makes both entries read-only, and they are kept out
    // of the template. Their texts repeat the constants written by GetData and must change
    // together with them.
    Property serviceTag =
        TextProperty(QStringLiteral("ServiceTag"), [] { return QStringLiteral("BCD"); }, {});
    Property identification =
        TextProperty(QStringLiteral("Identification"), [] { return QStringLiteral("SCT"); }, {});
    serviceTag.stored = identification.stored = false;
    return {
        serviceTag,
        EnumProperty(
            QStringLiteral("Version"), {QStringLiteral("V1"), QStringLiteral("V2")},
            [this] { return static_cast<int>(Version); },
            [this](int v) { Version = v == 1 ? TrptEPCVersion::V2 : TrptEPCVersion::V1; }),
        identification,
        ExpressionProperty(QStringLiteral("BIC"), &BIC),
        ExpressionProperty(QStringLiteral("Name"), &Name),
        ExpressionProperty(QStringLiteral("IBAN"), &IBAN),
        GroupProperty(
            QStringLiteral("Money"),
            [this] {
                // A single choice whose setter ignores its input, matching the EUR prefix that
                // AmountLine always writes.
                Property currency = EnumProperty(
                    QStringLiteral("Currency"), {QStringLiteral("EUR")}, [] { return 0; }, [](int) {});
                return PropertyList{currency, ExpressionProperty(QStringLiteral("Amount"), &Amount)};
            }),
        ExpressionProperty(QStringLiteral("Purpose"), &Purpose),
        GroupProperty(QStringLiteral("Remittance"),
                      [this] {
                          return PropertyList{EnumProperty(
                                                  QStringLiteral("TypeRemittance"),
                                                  {QStringLiteral("iref"), QStringLiteral("itext")},
                                                  [this] { return static_cast<int>(TypeRemittance); },
                                                  [this](int v) {
                                                      TypeRemittance = v == 0 ? TrptEPCTypeRemittance::iref
                                                                              : TrptEPCTypeRemittance::itext;
                                                  }),
                                              ExpressionProperty(QStringLiteral("Value"), &RemittanceValue)};
                      }),
        ExpressionProperty(QStringLiteral("Information"), &Information),
        GroupProperty(QStringLiteral("DrawOptions"), [this] { return DrawOptions.Properties(); }),
    };
}

} // namespace barcode
