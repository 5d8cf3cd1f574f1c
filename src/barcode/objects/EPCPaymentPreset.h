#pragma once

#include "barcode/objects/ObjectDataPreset.h"

#include <QColor>

// The EPC QR data preset (EPC069-12, SEPA credit transfer): service tag, version, character set,
// identification, BIC, name, IBAN, amount, purpose, remittance and information, one a line, checked
// against the guideline's mandatory fields and lengths. Attached to a QR barcode it sets error level M,
// UTF-8 and hides the text; it may draw a rounded frame with a hint around the symbol.
namespace barcode
{

class TrptBarcode2DView;

enum class TrptEPCVersion { V1, V2 };
enum class TrptEPCTypeRemittance { iref, itext };
enum class TrptEPCHintType { htEPCNone, htEPCLeft, htEPCRight, htEPCTop, htEPCBottom };

class TrptEPCPaymentPreset;

class TrptEPCDrawOptions
{
  public:
    explicit TrptEPCDrawOptions(TrptEPCPaymentPreset &owner) : FOwner(owner) {}

    bool FrameVisible() const { return FFrameVisible; }
    void SetFrameVisible(bool value);
    int FrameWidth() const { return FFrameWidth; }
    void SetFrameWidth(int value); // at least 1
    TrptEPCHintType HintType() const { return FHintType; }
    void SetHintType(TrptEPCHintType value);
    QColor FrameColor = Qt::black; // invalid: none
    QColor FillColor = Qt::white;  // invalid: none
    QString Hint;
    QString HintExpression;
    int FontSize = 8; // points, Arial

    // The room the frame and the hint take on every side of the symbol, in report pixels.
    int CalcQuietZone() const;
    void Draw(QPainter &painter, double scaleX, double scaleY, const QRect &area) const;
    report::PropertyList Properties();

  private:
    TrptEPCPaymentPreset &FOwner;
    bool FFrameVisible = false;
    int FFrameWidth = 1;
    TrptEPCHintType FHintType = TrptEPCHintType::htEPCNone;
};

class TrptEPCPaymentPreset : public TrptCustomObjectPreset
{
  public:
    static inline const QString kClassName = QStringLiteral("TrptEPCPaymentPreset");

    QString ClassName() const override { return kClassName; }
    // Throws PresetError with the guideline's message when a value is wrong.
    QString GetData(report::RowScope *scope) override;
    void ApplySettings(report::ReportComponent &component) override;
    void SaveComponentState(report::ReportComponent &component) override;
    void RestoreComponentState(report::ReportComponent &component) override;
    void BeginDraw(QPainter &painter, double scaleX, double scaleY, const QRect &area) override;
    report::PropertyList Properties() override;
    // Applies the settings again to the object the preset was applied to.
    void UpdateSettings();

    TrptEPCVersion Version = TrptEPCVersion::V1;
    QString BIC, Name, IBAN;
    QString Amount = QStringLiteral("0.01"); // Money; the currency is always EUR
    QString Purpose;
    TrptEPCTypeRemittance TypeRemittance = TrptEPCTypeRemittance::itext; // Remittance
    QString RemittanceValue;
    QString Information;
    TrptEPCDrawOptions DrawOptions{*this};

  private:
    int FSaveErrorLevels = 0;
    int FSaveQuietZone = 0;
    int FSaveEncoding = 0;
    bool FSaveShowText = true;
    TrptBarcode2DView *FOwner = nullptr;
};

} // namespace barcode
