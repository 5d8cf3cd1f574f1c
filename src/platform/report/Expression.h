#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <memory>
#include <stdexcept>
#include <vector>

// Expressions in memo texts: the parts between "[" and "]". They are parsed once into a tree and evaluated
// per label row against a Scope, which supplies field values, variables and functions. An expression
// can only read values and call the functions the engine offers; it never runs anything else.
namespace report
{

class ExpressionError : public std::runtime_error
{
  public:
    explicit ExpressionError(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString Message() const { return QString::fromStdString(what()); }
};

struct ExprNode;
using ExprPtr = std::shared_ptr<const ExprNode>;

// What an expression can reach while it is evaluated.
class Scope
{
  public:
    virtual ~Scope() = default;
    // A field written <Dataset."Field"> or Dataset."Field".
    virtual QVariant Field(const QString &dataset, const QString &field) = 0;
    // A bare name: a variable such as Page# or a field of a dataset (the short form [产品名称]).
    virtual QVariant Identifier(const QString &name) = 0;
    // A function that is not built in (the user functions). Throws ExpressionError when unknown.
    virtual QVariant CallFunction(const QString &name, const QVariantList &arguments) = 0;
};

// Throws ExpressionError on a syntax error.
ExprPtr ParseExpression(const QString &text);
QVariant Evaluate(const ExprNode &expression, Scope &scope);

// A memo text split into literal text and [expression] parts. A "[" without its "]" stays literal text.
struct TextPart {
    QString literal;
    ExprPtr expression; // set for an expression part
};
std::vector<TextPart> ParseTextTemplate(const QString &text);

// A memo text that prints the given text as it stands, also when it holds "[" or "]": such a text is
// wrapped into a quoted literal expression. For values the program puts into memos (company names).
QString LiteralText(const QString &text);

// How a value prints: numbers in the shortest form with '.', dates as yyyy-MM-dd (with the time when it
// has one), truth values as True/False, null as the empty text.
QString ValueToText(const QVariant &value);

// Conversions used by operators and functions; they throw ExpressionError when the value does not convert.
double ValueToNumber(const QVariant &value);
qint64 ValueToInteger(const QVariant &value);
bool ValueToBool(const QVariant &value);
bool IsNull(const QVariant &value);

} // namespace report
