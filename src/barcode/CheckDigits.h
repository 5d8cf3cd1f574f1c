#pragma once

#include "barcode/LinearTypes.h"

#include <string>
#include <string_view>
#include <vector>

namespace barcode
{

bool IsDigits(std::string_view text);

// Throws BarcodeError(message) unless the text is all digits (an empty text passes).
void RequireDigits(std::string_view text, const char *message);

// The GS1 modulo 10 check digit: weights 3 and 1 alternately, 3 at the rightmost digit.
int Modulo10Digit(std::string_view digits);

// Throws BarcodeError(message) unless the last digit is the modulo 10 check digit of the others: a
// symbol with a wrong check digit is rejected by every scanner.
void RequireModulo10Check(std::string_view digits, const char *message);

// The text with its modulo 10 check digit appended. Throws for a non-digit.
std::string Modulo10CheckDigit(std::string_view digits);

// The text unchanged for csmNone, with its modulo 10 check digit for csmModulo10.
std::string AppendCheckDigit(std::string_view text, TrptCheckSumMethod method);

// Zero-fills the text to the given length. With addChecksumWhenEmpty and a short text the fill is
// n - 1 zeros on the left and one "0" at the right, the place of the check digit; otherwise n zeros
// on the left. A text of the length or longer is returned unchanged.
std::string PadDigits(std::string_view text, int length, bool addChecksumWhenEmpty);

// Weighted sum of the values counted from the right with weights 1, 2 ... maxWeight, then 1 again,
// modulo the modulus: the C and K check characters of Code 11 and Code 93.
int WrappingWeightCheck(const std::vector<int> &values, int maxWeight, int modulus);

// The text without the characters in `removed`.
std::string RemoveCharacters(std::string_view text, std::string_view removed);

} // namespace barcode
