#pragma once
// Writing a table to a file in one of the five export formats. The file appears whole or not at
// all: it is written to a temporary file beside the target and renamed over it at the end.
#include "platform/sheet/CellRules.h"
#include "platform/sheet/SheetData.h"

#include <QString>

namespace sheet
{

enum class ExportFormat { Xlsx, Xls, Text, Html, Xml };

// "xlsx", "xls", "txt", "html", "xml".
QString ExportExtension(ExportFormat format);

// Throws sheet::Error when the data does not fit the format or the file cannot be written; an existing
// file at `path` is then left as it was. A new file gets the permissions of any file the operator saves
// (ExportPermissions); a replaced file keeps its permissions. Returns the cells the workbook formats
// could not write as they were (cut texts, numbers that are not finite), for the operator to see.
std::vector<CellNotice> WriteSheetFile(ExportFormat format, const QString &path, const SheetData &data);

} // namespace sheet
