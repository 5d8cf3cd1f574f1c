#pragma once
// One writer per export format, each from a SheetData: the column captions as the first row, then
// the rows. Writers throw sheet::Error when the data does not fit the format or the file cannot be
// written; SheetExport.h writes through a temporary file so a failure never leaves a half file.
#include "platform/sheet/SheetData.h"

#include <QByteArray>
#include <QString>

namespace sheet
{

// Excel 2007 workbook (libxlsxwriter): text as strings, numbers, dates and flags as typed cells;
// captions bold. Written to `path` directly.
void WriteXlsxFile(const QString &path, const SheetData &data);

// Excel 97-2003 workbook, typed as the xlsx one. At most 65535 rows below the captions.
QByteArray XlsBytes(const SheetData &data);

// Comma-separated text (RFC 4180), UTF-8 with a byte-order mark, CR LF line ends. A field holding a
// comma, a quote or a line break is quoted with inner quotes doubled. A text value that a spreadsheet
// would run as a formula (starting with = + - @, a tab or a carriage return) is written with a
// leading apostrophe.
QByteArray CsvBytes(const SheetData &data);

// A UTF-8 HTML page holding one table (captions as header cells).
QByteArray HtmlBytes(const SheetData &data);

// A UTF-8 XML document:
//   <grid name="title"><columns><column index="1" caption="..."/>...</columns>
//   <rows><row><cell column="1" type="text|number|date|datetime|boolean">value</cell>...</row></rows></grid>
// Empty cells are left out; characters XML cannot hold are dropped.
QByteArray XmlBytes(const SheetData &data);

} // namespace sheet
