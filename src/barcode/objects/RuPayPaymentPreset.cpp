/*
 * Builds the payment text of a QR barcode from groups of named requisites and sets the barcode
 * object up for it. TrptRuPayData owns the encoding, separator and field type and copies them into
 * its groups on a change, so that a group can write its requisites alone. GetData writes the
 * header and then the requisites in a fixed order. The preset saves the object's settings, applies
 * its own and puts the saved ones back. It remembers the object in between, because a later change
 * of the Encoding property must also change the QR code page.
 */
#include "barcode/objects/RuPayPaymentPreset.h"

#include "barcode/QRSymbol.h"
#include "barcode/objects/Barcode2DView.h"
#include "barcode/objects/PresetCommon.h"

namespace barcode
{

using report::EnumProperty;
using report::GroupProperty;
using report::Property;
using report::PropertyKind;
using report::PropertyList;
using report::TextProperty;

namespace
{

// The ECI marker before a requisite's name and value. KOI8-R has no ECI number: its requisites go
// without a marker, in the QR object's code page, which the preset sets to KOI8-R.
QString Marker(TrptRuPayEncoding encoding)
{
    switch (encoding) {
    case TrptRuPayEncoding::ec_WIN1251:
        return QStringLiteral("&ECI22;");
    case TrptRuPayEncoding::ec_UTF8:
        return QStringLiteral("&ECI26;");
    case TrptRuPayEncoding::ec_KOI8_R:
        break;
    }
    return {};
}

// The code page the header's encoding digit names: every byte of the symbol is in it.
int CodePageOf(TrptRuPayEncoding encoding)
{
    switch (encoding) {
    case TrptRuPayEncoding::ec_WIN1251:
        return 1251;
    case TrptRuPayEncoding::ec_UTF8:
        return 65001;
    case TrptRuPayEncoding::ec_KOI8_R:
        break;
    }
    return 20866;
}

// In the order of TrptRuPayEncoding, because the property's index is cast to the enum and back.
const QStringList &EncodingNames()
{
    static const QStringList names{QStringLiteral("ec_WIN1251"), QStringLiteral("ec_UTF8"),
                                   QStringLiteral("ec_KOI8_R")};
    return names;
}

// In the order of TrptFieldTypesQR, whose numeric value is the property's index.
const QStringList &FieldTypeNames()
{
    static const QStringList names{QStringLiteral("fdExpression"), QStringLiteral("fdStatic")};
    return names;
}

} // namespace

// The order of the list becomes the order in GetData and Properties. Names are kept as pointers
// and must outlive the object; the groups below pass string literals.
TrptCustomPresetAttr::TrptCustomPresetAttr(std::initializer_list<std::pair<const char *, int>> requisites)
{
    for (const auto &[name, maxLength] : requisites)
        requisites_.push_back(Requisite{name, maxLength, {}});
}

void TrptCustomPresetAttr::SetSettings(TrptRuPayEncoding encoding, QChar separator,
                                       TrptFieldTypesQR fieldTypes)
{
    FEncoding = encoding;
    FSeparator = separator;
    FFieldTypes = fieldTypes;
}

// Returns a reference, so an unknown name gets a static empty text and not a temporary.
const QString &TrptCustomPresetAttr::Value(const char *name) const
{
    static const QString none;
    for (const Requisite &requisite : requisites_)
        if (qstrcmp(requisite.name, name) == 0)
            return requisite.value;
    return none;
}

void TrptCustomPresetAttr::SetValue(const char *name, const QString &value)
{
    for (Requisite &requisite : requisites_)
        if (qstrcmp(requisite.name, name) == 0) {
            // The limit is meant for the final text, so it is checked for static values only: the
            // length of an expression says nothing about its result. With fdStatic a KPP of 10
            // characters (limit 9) is refused, with fdExpression it is stored. Values already
            // stored are not checked again when the field type changes.
            if (FFieldTypes == TrptFieldTypesQR::fdStatic && requisite.maxLength > 0 &&
                value.size() > requisite.maxLength)
                return;
            requisite.value = value;
        }
}

// Gives nothing without a scope, for an empty text or for an expression with an empty result, so
// no name without a value gets into the payload. With ec_WIN1251 and the separator '|',
// PersonalAcc holding 407 becomes &ECI22;PersonalAcc=&ECI22;407| and with ec_KOI8_R it becomes
// PersonalAcc=407|.
QString TrptCustomPresetAttr::RequisiteData(report::RowScope *scope, const Requisite &requisite) const
{
    if (!scope || requisite.value.isEmpty())
        return {};
    const QString value = FFieldTypes == TrptFieldTypesQR::fdExpression
                              ? PresetExpressionText(scope, requisite.value)
                              : requisite.value;
    if (value.isEmpty())
        return {};
    const QString marker = Marker(FEncoding);
    return marker + QLatin1String(requisite.name) + QLatin1Char('=') + marker + value + FSeparator;
}

// Lets TrptRuPayData place a single requisite between other groups; an unknown name adds nothing.
QString TrptCustomPresetAttr::RequisiteData(report::RowScope *scope, const char *name) const
{
    for (const Requisite &requisite : requisites_)
        if (qstrcmp(requisite.name, name) == 0)
            return RequisiteData(scope, requisite);
    return {};
}

QString TrptCustomPresetAttr::GetData(report::RowScope *scope) const
{
    QString data;
    for (const Requisite &requisite : requisites_)
        data += RequisiteData(scope, requisite);
    return data;
}

PropertyList TrptCustomPresetAttr::Properties()
{
    PropertyList list;
    for (const Requisite &requisite : requisites_) {
        // The handlers keep the name and look the requisite up on each call. They also keep this,
        // so the group must outlive the list.
        const char *name = requisite.name;
        list.push_back(TextProperty(
            QLatin1String(name), [this, name] { return Value(name); },
            [this, name](const QString &v) { SetValue(name, v); }, PropertyKind::Expression));
    }
    return list;
}

// Each number is the longest static text that SetValue accepts for the requisite.
TrptRuPayPayee::TrptRuPayPayee()
    : TrptCustomPresetAttr(
          {{"Name", 160}, {"PersonalAcc", 20}, {"BankName", 45}, {"BIC", 9}, {"CorrespAcc", 20}})
{
}

TrptRuPayPayeeAdditionalInfo::TrptRuPayPayeeAdditionalInfo()
    : TrptCustomPresetAttr({{"PayeeINN", 12}, {"KPP", 9}})
{
}

TrptRuPayDepartmentalInfo::TrptRuPayDepartmentalInfo()
    : TrptCustomPresetAttr({{"DrawerStatus", 2},
                            {"CBC", 20},
                            {"OKTMO", 11},
                            {"PaytReason", 2},
                            {"TaxPeriod", 10},
                            {"DocNo", 15},
                            {"DocDate", 10},
                            {"TaxPaytKind", 2}})
{
}

// The limit of 0 makes SetValue accept a static text of any length for these requisites.
TrptRuPayOtherAdditionalBankingDetails::TrptRuPayOtherAdditionalBankingDetails()
    : TrptCustomPresetAttr({{"LastName", 0},        {"FirstName", 0}, {"MiddleName", 0},  {"PayerAddress", 0},
                            {"PersonalAccount", 0}, {"DocIdx", 0},    {"PensAcc", 0},     {"Contract", 0},
                            {"PersAcc", 0},         {"Flat", 0},      {"Phone", 0},       {"PayerIdType", 0},
                            {"PayerIdNum", 0},      {"ChildFio", 0},  {"BirthDate", 0},   {"PaymTerm", 0},
                            {"PaymPeriod", 0},      {"Category", 0},  {"ServiceName", 0}, {"CounterId", 0},
                            {"CounterVal", 0},      {"QuittId", 0},   {"InstNum", 0},     {"ClassNum", 0},
                            {"SpecFio", 0},         {"AddAmount", 0}, {"RuleId", 0},      {"ExecId", 0},
                            {"RegType", 0},         {"UIN", 0},       {"TechCode", 0}})
{
}

// TrptRuPayData::Properties picks these three by position and its GetData picks them by name, so a
// change of order or name must be followed there.
TrptRuPayAdditionalBankingDetails::TrptRuPayAdditionalBankingDetails()
    : TrptCustomPresetAttr({{"Sum", 18}, {"Purpose", 210}, {"PayerINN", 12}})
{
}

TrptRuPayData::TrptRuPayData()
{
    // The groups start with defaults of their own; the copy puts the owner's settings in force
    // from the start.
    CopySettings();
}

// The two groups nested in AdditionalBankingDetails are listed by themselves, since SetSettings on
// the outer one does not reach them. A new group must be added here, or it would go on writing
// with its default encoding, separator and field type.
void TrptRuPayData::CopySettings()
{
    for (TrptCustomPresetAttr *attr : std::initializer_list<TrptCustomPresetAttr *>{
             &Payee, &AdditionalBankingDetails, &AdditionalBankingDetails.PayeeAdditionalInfo,
             &AdditionalBankingDetails.DepartmentalInfo, &OtherAdditionalBankingDetails})
        attr->SetSettings(FEncoding, FSeparator, FFieldTypes);
}

// The header takes this text as it stands, even with fdExpression, where no length limit applies.
void TrptRuPayData::SetIdFormat(const QString &value)
{
    if (FFieldTypes == TrptFieldTypesQR::fdStatic && value.size() > 2)
        return;
    FIdFormat = value;
}

void TrptRuPayData::SetVersion(const QString &value)
{
    if (FFieldTypes == TrptFieldTypesQR::fdStatic && value.size() > 4)
        return;
    FVersion = value;
}

// Changes the payload only. The QR object's code page follows through the handler that the
// preset's Properties wraps around this setter.
void TrptRuPayData::SetEncoding(TrptRuPayEncoding value)
{
    FEncoding = value;
    CopySettings();
}

void TrptRuPayData::SetSeparator(QChar value)
{
    FSeparator = value;
    CopySettings();
}

void TrptRuPayData::SetFieldTypes(TrptFieldTypesQR value)
{
    FFieldTypes = value;
    CopySettings();
}

// The requisites of AdditionalBankingDetails are written one by one, because its own GetData would
// put the three together and leave no place for the payee's information before PayerINN. Without a
// scope only the header remains.
QString TrptRuPayData::GetData(report::RowScope *scope) const
{
    const TrptRuPayAdditionalBankingDetails &details = AdditionalBankingDetails;
    // The digit is the enum value plus one. With the defaults ec_WIN1251 is 0 and the header is
    // ST00011|, while ec_UTF8 gives ST00012|.
    const QString header =
        FIdFormat + FVersion + QString::number(static_cast<int>(FEncoding) + 1) + FSeparator;
    return header + Payee.GetData(scope) + details.RequisiteData(scope, "Sum") +
           details.RequisiteData(scope, "Purpose") + details.PayeeAdditionalInfo.GetData(scope) +
           details.RequisiteData(scope, "PayerINN") + details.DepartmentalInfo.GetData(scope) +
           OtherAdditionalBankingDetails.GetData(scope);
}

PropertyList TrptRuPayData::Properties()
{
    TrptRuPayAdditionalBankingDetails *details = &AdditionalBankingDetails;
    return {
        TextProperty(
            QStringLiteral("IdFormat"), [this] { return FIdFormat; },
            [this](const QString &v) { SetIdFormat(v); }),
        TextProperty(
            QStringLiteral("Version"), [this] { return FVersion; },
            [this](const QString &v) { SetVersion(v); }),
        EnumProperty(
            QStringLiteral("Encoding"), EncodingNames(), [this] { return static_cast<int>(FEncoding); },
            [this](int v) { SetEncoding(static_cast<TrptRuPayEncoding>(std::clamp(v, 0, 2))); }),
        TextProperty(
            QStringLiteral("Separator"), [this] { return QString(FSeparator); },
            [this](const QString &v) {
                // Anything but exactly one character is ignored and the old separator stays.
                if (v.size() == 1)
                    SetSeparator(v[0]);
            }),
        EnumProperty(
            QStringLiteral("FieldTypes"), FieldTypeNames(), [this] { return static_cast<int>(FFieldTypes); },
            [this](int v) {
                // An index other than 1 falls back to expressions.
                SetFieldTypes(v == 1 ? TrptFieldTypesQR::fdStatic : TrptFieldTypesQR::fdExpression);
            }),
        GroupProperty(QStringLiteral("RequiredBankingDetails"),
                      [this] {
                          return PropertyList{
                              GroupProperty(QStringLiteral("Payee"), [this] { return Payee.Properties(); })};
                      }),
        GroupProperty(QStringLiteral("AdditionalBankingDetails"),
                      [details] {
                          // Split by index so that the nested groups can go between them, which
                          // lists the properties in payload order.
                          PropertyList own = details->Properties(); // Sum, Purpose, PayerINN
                          return PropertyList{
                              own[0],
                              own[1],
                              GroupProperty(QStringLiteral("PayeeAdditionalInfo"),
                                            [details] { return details->PayeeAdditionalInfo.Properties(); }),
                              own[2],
                              GroupProperty(QStringLiteral("DepartmentalInfo"),
                                            [details] { return details->DepartmentalInfo.Properties(); }),
                          };
                      }),
        GroupProperty(QStringLiteral("OtherAdditionalBankingDetails"),
                      [this] { return OtherAdditionalBankingDetails.Properties(); }),
    };
}

// Overwrites the four settings that SaveComponentState keeps, so a save has to come first. An
// object that is no QR barcode is neither changed nor remembered.
void TrptRuPayPaymentPreset::ApplySettings(report::ReportComponent &component)
{
    TrptBarcode2DView *view = QRBarcodeView(component);
    if (!view)
        return;
    FOwner = &component;
    TrptBarcodeQR &qr = QREncoderOf(*view);
    qr.SetErrorLevels(TQRErrorLevels::ecM);
    qr.GraphicMarker().SetShowGraphicMarker(true);
    view->SetShowText(false);
    // Comes after FOwner is set, since the object is reached through it.
    ApplyCodePage();
}

// The bar type is checked again on each call, as it may differ from the one at the time the
// settings were applied. Without a remembered object nothing happens.
void TrptRuPayPaymentPreset::ApplyCodePage()
{
    if (TrptBarcode2DView *view = FOwner ? QRBarcodeView(*FOwner) : nullptr)
        QREncoderOf(*view).SetCodepage(CodePageOf(RuPayData.Encoding()));
}
void TrptRuPayPaymentPreset::SaveComponentState(report::ReportComponent &component)
{
    TrptBarcode2DView *view = QRBarcodeView(component);
    if (!view)
        return;
    const TrptBarcodeQR &qr = QREncoderOf(*view);
    FSaveErrorLevels = static_cast<int>(qr.ErrorLevels());
    FSaveMarker = qr.GraphicMarker().ShowGraphicMarker();
    FSaveShowText = view->ShowText();
    FSaveCodePage = qr.Codepage();
}

void TrptRuPayPaymentPreset::RestoreComponentState(report::ReportComponent &component)
{
    // Forgotten before the check of the bar type, so that a later change of Encoding does not
    // touch the object even when there is nothing to restore.
    FOwner = nullptr;
    TrptBarcode2DView *view = QRBarcodeView(component);
    if (!view)
        return;
    TrptBarcodeQR &qr = QREncoderOf(*view);
    qr.SetErrorLevels(static_cast<TQRErrorLevels>(FSaveErrorLevels));
    qr.GraphicMarker().SetShowGraphicMarker(FSaveMarker);
    view->SetShowText(FSaveShowText);
    qr.SetCodepage(FSaveCodePage);
}

// Wraps the setter of Encoding so that a change through the property also reaches the QR object.
// The new handler captures a copy of the old one before it replaces it, and so does not call
// itself.
PropertyList TrptRuPayPaymentPreset::Properties()
{
    return {GroupProperty(QStringLiteral("RuPayData"), [this] {
        PropertyList list = RuPayData.Properties();
        for (Property &property : list)
            if (property.name == QLatin1String("Encoding"))
                property.set = [this, set = property.set](const QVariant &value) {
                    set(value);
                    // Must follow the call of set, because ApplyCodePage reads the new encoding
                    // from RuPayData.
                    ApplyCodePage();
                };
        return list;
    })};
}

} // namespace barcode
