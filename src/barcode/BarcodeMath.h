#pragma once

#include <cmath>
#include <cstdint>

// Integer arithmetic shared by the barcode geometry: rounding halves to even (as the label layout
// expects) and the 64-bit multiply-then-divide of font sizes.
namespace barcode
{

inline int RoundHalfEven(double value)
{
    return static_cast<int>(std::nearbyint(value)); // the default rounding mode rounds halves to even
}

// a * b / c rounded to the nearest integer (halves away from zero); 0 when c is 0.
inline int MulDiv(int a, int b, int c)
{
    if (c == 0)
        return 0;
    const std::int64_t product = static_cast<std::int64_t>(a) * b;
    const std::int64_t half = (c > 0 ? c : -c) / 2;
    const bool negative = (product < 0) != (c < 0);
    const std::int64_t magnitude = ((product < 0 ? -product : product) + half) / (c > 0 ? c : -c);
    return static_cast<int>(negative ? -magnitude : magnitude);
}

} // namespace barcode
