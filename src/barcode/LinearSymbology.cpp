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

constexpr std::array<SymbologyInfo, kLinearTypeCount> kSymbologies = {{
    {"2_5_interleaved", true},
    {"2_5_industrial", true},
    {"2_5_matrix", true},
    {"ITF_14", true},
    {"Code11", false},
    {"Code39", false},
    {"Code39 Extended", false},
    {"Code128", false},
    {"Code128A", false},
    {"Code128B", false},
    {"Code128C", true},
    {"Code93", false},
    {"Code93 Extended", false},
    {"MSI", true},
    {"PostNet", true},
    {"Codebar", false},
    {"EAN8", true},
    {"EAN13", true},
    {"UPC_A", true},
    {"UPC_E0", true},
    {"UPC_E1", true},
    {"UPC Supp2", true},
    {"UPC Supp5", true},
    {"EAN128", false},
    {"EAN128A", false},
    {"EAN128B", false},
    {"EAN128C", true},
    {"USPS Intelligent Mail", true},
    {"Plessey", false},
    {"GS1 Code128", false},
    {"Pharmacode", true},
    {"Deutsche Post Identcode", true},
    {"Deutsche Post Leitcode", true},
}};

} // namespace

const SymbologyInfo &Symbology(TrptBarcodeType type)
{
    return kSymbologies.at(static_cast<std::size_t>(type));
}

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
    throw BarcodeError("TrptBarcode: wrong BarcodeType");
}

} // namespace barcode
