#pragma once

#include "barcode/Barcode2DCanvas.h"
#include "barcode/objects/ObjectDataPreset.h"

#include <QByteArray>

#include <memory>

// The Swiss QR-bill data preset: the barcode's text is the payment payload of the Swiss QR-bill (data
// structure version 0200), built from report expressions. Attached to a QR barcode it sets error level M,
// UTF-8 and the Swiss cross in the middle of the symbol. The values are not validated.
namespace barcode
{

enum class TrptSPAddressType { frAddT_S, frAddT_K };
enum class TrptSPReferenceType { frRT_QRR, frRT_SCOR, frRT_NON };

// One address block (creditor, ultimate creditor or ultimate debtor): seven lines.
class TrptSPPersonInfo
{
  public:
    explicit TrptSPPersonInfo(bool ultimate) : ultimate_(ultimate) {}
    TrptSPAddressType AddressType = TrptSPAddressType::frAddT_S;
    QString AddressTypeExp, Name, AddressLine1, AddressLine2, PostalCode, Town, Country;

    QString GetAddressType(report::RowScope *scope) const;
    QString GetData(report::RowScope *scope) const;
    report::PropertyList Properties();

  private:
    bool ultimate_; // an ultimate party with no address at all is seven empty lines
};

class TrptSwissPaymentPreset : public TrptCustomObjectPreset
{
  public:
    static inline const QString kClassName = QStringLiteral("TrptSwissPaymentPreset");

    QString ClassName() const override { return kClassName; }
    QString GetData(report::RowScope *scope) override;
    void ApplySettings(report::ReportComponent &component) override;
    void SaveComponentState(report::ReportComponent &component) override;
    void RestoreComponentState(report::ReportComponent &component) override;
    report::PropertyList Properties() override;

    QString IBAN; // CreditorInformation
    TrptSPPersonInfo Creditor{false};
    TrptSPPersonInfo UltimateCreditor{true};
    QString Amount, Currency; // PaymentAmountInfo
    TrptSPPersonInfo UltimateDebtor{true};
    TrptSPReferenceType ReferenceTyp = TrptSPReferenceType::frRT_QRR; // PaymentReference
    QString ReferenceTypExp, Reference;
    QString UnstructuredMessage, BillInformation;   // AdditionalInformation
    QString SchemeParameterOne, SchemeParameterTwo; // AlternativeSchemes

  private:
    int FSaveErrorLevels = 0;
    int FSaveEncoding = 0;
    std::shared_ptr<const TrptPicture> FSaveGraphic; // the logo's picture, shared; null for none
};

// The Swiss cross put over the symbol: a PNG, 166 pixels square.
QByteArray SwissCrossLogo();

} // namespace barcode
