#pragma once
// Where print styles keep their template files: <program folder>/Print/<PrintFile>, and the sample of the
// product-label type in <program folder>/Print_bak/Sample_barcode.lbt.

#include <QString>

namespace printing
{

inline constexpr int ProductLabelStyleType = 0;
inline const QString ProductLabelTypeName = QStringLiteral("产品标签");

// A template file name as a style row may hold it: a bare file name, no folder part, not "." or "..".
// Rows come from the database, so a name that leads out of the Print folder is never used.
bool IsBareTemplateName(const QString &fileName);
// AppPath + "/Print".
QString PrintFolder();
// The style's template path; empty when the name is not a bare file name.
QString StyleTemplatePath(const QString &printFile);
// The sample template of a style type; empty for a type without one.
QString SampleTemplatePath(int styleType);
// "aa_barcode<number>.lbt" for the product-label type; empty for any other type.
QString StyleFileName(int styleType, int number);
// The style's name preset from an imported file: its name without folder and last extension.
QString StyleNameFromFile(const QString &path);

} // namespace printing
