/*
 * Checks the Swiss, RuPay and EPC payment presets, which turn expressions or static values into
 * the text of a QR symbol. Some tests ask a free-standing preset for its payload through GetData.
 * Others attach the preset to a QR object on a one-label report, print the label, render it and
 * decode the image, so the payload is compared as a reader sees it. The fixture supplies the
 * report, its single data row and the scope through which expressions read that row. Attaching a
 * preset also changes the symbol's settings, and several tests check that removing it restores
 * them.
 */
#include "BarcodeDecoder.h"
#include "GuiApplication.h"
#include "LabelReports.h"

#include "barcode/QRSymbol.h"
#include "barcode/TextCodec.h"
#include "barcode/draw/LogoPicture.h"
#include "barcode/objects/Barcode2DView.h"
#include "barcode/objects/BarcodeObjects.h"
#include "barcode/objects/EPCPaymentPreset.h"
#include "barcode/objects/PresetCommon.h"
#include "barcode/objects/RuPayPaymentPreset.h"
#include "barcode/objects/SwissPaymentPreset.h"
#include "platform/report/Band.h"
#include "platform/report/Picture.h"
#include "platform/report/ReportPainter.h"
#include "platform/report/RowScope.h"

#include <gtest/gtest.h>

namespace
{

using namespace barcode;

// A report whose one row holds a few fields the presets' expressions may read.
class PaymentPresetTest : public ::testing::Test
{
  protected:
    // Runs once, before the first test of the suite, because the application and the registered
    // object kinds are shared by the whole program.
    static void SetUpTestSuite()
    {
        testsupport::EnsureGuiApplication();
        RegisterBarcodeObjects();
    }

    // Runs before each test on a new fixture object, so presets and symbol settings changed by one
    // test do not reach the next.
    void SetUp() override
    {
        // The two column names double as expressions: a preset property holding the bare name
        // reads the number 1949.75 or the customer's name from this row.
        band = testsupport::MakeSingleLabelReport(
            report, 100, 100, {QStringLiteral("金额"), QStringLiteral("客户")},
            {{1949.75, QStringLiteral("Pia-Maria Rutschmann-Schnyder")}});
        // Direct GetData calls happen outside a print run, so the scope has to be put on the row
        // by hand before a field name can be evaluated.
        scope.SetRow(report.FindDataset(QStringLiteral("rptDBDataset1")), 0, 1);
    }

    // A QR object on the label with the preset attached; returns the preset.
    template <typename Preset> Preset *AttachToQR()
    {
        // The band takes ownership through the unique_ptr; qr is a plain pointer into the report.
        // The cast is sound because the child just handed over is of exactly this type.
        qr = static_cast<TrptBarcode2DView *>(band->AddChild(std::make_unique<TrptBarcode2DView>()));
        // The bar type goes first: a preset adjusts the symbol of a QR object, and one attached to
        // another bar type leaves that object alone.
        qr->SetBarType(TrptBarcode2DType::bcCodeQR);
        qr->left = qr->top = 10;
        // The preset is created from its class name, which is why the data object fetched next can
        // be cast to Preset.
        qr->ExpressionPreset().SetPresetClass(Preset::kClassName);
        return static_cast<Preset *>(qr->ExpressionPreset().DataObject());
    }

    // What a reader gets from the printed label.
    std::string PrintedText()
    {
        // Preparing again on each call lets a test change the preset after one print and see the
        // change in the next. EXPECT is used since a failing ASSERT needs a function returning
        // void.
        EXPECT_TRUE(report.PrepareReport());
        return testsupport::DecodeOne(report::RenderPageImage(report, 0, 300)).text;
    }

    // Makes a text literal of the expression language. Without the quotes the text would be
    // evaluated, as the bare field names and numbers in these tests are. Quotes inside the text
    // are not escaped, so callers pass text without apostrophes.
    static QString Quoted(const QString &text) { return QLatin1Char('\'') + text + QLatin1Char('\''); }

