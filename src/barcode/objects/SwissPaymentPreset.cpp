/*
 * Builds the line-based text of a Swiss payment QR code and prepares the QR object for it, with a
 * cross drawn in code as its logo. GetData evaluates the expressions and writes one element a
 * line; up to the EPD line an empty element still takes its line, because position alone tells the
 * elements apart. TrptSPPersonInfo writes each party as a block of seven lines. SaveComponentState
 * has to run before ApplySettings, so that RestoreComponentState can put back the object's error
 * level, encoding and logo.
 */
#include "barcode/objects/SwissPaymentPreset.h"

#include "barcode/QRSymbol.h"
#include "barcode/draw/LogoPicture.h"
#include "barcode/objects/Barcode2DView.h"
#include "barcode/objects/PresetCommon.h"
#include "platform/report/Picture.h"
#include "platform/report/Units.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <utility>

namespace barcode
{

using report::EnumProperty;
using report::GroupProperty;
using report::PropertyKind;
using report::PropertyList;
using report::TextProperty;

namespace
{

const QChar LF(u'\n');

// The handlers read and write through the field pointer, so the object that holds the field must
// outlive the property.
report::Property ExpressionProperty(const QString &name, QString *field)
{
    return TextProperty(
        name, [field] { return *field; }, [field](const QString &v) { *field = v; },
        PropertyKind::Expression);
}

// An empty value still gives its line break, which keeps the elements after it in place.
QString Line(report::RowScope *scope, const QString &expression)
{
    return PresetExpressionText(scope, expression) + LF;
}

// An amount with two decimals, '.' and no separators; empty for what is no number.
QString AmountText(const QVariant &value)
{
    double number = 0;
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        number = value.toDouble();
        break;
    case QMetaType::QString: {
        bool ok = false;
        // Spaces around the number are dropped and the decimal sign is a point: " 12.5 " becomes
        // 12.50, while 12,50 is no number and leaves the amount empty.
        number = value.toString().trimmed().toDouble(&ok);
        if (!ok)
            return {};
        break;
    }
    // A null value, as an empty expression gives, ends here.
    default:
        return {};
    }
    if (!std::isfinite(number))
        return {};
    return QString::number(number, 'f', 2);
}

} // namespace

// With ultimate_ set and no field filled in, the type is empty too, so the party's block is seven
// empty lines. The test looks at the property texts, not at their results. AddressTypeExp goes
// before AddressType but needs a scope to be evaluated.
QString TrptSPPersonInfo::GetAddressType(report::RowScope *scope) const
{
    if (ultimate_ && Name.isEmpty() && AddressLine1.isEmpty() && AddressLine2.isEmpty() &&
        PostalCode.isEmpty() && Town.isEmpty() && Country.isEmpty())
        return {};
    if (scope && !AddressTypeExp.isEmpty())
        return PresetExpressionText(scope, AddressTypeExp);
    return AddressType == TrptSPAddressType::frAddT_S ? QStringLiteral("S") : QStringLiteral("K");
}

QString TrptSPPersonInfo::GetData(report::RowScope *scope) const
{
    QString data = GetAddressType(scope) + LF + Line(scope, Name) + Line(scope, AddressLine1) +
                   Line(scope, AddressLine2);
    // Type K writes no postal code and town but keeps their two lines, so Country is the seventh
    // line with either type.
    if (AddressType == TrptSPAddressType::frAddT_K)
        data += QString(2, LF);
    else
        data += Line(scope, PostalCode) + Line(scope, Town);
    return data + Line(scope, Country);
}

