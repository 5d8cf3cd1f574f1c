/*
 * Writes a number as a string of bar kinds and lays these out as rectangles in two tracks.
 * EncodePharmacodeTT does the number work and raises an error for bad text; RebuildSymbol catches
 * it, keeps its message and draws nothing. The bar string outlives a rebuild, so a change of
 * height alone can lay the same bars out again.
 */
#include "barcode/PharmacodeTwoTrack.h"

#include "barcode/BarcodeError.h"

#include <charconv>

namespace barcode
{

namespace
{

constexpr long long kMinValue = 4;
constexpr long long kMaxValue = 64570080; // 16 full bars
constexpr int kBarPitch = 8;              // modules from one bar to the next
constexpr int kBarWidth = 4;

} // namespace

std::string EncodePharmacodeTT(std::string_view text)
{
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Zero lies below kMinValue, so malformed text ends in the same error as a number out of
    // range.
    if (error != std::errc() || end != text.data() + text.size())
        value = 0; // not a whole number
    if (value < kMinValue || value > kMaxValue)
        throw BarcodeError("Must be digital from 4 to 64,570,080");
    std::string bars;
    // Base 3 with the digits 1, 2 and 3, where 3 is written '0': 4 gives "11", and 12 gives "00"
    // by way of (12 - 3) / 3 = 3.
    for (long long n = value; n != 0;) {
        const int digit = static_cast<int>(n % 3);
        bars.insert(bars.begin(), static_cast<char>('0' + digit));
        n = (n - (digit == 0 ? 3 : digit)) / 3;
    }
    return bars;
}

TrptPTTDatabar::TrptPTTDatabar()
{
    FPixelWidth = 1;
    FPixelHeight = 1;
    FQuietZone = 0;
    FHeight = 0;
    SetText("12345678");
}

void TrptPTTDatabar::Assign(const TrptBarcode2DBase &source)
{
    TrptBarcode2DBaseWithUnion::Assign(source);
    if (const auto *pharmacode = dynamic_cast<const TrptPTTDatabar *>(&source)) {
        FHeight = pharmacode->FHeight;
        FQuietZone = pharmacode->FQuietZone;
    }
    RebuildSymbol(FText, true);
}

void TrptPTTDatabar::RebuildSymbol(const std::string &, bool reencode)
{
    ClearFigures();
    if (reencode) {
        base.clear();
        try {
            base = EncodePharmacodeTT(FText);
        } catch (const BarcodeError &error) {
            FErrorText = error.what();
        }
    }
    if (base.empty()) {
        if (FErrorText.empty())
            FErrorText = "base = nil";
        return;
    }
    FErrorText.clear();
    // No gap follows the last bar: two bars take 8 * 2 - 4 = 12 modules.
    FWidth = kBarPitch * static_cast<int>(base.size()) - kBarWidth;
    // An odd height grows by one so that both tracks are equally high: 15 becomes 16, with halves
    // of 8.
    FHeight += FHeight % 2;
    const int half = FHeight / 2;
    for (size_t i = 0; i < base.size(); ++i) {
        const int left = kBarPitch * static_cast<int>(i);
        switch (base[i]) {
        case '0':
            FVectorPrimitivesAdd(left, 0, kBarWidth, FHeight);
            break;
        case '1':
            FVectorPrimitivesAdd(left, half, kBarWidth, half);
            break;
        default:
            FVectorPrimitivesAdd(left, 0, kBarWidth, half);
            break;
        }
    }
}

} // namespace barcode
