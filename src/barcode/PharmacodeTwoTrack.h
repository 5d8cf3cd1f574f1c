#pragma once

#include "barcode/Barcode2DBase.h"

#include <string>
#include <string_view>

// Two-track Pharmacode: a whole number from 4 to 64,570,080 as 2 to 16 bars in an upper track, a lower
// track or both. Its bars are as high as the object allows (a scaled symbology).
namespace barcode
{

// The bars of the number in the text, leftmost first: '0' full height, '1' lower track, '2' upper track.
// Raises BarcodeError for text that is no whole number in the range.
std::string EncodePharmacodeTT(std::string_view text);

class TrptPTTDatabar : public TrptBarcode2DBaseWithUnion
{
  public:
    TrptPTTDatabar();

    // Re-encodes the copied text: the symbol never shows what the previous text encoded.
    void Assign(const TrptBarcode2DBase &source) override;
    bool IsScaled() const override { return true; }
    // Encodes the object's own text (when reencode is set) and lays the bars out for the current height.
    void RebuildSymbol(const std::string &text, bool reencode) override;

    // The bars of the last successful encoding; empty after a failure.
    const std::string &Bars() const { return base; }

  private:
    std::string base;
};

} // namespace barcode
