/*
 * Keeps running totals of what a reader has taken in and compares them with its limits. Each Add
 * method raises its counter and lets Within decide; a total equal to the limit still passes.
 */
#include "platform/sheet/ReadCounts.h"

namespace sheet
{

bool ReadCounts::Within(qint64 count, qint64 limit, const QString &refusal)
{
    if (count <= limit)
        return true;
    // The first refusal is kept, so the operator sees the limit that was passed first even if the
    // reader goes on counting.
    if (refusal_.isEmpty())
        refusal_ = refusal.arg(limit);
    return false;
}

namespace
{

const QString tooManySheets = QStringLiteral("工作簿的工作表过多（超过 %1 个），无法读取");

} // namespace

bool ReadCounts::AddSheet(qint64 nameCharacters)
{
    // When the sheet count is refused, the name's characters are not added.
    return Within(++sheets_, limits_.maxSheets, tooManySheets) && AddText(nameCharacters);
}

bool ReadCounts::AddSheetPart(qint64 characters)
{
    // Counted apart from sheets_, since a sheet may be announced both ways: ten sheets with ten
    // parts make 10 in each counter, not 20.
    return Within(++sheetParts_, limits_.maxSheets, tooManySheets) && AddText(characters);
}

bool ReadCounts::AddNumberFormat()
{
    return Within(++numberFormats_, limits_.maxNumberFormats,
                  QStringLiteral("工作簿的数字格式过多（超过 %1 个），无法读取"));
}

bool ReadCounts::AddSharedString(qint64 characters)
{
    return Within(++sharedStrings_, limits_.maxSharedStrings,
                  QStringLiteral("工作簿的共享文本过多（超过 %1 条），无法读取")) &&
           AddText(characters);
}

bool ReadCounts::AddText(qint64 characters)
{
    characters_ += characters;
    return Within(characters_, limits_.maxTextCharacters,
                  QStringLiteral("工作簿的文本过多（超过 %1 个字符），无法读取"));
}

bool ReadCounts::AddCell()
{
    // The counter is not reset between sheets, so the limit covers the cells added over this
    // object's whole life.
    return Within(++cells_, limits_.maxCells, QStringLiteral("工作表的单元格过多（超过 %1 个），无法读取"));
}

} // namespace sheet
