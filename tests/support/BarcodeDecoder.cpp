/*
 * Turns a rendered QImage into plain DecodedSymbol values by way of zxing-cpp. DecodeAll makes a
 * gray copy, translates the options into zxing hints and copies out each valid result, so callers
 * need no zxing types. DecodeOne builds on it and accepts only a single find.
 */
#include "BarcodeDecoder.h"

#include <ZXing/ReadBarcode.h>

namespace testsupport
{

std::vector<DecodedSymbol> DecodeAll(const QImage &image, const DecodeOptions &options)
{
    // The view below only points into these pixels, so the gray copy must live until ReadBarcodes
    // returns. One byte per pixel is what the Lum format expects.
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    // QImage pads each line to a multiple of 4 bytes: a 101 pixel wide image has 104-byte lines.
    // Without the real line length every row would be read shifted.
    ZXing::ImageView view(gray.constBits(), gray.width(), gray.height(), ZXing::ImageFormat::Lum,
                          static_cast<int>(gray.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setTryHarder(options.tryHarder);
    hints.setTryRotate(true);
    hints.setIsPure(options.pure);
    if (options.maxSymbols > 0)
        hints.setMaxNumberOfSymbols(options.maxSymbols);
    hints.setTryCode39ExtendedMode(options.code39Extended);
    hints.setValidateCode39CheckSum(options.validateCode39CheckSum);
    hints.setValidateITFCheckSum(options.validateItfCheckSum);
    hints.setReturnCodabarStartEnd(options.codabarStartEnd);
    hints.setEanAddOnSymbol(options.eanAddOnRequired ? ZXing::EanAddOnSymbol::Require
                                                     : ZXing::EanAddOnSymbol::Ignore);
    std::vector<DecodedSymbol> symbols;
    for (const ZXing::Result &result : ZXing::ReadBarcodes(view, hints)) {
        if (!result.isValid())
            continue;
        DecodedSymbol symbol;
        symbol.format = ZXing::ToString(result.format());
        symbol.text = result.text();
        symbol.bytes.assign(result.bytes().begin(), result.bytes().end());
        symbol.ecLevel = result.ecLevel();
        symbol.symbologyId = result.symbologyIdentifier();
        symbol.orientation = result.orientation();
        symbol.sequenceIndex = result.sequenceIndex();
        symbol.sequenceSize = result.sequenceSize();
        symbol.sequenceId = result.sequenceId();
        symbols.push_back(std::move(symbol));
    }
    return symbols;
}

DecodedSymbol DecodeOne(const QImage &image, const DecodeOptions &options)
{
    std::vector<DecodedSymbol> symbols = DecodeAll(image, options);
    // Counts after a full decode, so a second symbol gives the empty result. With maxSymbols at 1
    // a second one cannot be noticed.
    return symbols.size() == 1 ? symbols.front() : DecodedSymbol{};
}

} // namespace testsupport
