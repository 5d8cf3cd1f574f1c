#pragma once
// Workbooks written from their XML, the way an odd or a hostile writer writes them: an xlsx of one sheet
// "数据" whose parts hold what the test gives.

#include <QByteArray>
#include <QString>

#include <optional>

namespace testsupport
{

struct XlsxParts {
    QByteArray sheetData;                                   // what <sheetData> holds
    std::optional<QByteArray> sharedStrings = std::nullopt; // the <si> elements, when it has shared strings
    std::optional<QByteArray> styles = std::nullopt; // what <styleSheet> holds, when it has cell formats
    QByteArray moreRelationships = {};               // more <Relationship> elements of the workbook
    QByteArray moreSheets = {};                      // more <sheet> elements of its sheet list
};

// The <Relationship> element of a workbook part of the type ("worksheet", "sharedStrings", ...).
QByteArray WorkbookRelationship(const QByteArray &id, const QByteArray &type, const QByteArray &target);

// Writes the workbook to `path`; an empty text on success, else why it failed.
QString WriteXlsxParts(const QString &path, const XlsxParts &parts);

} // namespace testsupport