PropertyList TrptSPPersonInfo::Properties()
{
    return {
        EnumProperty(
            QStringLiteral("AddressType"), {QStringLiteral("frAddT_S"), QStringLiteral("frAddT_K")},
            [this] { return static_cast<int>(AddressType); },
            [this](int v) {
                // An index other than 1 falls back to type S.
                AddressType = v == 1 ? TrptSPAddressType::frAddT_K : TrptSPAddressType::frAddT_S;
            }),
        ExpressionProperty(QStringLiteral("AddressTypeExp"), &AddressTypeExp),
        ExpressionProperty(QStringLiteral("Name"), &Name),
        ExpressionProperty(QStringLiteral("AddressLine1"), &AddressLine1),
        ExpressionProperty(QStringLiteral("AddressLine2"), &AddressLine2),
        ExpressionProperty(QStringLiteral("PostalCode"), &PostalCode),
        ExpressionProperty(QStringLiteral("Town"), &Town),
        ExpressionProperty(QStringLiteral("Country"), &Country),
    };
}

QString TrptSwissPaymentPreset::GetData(report::RowScope *scope)
{
    QString payload = QStringLiteral("SPC\n0200\n1\n");
    payload += Line(scope, IBAN);
    payload += Creditor.GetData(scope);
    payload += UltimateCreditor.GetData(scope);
    // Takes the value and not its text, so that AmountText decides the decimals: 1234.5 is written
    // as 1234.50.
    payload += AmountText(PresetExpressionValue(scope, Amount)) + LF + Line(scope, Currency);
    payload += UltimateDebtor.GetData(scope);
    // A given expression replaces the property. Otherwise the enum value indexes the list, which
    // must keep the enum's order: frRT_SCOR is 1 and writes SCOR.
    if (!ReferenceTypExp.isEmpty())
        payload += Line(scope, ReferenceTypExp);
    else
        payload += QStringList{QStringLiteral("QRR"), QStringLiteral("SCOR"),
                               QStringLiteral("NON")}[static_cast<int>(ReferenceTyp)] +
                   LF;
    payload += Line(scope, Reference);
    payload += Line(scope, UnstructuredMessage) + QStringLiteral("EPD\n");
    if (!BillInformation.isEmpty())
        payload += Line(scope, BillInformation);
    // Both parameters are written when either is set: an empty first one keeps its line, so the
    // second stays second. The second ends the payload without a line break.
    if (!SchemeParameterOne.isEmpty() || !SchemeParameterTwo.isEmpty())
        payload += Line(scope, SchemeParameterOne) + PresetExpressionText(scope, SchemeParameterTwo);
    return payload;
}

void TrptSwissPaymentPreset::ApplySettings(report::ReportComponent &component)
{
    TrptBarcode2DView *view = QRBarcodeView(component);
    if (!view)
        return;
    TrptBarcodeQR &qr = QREncoderOf(*view);
    qr.SetErrorLevels(TQRErrorLevels::ecM);
    // The standard declares UTF-8: the payload's bytes are UTF-8 whatever the object's character setting.
    qr.SetEncoding(TQRCodeEncoding::qrUTF8NoBOM);
    // The logo is a square of 7 mm, rounded to whole report units.
    const int side = static_cast<int>(std::lround(report::MmToUnits(7)));
    qr.Logo().SetWidth(side);
    qr.Logo().SetHeight(side);
    QString refused; // never: the cross is a small PNG of ours
    SetLogoPicture(qr.Logo(), report::Picture::Read(SwissCrossLogo(), {}, refused));
    view->NotifyChanged();
}

void TrptSwissPaymentPreset::SaveComponentState(report::ReportComponent &component)
{
    TrptBarcode2DView *view = QRBarcodeView(component);
    if (!view)
        return;
    const TrptBarcodeQR &qr = QREncoderOf(*view);
    FSaveErrorLevels = static_cast<int>(qr.ErrorLevels());
    FSaveEncoding = static_cast<int>(qr.Encoding());
    FSaveGraphic = qr.Logo().Logo();
}

