#pragma once
// Exporting a list grid to a file the operator names: Excel 2007 or 97-2003 workbook, comma-separated
// text, HTML or XML. UI thread only; the operator waits under the hourglass.

#include "platform/sheet/SheetExport.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

class QWidget;
namespace ui
{
class GridView;
}

// The save dialog's file types, in order: "Excel2007 文件(*.xlsx)", "Excel2003 文件(*.xls)",
// "文本文件(*.txt)", "HTML文件(*.html)", "XML文件(*.xml)". Filter index n (from 1) is entry n.
QStringList ExportFilterEntries();
sheet::ExportFormat ExportFormatOfFilter(int filterIndex);

// The name the dialog suggests: the caption, "_" and the time as 14 digits (yyyyMMddHHmmss).
QString ExportSuggestedName(const QString &caption, const QDateTime &now);

// The file an export writes: the chosen path with characters of code 32 and below removed from both
// ends of its file name, and its extension replaced by (or, without one, completed with) the format's.
QString ExportTargetPath(const QString &chosen, sheet::ExportFormat format);

// The export command of a list form:
//  1. with a right code that the operator lacks: the refusal text, nothing else;
//  2. an empty grid: "当前无数据！";
//  3. the save dialog (suggested name from the form's caption, the Excel 2007 entry chosen); cancel: nothing;
//  4. the final path (ExportTargetPath); when a file is there: "文件名已存在，是否覆盖？", No: nothing;
//  5. the rows: with check-box selection the selected rows (every row when none is selected), otherwise
//     every row, in display order with the shown columns; written through a temporary file;
//  6. "导出成功！已保存到本机电脑上：" + the path written (and a line for each cell the workbook could not
//     hold as it was: a text cut at the format's limit, a number that is not finite), or, after a failure
//     written to the error log under logcode::GridExport, "导出失败！".
void ExportGridToFile(QWidget *form, ui::GridView *view, const QString &rightCode = QString());
