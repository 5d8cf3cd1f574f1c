#pragma once
// One writer per export format, each from a SheetData: the column captions as the first row, then
// the rows. Writers throw sheet::Error when the data does not fit the format or the file cannot be
// written; SheetExport.h writes through a temporary file so a failure never leaves a half file.
#include "platform/sheet/CellRules.h"
#include "platform/sheet/SheetData.h"

#include <QByteArray>
#include <QString>

namespace sheet
{

// Excel 2007 workbook (libxlsxwriter): text as strings, numbers, dates and flags as typed cells;
// captions bold. Written to `path` directly. Both workbook writers treat a cell alike: a text longer
// than the format holds is cut on a character boundary, a number that is not finite leaves the cell
// empty, and each such cell is added to `notices`; dates without an agreed day number
// (HasSerialDay) are text.
void WriteXlsxFile(const QString &path, const SheetData &data, std::vector<CellNotice> *notices = nullptr);

// Excel 97-2003 workbook, typed as the xlsx one. At most 65535 rows below the captions. Texts are cut
// to what every reader reads back (XlsWorkbook::MaxWideText).
QByteArray XlsBytes(const SheetData &data, std::vector<CellNotice> *notices = nullptr);

// Comma-separated text (RFC 4180), UTF-8 with a byte-order mark, CR LF line ends. A field holding a
// comma, a quote or a line break is quoted with inner quotes doubled. A text value that a spreadsheet
// would run as a formula (starting with = + - @, a tab or a carriage return) is written with a
// leading apostrophe.
QByteArray CsvBytes(const SheetData &data);

// A UTF-8 HTML page holding one table (captions as header cells). Text cells carry the text number
// format of LibreOffice (sdnum) and Excel (mso-number-format), so that a spreadsheet opening the page
// keeps "000123" and never runs "=1+1" as a formula.
QByteArray HtmlBytes(const SheetData &data);

// A UTF-8 XML document:
//   <grid name="title"><columns><column index="1" caption="..."/>...</columns>
//   <rows><row><cell column="1" type="text|number|date|datetime|boolean">value</cell>...</row></rows></grid>
// Empty cells are left out; characters XML cannot hold are dropped; a carriage return is written as
// "&#13;" so that it survives the line-end normalisation of XML readers.
QByteArray XmlBytes(const SheetData &data);

} // namespace sheet
