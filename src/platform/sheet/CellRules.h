#pragma once
// What every workbook format accepts, shared by the xls and xlsx writers so that both treat a cell alike:
// sheet names, the longest text a cell holds, the dates that have a day number every reader agrees on,
// and the notices an export gives about cells it could not write as they were.
#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace sheet
{

// Excel's limits, counted in UTF-16 code units as Excel counts them.
constexpr int MaxCellText = 32767;
constexpr int MaxSheetName = 31;

// A name spreadsheet programs accept: characters a sheet name may not hold ([]:*?/\ and controls)
// dropped, blanks and apostrophes (not allowed first or last) trimmed from both ends, at most 31 units
// without splitting a character, and characters no workbook carries replaced (StorableText); empty:
// `fallback`.
QString CleanSheetName(const QString &name, const QString &fallback);

// The text cut to at most `maxUnits` UTF-16 units, never between the halves of a surrogate pair.
QString CutText(const QString &text, int maxUnits);

// The text with the characters a workbook cannot carry replaced by U+FFFD, a code unit at a time, in both
// formats alike: lone surrogates (xlrd and FreeXL refuse the whole xls file), NUL (the end of the text for
// FreeXL and libxlsxwriter) and U+FFFE and U+FFFF (XML 1.0 forbids them: openpyxl refuses the xlsx file,
// LibreOffice stops reading at the row). libxlsxwriter escapes the other control characters as _xHHHH_,
// which Excel and LibreOffice read back.
QString StorableText(const QString &text);

// True for the dates from 1900-03-01 to 9999-12-31. Earlier day numbers of the 1900 date system are
// read differently by Excel, LibreOffice and xlrd (Excel counts a 29 February 1900), so dates outside
// this range are written as "yyyy-MM-dd" text by both workbook writers.
bool HasSerialDay(const QDate &date);

// Day number of the 1900 date system (1899-12-30 is day 0) with the time as the fraction.
double SerialDay(const QDate &date, int msecsOfDay = 0);

// A cell an export changed: its text was cut to the format's limit, characters the format cannot carry
// were replaced (StorableText), or its number (NaN, infinity) has no value the format can hold and the
// cell was left empty. A text both cut and replaced is named once, as cut.
struct CellNotice {
    enum class Reason { TextCut, CharactersReplaced, NotANumber };
    int row = 0;    // 0-based sheet row (the captions are row 0)
    int column = 0; // 0-based
    Reason reason = Reason::TextCut;
};

// What an export changed in `text` by storing `stored` (StorableText of it, maybe cut), as the notices
// name it; nothing when the text is stored whole as it was.
std::optional<CellNotice::Reason> TextChange(const QString &text, const QString &stored);

// "B3" style address of a 0-based row and column.
QString CellAddress(int row, int column);

// What the operator is told about the changed cells, one line each (at most `maxLines`, then how many
// more); empty when nothing changed.
QString NoticeText(const std::vector<CellNotice> &notices, int maxLines = 10);

} // namespace sheet
