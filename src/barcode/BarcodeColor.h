#pragma once

#include <cstdint>

// Colours of barcode objects as 0xAARRGGBB values (the layout of Qt's QRgb). clNone, fully transparent,
// means "do not paint".
namespace barcode
{

using TColor = std::uint32_t;

inline constexpr TColor clNone = 0x00000000u;
inline constexpr TColor clBlack = 0xFF000000u;
inline constexpr TColor clWhite = 0xFFFFFFFFu;
inline constexpr TColor clRed = 0xFFFF0000u;

} // namespace barcode
