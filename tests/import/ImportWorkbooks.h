#pragma once
// Workbooks for the import tests: xlsx written by python3-openpyxl, xls by our own BIFF8 writer.

#include "platform/sheet/SheetData.h"

#include <QJsonArray>
#include <QString>

#include <vector>

namespace importtest
{

struct SheetContents {
    QString name;
    QJsonArray rows;  // cells as make_import_workbook.py takes them
    int generate = 0; // generated product rows after `rows`
};

// Writes the workbook with openpyxl; an empty text on success, else why it failed.
QString WriteXlsx(const QString &path, const std::vector<SheetContents> &sheets);

// Writes one sheet (header row from the captions, then the rows) with our xls writer.
QString WriteXls(const QString &path, const sheet::SheetData &data);

QJsonValue DateCell(const QString &isoDate);

} // namespace importtest
