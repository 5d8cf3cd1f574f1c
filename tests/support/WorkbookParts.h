#pragma once
// Workbooks written from their parts, the way an odd or a hostile writer writes them: an xlsx of one sheet
// "数据" whose XML parts hold what the test gives, an xls of one sheet "S1" of the BIFF8 records it gives.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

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

// A BIFF8 record: type, size and body.
QByteArray BiffRecord(quint16 type, const QByteArray &body);

// The bytes of an xls file whose workbook stream holds the records `globals` after its start (a BIFF8
// workbook), then the sheet list of one worksheet "S1" and the end, then that sheet: its start, the records
// `sheet` and its end.
QByteArray XlsOfRecords(const QByteArray &globals, const QByteArray &sheet);

} // namespace testsupport
