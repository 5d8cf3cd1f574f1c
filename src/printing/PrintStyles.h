#pragma once
// Print styles: the rows of pr_printcfg and their template files in the Print folder.
//
// A style's file is named by its number within its type (StyleFileName). A new style's template is
// copied under a temporary name first and renamed to its own name only once its row is stored, so a
// refused or failed save leaves no file behind, and a file that another style's row names is never
// overwritten or deleted.

#include "base/Outcome.h"

#include <QString>

namespace db
{
class MemTable;
}

namespace printing
{

// Loads the highest number of the type into maxNo and returns the next one (1 for the first style;
// gaps are not filled).
int NextStyleNumber(db::MemTable &maxNo, int styleType, const QString &typeName);

enum class StyleSaveMode { New, ChangeHeader };

struct PrintStyleSave {
    StyleSaveMode mode = StyleSaveMode::New;
    QString styleName;
    int styleType = 0;
    QString typeName;
    QString title; // MydefineName
    QString remark;
    QString printFile; // new: the generated file name
    int number = 0;    // new: curno
    bool defaultStyle = false;
    QString templatePath; // new: the template to copy
    int printCfgId = 0;   // change: the row's key
};

// Writes one style. Returns empty when written, "no" when a header change changes nothing, otherwise the
// operator's text: "保存失败！详细信息：" with the file operation and its system error when the template
// copy failed (also written to the error log), "保存失败！" (database failure), "样式名称重复！" (new),
// "保存失败！该样式不存在！" or "保存失败！样式名称重复！" (change). `row` holds the row as loaded for a
// change; after a success it holds the row as stored.
QString SavePrintStyle(const PrintStyleSave &save, db::MemTable &row);

// Deletes a style's row, then its template file unless another row names the same file. A file already
// missing is no failure.
Outcome DeletePrintStyle(int printCfgId, const QString &printFile);

// Copies the style's template to a file the operator chose, replacing it. True when copied.
bool ExportStyleFile(const QString &printFile, const QString &targetPath);

// Replaces the style's template with the sample of its type. Empty on success, else the operator's text:
// "样式文件不存在或丢失！" without a sample, "恢复失败！" when the copy failed.
QString RestoreStyleFile(const QString &printFile, int styleType);

// Copies source over target through a temporary file beside the target and a rename, so the target is
// either the old file or a whole copy.
bool CopyFileReplacing(const QString &source, const QString &target);

} // namespace printing
