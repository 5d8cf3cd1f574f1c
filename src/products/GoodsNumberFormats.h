#pragma once
// Display formats of product numbers, from the decimal-place and thousands-separator settings. The
// formats use "0" for a digit always shown, "#" for one shown when not zero and "," for grouping.

#include <QString>

// Number kinds: 0 quantity (PointQty, CommaQty), 1 price (PointPrice, CommaPrice), 6 weight
// (PointWeight, CommaWeight); every other kind gives "0".
QString FormatForDecimals(int numberKind);

// The same from given settings (FormatForDecimals reads the program's).
QString FormatForDecimalsOf(int numberKind, int places, int comma);

// The display format of a currency column of the product list from its layout key d_coldisplayformat:
// "#.##" quantity, "#.##########" price, "#.######" weight, "#.#" "#,##0", "x" none, the other kind keys
// their kind, anything else the key itself.
QString LayoutDisplayFormat(const QString &key);
