#pragma once

#include <QString>

// Amounts in Chinese capital numerals, as financial documents write them, and the digit-by-digit reading
// that fills amount boxes on a label.
namespace printing
{

// Rounds to cents, a half cent away from zero ("1.005" gives 1.01 although the double lies below it).
// Amounts too large for whole cents are returned unchanged.
double RoundAmount(double amount);

// The rounded amount as "0.00" text: optional "-", integer digits without separators, '.', two decimals.
// Empty for infinities and NaN.
QString AmountText(double amount);

// "壹仟零壹拾元整", "负伍角"; empty when the amount has more than 20 integer digits or does not read as
// an amount.
QString AmountToChinese(double amount);

// One digit text ("0".."9") in capitals, "-" as "负", anything else "零".
QString DigitToChinese(const QString &digit);

// The character of the amount text at one decimal position: 0 cents, 1 tenths, 2 units ... 8 millions,
// 9 everything from ten millions up with the sign. Empty when the position lies left of the amount.
QString AmountDigit(int position, double amount);

} // namespace printing
