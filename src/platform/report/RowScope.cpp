/*
 * Supplies the values behind a report's expressions: page numbers, time, dataset fields and user
 * functions. The painter calls SetPage and SetRow first; ExpandText and Calc then parse and pass
 * this object to Evaluate, which resolves names through it. Parsed expressions and field positions
 * are cached, but values are read anew, so moving to another row needs no clearing.
 */
#include "platform/report/RowScope.h"

#include "platform/report/Report.h"

namespace report
{

RowScope::RowScope(const Report &report) : report_(report) {}

void RowScope::SetRow(const Dataset *dataset, int row, int line)
{
    rowDataset_ = dataset;
    row_ = row;
    line_ = line;
}

void RowScope::SetPage(int pageNumber, int totalPages)
{
    pageNumber_ = pageNumber;
    totalPages_ = totalPages;
}

QString RowScope::ExpandText(const QString &text)
{
    // Text without a bracket is returned as is, neither parsed nor cached.
    if (!text.contains(QLatin1Char('[')))
        return text;
    auto it = texts_.find(text);
    if (it == texts_.end())
        it = texts_.insert(text, ParseTextTemplate(text));
    QString result;
    // Parts are joined in order: the literal "No. " and an expression yielding 5 give "No. 5".
    for (const TextPart &part : *it)
        result += part.expression ? ValueToText(Evaluate(*part.expression, *this)) : part.literal;
    return result;
}

QVariant RowScope::Calc(const QString &expression)
{
    auto it = expressions_.find(expression);
    if (it == expressions_.end())
        it = expressions_.insert(expression, ParseExpression(expression));
    return Evaluate(**it, *this);
}

void RowScope::NoteError(const QString &message)
{
    // Only the first message is kept, until the scope is gone.
    if (firstError_.isEmpty())
        firstError_ = message;
}

int RowScope::RowOf(const Dataset *dataset) const
{
    if (dataset == rowDataset_)
        return row_;
    // A dataset other than the current one is read at its first row, or gives -1 when empty.
    return dataset->RowCount() > 0 ? 0 : -1;
}

QVariant RowScope::ReadField(const FieldRef &ref) const
{
    const int row = RowOf(ref.dataset);
    // A row out of range gives an invalid QVariant, not an error.
    if (row < 0 || row >= ref.dataset->RowCount())
        return {};
    return ref.dataset->Source()->Value(row, ref.index);
}

QVariant RowScope::Field(const QString &datasetName, const QString &field)
{
    // The separator keeps AB with C apart from A with BC, and from the bare names Identifier
    // stores in the same map.
    const QString key = datasetName + QChar(0x1f) + field;
    auto it = fields_.find(key);
    if (it == fields_.end()) {
        const Dataset *dataset = report_.FindDataset(datasetName);
        if (!dataset)
            throw ExpressionError(QStringLiteral("数据集 %1 不存在").arg(datasetName));
        const int index = dataset->Source() ? dataset->Source()->FieldIndex(field) : -1;
        // Thrown before the insert, so a failed lookup is not cached.
        if (index < 0)
            throw ExpressionError(QStringLiteral("数据集 %1 没有字段 %2").arg(datasetName, field));
        it = fields_.insert(key, FieldRef{dataset, index});
    }
    return ReadField(*it);
}

QVariant RowScope::Identifier(const QString &name)
{
    // Built-in names ignore case and win over fields; a field called DATE is reachable only
    // through Field, with its dataset.
    const QString upper = name.toUpper();
    if (upper == QLatin1String("PAGE#"))
        return pageNumber_;
    if (upper == QLatin1String("TOTALPAGES#"))
        return totalPages_;
    if (upper == QLatin1String("LINE#"))
        return line_;
    if (upper == QLatin1String("DATE"))
        return report_.Now().date();
    if (upper == QLatin1String("TIME"))
        return report_.Now().time();
    if (upper == QLatin1String("NOW"))
        return report_.Now();
    // The short field form: the first dataset that has a field of that name.
    auto it = fields_.find(name);
    if (it == fields_.end()) {
        FieldRef ref;
        for (const auto &dataset : report_.Datasets()) {
            const int index = dataset->Source() ? dataset->Source()->FieldIndex(name) : -1;
            if (index >= 0) {
                ref = FieldRef{dataset.get(), index};
                break;
            }
        }
        if (!ref.dataset)
            throw ExpressionError(QStringLiteral("未知的变量或字段 %1").arg(name));
        it = fields_.insert(name, ref);
    }
    return ReadField(*it);
}

QVariant RowScope::CallFunction(const QString &name, const QVariantList &arguments)
{
    return report_.CallUserFunction(name, arguments);
}

} // namespace report
