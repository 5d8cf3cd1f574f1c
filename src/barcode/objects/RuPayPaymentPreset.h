#pragma once

#include "barcode/objects/ObjectDataPreset.h"

#include <QChar>

#include <vector>

// The Russian payment data preset (GOST R 56042-2014): a header and named requisites separated by one
// character, each value from a report expression or the property text itself. Attached to a QR barcode it
// sets error level M, shows the graphic marker and hides the human-readable text. Mandatory requisites
// are not checked.
namespace barcode
{

enum class TrptRuPayEncoding { ec_WIN1251, ec_UTF8, ec_KOI8_R };
enum class TrptFieldTypesQR { fdExpression, fdStatic };

class TrptRuPayData;

// One object of requisites: its own settings copied from TrptRuPayData, its named texts in payload order.
class TrptCustomPresetAttr
{
  public:
    struct Requisite {
        const char *name;
        int maxLength; // 0: no limit
        QString value;
    };

    TrptCustomPresetAttr(std::initializer_list<std::pair<const char *, int>> requisites);

    TrptRuPayEncoding GetEncoding() const { return FEncoding; }
    QChar GetSeparator() const { return FSeparator; }
    TrptFieldTypesQR GetFieldTypes() const { return FFieldTypes; }
    void SetSettings(TrptRuPayEncoding encoding, QChar separator, TrptFieldTypesQR fieldTypes);

    const QString &Value(const char *name) const;
    // With fdStatic a text longer than the requisite allows is refused and the old value stays.
    void SetValue(const char *name, const QString &value);
    // Every non-empty requisite: marker, name, "=", marker, value, separator.
    QString GetData(report::RowScope *scope) const;
    QString RequisiteData(report::RowScope *scope, const char *name) const;
    report::PropertyList Properties();

  private:
    QString RequisiteData(report::RowScope *scope, const Requisite &requisite) const;

    QChar FSeparator = u'|';
    TrptRuPayEncoding FEncoding = TrptRuPayEncoding::ec_WIN1251;
    TrptFieldTypesQR FFieldTypes = TrptFieldTypesQR::fdExpression;
    std::vector<Requisite> requisites_;
};

class TrptRuPayPayee : public TrptCustomPresetAttr
{
  public:
    TrptRuPayPayee();
};
class TrptRuPayPayeeAdditionalInfo : public TrptCustomPresetAttr
{
  public:
    TrptRuPayPayeeAdditionalInfo();
};
class TrptRuPayDepartmentalInfo : public TrptCustomPresetAttr
{
  public:
    TrptRuPayDepartmentalInfo();
};
class TrptRuPayOtherAdditionalBankingDetails : public TrptCustomPresetAttr
{
  public:
    TrptRuPayOtherAdditionalBankingDetails();
};
// Sum, Purpose and PayerINN; the payload writes PayerINN after the payee's additional information.
class TrptRuPayAdditionalBankingDetails : public TrptCustomPresetAttr
{
  public:
    TrptRuPayAdditionalBankingDetails();
    TrptRuPayPayeeAdditionalInfo PayeeAdditionalInfo;
    TrptRuPayDepartmentalInfo DepartmentalInfo;
};

class TrptRuPayData
{
  public:
    TrptRuPayData();

    QString IdFormat() const { return FIdFormat; }
    void SetIdFormat(const QString &value); // at most 2 characters with fdStatic
    QString Version() const { return FVersion; }
    void SetVersion(const QString &value); // at most 4 characters with fdStatic
    TrptRuPayEncoding Encoding() const { return FEncoding; }
    void SetEncoding(TrptRuPayEncoding value);
    QChar Separator() const { return FSeparator; }
    void SetSeparator(QChar value);
    TrptFieldTypesQR FieldTypes() const { return FFieldTypes; }
    void SetFieldTypes(TrptFieldTypesQR value);

    TrptRuPayPayee Payee; // RequiredBankingDetails
    TrptRuPayAdditionalBankingDetails AdditionalBankingDetails;
    TrptRuPayOtherAdditionalBankingDetails OtherAdditionalBankingDetails;

    QString GetData(report::RowScope *scope) const;
    report::PropertyList Properties();

  private:
    void CopySettings();

    QString FIdFormat = QStringLiteral("ST");
    QString FVersion = QStringLiteral("0001");
    TrptRuPayEncoding FEncoding = TrptRuPayEncoding::ec_WIN1251;
    QChar FSeparator = u'|';
    TrptFieldTypesQR FFieldTypes = TrptFieldTypesQR::fdExpression;
};

class TrptRuPayPaymentPreset : public TrptCustomObjectPreset
{
  public:
    static inline const QString kClassName = QStringLiteral("TrptRuPayPaymentPreset");

    QString ClassName() const override { return kClassName; }
    QString GetData(report::RowScope *scope) override { return RuPayData.GetData(scope); }
    void ApplySettings(report::ReportComponent &component) override;
    void SaveComponentState(report::ReportComponent &component) override;
    void RestoreComponentState(report::ReportComponent &component) override;
    report::PropertyList Properties() override;

    TrptRuPayData RuPayData;

  private:
    int FSaveErrorLevels = 0;
    bool FSaveMarker = false;
    bool FSaveShowText = true;
    int FSaveCodePage = 0;
    report::ReportComponent *FOwner = nullptr; // the object the settings are applied to

    // Sets the QR object's code page to the one the header's encoding digit names.
    void ApplyCodePage();
};

} // namespace barcode