void TrptSwissPaymentPreset::RestoreComponentState(report::ReportComponent &component)
{
    TrptBarcode2DView *view = QRBarcodeView(component);
    if (!view)
        return;
    TrptBarcodeQR &qr = QREncoderOf(*view);
    qr.SetErrorLevels(static_cast<TQRErrorLevels>(FSaveErrorLevels));
    qr.SetEncoding(static_cast<TQRCodeEncoding>(FSaveEncoding));
    // Hands the saved logo back and leaves null in the field, so a second restore needs a new save
    // before it.
    qr.Logo().SetLogo(std::exchange(FSaveGraphic, nullptr));
    view->NotifyChanged();
}

PropertyList TrptSwissPaymentPreset::Properties()
{
    // The handler keeps the address of a member of this preset, so the preset must outlive the
    // list.
    const auto person = [](const QString &name, TrptSPPersonInfo *info) {
        return GroupProperty(name, [info] { return info->Properties(); });
    };
    return {
        GroupProperty(QStringLiteral("CreditorInformation"),
                      [this] { return PropertyList{ExpressionProperty(QStringLiteral("IBAN"), &IBAN)}; }),
        person(QStringLiteral("Creditor"), &Creditor),
        person(QStringLiteral("UltimateCreditor"), &UltimateCreditor),
        GroupProperty(QStringLiteral("PaymentAmountInfo"),
                      [this] {
                          return PropertyList{ExpressionProperty(QStringLiteral("Amount"), &Amount),
                                              ExpressionProperty(QStringLiteral("Currency"), &Currency)};
                      }),
        person(QStringLiteral("UltimateDebtor"), &UltimateDebtor),
        GroupProperty(
            QStringLiteral("PaymentReference"),
            [this] {
                return PropertyList{
                    EnumProperty(
                        QStringLiteral("ReferenceTyp"),
                        {QStringLiteral("frRT_QRR"), QStringLiteral("frRT_SCOR"), QStringLiteral("frRT_NON")},
                        [this] { return static_cast<int>(ReferenceTyp); },
                        [this](int v) {
                            // Clamped before the cast, so a stored 7 becomes frRT_NON and the list
                            // index in GetData stays in range.
                            ReferenceTyp = static_cast<TrptSPReferenceType>(std::clamp(v, 0, 2));
                        }),
                    ExpressionProperty(QStringLiteral("ReferenceTypExp"), &ReferenceTypExp),
                    ExpressionProperty(QStringLiteral("Reference"), &Reference)};
            }),
        GroupProperty(QStringLiteral("AdditionalInformation"),
                      [this] {
                          return PropertyList{
                              ExpressionProperty(QStringLiteral("UnstructuredMessage"), &UnstructuredMessage),
                              ExpressionProperty(QStringLiteral("BillInformation"), &BillInformation)};
                      }),
        GroupProperty(QStringLiteral("AlternativeSchemes"),
                      [this] {
                          return PropertyList{
                              ExpressionProperty(QStringLiteral("SchemeParameterOne"), &SchemeParameterOne),
                              ExpressionProperty(QStringLiteral("SchemeParameterTwo"), &SchemeParameterTwo)};
                      }),
    };
}

// Draws a white cross on a black square with a white border and returns it as PNG bytes. With side
// 166 and border 12 the square is 142 wide. The arms are centred on 83: the horizontal one runs
// from 36 to 130 and leaves 36 on the right, the vertical one from 37 to 129 and leaves 37 below.
QByteArray SwissCrossLogo()
{
    constexpr int side = 166, border = 12, centre = side / 2;
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The block ends the painter before the image is converted and saved.
        QPainter painter(&image);
        painter.fillRect(border, border, side - 2 * border, side - 2 * border, Qt::black);
        painter.fillRect(centre - 47, centre - 14, 94, 28, Qt::white); // horizontal arm
        painter.fillRect(centre - 15, centre - 46, 30, 92, Qt::white); // vertical arm
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // One bit a pixel is enough for a picture in pure black and white.
    image.convertToFormat(QImage::Format_Mono).save(&buffer, "PNG");
    return png;
}

} // namespace barcode
