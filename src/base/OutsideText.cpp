/*
 * Cuts overlong text and marks the cut with an ellipsis.
 */
#include "base/OutsideText.h"

QString ShortenedText(const QString &text, qsizetype limit)
{
    if (text.size() <= limit)
        return text;
    qsizetype cut = limit;
    // A limit of 0 must not read index -1.
    if (cut > 0 && text.at(cut - 1).isHighSurrogate())
        --cut;
    return text.left(cut) + QChar(0x2026);
}
