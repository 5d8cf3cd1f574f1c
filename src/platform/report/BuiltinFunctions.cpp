/*
 * Formats numbers and dates by mask and runs the built-in functions that expressions call by name.
 * The evaluator hands CallBuiltinFunction arguments that are already computed; it checks their
 * count, converts them with the ValueTo helpers and stores the answer in result. A false return
 * means the name is not handled here and the caller looks elsewhere. Bad arguments end in an
 * ExpressionError.
 */
#include "platform/report/BuiltinFunctions.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>

namespace report
{

namespace
{

// Must run before arguments are indexed, since the branches below read arguments[0] and onwards
// without a check of their own.
void ExpectArguments(const QString &name, const QVariantList &arguments, int count)
{
    if (arguments.size() != count)
        throw ExpressionError(QStringLiteral("函数 %1 需要 %2 个参数").arg(name).arg(count));
}

// Accepts a date-time, a date (taken as the start of that day) or text in one of four layouts.
// Anything else throws, so callers deal with null first.
QDateTime ToDateTimeArgument(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return value.toDateTime();
    case QMetaType::QDate:
        return value.toDate().startOfDay();
    default:
        break;
    }
    const QString text = ValueToText(value).trimmed();
    // A layout must match the whole text: "2024-03-05 10:30" fails the first one for lack of
    // seconds and is read by the second.
    for (const char *format : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-dd", "yyyy/MM/dd"}) {
        const QDateTime parsed = QDateTime::fromString(text, QLatin1String(format));
        if (parsed.isValid())
            return parsed;
    }
    throw ExpressionError(QStringLiteral("\"%1\" 不是有效的日期").arg(text));
}

QString GroupThousands(const QString &digits)
{
    QString result;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        // A comma goes in wherever the digits still to come are a multiple of three. For "1234567"
        // that is before index 1 and index 4, giving "1,234,567"; the i > 0 test keeps "123" from
        // starting with a comma.
        if (i > 0 && (n - i) % 3 == 0)
            result += QLatin1Char(',');
        result += digits[i];
    }
    return result;
}

} // namespace

// Scans the mask once to count placeholders and collect surrounding text, then builds the digits
// from the absolute value. With "#,##0.0#" and -1234.5 the rounded text is "1234.50"; the optional
// last zero is dropped, the thousands are grouped and the sign is added, giving "-1,234.5".
QString FormatFloat(const QString &mask, double value)
{
    if (!std::isfinite(value))
        return QString::number(value);
    // Only the first section of "pos;neg;zero" masks is used; the sign is written in front.
    const QString section = mask.section(QLatin1Char(';'), 0, 0);
    QString prefix, suffix;
    int integerZeros = 0, decimalZeros = 0, decimalHashes = 0;
    bool thousands = false, inDecimals = false, seenPlaceholder = false;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const qsizetype end = section.indexOf(c, i + 1);
            const QString quoted = section.mid(i + 1, end < 0 ? -1 : end - i - 1);
            (seenPlaceholder ? suffix : prefix) += quoted;
            // The loop's own ++i then steps past the closing quote. An unclosed quote takes the
            // rest of the section.
            i = end < 0 ? section.size() : end;
            continue;
        }
        if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            seenPlaceholder = true;
            if (inDecimals)
                (c == QLatin1Char('0') ? decimalZeros : decimalHashes)++;
            else if (c == QLatin1Char('0'))
                ++integerZeros;
        } else if (c == QLatin1Char('.') && !inDecimals) {
            inDecimals = true;
            seenPlaceholder = true;
        } else if (c == QLatin1Char(',') && !inDecimals && seenPlaceholder) {
            thousands = true;
        } else {
            (seenPlaceholder ? suffix : prefix) += c;
        }
    }
    // With no digit or point in the mask there is no place for the value, so the section's own
    // text is the result.
    if (!seenPlaceholder)
        return section;
    const int maxDecimals = decimalZeros + decimalHashes;
    QString text = QString::number(std::fabs(value), 'f', maxDecimals);
    QString integerPart = text.section(QLatin1Char('.'), 0, 0);
    QString decimalPart = text.section(QLatin1Char('.'), 1, 1);
    // Rounding used the zeros and hashes together; trailing zeros are now removed, but never below
    // the count the mask's zeros demand.
    while (decimalPart.size() > decimalZeros && decimalPart.endsWith(QLatin1Char('0')))
        decimalPart.chop(1);
    // Without a 0 before the point a lone zero is left out: "#.00" shows 0.5 as ".50".
    if (integerPart == QLatin1String("0") && integerZeros == 0)
        integerPart.clear();
    // Padding comes before grouping so that the added zeros are grouped too: "0,000" shows 12 as
    // "0,012".
    while (integerPart.size() < integerZeros)
        integerPart.prepend(QLatin1Char('0'));
    if (thousands)
        integerPart = GroupThousands(integerPart);
    QString number = integerPart;
    if (!decimalPart.isEmpty())
        number += QLatin1Char('.') + decimalPart;
    // The sign depends on the digits shown, not only on the value: -0.001 under "0.00" is "0.00",
    // without a minus.
    const bool negative = value < 0 && std::any_of(number.cbegin(), number.cend(), [](QChar c) {
                              return c.isDigit() && c != QLatin1Char('0');
                          });
    return (negative ? QStringLiteral("-") : QString()) + prefix + number + suffix;
}

