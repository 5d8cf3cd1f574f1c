/*
 * Declares the extra template functions to the report and answers their calls. A call arrives
 * through the handler, is matched by name in ReportUserFunction, has its arguments checked and
 * converted, and then goes to the amount and digit converters or to DefineDataSort. Bad arguments
 * surface as ExpressionError, the template's own kind of error.
 */
#include "printing/ReportUserFunctions.h"

#include "platform/report/Expression.h"
#include "platform/report/Report.h"
#include "printing/AmountText.h"

#include <climits>
#include <stdexcept>

namespace printing
{

namespace
{

// The reference points into params, so it must not outlive the argument list.
const QVariant &Argument(const QVariantList &params, int index, const QString &function)
{
    if (index >= params.size())
        throw report::ExpressionError(QStringLiteral("函数 %1 的参数不足").arg(function));
    return params[index];
}

// Text of spaces alone is blank too, but a numeric 0 is not and still gets converted.
bool IsBlank(const QVariant &value)
{
    return report::IsNull(value) ||
           (value.typeId() == QMetaType::QString && value.toString().trimmed().isEmpty());
}

// A flag outside the int range becomes -1 instead of being cut down. Otherwise 4294967296 would
// turn into 0 and sort the first dataset; DefineDataSort ignores -1.
int FlagArgument(const QVariant &value)
{
    const qint64 flag = report::ValueToInteger(value);
    return flag < INT_MIN || flag > INT_MAX ? -1 : static_cast<int>(flag);
}

} // namespace

void RegisterReportUserFunctions(report::Report &report)
{
    report.AddFunction(QStringLiteral("function AmtToCN(dAmt: Double): String;"),
                       QStringLiteral("小写金额转大写"), QStringLiteral("小写金额转大写的函数"));
    report.AddFunction(QStringLiteral("function NumToCN(sTmp: String): String;"),
                       QStringLiteral("数字转大写"), QStringLiteral("数字转大写的函数"));
    report.AddFunction(QStringLiteral("function AmtToNum(iFlag: Integer,dMoney: Double): String;"),
                       QStringLiteral("金额转数字"), QStringLiteral("金额转数字的函数"));
    report.AddFunction(QStringLiteral("function DefineDataSort(iFlag: Integer,t_sSort: String): String;"),
                       QStringLiteral("数据排序"), QStringLiteral("自定义数据排序的函数"));
    // The handler refers to the same report that runs the template, because DefineDataSort has to
    // find its datasets there.
    report.SetUserFunctionHandler(
        [&report](const QString &name, const QVariantList &params, QVariant &result) {
            ReportUserFunction(report, name, params, result);
        });
}

void ReportUserFunction(report::Report &report, const QString &methodName, const QVariantList &params,
                        QVariant &result)
{
    const QString name = methodName.toUpper();
    if (name == QLatin1String("AMTTOCN")) {
        const QVariant &amount = Argument(params, 0, methodName);
        result = IsBlank(amount) ? QString() : AmountToChinese(report::ValueToNumber(amount));
    } else if (name == QLatin1String("NUMTOCN")) {
        result = DigitToChinese(report::ValueToText(Argument(params, 0, methodName)));
    } else if (name == QLatin1String("AMTTONUM")) {
        const int flag = FlagArgument(Argument(params, 0, methodName));
        const QVariant &amount = Argument(params, 1, methodName);
        result = IsBlank(amount) ? QString() : AmountDigit(flag, report::ValueToNumber(amount));
    } else if (name == QLatin1String("DEFINEDATASORT")) {
        // Both arguments are read before the flag is judged, so a missing sort text is an error
        // even with a flag that changes nothing. The result is left unset.
        const int flag = FlagArgument(Argument(params, 0, methodName));
        DefineDataSort(report, flag, report::ValueToText(Argument(params, 1, methodName)));
    }
}

void DefineDataSort(report::Report &report, int flag, const QString &sortFields)
{
    if (flag != 0 && flag != 1)
        return;
    const report::Dataset *dataset = report.FindDataset(flag == 0 ? PrintDataset1 : PrintDataset2);
    if (!dataset || !dataset->Source())
        return;
    // A source rejects a sort field with invalid_argument; it is rethrown so that the template
    // sees an expression error with the same text.
    try {
        dataset->Source()->SetIndexFieldNames(sortFields);
    } catch (const std::invalid_argument &error) {
        throw report::ExpressionError(QString::fromStdString(error.what()));
    }
}

} // namespace printing
