#pragma once
// The program's colours. Fixed in the program; read from any thread.

#include <QColor>

#include <array>

// Colour values as the data stores them (0x00BBGGRR), entries 1 to 10 at indexes 0 to 9.
inline constexpr std::array<int, 10> UiColors{8330692, 2171169, 2171169,  3092435, 2171169,
                                              22446,   5855577, 15198183, 3092435, 3308846};
// Entry 1..10 of UiColors as a colour; any other entry gives an invalid colour.
QColor UiColor(int entry);
// A 0x00BBGGRR colour value as a colour.
QColor ColorFromBgr(int bgr);
