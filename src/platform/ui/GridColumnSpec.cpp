/*
 * Turns layout editor codes into editor kinds and numbers into cell text. FormatGridNumber reads
 * the format into a grouping flag and digit counts, rounds the absolute value to the most places
 * allowed, trims or pads the two halves, and puts the sign back last. Nothing is kept between
 * calls.
 */
#include "platform/ui/GridColumnSpec.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace ui
{

GridEditorKind GridEditorKindFromCode(int code)
{
    return code >= 0 && code <= 11 ? GridEditorKind(code) : GridEditorKind::Text;
}

namespace
{

QString Shortest(double value)
{
    // to_chars without a precision gives the fewest digits that read back as the same double, so
    // 0.1 stays "0.1"; that takes at most 24 characters, which the buffer holds.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, int(result.ptr - buffer));
}

QString Grouped(const QString &digits)
{
    QString out;
    const int n = int(digits.size());
    for (int i = 0; i < n; ++i) {
        // Counts from the right: for "1234567" commas go in at i = 1 and i = 4, giving
        // "1,234,567".
        if (i > 0 && (n - i) % 3 == 0)
            out += u',';
        out += digits.at(i);
    }
    return out;
}

} // namespace

QString FormatGridNumber(double value, const QString &displayFormat, int decimalPlaces)
{
    if (!std::isfinite(value))
        return {};
    if (displayFormat.isEmpty())
        return decimalPlaces > 0 ? QString::number(value, 'f', decimalPlaces) : Shortest(value);

    // Only the first section of a format (up to ';') and its digit placeholders count.
    const QString format = displayFormat.section(u';', 0, 0);
    const qsizetype point = format.indexOf(u'.');
    const QString integerPart = point < 0 ? format : format.left(point);
    const QString fractionPart = point < 0 ? QString() : format.mid(point + 1);
    const bool grouping = integerPart.contains(u',');
    const int minIntegerDigits = int(integerPart.count(u'0'));
    int minDecimals = 0;
    int maxDecimals = 0;
    for (QChar c : fractionPart) {
        // A '0' also makes the '#' places before it compulsory: ".#0" always shows two decimals.
        if (c == u'0') {
            ++maxDecimals;
            minDecimals = maxDecimals;
        } else if (c == u'#') {
            ++maxDecimals;
        }
    }

    QString text = QString::number(std::fabs(value), 'f', maxDecimals);
    QString integerDigits = text.section(u'.', 0, 0);
    QString decimals = maxDecimals > 0 ? text.section(u'.', 1, 1) : QString();
    while (decimals.size() > minDecimals && decimals.endsWith(u'0'))
        decimals.chop(1);
    if (integerDigits == QStringLiteral("0") && minIntegerDigits == 0)
        integerDigits.clear();
    while (integerDigits.size() < minIntegerDigits)
        integerDigits.prepend(u'0');
    if (grouping)
        integerDigits = Grouped(integerDigits);
    QString result = integerDigits;
    if (!decimals.isEmpty())
        result += u'.' + decimals;
    if (result.isEmpty())
        result = QStringLiteral("0");
    // A value that rounds to zero loses its sign: -0.001 in "0.00" shows "0.00".
    const bool negative = value < 0 && std::any_of(result.begin(), result.end(),
                                                   [](QChar c) { return c >= u'1' && c <= u'9'; });
    return negative ? u'-' + result : result;
}

} // namespace ui