// Walks the mask in runs of one letter, ignoring case; the length of a run picks padded or plain
// output. Quoted text is copied without its quotes.
QString FormatDateTime(const QString &mask, const QDateTime &value)
{
    QString result;
    const QDate date = value.date();
    const QTime time = value.time();
    // Tells whether the next "mm" means minutes. An hour run sets it and an m run clears it, while
    // separators leave it alone, so "yyyy-mm-dd hh:mm" gives the month first and the minutes
    // second.
    bool afterHours = false;
    auto countRun = [&](qsizetype i) {
        qsizetype n = 1;
        while (i + n < mask.size() && mask[i + n].toLower() == mask[i].toLower())
            ++n;
        return n;
    };
    for (qsizetype i = 0; i < mask.size();) {
        const QChar c = mask[i];
        const QChar lower = c.toLower();
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const qsizetype end = mask.indexOf(c, i + 1);
            result += mask.mid(i + 1, end < 0 ? -1 : end - i - 1);
            i = end < 0 ? mask.size() : end + 1;
            continue;
        }
        const qsizetype n = countRun(i);
        auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
        if (lower == QLatin1Char('y')) {
            // One or two letters give the two-digit year, 2024 as "24"; longer runs give the full
            // year.
            result += n <= 2 ? two(date.year() % 100) : QString::number(date.year());
        } else if (lower == QLatin1Char('m')) {
            if (afterHours)
                result += n >= 2 ? two(time.minute()) : QString::number(time.minute());
            else
                result += n >= 2 ? two(date.month()) : QString::number(date.month());
            afterHours = false;
        } else if (lower == QLatin1Char('d')) {
            result += n >= 2 ? two(date.day()) : QString::number(date.day());
        } else if (lower == QLatin1Char('h')) {
            result += n >= 2 ? two(time.hour()) : QString::number(time.hour());
            afterHours = true;
            i += n;
            continue;
        } else if (lower == QLatin1Char('n')) {
            result += n >= 2 ? two(time.minute()) : QString::number(time.minute());
        } else if (lower == QLatin1Char('s')) {
            result += n >= 2 ? two(time.second()) : QString::number(time.second());
        } else if (lower == QLatin1Char('z')) {
            // Three or more letters pad the milliseconds: 7 becomes "007", while a single z gives
            // "7".
            result += n >= 3 ? QStringLiteral("%1").arg(time.msec(), 3, 10, QLatin1Char('0'))
                             : QString::number(time.msec());
        } else {
            result += QString(n, c);
        }
        i += n;
    }
    return result;
}

// This list does not drive the calls: a new function needs an entry here and a branch in
// CallBuiltinFunction. IIF is the exception, as the expression evaluator handles it itself.
QStringList BuiltinFunctionDeclarations()
{
    return {
        QStringLiteral("function IIF(Condition: Boolean; TrueValue, FalseValue: Variant): Variant;"),
        QStringLiteral("function FormatFloat(Mask: String; Value: Double): String;"),
        QStringLiteral("function FormatDateTime(Mask: String; Value: TDateTime): String;"),
        QStringLiteral("function Copy(S: String; Index, Count: Integer): String;"),
        QStringLiteral("function Length(S: String): Integer;"),
        QStringLiteral("function Pos(SubStr, S: String): Integer;"),
        QStringLiteral("function Trim(S: String): String;"),
        QStringLiteral("function UpperCase(S: String): String;"),
        QStringLiteral("function LowerCase(S: String): String;"),
        QStringLiteral("function IntToStr(Value: Integer): String;"),
        QStringLiteral("function FloatToStr(Value: Double): String;"),
        QStringLiteral("function Round(Value: Double): Integer;"),
        QStringLiteral("function Date: TDateTime;"),
        QStringLiteral("function Time: TDateTime;"),
        QStringLiteral("function Now: TDateTime;"),
    };
}

