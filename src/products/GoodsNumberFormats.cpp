/*
 * Turns the decimal-place and separator settings into number format strings: a layout key picks a
 * number kind, the kind picks its pair of settings, and FormatForDecimalsOf builds the text.
 * Nothing is cached, so a changed setting shows in the next call.
 */
#include "products/GoodsNumberFormats.h"

#include "base/Globals.h"

QString FormatForDecimalsOf(int numberKind, int places, int comma)
{
    const bool grouped = comma == 1;
    const QString whole = grouped ? QStringLiteral("#,##0") : QStringLiteral("0");
    const int most = numberKind == 1 ? 10 : 4;
    if (numberKind != 0 && numberKind != 1 && numberKind != 6)
        return QStringLiteral("0");
    // Out of range means no fixed places: kind 0 with places 5 and comma 0 gives "#.####".
    if (places < 0 || places > most)
        return (grouped ? QStringLiteral("#,##.") : QStringLiteral("#.")) + QString(most, QLatin1Char('#'));
    // Kind 0 with places 2 and comma 1 gives "#,##0.00"; places 0 leaves out the point.
    return places == 0 ? whole : whole + QLatin1Char('.') + QString(places, QLatin1Char('0'));
}

QString FormatForDecimals(int numberKind)
{
    switch (numberKind) {
    case 0:
        return FormatForDecimalsOf(0, PointQty, CommaQty);
    case 1:
        return FormatForDecimalsOf(1, PointPrice, CommaPrice);
    case 6:
        return FormatForDecimalsOf(6, PointWeight, CommaWeight);
    default:
        return QStringLiteral("0");
    }
}

QString LayoutDisplayFormat(const QString &key)
{
    struct KeyKind {
        const char *key;
        int kind;
    };
    static const KeyKind kinds[] = {
        {"#.##", 0},      {"#.##########", 1}, {"#.####", 2},      {"#.###", 3},
        {"%", 3},         {"#.#####", 4},      {"‰", 5},           {"#.######", 6},
        {"#.#######", 7}, {"#.########", 8},   {"#.#########", 9}, {"#.###########", 11}};
    if (key == QLatin1String("#.#"))
        return QStringLiteral("#,##0");
    if (key == QLatin1String("x"))
        return QString();
    // Whole keys are compared, so "#.##" cannot match "#.####", whose kind 2 ends as "0".
    for (const KeyKind &entry : kinds)
        if (key == QString::fromUtf8(entry.key))
            return FormatForDecimals(entry.kind);
    return key;
}
