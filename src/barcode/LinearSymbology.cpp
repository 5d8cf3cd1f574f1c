/*
 * Holds the fixed properties of the linear symbologies and passes an encoding request to the
 * encoder of its type. Symbology and EncodeLinear both take the enumeration value, the first as an
 * index into a table, the second as a switch label. A new type therefore needs an enumerator at
 * the end, a higher kLinearTypeCount, a table row at the same position and a case in the switch.
 */
#include "barcode/LinearSymbology.h"

#include "barcode/BarcodeError.h"
#include "barcode/Codabar.h"
#include "barcode/Code11.h"
#include "barcode/Code128.h"
#include "barcode/Code39.h"
#include "barcode/Code93.h"
#include "barcode/DeutschePost.h"
#include "barcode/EanUpc.h"
#include "barcode/Msi.h"
#include "barcode/Pharmacode.h"
#include "barcode/Plessey.h"
#include "barcode/PostNet.h"
#include "barcode/TwoOfFive.h"
#include "barcode/UspsIntelligentMail.h"

#include <array>

namespace barcode
{

namespace
{

// Rows are found by position alone, so their order must match TrptBarcodeType. A surplus row does
// not compile, but a forgotten one does: it leaves an empty row at the end. Samples with a check
// digit must carry the right one: for EAN8 "12345670" the sum is 3 * (1 + 3 + 5 + 7) + (2 + 4 + 6)
// = 60, a multiple of ten, so the last digit is 0.
constexpr std::array<SymbologyInfo, kLinearTypeCount> kSymbologies = {{
    {"bcCode_2_5_interleaved", "2_5_interleaved", true, "12345678"},
    {"bcCode_2_5_industrial", "2_5_industrial", true, "12345678"},
    {"bcCode_2_5_matrix", "2_5_matrix", true, "12345678"},
    {"bcCode_ITF_14", "ITF_14", true, "12345678912343"},
    {"bcCode11", "Code11", false, "12345678"},
    {"bcCode39", "Code39", false, "12345678"},
    {"bcCode39Extended", "Code39 Extended", false, "12345678"},
    {"bcCode128", "Code128", false, "12345678"},
    {"bcCode128A", "Code128A", false, "12345678"},
    {"bcCode128B", "Code128B", false, "12345678"},
    {"bcCode128C", "Code128C", true, "12345678"},
    {"bcCode93", "Code93", false, "12345678"},
    {"bcCode93Extended", "Code93 Extended", false, "12345678"},
    {"bcCodeMSI", "MSI", true, "12345678"},
    {"bcCodePostNet", "PostNet", true, "12345678"},
    {"bcCodeCodabar", "Codabar", false, "12345678"},
    {"bcCodeEAN8", "EAN8", true, "12345670"},
    {"bcCodeEAN13", "EAN13", true, "1234567890128"},
    {"bcCodeUPC_A", "UPC_A", true, "012345678905"},
    {"bcCodeUPC_E0", "UPC_E0", true, "1234565"},
    {"bcCodeUPC_E1", "UPC_E1", true, "1234562"},
    {"bcCodeUPC_Supp2", "UPC_Supp2", true, "12"},
    {"bcCodeUPC_Supp5", "UPC_Supp5", true, "12345"},
    {"bcCodeEAN128", "EAN128", false, "12345678"},
    {"bcCodeEAN128A", "EAN128A", false, "12345678"},
    {"bcCodeEAN128B", "EAN128B", false, "12345678"},
    {"bcCodeEAN128C", "EAN128C", true, "12345678"},
    {"bcCodeUSPSIntelligentMail", "USPS Intelligent Mail", true, "12345678901234567890"},
    {"bcCodePlessey", "Plessey", false, "0123456789ABCDEF"},
    {"bcGS1Code128", "GS1 Code128", false, "(01)12345678901231"},
    {"bcPharmacode", "Pharmacode", true, "123456"},
    {"bcDeutsche_Post_Identcode", "Deutsche Post Identcode", true, "01234567890"},
    {"bcDeutsche_Post_Leitcode", "Deutsche Post Leitcode", true, "0123456789012"},
}};

} // namespace

// at() checks the index: a value outside the enumeration, including a negative one that the cast
// turns into a huge number, throws std::out_of_range instead of BarcodeError.
const SymbologyInfo &Symbology(TrptBarcodeType type)
{
    return kSymbologies.at(static_cast<std::size_t>(type));
}

// The switch has no default label, so a compiler can warn when an enumerator is added without a
// case.
LinearSymbol EncodeLinear(TrptBarcodeType type, const LinearInput &input)
{
    switch (type) {
    case bcCode_2_5_interleaved:
        return EncodeInterleaved2of5(input);
    case bcCode_2_5_industrial:
        return EncodeIndustrial2of5(input);
    case bcCode_2_5_matrix:
        return EncodeMatrix2of5(input);
    case bcCode_ITF_14:
        return EncodeItf14(input);
    case bcCode11:
        return EncodeCode11(input);
    case bcCode39:
        return EncodeCode39(input);
    case bcCode39Extended:
        return EncodeCode39Extended(input);
    case bcCode93:
        return EncodeCode93(input);
    case bcCode93Extended:
        return EncodeCode93Extended(input);
    case bcCodeMSI:
        return EncodeMsi(input);
    case bcCodePostNet:
        return EncodePostNet(input);
    case bcCodeCodabar:
        return EncodeCodabar(input);
    case bcCodeEAN8:
        return EncodeEan8(input);
    case bcCodeEAN13:
        return EncodeEan13(input);
    case bcCodeUPC_A:
        return EncodeUpcA(input);
    // E0 and E1 share one encoder, which gets the type to tell them apart; the two supplements
    // below work the same way.
    case bcCodeUPC_E0:
    case bcCodeUPC_E1:
        return EncodeUpcE(type, input);
    case bcCodeUPC_Supp2:
    case bcCodeUPC_Supp5:
        return EncodeUpcSupplement(type, input);
    case bcCodeUSPSIntelligentMail:
        return EncodeUspsIntelligentMail(input);
    case bcCodePlessey:
        return EncodePlessey(input);
    case bcPharmacode:
        return EncodePharmacode(input);
    case bcDeutsche_Post_Identcode:
        return EncodeIdentcode(input);
    case bcDeutsche_Post_Leitcode:
        return EncodeLeitcode(input);
    // The whole Code 128 family goes through one encoder that receives the type.
    case bcCode128:
    case bcCode128A:
    case bcCode128B:
    case bcCode128C:
    case bcCodeEAN128:
    case bcCodeEAN128A:
    case bcCodeEAN128B:
    case bcCodeEAN128C:
    case bcGS1Code128:
        return EncodeCode128(type, input);
    }
    // Reached only when type holds a number that is not an enumerator, for example one cast from
    // an integer.
    throw BarcodeError("TrptBarcode: wrong BarcodeType");
}

} // namespace barcode
