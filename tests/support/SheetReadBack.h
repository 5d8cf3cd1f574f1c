#pragma once

#include <QString>
#include <QVariant>

#include <vector>

// Reading exported tables back with readers that share no code with our writers: openpyxl (xlsx),
// xlrd (xls), Python's csv module (txt), html.parser (html), ElementTree (xml) through
// sheet_read_back.py, and FreeXL (xls) in process.
namespace testsupport
{

// type: "text", "number", "date", "boolean" or "empty". value: QString for text and dates
// ("yyyy-MM-dd" or "yyyy-MM-dd HH:mm:ss"), double for numbers, bool for flags.
struct ReadCell {
    QString type;
    QVariant value;
};

struct ReadSheet {
    QString error; // empty when the file was read
    QString sheetName;
    std::vector<std::vector<ReadCell>> rows;
};

// format: "xlsx", "xls", "txt", "html" or "xml".
ReadSheet ReadBackSheet(const QString &format, const QString &path);

// The first worksheet of an xls file as FreeXL reads it.
ReadSheet ReadXlsWithFreeXl(const QString &path);

} // namespace testsupport