    // The scope is built from the report, so the report must be declared before it; it is then
    // also destroyed after it.
    report::Report report;
    report::Band *band = nullptr;
    report::RowScope scope{report};
    TrptBarcode2DView *qr = nullptr;
};

// Empty fields keep their lines, so each later field stays at a fixed position. The creditor block
// still carries its address type S, while the two optional parties are seven empty lines each,
// without a type.
TEST_F(PaymentPresetTest, SwissEmptyPresetGivesTheBareStructure)
{
    TrptSwissPaymentPreset preset;
    const QString expected = QStringLiteral("SPC\n0200\n1\n") + QStringLiteral("\n") + // IBAN
                             QStringLiteral("S\n") + QString(6, u'\n') +               // creditor
                             QString(7, u'\n') +                                       // ultimate creditor
                             QString(2, u'\n') +                                       // amount, currency
                             QString(7, u'\n') +                                       // ultimate debtor
                             QStringLiteral("QRR\n\n") + QStringLiteral("\nEPD\n");
    EXPECT_EQ(preset.GetData(&scope), expected);
    // With no expressions to evaluate, no row is needed and a null scope gives the same text.
    EXPECT_EQ(preset.GetData(nullptr), expected);
}

// The example of the Swiss Implementation Guidelines (QR-bill with QR reference), amount and debtor from
// the row; sent as UTF-8.
TEST_F(PaymentPresetTest, SwissStandardExampleIsPrintedAsItsPayload)
{
    auto *preset = AttachToQR<TrptSwissPaymentPreset>();
    preset->IBAN = Quoted(QStringLiteral("CH4431999123000889012"));
    preset->Creditor.Name = Quoted(QStringLiteral("Robert Schneider AG"));
    preset->Creditor.AddressLine1 = Quoted(QStringLiteral("Rue du Lac"));
    preset->Creditor.AddressLine2 = Quoted(QStringLiteral("1268"));
    preset->Creditor.PostalCode = Quoted(QStringLiteral("2501"));
    preset->Creditor.Town = Quoted(QStringLiteral("Biel"));
    preset->Creditor.Country = Quoted(QStringLiteral("CH"));
    // Unquoted, so the number comes from the row and is printed as 1949.75; the debtor's name
    // below is read the same way.
    preset->Amount = QStringLiteral("金额");
    preset->Currency = Quoted(QStringLiteral("CHF"));
    preset->UltimateDebtor.Name = QStringLiteral("客户");
    preset->UltimateDebtor.AddressLine1 = Quoted(QStringLiteral("Grosse Marktgasse"));
    preset->UltimateDebtor.AddressLine2 = Quoted(QStringLiteral("28"));
    preset->UltimateDebtor.PostalCode = Quoted(QStringLiteral("9400"));
    preset->UltimateDebtor.Town = Quoted(QStringLiteral("Rorschach"));
    preset->UltimateDebtor.Country = Quoted(QStringLiteral("CH"));
    preset->Reference = Quoted(QStringLiteral("210000000003139471430009017"));
    preset->UnstructuredMessage = Quoted(QStringLiteral("Order of 15 June 2020"));
    preset->BillInformation = Quoted(QStringLiteral(
        "//S1/10/10201409/11/200701/20/140.000-53/30/102673831/31/200615/32/7.7/33/7.7:139.40/40/0:30"));
    // The two scheme parameters follow the bill information, and the payload then ends without a
    // line break.
    preset->SchemeParameterOne = Quoted(QStringLiteral("Name AV1: UV;UltraPay005;12345"));
    preset->SchemeParameterTwo = Quoted(QStringLiteral("Name AV2: XY;XYService;54321"));
    const QString expected = QStringLiteral(
        "SPC\n0200\n1\nCH4431999123000889012\nS\nRobert Schneider AG\nRue du Lac\n1268\n2501\nBiel\nCH\n"
        "\n\n\n\n\n\n\n"
        "1949.75\nCHF\n"
        "S\nPia-Maria Rutschmann-Schnyder\nGrosse Marktgasse\n28\n9400\nRorschach\nCH\n"
        "QRR\n210000000003139471430009017\nOrder of 15 June 2020\nEPD\n"
        "//S1/10/10201409/11/200701/20/140.000-53/30/102673831/31/200615/32/7.7/33/7.7:139.40/40/0:30\n"
        "Name AV1: UV;UltraPay005;12345\nName AV2: XY;XYService;54321");
    // The payload is compared before it is printed, so a failure here points to the preset and a
    // failure only in the next check points to encoding or drawing.
    EXPECT_EQ(preset->GetData(&scope), expected);
    EXPECT_EQ(QString::fromStdString(PrintedText()), expected);

    // Characters outside ASCII reach the reader as UTF-8.
    preset->Creditor.Town = Quoted(QStringLiteral("Zürich"));
    EXPECT_TRUE(QString::fromStdString(PrintedText()).contains(QStringLiteral("\nZürich\n")));
}

TEST_F(PaymentPresetTest, SwissFieldsFollowTheirRules)
{
    TrptSwissPaymentPreset preset;
    // Builds the payload anew on each call, so a check sees the properties as they are at that
    // moment.
    const auto lines = [&] { return preset.GetData(&scope).split(u'\n'); };
    // Lines: 0-2 header, 3 IBAN, 4-10 creditor, 11-17 ultimate creditor, 18 amount, 19 currency,
    // 20-26 ultimate debtor, 27 reference type, 28 reference, 29 message, 30 "EPD".
    preset.Creditor.AddressType = TrptSPAddressType::frAddT_K;
    preset.Creditor.PostalCode = Quoted(QStringLiteral("2501"));
    preset.Creditor.Town = Quoted(QStringLiteral("Biel"));
    EXPECT_EQ(lines().mid(4, 7), (QStringList{QStringLiteral("K"), {}, {}, {}, {}, {}, {}}));

    // Amounts are written with two decimals, whether the expression gives a number or a text that
    // reads as one: 1234.5 becomes 1234.50 and 3 becomes 3.00. A text that is no number leaves the
    // line empty instead of raising an error.
    const std::pair<QString, QString> amounts[] = {
        {QStringLiteral("1234.5"), QStringLiteral("1234.50")},
        {QStringLiteral("'1234.5'"), QStringLiteral("1234.50")},
        {QStringLiteral("'abc'"), QString()},
        {QStringLiteral("3"), QStringLiteral("3.00")},
    };
    for (const auto &[amount, line] : amounts) {
        preset.Amount = amount;
        EXPECT_EQ(lines()[18], line) << amount.toStdString();
    }

    // These checks look at the tail of the payload, whose length depends on what is filled.
    // Without bill information it ends with the line break after EPD.
    preset.UnstructuredMessage = Quoted(QStringLiteral("Message"));
    EXPECT_TRUE(preset.GetData(&scope).endsWith(QStringLiteral("\nMessage\nEPD\n")));
    // Bill information adds a line of its own after EPD, again closed by a line break.
    preset.BillInformation = Quoted(QStringLiteral("//S1/10/1"));
    EXPECT_TRUE(preset.GetData(&scope).endsWith(QStringLiteral("\nEPD\n//S1/10/1\n")));
    // With the bill information and the first parameter both empty, a single empty line stands
    // between EPD and the second parameter.
    preset.BillInformation.clear();
    preset.SchemeParameterTwo = Quoted(QStringLiteral("AV2"));
    EXPECT_TRUE(preset.GetData(&scope).endsWith(QStringLiteral("\nEPD\n\nAV2")));
    preset.ReferenceTyp = TrptSPReferenceType::frRT_SCOR;
    EXPECT_EQ(lines()[27], QStringLiteral("SCOR"));
    // The expression wins over the enumerated type set just before: the line changes from SCOR to
    // NON while ReferenceTyp still says SCOR.
    preset.ReferenceTypExp = Quoted(QStringLiteral("NON"));
    EXPECT_EQ(lines()[27], QStringLiteral("NON"));
}

TEST_F(PaymentPresetTest, SwissPresetSetsUpTheQRSymbolAndGivesItBack)
{
    qr = static_cast<TrptBarcode2DView *>(band->AddChild(std::make_unique<TrptBarcode2DView>()));
    qr->SetBarType(TrptBarcode2DType::bcCodeQR);
    // A reference to the object's own encoder, so the checks below see what attaching and removing
    // the preset does to it.
    const TrptBarcodeQR &symbol = static_cast<TrptBarcodeQR &>(qr->Encoder());
    // Pins the level before the preset is attached; without it the later return to ecL would prove
    // nothing.
    ASSERT_EQ(symbol.ErrorLevels(), TQRErrorLevels::ecL);
    qr->ExpressionPreset().SetPresetClass(TrptSwissPaymentPreset::kClassName);
    EXPECT_EQ(symbol.ErrorLevels(), TQRErrorLevels::ecM);
    // This is the size set for the logo in the symbol; the picture itself has its own size,
    // checked below as 166 x 166 pixels.
    EXPECT_EQ(symbol.Logo().Width(), 26);
    EXPECT_EQ(symbol.Logo().Height(), 26);
    const std::shared_ptr<const report::Picture> logo = LogoPicture(symbol.Logo());
    ASSERT_NE(logo, nullptr);
    const QImage cross = QImage::fromData(logo->Bytes());
    ASSERT_EQ(cross.size(), QSize(166, 166));
    // The samples follow from the picture's size: 166 / 2 puts the centre at 83. The points (40,
    // 83) and (83, 40) lie 43 pixels from it along one axis, on the arms, while (40, 40) is off
    // both arms and must be black.
    EXPECT_EQ(qGray(cross.pixel(5, 5)), 255);   // white border
    EXPECT_EQ(qGray(cross.pixel(20, 20)), 0);   // black square
    EXPECT_EQ(qGray(cross.pixel(83, 83)), 255); // the cross
    EXPECT_EQ(qGray(cross.pixel(40, 83)), 255); // horizontal arm
    EXPECT_EQ(qGray(cross.pixel(83, 40)), 255); // vertical arm
    EXPECT_EQ(qGray(cross.pixel(40, 40)), 0);
    // An empty class name removes the preset, which puts back the error level and takes the logo
    // away.
    qr->ExpressionPreset().SetPresetClass(QString());
    EXPECT_EQ(symbol.ErrorLevels(), TQRErrorLevels::ecL);
    EXPECT_EQ(symbol.Logo().Logo(), nullptr);

    // Another bar type is left alone, and the payload is still its text at print time.
    auto *pdf = static_cast<TrptBarcode2DView *>(band->AddChild(std::make_unique<TrptBarcode2DView>()));
    pdf->ExpressionPreset().SetPresetClass(TrptSwissPaymentPreset::kClassName);
    EXPECT_TRUE(pdf->DataText(scope).startsWith(QStringLiteral("SPC\n")));
}

TEST_F(PaymentPresetTest, RuPayRequisitesCarryTheirMarkersAndSeparators)
{
    TrptRuPayPaymentPreset preset;
    TrptRuPayData &data = preset.RuPayData;
    // With no requisites the payload is just the header: the digit for the encoding, here 1 for
    // the default Windows-1251, and the separator.
    EXPECT_EQ(preset.GetData(&scope), QStringLiteral("ST00011|"));

    // A filled requisite gets the character set marker twice, before its name and before its
    // value, and is closed by the separator.
    data.Payee.SetValue("Name", Quoted(QStringLiteral("ООО Ромашка")));
    EXPECT_EQ(preset.GetData(&scope), QStringLiteral("ST00011|&ECI22;Name=&ECI22;ООО Ромашка|"));
    data.AdditionalBankingDetails.SetValue("Purpose", QStringLiteral("''")); // evaluates to an empty text
    EXPECT_EQ(preset.GetData(&scope), QStringLiteral("ST00011|&ECI22;Name=&ECI22;ООО Ромашка|"));

    data.AdditionalBankingDetails.DepartmentalInfo.SetValue("CBC",
                                                            Quoted(QStringLiteral("18210102010011000110")));
    // The payload is built on demand, so the new separator applies to the header and to requisites
    // that were set earlier.
    data.SetSeparator(u';');
    EXPECT_EQ(
        preset.GetData(&scope),
        QStringLiteral("ST00011;&ECI22;Name=&ECI22;ООО Ромашка;&ECI22;CBC=&ECI22;18210102010011000110;"));
    // The encoding changes two things together: the header digit from 1 to 2 and the marker from
    // ECI22 to ECI26. The values need not be set again.
    data.SetEncoding(TrptRuPayEncoding::ec_UTF8);
    EXPECT_EQ(
        preset.GetData(&scope),
        QStringLiteral("ST00012;&ECI26;Name=&ECI26;ООО Ромашка;&ECI26;CBC=&ECI26;18210102010011000110;"));
}

// Limits apply to static values, where the stored text is the requisite itself. In expression mode
// the stored text is a formula, whose length says nothing about its result.
TEST_F(PaymentPresetTest, RuPayStaticValuesKeepTheirLengthLimits)
{
    TrptRuPayData data;
    data.Payee.SetValue("BIC", QStringLiteral("044525225"));
    data.SetFieldTypes(TrptFieldTypesQR::fdStatic);
    // A refused value raises no error; the earlier one simply stays.
    data.Payee.SetValue("BIC", QStringLiteral("0445252250")); // ten characters: refused
    EXPECT_EQ(data.Payee.Value("BIC"), QStringLiteral("044525225"));
    // The format identifier is guarded in the same way: three characters are refused and ST
    // remains.
    data.SetIdFormat(QStringLiteral("STX"));
    EXPECT_EQ(data.IdFormat(), QStringLiteral("ST"));
    data.OtherAdditionalBankingDetails.SetValue("PayerAddress", QString(300, u'x')); // no limit
    EXPECT_EQ(data.OtherAdditionalBankingDetails.Value("PayerAddress").size(), 300);
    data.SetFieldTypes(TrptFieldTypesQR::fdExpression);
    // The same ten characters that were refused above are accepted now that the mode is
    // expression.
    data.Payee.SetValue("BIC", QStringLiteral("0445252250"));
    EXPECT_EQ(data.Payee.Value("BIC"), QStringLiteral("0445252250"));
    // Static values are written as they stand.
    data.SetFieldTypes(TrptFieldTypesQR::fdStatic);
    data.Payee.SetValue("Name", QStringLiteral("ИП Иванов"));
    EXPECT_TRUE(data.GetData(&scope).contains(QStringLiteral("Name=&ECI22;ИП Иванов|")));
}

// The example of GOST R 56042-2014 in the order the preset writes the requisites: a reader sees the
// requisites with their Cyrillic text whatever the encoding.
TEST_F(PaymentPresetTest, RuPayPaymentIsReadBackWithItsCyrillicText)
{
    auto *preset = AttachToQR<TrptRuPayPaymentPreset>();
    TrptRuPayData &data = preset->RuPayData;
    // Set before the values, so that they are taken as plain text and need no quotes.
    data.SetFieldTypes(TrptFieldTypesQR::fdStatic);
    data.Payee.SetValue("Name", QStringLiteral("ООО \"Три кита\""));
    data.Payee.SetValue("PersonalAcc", QStringLiteral("40702810138250123017"));
    data.Payee.SetValue("BankName", QStringLiteral("ОАО \"БАНК\""));
    data.Payee.SetValue("BIC", QStringLiteral("044525225"));
    data.Payee.SetValue("CorrespAcc", QStringLiteral("30101810400000000225"));
    data.AdditionalBankingDetails.SetValue("Sum", QStringLiteral("100000"));
    data.AdditionalBankingDetails.SetValue("Purpose", QStringLiteral("Оплата членского взноса"));
    data.AdditionalBankingDetails.PayeeAdditionalInfo.SetValue("PayeeINN", QStringLiteral("6200098765"));
    data.OtherAdditionalBankingDetails.SetValue("LastName", QStringLiteral("Иванов"));
    data.OtherAdditionalBankingDetails.SetValue("FirstName", QStringLiteral("Иван"));
    data.OtherAdditionalBankingDetails.SetValue("MiddleName", QStringLiteral("Иванович"));
    data.OtherAdditionalBankingDetails.SetValue("PayerAddress",
                                                QStringLiteral("г.Рязань ул.Ленина д.10 кв.15"));
    // What the reader should return after the header. The ECI markers of the payload are missing
    // here because they steer the encoder and are not part of the symbol's data.
    const QString requisites = QStringLiteral(
        "|Name=ООО \"Три кита\"|PersonalAcc=40702810138250123017|BankName=ОАО \"БАНК\"|BIC=044525225|"
        "CorrespAcc=30101810400000000225|Sum=100000|Purpose=Оплата членского взноса|PayeeINN=6200098765|"
        "LastName=Иванов|FirstName=Иван|MiddleName=Иванович|PayerAddress=г.Рязань ул.Ленина д.10 кв.15|");
    // Every byte is in the character set the header's digit names.
    struct Case {
        TrptRuPayEncoding encoding;
        char digit;
        int codePage;
    };
    for (const Case &test :
         {Case{TrptRuPayEncoding::ec_WIN1251, '1', 1251}, Case{TrptRuPayEncoding::ec_UTF8, '2', 65001},
          Case{TrptRuPayEncoding::ec_KOI8_R, '3', 20866}}) {
        // The encoding is changed through the object's property list, which also exercises the
        // dotted path from the QR object down into the preset's data. The enumeration value
        // travels as an int.
        report::FindProperty(qr->Properties(),
                             QStringLiteral("ExpressionPreset.DataObject.RuPayData.Encoding"))
            ->SetValue(static_cast<int>(test.encoding));
        const QString text = QStringLiteral("ST0001") + QLatin1Char(test.digit) + requisites;
        // The expected bytes are the same text converted to the tested code page. The name Иванов,
        // for example, takes 6 bytes in Windows-1251 or KOI8-R and 12 in UTF-8.
        std::string bytes;
        ASSERT_TRUE(barcode::ConvertFromUtf8(text.toStdString(), test.codePage, bytes));
        EXPECT_TRUE(report.PrepareReport());
        const testsupport::DecodedSymbol decoded =
            testsupport::DecodeOne(report::RenderPageImage(report, 0, 300));
        // Comparing raw bytes keeps the check independent of how the reader interprets the
        // character set.
        EXPECT_EQ(decoded.bytes, bytes) << test.codePage;
        if (test.codePage != 20866) { // KOI8-R has no ECI: a general reader guesses its characters
            EXPECT_EQ(QString::fromStdString(decoded.text), text);
        }
    }
    // Side effects of attaching this preset: the text under the symbol is switched off and the
    // graphic marker is switched on.
    EXPECT_FALSE(qr->ShowText());
    EXPECT_TRUE(QREncoderOf(*qr).GraphicMarker().ShowGraphicMarker());
}

TEST_F(PaymentPresetTest, RuPayPresetGivesTheObjectBackWhenRemoved)
{
    // The returned preset is not needed; the call matters for setting qr and attaching the preset
    // to it.
    AttachToQR<TrptRuPayPaymentPreset>();
    TrptBarcodeQR &symbol = QREncoderOf(*qr);
    EXPECT_EQ(symbol.ErrorLevels(), TQRErrorLevels::ecM);
    qr->ExpressionPreset().SetPresetClass(QString());
    EXPECT_EQ(symbol.ErrorLevels(), TQRErrorLevels::ecL);
    EXPECT_FALSE(symbol.GraphicMarker().ShowGraphicMarker());
    EXPECT_TRUE(qr->ShowText());
}

// The example of EPC069-12.
TEST_F(PaymentPresetTest, EpcStandardExampleIsPrintedAsItsPayload)
{
    auto *preset = AttachToQR<TrptEPCPaymentPreset>();
    preset->BIC = Quoted(QStringLiteral("BPOTBEB1"));
    preset->Name = Quoted(QStringLiteral("Red Cross of Belgium"));
    preset->IBAN = Quoted(QStringLiteral("BE72000000001616"));
    // A numeric expression; the payload carries it as EUR1, without added decimals, unlike the
    // Swiss amount.
    preset->Amount = QStringLiteral("1");
    preset->Purpose = Quoted(QStringLiteral("CHAR"));
    preset->RemittanceValue = Quoted(QStringLiteral("Urgency fund"));
    preset->Information = Quoted(QStringLiteral("Sample EPC QR code"));
    // The empty line after CHAR belongs to the remittance that is not used: with the default type
    // the value goes to the line after it.
    const QString expected =
        QStringLiteral("BCD\n001\n1\nSCT\nBPOTBEB1\nRed Cross of "
                       "Belgium\nBE72000000001616\nEUR1\nCHAR\n\nUrgency fund\nSample EPC QR code");
    EXPECT_EQ(preset->GetData(&scope), expected);
    EXPECT_EQ(QString::fromStdString(PrintedText()), expected);

    preset->Name = Quoted(QStringLiteral("Bäckerei Müller")); // UTF-8, as the payload declares
    EXPECT_TRUE(QString::fromStdString(PrintedText()).contains(QStringLiteral("\nBäckerei Müller\n")));
}

TEST_F(PaymentPresetTest, EpcRefusesWhatTheGuidelineForbids)
{
    TrptEPCPaymentPreset preset;
    preset.BIC = Quoted(QStringLiteral("BPOTBEB1"));
    preset.Name = Quoted(QStringLiteral("Red Cross"));
    preset.IBAN = Quoted(QStringLiteral("BE72000000001616"));
    // The smallest accepted preset. An amount left unset gives EUR0.01, and the empty fields after
    // it are dropped, so the text ends without trailing line breaks.
    EXPECT_EQ(preset.GetData(&scope),
              QStringLiteral("BCD\n001\n1\nSCT\nBPOTBEB1\nRed Cross\nBE72000000001616\nEUR0.01"));

    struct Case {
        std::function<void(TrptEPCPaymentPreset &)> change;
        QString message; // empty: accepted
    };
    // Each entry breaks or touches one rule, mostly at its edge: a BIC of 8 or 11 characters
    // passes and one of 9 fails, 999999999.99 passes and 1000000000 fails. Messages are compared
    // in full, so their wording is part of the expectation.
    const Case cases[] = {
        {[](auto &p) { p.BIC.clear(); }, QStringLiteral("Mandatory property BIC is empty")},
        {[](auto &p) { p.BIC = Quoted(QStringLiteral("BPOTBEB1X")); },
         QStringLiteral("property BIC must be [8/11] but have 9")},
        {[](auto &p) { p.BIC = Quoted(QStringLiteral("BPOTBEB1XXX")); }, {}},
        {[](auto &p) { p.Name = Quoted(QString(71, u'n')); },
         QStringLiteral("property Name must be in [1-70 but have 71")},
        {[](auto &p) { p.Name.clear(); }, QStringLiteral("Mandatory property Name is empty")},
        {[](auto &p) { p.IBAN = Quoted(QString(35, u'1')); },
         QStringLiteral("property IBAN must be in [1-34 but have 35")},
        {[](auto &p) { p.Purpose = Quoted(QStringLiteral("CHARI")); },
         QStringLiteral("property Reason must be in [1-4 but have 5")},
        {[](auto &p) { p.Amount = QStringLiteral("999999999.99"); }, {}},
        {[](auto &p) { p.Amount = QStringLiteral("1000000000"); },
         QStringLiteral("Amount must be 0.01 or more and 999999999.99 or less")},
        {[](auto &p) { p.Amount = QStringLiteral("0.001"); },
         QStringLiteral("Amount must be 0.01 or more and 999999999.99 or less")},
        {[](auto &p) { p.Amount = QStringLiteral("'12,5'"); }, QStringLiteral("Wrong amount format")},
        {[](auto &p) { p.RemittanceValue = Quoted(QString(140, u'r')); }, {}},
        {[](auto &p) {
             // The limit depends on the remittance type: 140 characters pass with the default
             // type, while iref allows 35 and refuses 36.
             p.TypeRemittance = TrptEPCTypeRemittance::iref;
             p.RemittanceValue = Quoted(QString(36, u'r'));
         },
         QStringLiteral("property Remittance must be in [1-35 but have 36")},
        {[](auto &p) { p.Information = Quoted(QString(71, u'i')); },
         QStringLiteral("property Information must be in [1-70 but have 71")},
    };
    // A new preset for each entry, filled with the three valid values, keeps one change from
    // leaking into the next.
    for (const Case &c : cases) {
        TrptEPCPaymentPreset changed;
        changed.BIC = preset.BIC;
        changed.Name = preset.Name;
        changed.IBAN = preset.IBAN;
        c.change(changed);
        // Stays empty when GetData returns normally, which is what an entry with an empty message
        // expects.
        QString message;
        try {
            changed.GetData(&scope);
        } catch (const PresetError &error) {
            message = error.Message();
        }
        EXPECT_EQ(message, c.message);
    }

    // Amounts are rounded to two decimals but not padded: 12.346 becomes 12.35, while 12.5 and 3
    // stay as short as they are.
    const std::pair<QString, QString> amounts[] = {
        {QStringLiteral("12345678.91"), QStringLiteral("EUR12345678.91")},
        {QStringLiteral("12.346"), QStringLiteral("EUR12.35")},
        {QStringLiteral("12.5"), QStringLiteral("EUR12.5")},
        {QStringLiteral("'3'"), QStringLiteral("EUR3")}};
    for (const auto &[amount, line] : amounts) {
        preset.Amount = amount;
        EXPECT_EQ(preset.GetData(&scope).split(u'\n')[7], line);
    }
    preset.Version = TrptEPCVersion::V2;
    preset.BIC.clear();
    EXPECT_EQ(preset.GetData(&scope).split(u'\n')[4], QString());
}

TEST_F(PaymentPresetTest, EpcFrameMakesRoomAndAFailedPrintShowsTheMessage)
{
    auto *preset = AttachToQR<TrptEPCPaymentPreset>();
    TrptBarcodeQR &symbol = QREncoderOf(*qr);
    EXPECT_EQ(qr->QuietZone(), 0);
    EXPECT_FALSE(qr->ShowText());
    // The hint and the frame need space around the symbol. Setting them is enough to update the
    // object's quiet zone; no explicit UpdateSettings call is made here.
    preset->DrawOptions.SetHintType(TrptEPCHintType::htEPCTop);
    preset->DrawOptions.SetFrameVisible(true);
    EXPECT_EQ(preset->DrawOptions.CalcQuietZone(), 14);
    // 14 report pixels less the symbol's own quiet zone of 4 modules of 2 pixels.
    EXPECT_EQ(qr->QuietZone(), 14 - symbol.QuietZone() * symbol.PixelSize());
    // The symbol's own zone is now 10 modules of 2 pixels, or 20, more than the 14 required. The
    // difference of -6 is cut to 0.
    symbol.SetQuietZone(10);
    // Called because the change was made on the symbol, not through the preset's draw options.
    preset->UpdateSettings();
    EXPECT_EQ(qr->QuietZone(), 0); // never negative

    // Without a BIC the label prints the guideline's message in red instead of the symbol.
    ASSERT_TRUE(report.PrepareReport());
    const QImage image = report::RenderPageImage(report, 0, 300);
    EXPECT_TRUE(testsupport::DecodeAll(image).empty());
    // Looks for one clearly red pixel. The green limit excludes the white background, the red
    // limit excludes black, and both loops stop at the first hit.
    bool red = false;
    for (int y = 0; y < image.height() && !red; ++y)
        for (int x = 0; x < image.width() && !red; ++x)
            red = qRed(image.pixel(x, y)) > 200 && qGreen(image.pixel(x, y)) < 80;
    EXPECT_TRUE(red);

    // Removal also undoes what the frame and the preset did to the object: the quiet zone is 0 and
    // the text is shown again.
    qr->ExpressionPreset().SetPresetClass(QString());
    EXPECT_EQ(symbol.ErrorLevels(), TQRErrorLevels::ecL);
    EXPECT_EQ(qr->QuietZone(), 0);
    EXPECT_TRUE(qr->ShowText());
}

} // namespace
