/*
 * Rebuilds the wait caption by removing every full stop, those inside the text too, and adding the
 * next run of dots.
 */
#include "mainwin/WaitDots.h"

QString NextWaitCaption(const QString &caption, QString &dots)
{
    const QString base = QString(caption).remove(QLatin1Char('.'));
    if (base.isEmpty())
        return caption;
    if (dots.size() >= 6)
        dots = QStringLiteral(".");
    else
        dots += QLatin1Char('.');
    return base + dots;
}
