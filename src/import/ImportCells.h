#pragma once
// How one sheet cell becomes the value of a target column. A cell that cannot be read as its column's
// type is refused (the row then fails with the reason); it is never turned into 0 or left out silently.

#include "platform/sheet/SheetData.h"

#include <QString>

#include <optional>

// The text with its leading and trailing characters up to U+0020 (blanks and control characters)
// removed; blanks inside stay.
QString TrimCellText(const QString &text);

// The cell as text, trimmed: numbers in their shortest exact form, dates "yyyy-mm-dd" (with
// " hh:mm:ss" when they have a time), flags "True"/"False". Nothing for an error value ("#N/A").
std::optional<QString> ImportCellText(const sheet::Cell &cell);

// The cell as a number: a number cell as it stands; a text read with "." as decimal separator
// (optional sign and exponent, no thousands separators); 0 for an empty cell. Nothing for anything
// else (a text that is no number, a date, a flag, an error value, an infinite value).
std::optional<double> ImportNumber(const sheet::Cell &cell);

// A number as the value list writes it: at most 15 significant digits, "." as decimal separator.
QString NumberLiteral(double number);

// The cell as a date "yyyy-mm-dd" (a time of day is dropped): a date cell, or a text "yyyy-mm-dd",
// "yyyy/mm/dd", either with a time "hh:mm" or "hh:mm:ss". An empty text for an empty cell; nothing for
// anything else (a text that is no date, a number, a time alone, an error value).
std::optional<QString> ImportDateText(const sheet::Cell &cell);

// Letters a to z turned into A to Z; every other character unchanged.
QString UpperAsciiLetters(const QString &text);
