/*
 * Rounds amounts to cents, writes them as text and turns that text into Chinese capitals or single
 * characters for boxes. AmountText starts from RoundAmount, and both AmountToChinese and
 * AmountDigit read its text instead of the double, so the words and the boxes show the same
 * digits. An amount that cannot be written comes back as an empty string.
 */
#include "printing/AmountText.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string>
#include <vector>

namespace printing
{

namespace
{

const std::array<QString, 10> CapitalDigits = {
    QStringLiteral("零"), QStringLiteral("壹"), QStringLiteral("贰"), QStringLiteral("叁"),
    QStringLiteral("肆"), QStringLiteral("伍"), QStringLiteral("陆"), QStringLiteral("柒"),
    QStringLiteral("捌"), QStringLiteral("玖")};

// Units by position from the units digit. The classic table ends at 亿亿 (16); the three positions above
// it read as 拾, 佰 and 仟 of 亿亿, so the 18- to 20-digit amounts still read in order.
const std::array<QString, 20> PositionUnits = {
    QStringLiteral("元"),   QStringLiteral("拾"), QStringLiteral("佰"), QStringLiteral("仟"),
    QStringLiteral("万"),   QStringLiteral("拾"), QStringLiteral("佰"), QStringLiteral("仟"),
    QStringLiteral("亿"),   QStringLiteral("拾"), QStringLiteral("佰"), QStringLiteral("仟"),
    QStringLiteral("万亿"), QStringLiteral("拾"), QStringLiteral("佰"), QStringLiteral("仟"),
    QStringLiteral("亿亿"), QStringLiteral("拾"), QStringLiteral("佰"), QStringLiteral("仟")};

// Equals the size of PositionUnits, which is indexed by digit position, so the two must change
// together.
constexpr int MaxIntegerDigits = 20;
// A sign, 20 digits, the point and two decimals take 24 characters, so this only turns away long
// texts early; MaxIntegerDigits sets the exact limit.
constexpr int MaxAmountTextLength = 30;
// Beyond this, cents no longer fit a 64-bit count: the amount is kept as it is.
constexpr long double MaxRoundableCents = 9.2e18L;

// Positions 0, 4, 8, 12 and 16 carry 元, 万, 亿, 万亿 and 亿亿, the units that close a group of four
// digits and may be needed even where their own digit is zero.
bool IsGroupPosition(int position)
{
    return position % 4 == 0;
}

} // namespace

double RoundAmount(double amount)
{
    // Converting an infinity or NaN to long long below would be undefined.
    if (!std::isfinite(amount))
        return amount;
    // The small surplus over a half lifts values stored just below a half cent: 1.005 gives about
    // 100.49999999999999 + 0.500000001, which is cut to 101 and returned as 1.01.
    const long double cents =
        static_cast<long double>(amount) * 100.0L + (amount > 0 ? 0.500000001L : -0.500000001L);
    if (std::fabs(cents) >= MaxRoundableCents)
        return amount;
    const long long whole = static_cast<long long>(cents);                      // toward zero
    return static_cast<double>(static_cast<long double>(whole) / 100.0L) + 0.0; // + 0.0 turns -0 into 0
}

QString AmountText(double amount)
{
    const double rounded = RoundAmount(amount);
    if (!std::isfinite(rounded))
        return {};
    // The largest double has 309 integer digits; with sign, point and two decimals that makes 313
    // characters.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, rounded, std::chars_format::fixed, 2);
    if (result.ec != std::errc())
        return {};
    return QString::fromLatin1(buffer, static_cast<qsizetype>(result.ptr - buffer));
}

QString AmountToChinese(double amount)
{
    const QString text = AmountText(amount);
    if (text.isEmpty() || text.size() > MaxAmountTextLength)
        return {};

    // Accepts an optional minus, then a lone 0 or digits that do not start with 0, then optionally
    // a point with decimals. The conversion below relies on this: with more than one integer
    // digit, the first is never zero.
    enum class State { Start, AfterSign, LeadingZero, Integer, AfterPoint, Fraction };
    State state = State::Start;
    bool negative = false;
    std::vector<int> integerDigits, fractionDigits;
    for (const QChar c : text) {
        const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
        const bool zero = c == QLatin1Char('0');
        const bool point = c == QLatin1Char('.');
        const bool minus = c == QLatin1Char('-');
        switch (state) {
        case State::Start:
        case State::AfterSign:
            if (minus && state == State::Start) {
                negative = true;
                state = State::AfterSign;
            } else if (digit) {
                integerDigits.push_back(c.digitValue());
                state = zero ? State::LeadingZero : State::Integer;
            } else {
                return {};
            }
            break;
        case State::LeadingZero:
            if (!point)
                return {};
            state = State::AfterPoint;
            break;
        case State::Integer:
            if (digit)
                integerDigits.push_back(c.digitValue());
            else if (point)
                state = State::AfterPoint;
            else
                return {};
            break;
        case State::AfterPoint:
        case State::Fraction:
            if (!digit)
                return {};
            fractionDigits.push_back(c.digitValue());
            state = State::Fraction;
            break;
        }
    }
    // A text that stops after the sign or the point is not an amount.
    if (state != State::LeadingZero && state != State::Integer && state != State::Fraction)
        return {};

    // The code below reads two decimals, so a single one is padded.
    if (fractionDigits.size() == 1)
        fractionDigits.push_back(0);
    const bool hasFraction = !fractionDigits.empty() && (fractionDigits[0] != 0 || fractionDigits[1] != 0);

    const int n = static_cast<int>(integerDigits.size());
    if (n > MaxIntegerDigits)
        return {};
    QString result = negative ? QStringLiteral("负") : QString();
    auto digitAt = [&](int i) { return i >= 0 && i < n ? integerDigits[static_cast<size_t>(i)] : 0; };
    // Zeros inside a group are held back until the next nonzero digit, so a run of them gives one
    // 零: 1010 reads 壹仟零壹拾元整 and 10005 reads 壹万零伍元整.
    bool pendingZero = false;
    for (int i = 0; i < n; ++i) {
        const int position = n - 1 - i;
        const int d = integerDigits[static_cast<size_t>(i)];
        if (d != 0) {
            if (pendingZero)
                result += CapitalDigits[0];
            result += CapitalDigits[static_cast<size_t>(d)] + PositionUnits[static_cast<size_t>(position)];
            pendingZero = false;
        } else if (!IsGroupPosition(position)) {
            pendingZero = true;
        } else {
            // A lone 0 is written only when there are no cents: 0.00 reads 零元整, but 0.50 just 伍角.
            if (n == 1) {
                if (!hasFraction)
                    result += CapitalDigits[0] + PositionUnits[0];
            } else if (position == 0) {
                // 元 is written even after a group of zeros: 10000 reads 壹万元整.
                result += PositionUnits[0];
            } else if (digitAt(i - 1) != 0 || digitAt(i - 2) != 0 || digitAt(i - 3) != 0) {
                // The unit is kept when one of the group's three higher digits is set, as in
                // 100000, 壹拾万元整. An empty group drops it: 100000000 reads 壹亿元整, without 万.
                result += PositionUnits[static_cast<size_t>(position)];
            }
            // Zeros that end a group are not carried into the next: 105000 reads 壹拾万伍仟元整.
            pendingZero = false;
        }
    }
    if (!hasFraction)
        return result + QStringLiteral("整");
    const bool integerIsZero = n == 1 && integerDigits[0] == 0;
    // Without tenths, 零 links 元 to the cents: 1.05 reads 壹元零伍分, but 0.05 only 伍分.
    if (fractionDigits[0] != 0)
        result += CapitalDigits[static_cast<size_t>(fractionDigits[0])] + QStringLiteral("角");
    else if (!integerIsZero)
        result += CapitalDigits[0];
    if (fractionDigits[1] != 0)
        result += CapitalDigits[static_cast<size_t>(fractionDigits[1])] + QStringLiteral("分");
    return result;
}

QString DigitToChinese(const QString &digit)
{
    if (digit.size() == 1 && digit[0] >= QLatin1Char('0') && digit[0] <= QLatin1Char('9'))
        return CapitalDigits[static_cast<size_t>(digit[0].digitValue())];
    if (digit == QLatin1String("-"))
        return QStringLiteral("负");
    // This includes the empty text that AmountDigit gives left of the amount.
    return CapitalDigits[0];
}

QString AmountDigit(int position, double amount)
{
    const QString text = AmountText(amount);
    const qsizetype length = text.size();
    // Position -> character number (1-based) counted from the end; the '.' sits at length-2.
    auto character = [&](qsizetype number) { return number >= 1 ? QString(text[number - 1]) : QString(); };
    // For 1234.56 (length 7), position 1 takes character 6, '5', and position 2 skips the point to
    // character 4, '4'. Position 6 asks for character 0 and gives an empty text. In -5.00 the sign
    // falls to position 3.
    switch (position) {
    case 0:
        return character(length);
    case 1:
        return character(length - 1);
    case 2:
        return character(length - 3);
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
        return character(length - (position + 1));
    case 9:
        // The last ten characters belong to positions 0 to 8 and the point, so 12345678.90 leaves
        // "1".
        return length < 11 ? QString() : text.left(length - 10);
    default:
        return {};
    }
}

} // namespace printing
