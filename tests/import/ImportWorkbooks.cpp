/*
 * Makes workbook files for import tests in two ways: xlsx sheets are passed as JSON to a Python
 * script in a child process, while xls bytes are written straight from memory. Both writers hand
 * back error text instead of throwing, so a caller compares the result with an empty string.
 */
#include "ImportWorkbooks.h"

#include "ToolRunner.h"
#include "platform/sheet/SheetWriters.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace importtest
{

QString WriteXlsx(const QString &path, const std::vector<SheetContents> &sheets)
{
    QJsonArray sheetArray;
    for (const SheetContents &sheet : sheets)
        sheetArray.append(
            QJsonObject{{"name", sheet.name}, {"rows", sheet.rows}, {"generate", sheet.generate}});
    QFile json(path + QStringLiteral(".json"));
    if (!json.open(QIODevice::WriteOnly))
        return json.errorString();
    json.write(QJsonDocument(QJsonObject{{"sheets", sheetArray}}).toJson());
    // Closing flushes the JSON to disk; the script is another process and would otherwise read a
    // short file.
    json.close();
    const QString script =
        qEnvironmentVariable("VORLA_SOURCE_DIR") + QStringLiteral("/tests/import/make_import_workbook.py");
    const testsupport::ToolResult made =
        testsupport::RunTool(QStringLiteral("/usr/bin/python3"), {script, json.fileName(), path}, {}, 300000);
    if (!made.started || made.exitCode != 0)
        return QStringLiteral("make_import_workbook.py: ") + QString::fromUtf8(made.standardError);
    return {};
}

QString WriteXls(const QString &path, const sheet::SheetData &data)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    file.write(sheet::XlsBytes(data));
    return {};
}

// JSON has no date type, so the wrapping object keeps a date apart from a plain text cell.
QJsonValue DateCell(const QString &isoDate)
{
    return QJsonObject{{"date", isoDate}};
}

} // namespace importtest
