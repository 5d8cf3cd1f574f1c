/*
 * Fits names, texts and dates to what a workbook can hold, and words the notices about changed
 * cells. Sheet names pass through both CutText and StorableText. TextChange can tell a cut from a
 * replacement by length alone because StorableText swaps one code unit for one.
 */
#include "platform/sheet/CellRules.h"

#include <QStringList>

namespace sheet
{

QString CleanSheetName(const QString &name, const QString &fallback)
{
    QString clean;
    for (QChar c : name)
        if (!QStringLiteral("[]:*?/\\").contains(c) && c.unicode() >= 0x20)
            clean += c;
    // Trimming comes before the cut so that leading blanks do not use up the 31 units.
    qsizetype begin = 0;
    qsizetype end = clean.size();
    const auto trimmed = [](QChar c) { return c.isSpace() || c == u'\''; };
    while (begin < end && trimmed(clean.at(begin)))
        ++begin;
    while (end > begin && trimmed(clean.at(end - 1)))
        --end;
    clean = CutText(clean.mid(begin, end - begin), MaxSheetName);
    // The cut may leave a blank or an apostrophe at the end.
    while (!clean.isEmpty() && trimmed(clean.back()))
        clean.chop(1);
    // The fallback is returned as given, so the caller must pass a name that already meets these
    // rules.
    return clean.isEmpty() ? fallback : StorableText(clean);
}

QString CutText(const QString &text, int maxUnits)
{
    if (text.size() <= maxUnits)
        return text;
    int length = maxUnits;
    // at(length) exists because the text is longer than maxUnits here. An "A" followed by a
    // surrogate pair, cut to 2 units, leaves just the "A".
    if (length > 0 && text.at(length - 1).isHighSurrogate() && text.at(length).isLowSurrogate())
        --length;
    return text.left(length);
}

QString StorableText(const QString &text)
{
    QString stored = text;
    for (qsizetype i = 0; i < stored.size(); ++i) {
        const char16_t unit = stored.at(i).unicode();
        if (QChar::isHighSurrogate(unit) && i + 1 < stored.size() && stored.at(i + 1).isLowSurrogate()) {
            ++i; // a whole pair
            continue;
        }
        // Whole pairs were stepped over above, so a surrogate that gets here has no partner.
        if (QChar::isSurrogate(unit) || unit == 0 || unit == 0xFFFE || unit == 0xFFFF)
            stored[i] = QChar::ReplacementCharacter;
    }
    return stored;
}

bool HasSerialDay(const QDate &date)
{
    return date.isValid() && date >= QDate(1900, 3, 1) && date <= QDate(9999, 12, 31);
}

double SerialDay(const QDate &date, int msecsOfDay)
{
    // 1900-03-01 gives 61, and noon on that day 61.5.
    return double(QDate(1899, 12, 30).daysTo(date)) + msecsOfDay / 86400000.0;
}

QString CellAddress(int row, int column)
{
    QString letters;
    // Letters have no zero digit, hence the c - 1. Column 27 starts as c = 28, giving B, then c =
    // 1, giving A: "AB".
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters + QString::number(row + 1);
}

std::optional<CellNotice::Reason> TextChange(const QString &text, const QString &stored)
{
    // StorableText keeps the length: a shorter text was cut, one of the same length had characters replaced.
    if (stored.size() != text.size())
        return CellNotice::Reason::TextCut;
    if (stored != text)
        return CellNotice::Reason::CharactersReplaced;
    return std::nullopt;
}

QString NoticeText(const std::vector<CellNotice> &notices, int maxLines)
{
    QStringList lines;
    for (const CellNotice &notice : notices) {
        // The closing line comes on top of maxLines: 12 notices with a limit of 10 give 11 lines,
        // the last one counting 2 more.
        if (lines.size() == maxLines) {
            lines << QStringLiteral("……另有 %1 个单元格").arg(notices.size() - size_t(maxLines));
            break;
        }
        QString line;
        switch (notice.reason) {
        case CellNotice::Reason::TextCut:
            line = QStringLiteral("单元格 %1：文本过长，已截断");
            break;
        case CellNotice::Reason::CharactersReplaced:
            line = QStringLiteral("单元格 %1：含有文件格式不能保存的字符，已替换为“\uFFFD”");
            break;
        case CellNotice::Reason::NotANumber:
            line = QStringLiteral("单元格 %1：不是有效数字，已留空");
            break;
        }
        lines << line.arg(CellAddress(notice.row, notice.column));
    }
    return lines.join(u'\n');
}

} // namespace sheet
