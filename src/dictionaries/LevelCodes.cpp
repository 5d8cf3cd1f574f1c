/*
 * Adds one to the last two characters of a sibling code, read as a base-36 number, carrying from
 * the low to the high character.
 */
#include "dictionaries/LevelCodes.h"

namespace
{

const QString alphabet = QString::fromLatin1(LevelCodeAlphabet);

// The character after `c`; "0" for one outside the alphabet.
QChar Successor(QChar c)
{
    const qsizetype at = alphabet.indexOf(c);
    // `c` must not be the last character, where at + 1 would run past the end; NextLevelCode
    // carries or returns first.
    return at < 0 ? alphabet.front() : alphabet.at(at + 1);
}

} // namespace

std::optional<QString> NextLevelCode(const QString &parentCode, const QString &greatestSibling)
{
    if (greatestSibling.size() < 2)
        return parentCode + QStringLiteral("01");
    QChar high = greatestSibling.at(greatestSibling.size() - 2);
    QChar low = greatestSibling.back();
    const QChar last = alphabet.back();
    if (high == last && low == last)
        return std::nullopt;
    if (low == last) {
        low = alphabet.front();
        high = Successor(high);
    } else {
        low = Successor(low);
    }
    // A tail such as "0-" steps to "00", which is reserved, so "01" is given instead.
    if (high == alphabet.front() && low == alphabet.front())
        low = alphabet.at(1);
    return parentCode + high + low;
}
