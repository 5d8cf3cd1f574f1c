#pragma once
// libxlsxwriter writes numbers with 16 significant digits, which for some doubles read back as another
// value (0.30000000000000004 as 0.3, the largest double as infinity). This puts the shortest text that
// reads back to the same double in their place.
#include "platform/sheet/SheetData.h"

#include <QString>

namespace sheet
{

// Rewrites, in the xlsx file at `path` written from `data` (captions in row 1), the values of the number
// cells (CellKind::Number, written without a format) in their shortest exact form. The file is left alone
// when 16 digits carry every number. Throws sheet::Error when the file cannot be rewritten.
void WriteExactNumbers(const QString &path, const SheetData &data);

} // namespace sheet
