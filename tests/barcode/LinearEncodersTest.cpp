/*
 * Configures TrptBarcode engines, builds their patterns and compares the rewritten text, the
 * human-readable line, the widths or the error message with fixed expectations. MakeEngine turns a
 * row of settings into an engine, and BuildPattern is where the encoding runs and where bad input
 * is reported as a BarcodeError. The two parameterised tables cover accepted and refused texts.
 * The later tests call the Code 128 and check digit functions directly, compare patterns of
 * equivalent notations, and check ratio limits, copying of settings and running time on very long
 * texts.
 */
#include "barcode/BarcodeError.h"
#include "barcode/CheckDigits.h"
#include "barcode/Code128.h"
#include "barcode/EanUpc.h"
#include "barcode/LinearBarcode.h"

#include "WorkCounters.h"

#include <gtest/gtest.h>

#include <chrono>

// What the encoders do around the standards' patterns: texts they rewrite, check digits, code set
// choice, the width classes and the errors. The patterns themselves are checked by decoding and
// against zint (LinearDecodeTest, LinearZintTest).
namespace
{

using namespace barcode;

// Filled by position, often inline as {type, text}. The text is a borrowed pointer, so a
// std::string behind it has to live until MakeEngine has passed it on.
struct EngineSettings {
    TrptBarcodeType type;
    const char *text;
    bool checksum = false;
    // Decides what a short text means. With it, the given digits are data and the check digit is
    // put behind them: EAN-8 638507 becomes 0638507 and then 06385071. Without it, the text is
    // taken to end with its check digit and only zeros are put in front.
    bool rightFill = false;
};

// Applies the settings without building anything. Ratio, angle and colours keep the engine's
// defaults, so a test that needs others sets them on the result before BuildPattern or Width.
TrptBarcode MakeEngine(const EngineSettings &s)
{
    TrptBarcode engine;
    engine.SetTyp(s.type);
    engine.SetText(s.text);
    engine.SetChecksum(s.checksum);
    engine.SetAddChecksumWhenEmpty(s.rightFill);
    return engine;
}

// Two expectations, because the symbol's text and the printed line can differ: Codabar keeps
// "&B;123&C;" as its text and shows "123", while Identcode shows 563102430313 in groups.
struct TextCase {
    const char *name;
    EngineSettings settings;
    const char *text;      // the text as the encoder leaves it
    const char *humanText; // the human-readable line
};

class EncodedText : public testing::TestWithParam<TextCase>
{
};

// Guards against the rewritten text flowing back into the setting. If it did, a second build could
// add another check digit or more padding to a text that already has them.
TEST_P(EncodedText, IsRewrittenAsTheSymbolCarriesIt)
{
    TrptBarcode engine = MakeEngine(GetParam().settings);
    const LinearSymbol &symbol = engine.BuildPattern();
    EXPECT_EQ(symbol.text, GetParam().text);
    EXPECT_EQ(symbol.humanText, GetParam().humanText);
    EXPECT_EQ(engine.Text(), GetParam().settings.text); // the setting is kept: building again is the same
    EXPECT_EQ(engine.BuildPattern().text, GetParam().text);
}

// With checksum on, a full-length EAN gets its last digit replaced: 96385070 keeps 9638507, whose
// weighted sum 86 gives 4. A shorter text is filled in front first, so 40063813339 becomes
// 040063813339, sum 80, check digit 0. Left-filled 123 passes without checksum because 2*3 + 1 = 7
// really asks for a 3. MSI doubles every second digit instead: 1234567 gives 26 and so 4.
// Identcode weighs with 4 and 9 from the right: 56310243031 gives 187 and so 3.
INSTANTIATE_TEST_SUITE_P(
    Texts, EncodedText,
    testing::Values(
        TextCase{"I25_odd_gets_leading_zero", {bcCode_2_5_interleaved, "12345"}, "012345", "012345"},
        TextCase{"I25_check_makes_even", {bcCode_2_5_interleaved, "12345", true}, "123457", "123457"},
        TextCase{"I25_check_padded", {bcCode_2_5_interleaved, "1234", true}, "012348", "012348"},
        TextCase{
            "EAN13_check_appended", {bcCodeEAN13, "400638133393", true}, "4006381333931", "4006381333931"},
        TextCase{
            "EAN13_check_recomputed", {bcCodeEAN13, "4006381333930", true}, "4006381333931", "4006381333931"},
        TextCase{"EAN13_short_check", {bcCodeEAN13, "40063813339", true}, "0400638133390", "0400638133390"},
        TextCase{"EAN13_left_fill", {bcCodeEAN13, "123"}, "0000000000123", "0000000000123"},
        TextCase{
            "EAN13_right_fill", {bcCodeEAN13, "400638133393", false, true}, "4006381333931", "4006381333931"},
        TextCase{"EAN13_right_fill_check",
                 {bcCodeEAN13, "400638133393", true, true},
                 "4006381333931",
                 "4006381333931"},
        TextCase{"EAN13_blanks_trimmed", {bcCodeEAN13, " 4006381333931\t"}, "4006381333931", "4006381333931"},
        TextCase{"EAN8_check_over_first_seven", {bcCodeEAN8, "96385070", true}, "96385074", "96385074"},
        TextCase{"EAN8_right_fill", {bcCodeEAN8, "638507", false, true}, "06385071", "06385071"},
        TextCase{"UPCA_check", {bcCodeUPC_A, "03600029145", true}, "036000291452", "036000291452"},
        // right fill: the six digits are the data, the check digit is theirs
        TextCase{"UPCE_right_fill", {bcCodeUPC_E0, "123456", true, true}, "1234565", "1234565"},
        // left fill: the given text ends with its check digit
        TextCase{"UPCE_left_fill", {bcCodeUPC_E0, "234566"}, "0234566", "0234566"},
        TextCase{"UPCE_check", {bcCodeUPC_E0, "123456", true}, "1234565", "1234565"},
        TextCase{"UPCE1_check", {bcCodeUPC_E1, "123456", true}, "1234562", "1234562"},
        TextCase{"Supp5_left_fill", {bcCodeUPC_Supp5, "5099", true, true}, "05099", "05099"},
        TextCase{"MSI_check", {bcCodeMSI, "1234567", true}, "12345674", "12345674"},
        // The operator types the check digit; the checksum setting adds none.
        TextCase{"PostNet_check_typed", {bcCodePostNet, "123455", true}, "123455", "123455"},
        TextCase{"PostNet_check_not_added", {bcCodePostNet, "12345", true}, "12345", "12345"},
        TextCase{"Identcode",
                 {bcDeutsche_Post_Identcode, "56.310.243.031", true},
                 "563102430313",
                 "56.310 243.031 3"},
        TextCase{"Identcode_plain_11",
                 {bcDeutsche_Post_Identcode, "56310243031"},
                 "563102430313",
                 "56.310 243.031 3"},
        TextCase{"Identcode_given_check",
                 {bcDeutsche_Post_Identcode, "563102430313"},
                 "563102430313",
                 "56.310 243.031 3"},
        TextCase{"Leitcode",
                 {bcDeutsche_Post_Leitcode, "2134807501640"},
                 "21348075016401",
                 "21348. 075. 016. 40 1"},
        TextCase{"Codabar_selectors_hidden", {bcCodeCodabar, "&B;123&C;"}, "&B;123&C;", "123"},
        TextCase{"Codabar_lower_case_selectors", {bcCodeCodabar, "&b;123&d;"}, "&b;123&d;", "123"},
        TextCase{"Codabar_other_selector_dropped", {bcCodeCodabar, "&E;123"}, "&E;123", "123"},
        TextCase{"Code128_controls_hidden", {bcCode128, "AB&1;12&FNC1;"}, "AB&1;12&FNC1;", "AB12&FNC1;"},
        TextCase{"EAN128_check_shown",
                 {bcCodeEAN128, "0104006381333931", true},
                 "01040063813339311",
                 "01040063813339311"},
        TextCase{"GS1_parentheses_shown",
                 {bcGS1Code128, "(01)04006381333931"},
                 "(01)04006381333931",
                 "(01)04006381333931"},
        TextCase{"Code39_ext_keeps_text", {bcCode39Extended, "ab"}, "ab", "ab"}),
    [](const testing::TestParamInfo<TextCase> &info) { return std::string(info.param.name); });

struct ErrorCase {
    const char *name;
    EngineSettings settings;
    // Compared in full, so a change of wording or punctuation in an encoder has to be made here
    // too.
    const char *message;
};

class EncoderError : public testing::TestWithParam<ErrorCase>
{
};

TEST_P(EncoderError, RaisesItsMessage)
{
    // Stands outside the try, so only an error raised by BuildPattern counts as the expected one.
    TrptBarcode engine = MakeEngine(GetParam().settings);
    try {
        engine.BuildPattern();
        // ADD_FAILURE records the failure without throwing, so the handler below is not entered.
        // An exception of another type would leave the test and be reported by GoogleTest.
        ADD_FAILURE() << "no error for " << GetParam().name;
    } catch (const BarcodeError &error) {
        EXPECT_STREQ(error.what(), GetParam().message);
    }
}

// Rows that look alike fail for different reasons. EAN-13 "12" is filled to 0000000000012, where
// the data digit 1 weighs 3 and asks for a 7, not a 2. "Abc" in Code 39 names "b", the first
// character it cannot carry. The 16 digits of EAN128C_even_with_check become 17 with the check
// digit, and code set C needs pairs. The 21-digit Intelligent Mail text leaves one digit for the
// routing code, which must have 5, 9 or 11.
INSTANTIATE_TEST_SUITE_P(
    Errors, EncoderError,
    testing::Values(
        ErrorCase{"EAN8_too_long", {bcCodeEAN8, "123456789"}, "Invalid Text len (EAN8)"},
        ErrorCase{"EAN13_too_long", {bcCodeEAN13, "12345678901234"}, "Invalid Text len (EAN13)"},
        ErrorCase{"EAN13_letters", {bcCodeEAN13, "12345A"}, "Only numbers are allowed"},
        ErrorCase{"EAN13_parenthesis", {bcCodeEAN13, "(12)345"}, "Barcode must be numeric"},
        ErrorCase{"UPCA_too_long", {bcCodeUPC_A, "1234567890123"}, "Invalid Text len (UPC-A)"},
        ErrorCase{"Supp2_too_long", {bcCodeUPC_Supp2, "123"}, "Invalid Text len (UPC Supp2)"},
        // A check digit given with the text must be right: scanners reject the symbol otherwise.
        ErrorCase{"EAN13_wrong_check", {bcCodeEAN13, "4006381333932"}, "Invalid check digit (EAN13)"},
        ErrorCase{"EAN13_left_filled_wrong_check", {bcCodeEAN13, "12"}, "Invalid check digit (EAN13)"},
        ErrorCase{"EAN8_wrong_check", {bcCodeEAN8, "96385075"}, "Invalid check digit (EAN8)"},
        ErrorCase{"UPCA_wrong_check", {bcCodeUPC_A, "036000291453"}, "Invalid check digit (UPC-A)"},
        ErrorCase{"UPCE0_wrong_check", {bcCodeUPC_E0, "4252619"}, "Invalid check digit (UPC-E)"},
        ErrorCase{"ITF14_wrong_check", {bcCode_ITF_14, "10012345678903"}, "Invalid check digit (ITF-14)"},
        ErrorCase{"Identcode_wrong_check",
                  {bcDeutsche_Post_Identcode, "563102430319"},
                  "Invalid check digit (Identcode)"},
        ErrorCase{"Leitcode_wrong_check",
                  {bcDeutsche_Post_Leitcode, "21348075016409"},
                  "Invalid check digit (Leitcode)"},
        ErrorCase{"ITF14_length", {bcCode_ITF_14, "1234"}, "The length should be 14"},
        ErrorCase{"ITF14_first", {bcCode_ITF_14, "92345678901234"}, "The first character must be 1-8"},
        ErrorCase{"ITF14_digits", {bcCode_ITF_14, "1234567890123A"}, "Only numbers are required"},
        ErrorCase{"I25_letters", {bcCode_2_5_interleaved, "12A4"}, "Only numbers are allowed"},
        ErrorCase{"Code11", {bcCode11, "12+3"}, "only \"0-9\" and \"-\" characters are possible"},
        ErrorCase{"Code39_lower_case", {bcCode39, "Abc"}, "Code 39 cannot encode the character \"b\""},
        ErrorCase{"Code39_star", {bcCode39, "A*B"}, "Code 39 cannot encode the character \"*\""},
        ErrorCase{"Code39_ext_high",
                  {bcCode39Extended, "\xc3\xa9"},
                  "Code 39 Extended cannot encode characters above code 127"},
        ErrorCase{"Code93_lower_case", {bcCode93, "AbC"}, "TrptBarcode:Code93 bad Data <AbC>"},
        ErrorCase{"Code93_shift_character", {bcCode93, "A[B"}, "TrptBarcode:Code93 bad Data <A[B>"},
        ErrorCase{"Code93_ext_high", {bcCode93Extended, "\xff"}, "TrptBarcode:Code93 bad Data <\xff>"},
        ErrorCase{
            "Codabar_start_inside", {bcCodeCodabar, "12A34"}, "Codabar cannot encode the character \"A\""},
        ErrorCase{"MSI_empty", {bcCodeMSI, ""}, "MSI needs at least one digit"},
        ErrorCase{"Plessey", {bcCodePlessey, "12ab"}, "Only 0-9 and A-F."},
        ErrorCase{"Pharmacode_zero", {bcPharmacode, "0"}, "Only integer value from 1 to 131 070 is allowed."},
        ErrorCase{
            "Pharmacode_high", {bcPharmacode, "131071"}, "Only integer value from 1 to 131 070 is allowed."},
        ErrorCase{
            "Pharmacode_text", {bcPharmacode, "12x"}, "Only integer value from 1 to 131 070 is allowed."},
        ErrorCase{"Identcode_long",
                  {bcDeutsche_Post_Identcode, "1234567890123"},
                  "Identcode: 11 digits and the check digit at most"},
        ErrorCase{
            "IMb_second_digit",
            {bcCodeUSPSIntelligentMail, "05234567094987654321"},
            "USPS Intelligent Mail needs a 20-digit tracking code (second digit 0-4) and an optional routing "
            "code of 5, 9 or 11 digits"},
        ErrorCase{
            "IMb_21_digits",
            {bcCodeUSPSIntelligentMail, "012345670949876543210"},
            "USPS Intelligent Mail needs a 20-digit tracking code (second digit 0-4) and an optional routing "
            "code of 5, 9 or 11 digits"},
        ErrorCase{"Code128C_odd", {bcCode128C, "12345"}, "Invalid Barcode"},
        ErrorCase{"Code128A_lower_case", {bcCode128A, "abc"}, "Invalid Barcode"},
        ErrorCase{"Code128B_control", {bcCode128B, "a\tb"}, "Invalid Barcode"},
        ErrorCase{"Code128_non_ascii", {bcCode128, "\xc3\xa9"}, "Invalid Barcode"},
        ErrorCase{"Code128_shift_without_character", {bcCode128A, "A&S;"}, "Invalid Barcode"},
        ErrorCase{"GS1_invalid", {bcGS1Code128, "(01)123"}, "Invalid Barcode"},
        ErrorCase{"EAN128C_even_with_check", {bcCodeEAN128C, "(01)12345678901234", true}, "Invalid Barcode"},
        ErrorCase{"EAN128_check_letters",
                  {bcCodeEAN128, "12A", true},
                  "Only digits can carry an EAN-128 check digit"}),
    [](const testing::TestParamInfo<ErrorCase> &info) { return std::string(info.param.name); });

// SplitSubsets writes the code set selections into the text. Code set C packs two digits into one
// symbol character, so it takes an even number of digits and an odd one is left for the next set:
// 1234567a puts 123456 in C and 7a in B. Control characters need A, by a switch when they lead the
// text or by a one-character shift inside B. Function characters such as "&1;" stay where they
// are.
TEST(Code128, SplitsIntoCodeSets)
{
    struct Case {
        const char *text;
        const char *split;
    };
    for (const Case &c : std::initializer_list<Case>{
             {"ABC12345678", "&B;ABC&C;12345678"},
             {"1234", "&B;1234"}, // only four characters left: stays in code set B
             {"12345", "&C;1234&B;5"},
             {"1234567a", "&C;123456&B;7a"},
             {"ab\tcd", "&B;ab&S;\tcd"}, // one control character is shifted, then B goes on
             {"\t\nAB", "&A;\t\nAB"},
             {"ab&1;cd", "&B;ab&1;cd"},
             {"&A;ab", "&B;ab"}, // given selections are replaced
             {"&1;0112345678901234", "&C;&1;0112345678901234"},
             {"&1;011234567890123410ABC", "&C;&1;011234567890123410&B;ABC"},
             {"ab&1;", "&B;ab&1;"},
             {"&1;", "&A;&1;"},
             {"", ""},
         })
        EXPECT_EQ(SplitSubsets(c.text), c.split) << c.text;
}

TEST(Code128, StripsControlSequences)
{
    // With false, code set selections and the shift go, while function characters stay, as they
    // are part of what the symbol carries.
    EXPECT_EQ(StripControls("&a;x&1;y&S;z&4;", false), "x&1;yz&4;");
    // With true, the function characters go as well, which leaves the readable characters only.
    EXPECT_EQ(StripControls("&a;x&1;y&S;z&4;", true), "xyz");
    // An unknown name and a sequence without its closing semicolon are ordinary text and stay.
    EXPECT_EQ(StripControls("&X;&1", true), "&X;&1");
}

// Code 128 takes texts up to 4 096 characters; a longer one is refused with a message that says so and
// names the limit, not with the message of a character it cannot carry.
TEST(Code128, RefusesATextOverItsLimitNamingTheLimit)
{
    for (const TrptBarcodeType type : {bcCode128, bcCode128C, bcCodeEAN128}) {
        const std::string limit(4096, '1');
        // The longest accepted text must really build. 4 096 is even, so code set C can pair all
        // its digits as well.
        EXPECT_NO_THROW(MakeEngine({type, limit.c_str()}).BuildPattern()) << type;
        // 4 097 digits are also an odd number, which code set C would refuse as "Invalid Barcode".
        // Expecting the length message shows that the limit is checked first.
        const std::string over = limit + "1";
        try {
            MakeEngine({type, over.c_str()}).BuildPattern();
            ADD_FAILURE() << type;
        } catch (const BarcodeError &error) {
            EXPECT_STREQ(error.what(), "Text too long for Code 128: at most 4 096 characters") << type;
        }
    }
}

// Two spellings of one symbol give one pattern.
TEST(Code128, EquivalentNotationsGiveOnePattern)
{
    // The lambda returns by value, so the pattern is copied out before the temporary engine is
    // destroyed.
    const auto pattern = [](TrptBarcodeType type, const char *text) {
        return MakeEngine({type, text}).BuildPattern().pattern;
    };
    // "(" becomes FNC1 and no second FNC1 is inserted
    EXPECT_EQ(pattern(bcCodeEAN128C, "(01)12345678901234"), pattern(bcCode128C, "&1;0112345678901234"));
    EXPECT_EQ(pattern(bcCode128C, "&FNC1;0112345678901234"), pattern(bcCode128C, "&1;0112345678901234"));
    // The automatic choice must equal the hand-written one: letters in B, then a switch to C for
    // the eight digits.
    EXPECT_EQ(pattern(bcCode128, "ABC12345678"), pattern(bcCode128B, "ABC&C;12345678"));
    // selecting the code set already in use writes nothing
    EXPECT_EQ(pattern(bcCode128C, "12&c;34"), pattern(bcCode128C, "1234"));
    // No FNC1 stands between the two elements, because AI 01 has a fixed length. The digits of the
    // second AI, 10, still go out as a pair in code set C before B takes the letters.
    EXPECT_EQ(pattern(bcGS1Code128, "(01)12345678901234(10)ABC"),
              pattern(bcCode128C, "&1;011234567890123410&B;ABC"));
}

// In these rows the second width is the ratio rounded to a whole number, and the other two follow
// from that rounded value: 2 gives 3 and 4, 3 gives 4 (4.5 cut down) and 6. Ratio 2.5 shows the
// order, since doubling it unrounded would give 5 instead of 4.
TEST(LinearEngine, WidthClassesFollowTheRatio)
{
    struct Case {
        TrptBarcodeType type;
        double ratio;
        // The ratio as limited for the symbology: 1.5 is raised to 2.0 for EAN-13 and to 2.25 for
        // 2 of 5 matrix, 3.5 is lowered to 3.0 for Code 39, and Code 128 keeps its 1.5.
        double clampedRatio;
        TModules modules;
    };
    for (const Case &c : std::initializer_list<Case>{
             {bcCodeEAN13, 1.5, 2.0, {1, 2, 3, 4}},
             {bcCodeEAN13, 3.0, 3.0, {1, 2, 3, 4}}, // EAN/UPC widths are exact whatever the ratio
             {bcCode_2_5_matrix, 1.5, 2.25, {1, 2, 3, 4}},
             {bcCode39, 3.5, 3.0, {1, 3, 4, 6}},
             {bcCode39, 2.5, 2.5, {1, 2, 3, 4}}, // 2.5 rounds to even
             {bcCode128, 1.5, 1.5, {1, 2, 3, 4}},
             {bcCode93, 3.0, 3.0, {1, 2, 3, 4}},
             {bcCodeMSI, 1.5, 1.5, {1, 2, 3, 4}},
             {bcCodePlessey, 3.0, 3.0, {1, 3, 4, 6}},
         }) {
        // One text has to suit every row. EAN-13 fills it to 0000000000017 and would refuse a
        // wrong last digit; 1*3 = 3 asks for the 7.
        TrptBarcode engine = MakeEngine({c.type, "17"}); // with its EAN-13 check digit
        // Has to come before BuildPattern, as the widths read below are those of that build.
        engine.SetRatio(c.ratio);
        engine.BuildPattern();
        // Exact comparison of doubles works here because halves and quarters have exact binary
        // values.
        EXPECT_EQ(engine.Ratio(), c.clampedRatio) << c.type;
        EXPECT_EQ(engine.Modules(), c.modules) << c.type;
    }
}

TEST(LinearEngine, WidthIsTheElementsAndOneUnitEachSide)
{
    TrptBarcode ean = MakeEngine({bcCodeEAN13, "4006381333931"});
    // An EAN-13 has 95 modules, and the free unit on each side makes 97.
    EXPECT_EQ(ean.Width(), 95 + 2);
    TrptBarcode mail = MakeEngine({bcCodeUSPSIntelligentMail, "01234567094987654321"});
    EXPECT_EQ(mail.Modul(), 3);
    // 65 bars with a space each and one more element are 131, times the module of 3 is 393. The
    // two free units are not multiplied, so the width is 395.
    EXPECT_EQ(mail.Width(), (1 + 65 * 2) * 3 + 2);
    // The module belongs to the symbology: changing the type on the same engine must not leave the
    // 3 behind.
    mail.SetTyp(bcCode39);
    EXPECT_EQ(mail.Modul(), 1);
}

TEST(LinearEngine, RejectsWhatIsNotASymbol)
{
    TrptBarcode engine = MakeEngine({static_cast<TrptBarcodeType>(33), "1"});
    // The inner handler checks the message and throws again, so that EXPECT_THROW can still check
    // the exception type.
    EXPECT_THROW(
        {
            try {
                engine.BuildPattern();
            } catch (const BarcodeError &error) {
                EXPECT_STREQ(error.what(), "TrptBarcode: wrong BarcodeType");
                throw;
            }
        },
        BarcodeError);
    try {
        // "X" is no element code, so there is no width to look up and the call has to throw.
        ElementWidth('X', TModules{1, 2, 3, 4});
        ADD_FAILURE();
    } catch (const BarcodeError &error) {
        EXPECT_STREQ(error.what(), "TrptBarcode: internal Error");
    }
}

// A data field printed on a label holds any text. Every symbology encodes it or refuses it with its
// message, in bounded time; Code 128 refuses what no label could hold (its weighted check sum overflowed
// and indexed outside its table, and replacing each "&FNC1;" took quadratic time).
TEST(LinearEngine, OverLongTextsAreEncodedOrRefusedInTime)
{
    // Appends whole units until a million characters are reached, so the result may run slightly
    // over: "&FNC1;" ends at 1 000 002. No control sequence is cut in half.
    const auto repeated = [](std::string_view unit) {
        std::string text;
        while (text.size() < 1000000)
            text += unit;
        return text;
    };
    // Each unit loads something different: digit pairs, control sequences to replace, parentheses
    // that EAN-128 turns into FNC1, and a constant change between lower-case letters and control
    // characters.
    const std::string texts[] = {repeated("1"), repeated("&FNC1;"), repeated("("), repeated("a\t")};
    // Walks the type numbers, so a symbology added below kLinearTypeCount is tested too. One that
    // is based on Code 128 has to be added to the condition below, or its refusal would go
    // unchecked.
    for (int type = 0; type < kLinearTypeCount; ++type) {
        const bool code128 = type == bcCode128 || type == bcCode128A || type == bcCode128B ||
                             type == bcCode128C || type == bcCodeEAN128 || type == bcCodeEAN128A ||
                             type == bcCodeEAN128B || type == bcCodeEAN128C || type == bcGS1Code128;
        for (const std::string &text : texts) {
            // Only the first six characters go into the failure label, to keep a million
            // characters out of the log.
            const std::string what = std::to_string(type) + " " + text.substr(0, 6);
            TrptBarcode engine = MakeEngine({static_cast<TrptBarcodeType>(type), text.c_str()});
            // Processor time, which other work on the machine hardly changes: a symbol of a million
            // characters takes a fraction of a second, the quadratic replacing took minutes.
            const auto start = testsupport::ProcessCpuTime();
            try {
                engine.BuildPattern();
                // Reached only when the build did not throw, which the Code 128 family must not
                // manage at this length.
                EXPECT_FALSE(code128) << what;
            } catch (const BarcodeError &error) {
                // Other symbologies may refuse the text with a message of their own, which is not
                // compared here.
                if (code128) {
                    EXPECT_STREQ(error.what(), "Text too long for Code 128: at most 4 096 characters")
                        << what;
                }
            }
            // Placed after the handler so that it limits accepted and refused builds alike.
            EXPECT_LT(testsupport::ProcessCpuTime() - start, std::chrono::seconds(5)) << what;
        }
    }
}

// The fill mode has to be set again on a copy where it matters. An EAN-13 engine holding
// 400638133393 with right fill gives 4006381333931, but a copy without it would fill to
// 0400638133393 and refuse that, as 040063813339 needs a 0 at the end.
TEST(LinearEngine, AssignCopiesSettingsButNotTheFillMode)
{
    TrptBarcode source = MakeEngine({bcCodePlessey, "1A", true, true});
    source.SetRatio(2.7);
    source.SetAngle(90);
    source.SetColor(clNone);
    source.BarcodeText().TextSettings.SetBarTextPos(TrptBarTextPos::btpTop);
    TrptBarcode copy;
    copy.Assign(source);
    EXPECT_EQ(copy.Typ(), bcCodePlessey);
    EXPECT_EQ(copy.Text(), "1A");
    EXPECT_TRUE(copy.Checksum());
    // Exact comparison is right here, as the value is only copied and never calculated.
    EXPECT_EQ(copy.Ratio(), 2.7);
    EXPECT_EQ(copy.Angle(), 90);
    EXPECT_EQ(copy.Color(), clNone);
    EXPECT_EQ(copy.BarcodeText().TextSettings.BarTextPos(), TrptBarTextPos::btpTop);
    // The source had it set to true, so this shows that the copy kept its own value.
    EXPECT_FALSE(copy.AddChecksumWhenEmpty());
}

TEST(CheckDigits, ServicesOfTheEncoders)
{
    // Returns the whole text with the digit appended, not the digit alone. The weighted sum is 89,
    // so 1 completes it to 90.
    EXPECT_EQ(Modulo10CheckDigit("400638133393"), "4006381333931");
    EXPECT_EQ(AppendCheckDigit("12345", csmNone), "12345");
    EXPECT_EQ(AppendCheckDigit("12345", csmModulo10), "123457");
    EXPECT_EQ(PadDigits("123", 6, false), "000123");
    // Right fill puts a single 0 in the place of the check digit and the remaining zeros in front.
    // It is a placeholder: the real check digit of 123 would be 6.
    EXPECT_EQ(PadDigits("123", 6, true), "001230");
    // A text that is already longer than the wanted length is returned whole, so callers have to
    // check the length themselves.
    EXPECT_EQ(PadDigits("1234567", 6, true), "1234567");
    EXPECT_THROW(Modulo10CheckDigit("12a"), BarcodeError);
    // UPC-E 425261 stands for UPC-A 04252600001... (digit 6 = 1: "ab" + 1 + "0000" + "cde")
    EXPECT_EQ(ExpandUpcE('0', "425261"), "04210000526");
    // The last of the six digits tells where the zeros go, and the result has eleven digits
    // without a check digit. A 3 keeps three digits before five zeros: 123, 00000, 45.
    EXPECT_EQ(ExpandUpcE('0', "123453"), "01230000045");
    // A 4 keeps four digits before the zeros, and the number system given as first argument leads
    // the result.
    EXPECT_EQ(ExpandUpcE('1', "123454"), "11234000005");
    // Digits from 5 up keep all five digits and stay as the last one themselves: 12345, 0000, 7.
    EXPECT_EQ(ExpandUpcE('0', "123457"), "01234500007");
}

} // namespace