// Names match without regard to case. When it returns false, result has not been touched.
bool CallBuiltinFunction(const QString &name, const QVariantList &arguments, Scope &scope, QVariant &result)
{
    const QString key = name.toUpper();
    if (key == QLatin1String("DATE") || key == QLatin1String("TIME") || key == QLatin1String("NOW")) {
        ExpectArguments(name, arguments, 0);
        // The scope supplies these values, so the call Date() and the bare name Date give the same
        // answer.
        result = scope.Identifier(name);
    } else if (key == QLatin1String("FORMATFLOAT")) {
        ExpectArguments(name, arguments, 2);
        result = FormatFloat(ValueToText(arguments[0]), ValueToNumber(arguments[1]));
    } else if (key == QLatin1String("FORMATDATETIME")) {
        ExpectArguments(name, arguments, 2);
        // A null date becomes empty text here, because ToDateTimeArgument would throw on it.
        result = IsNull(arguments[1])
                     ? QString()
                     : FormatDateTime(ValueToText(arguments[0]), ToDateTimeArgument(arguments[1]));
    } else if (key == QLatin1String("COPY")) {
        ExpectArguments(name, arguments, 3);
        const QString text = ValueToText(arguments[0]);
        // Positions count from 1 and smaller ones are raised to 1. Copy('ABCDE', 2, 3) takes
        // mid(1, 3), which is "BCD"; a count past the end yields what is left.
        const qint64 index = std::max<qint64>(1, ValueToInteger(arguments[1]));
        const qint64 count = ValueToInteger(arguments[2]);
        result = (count <= 0 || index > text.size()) ? QString() : text.mid(index - 1, count);
    } else if (key == QLatin1String("LENGTH")) {
        ExpectArguments(name, arguments, 1);
        result = QVariant::fromValue<qint64>(ValueToText(arguments[0]).size());
    } else if (key == QLatin1String("POS")) {
        ExpectArguments(name, arguments, 2);
        // indexOf counts from 0 and gives -1 for no match, so adding 1 yields a position from 1,
        // or 0 when absent. The search is case-sensitive.
        result =
            QVariant::fromValue<qint64>(ValueToText(arguments[1]).indexOf(ValueToText(arguments[0])) + 1);
    } else if (key == QLatin1String("TRIM")) {
        ExpectArguments(name, arguments, 1);
        result = ValueToText(arguments[0]).trimmed();
    } else if (key == QLatin1String("UPPERCASE")) {
        ExpectArguments(name, arguments, 1);
        result = ValueToText(arguments[0]).toUpper();
    } else if (key == QLatin1String("LOWERCASE")) {
        ExpectArguments(name, arguments, 1);
        result = ValueToText(arguments[0]).toLower();
    } else if (key == QLatin1String("INTTOSTR")) {
        ExpectArguments(name, arguments, 1);
        // Fractions are cut off, not rounded: 3.9 gives "3".
        result = QString::number(ValueToInteger(arguments[0]));
    } else if (key == QLatin1String("FLOATTOSTR")) {
        ExpectArguments(name, arguments, 1);
        // Going through a number normalizes text input: '1.50' becomes "1.5".
        result = ValueToText(ValueToNumber(arguments[0]));
    } else if (key == QLatin1String("ROUND")) {
        ExpectArguments(name, arguments, 1);
        const double rounded = std::nearbyint(ValueToNumber(arguments[0])); // halves to even
        // The bound stays below the largest qint64, which keeps the cast defined. Larger values,
        // infinities and NaN remain doubles.
        result =
            std::fabs(rounded) < 9e18 ? QVariant::fromValue(static_cast<qint64>(rounded)) : QVariant(rounded);
    } else {
        return false;
    }
    return true;
}

} // namespace report
