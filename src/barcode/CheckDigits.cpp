/*
 * Computes and verifies check digits and prepares digit strings. Modulo10Digit does the arithmetic
 * and rejects non-digits; Modulo10CheckDigit and RequireModulo10Check build on it. Nothing here
 * keeps state between calls.
 */
#include "barcode/CheckDigits.h"

#include "barcode/BarcodeError.h"

#include <algorithm>

namespace barcode
{

bool IsDigits(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

void RequireDigits(std::string_view text, const char *message)
{
    if (!IsDigits(text))
        throw BarcodeError(message);
}

int WrappingWeightCheck(const std::vector<int> &values, int maxWeight, int modulus)
{
    int sum = 0;
    int weight = 1;
    for (auto it = values.rbegin(); it != values.rend(); ++it) {
        sum += *it * weight;
        // With values 1, 2, 3 and maxWeight 2 the weights from the right are 1, 2, 1, so the sum
        // is 3 + 4 + 1 = 8.
        weight = weight == maxWeight ? 1 : weight + 1;
    }
    return sum % modulus;
}

int Modulo10Digit(std::string_view digits)
{
    RequireDigits(digits, "Only digits can carry a check digit");
    int sum = 0;
    int weight = 3;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        sum += (*it - '0') * weight;
        weight = 4 - weight;
    }
    // For "123" the sum is 9 + 2 + 3 = 14, which gives 6. The outer modulo turns 10 into 0 when
    // the sum is already a multiple of 10.
    return (10 - sum % 10) % 10;
}

void RequireModulo10Check(std::string_view digits, const char *message)
{
    // The empty test must come first, since size() - 1 and back() need a character. A non-digit
    // before the last position throws Modulo10Digit's own message instead of this one.
    if (digits.empty() || Modulo10Digit(digits.substr(0, digits.size() - 1)) != digits.back() - '0')
        throw BarcodeError(message);
}

std::string Modulo10CheckDigit(std::string_view digits)
{
    std::string result(digits);
    result += static_cast<char>('0' + Modulo10Digit(digits));
    return result;
}

std::string AppendCheckDigit(std::string_view text, TrptCheckSumMethod method)
{
    return method == csmModulo10 ? Modulo10CheckDigit(text) : std::string(text);
}

std::string PadDigits(std::string_view text, int length, bool addChecksumWhenEmpty)
{
    const int missing = length - static_cast<int>(text.size());
    if (missing <= 0)
        return std::string(text);
    // "12" padded to 5 becomes "00120" here and "00012" below.
    if (addChecksumWhenEmpty)
        return std::string(missing - 1, '0') + std::string(text) + '0';
    return std::string(missing, '0') + std::string(text);
}

std::string RemoveCharacters(std::string_view text, std::string_view removed)
{
    std::string result;
    result.reserve(text.size());
    for (char c : text)
        if (removed.find(c) == std::string_view::npos)
            result += c;
    return result;
}

} // namespace barcode
