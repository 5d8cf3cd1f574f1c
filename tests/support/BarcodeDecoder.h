#pragma once

#include <QImage>

#include <string>
#include <vector>

// Decodes the barcodes in a rendered image with zxing-cpp. Tests use it as an independent reader of the
// symbols our encoders draw; it is never part of the program.
namespace testsupport
{

struct DecodedSymbol {
    std::string format;      // zxing's format name, e.g. "Code128", "QRCode"
    std::string text;        // content as UTF-8 (GS1 data with AIs in parentheses when the symbol is GS1)
    std::string bytes;       // raw content bytes
    std::string ecLevel;     // error-correction level where the symbology has one
    std::string symbologyId; // "]C1" and the like
    int orientation = 0;     // degrees
    int sequenceIndex = -1;  // structured append / Macro PDF417
    int sequenceSize = -1;
    std::string sequenceId;
};

struct DecodeOptions {
    bool pure = false; // the image holds exactly one symbol, unrotated, with its quiet zone
    bool tryHarder = true;
    bool eanAddOnRequired = false; // EAN/UPC: read the 2- or 5-digit add-on as part of the symbol
    // Stop after this many symbols (0: no limit). 1 is needed for GS1 DataBar Expanded Stacked: zxing-cpp
    // 1.4 aborts on an assertion when it compares two results read from different rows of one symbol.
    int maxSymbols = 0;
    bool code39Extended = false; // Code 39: read Full ASCII pairs as one character
    bool validateCode39CheckSum =
        false; // Code 39: the last character is a modulo 43 check, verified and removed
    bool validateItfCheckSum = false; // ITF: the last digit is a GS1 check digit, verified
    bool codabarStartEnd = false;     // Codabar: keep the start and stop characters in the text
};

// All symbols zxing finds in the image.
std::vector<DecodedSymbol> DecodeAll(const QImage &image, const DecodeOptions &options = {});

// The single symbol in the image; an empty format when none (or more than one) is found.
DecodedSymbol DecodeOne(const QImage &image, const DecodeOptions &options = {});

} // namespace testsupport
