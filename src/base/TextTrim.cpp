/*
 * Moves two indexes inward, then copies what lies between.
 */
#include "base/TextTrim.h"

QString TrimControls(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() <= 32)
        ++begin;
    // For all-blank text, begin already equals end, giving length 0.
    while (end > begin && text.at(end - 1).unicode() <= 32)
        --end;
    return text.mid(begin, end - begin);
}
