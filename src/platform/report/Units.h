#pragma once

// Report geometry is kept in report units of 1/96 inch (a screen pixel at zoom 1). Paper and label stock
// sizes are kept in millimetres, as label sheets are sold by them.
namespace report
{

constexpr double UnitsPerInch = 96.0;
constexpr double MmPerInch = 25.4;

constexpr double MmToUnits(double mm)
{
    return mm * UnitsPerInch / MmPerInch;
}
constexpr double UnitsToMm(double units)
{
    return units * MmPerInch / UnitsPerInch;
}

} // namespace report
