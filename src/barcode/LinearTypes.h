#pragma once

#include <string>
#include <string_view>

namespace barcode
{

// The linear symbologies. Label templates store the type by name and by position, so neither the
// names nor the order may change.
enum TrptBarcodeType {
    bcCode_2_5_interleaved,
    bcCode_2_5_industrial,
    bcCode_2_5_matrix,
    bcCode_ITF_14,
    bcCode11,
    bcCode39,
    bcCode39Extended,
    bcCode128,
    bcCode128A,
    bcCode128B,
    bcCode128C,
    bcCode93,
    bcCode93Extended,
    bcCodeMSI,
    bcCodePostNet,
    bcCodeCodabar,
    bcCodeEAN8,
    bcCodeEAN13,
    bcCodeUPC_A,
    bcCodeUPC_E0,
    bcCodeUPC_E1,
    bcCodeUPC_Supp2,
    bcCodeUPC_Supp5,
    bcCodeEAN128,
    bcCodeEAN128A,
    bcCodeEAN128B,
    bcCodeEAN128C,
    bcCodeUSPSIntelligentMail,
    bcCodePlessey,
    bcGS1Code128,
    bcPharmacode,
    bcDeutsche_Post_Identcode,
    bcDeutsche_Post_Leitcode,
};

inline constexpr int kLinearTypeCount = 33;

enum TrptCheckSumMethod { csmNone = 0, csmModulo10 = 1 };

struct SymbologyInfo {
    std::string_view storedName; // the BarType value in templates: "bcCode_2_5_interleaved" ...
    std::string_view caption;    // what the designer and the object registry show
    bool numeric;                // digits only; blanks around the text are trimmed
    std::string_view sampleText; // a new object's text: a valid symbol of the type
};

// The symbology kinds, one row per type in enumeration order (the order templates rely on).
const SymbologyInfo &Symbology(TrptBarcodeType type);

// What an encoder reads.
struct LinearInput {
    std::string text;
    bool checksum = false;
    TrptCheckSumMethod checkSumMethod = csmModulo10;
    bool addChecksumWhenEmpty = false; // zero-fill on the left and leave the check digit's place at the right
};

// What an encoder produces.
struct LinearSymbol {
    std::string pattern;   // one character per element, see LinearElements.h
    std::string text;      // the text as the encoder leaves it (zero-filled, with check digits, reformatted)
    std::string humanText; // the human-readable line
};

} // namespace barcode
