#pragma once

#include <QString>
#include <QStringList>

// Converting files with LibreOffice (Debian's libreoffice-calc-nogui) as a test's reference reader and
// writer of workbooks. Each call runs one headless soffice with a profile of its own in a temporary folder
// (never the user's), within a time limit.
namespace testsupport
{

// Converts every file to `format` (an extension such as "xls", "xlsx" or "csv", optionally with a filter:
// "xlsx:Calc MS Excel 2007 XML") into outDir; inFilter names the import filter when the extension does not
// tell it. Empty text on success, else what went wrong.
QString ConvertWithLibreOffice(const QStringList &files, const QString &format, const QString &outDir,
                               const QString &inFilter = {});

} // namespace testsupport
