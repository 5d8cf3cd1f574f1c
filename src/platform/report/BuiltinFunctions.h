#pragma once

#include "platform/report/Expression.h"

#include <QStringList>

// The functions every template can call besides the user functions: text, number and date formatting.
namespace report
{

// True when name is a built-in function; result then holds its value. Throws ExpressionError on bad
// arguments.
bool CallBuiltinFunction(const QString &name, const QVariantList &arguments, Scope &scope, QVariant &result);

// Names the designer lists, with their declarations.
QStringList BuiltinFunctionDeclarations();

// Delphi-style masks: "0.00", "#,##0.0#", "0.00元".
QString FormatFloat(const QString &mask, double value);
// Delphi-style date masks: "yyyy-mm-dd hh:nn:ss", "yyyy年m月d日"; "mm" after hours means minutes.
QString FormatDateTime(const QString &mask, const QDateTime &value);

} // namespace report
