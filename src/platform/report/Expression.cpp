/*
 * Parses report expressions into trees and evaluates them, and splits label texts into literal and
 * bracketed parts. Parser descends one method per precedence level and builds ExprNode objects;
 * EvaluateNode then walks the tree, asking the Scope for fields, identifiers and functions that
 * are not built in. The ValueTo conversions and Compare set the rules for mixing nulls, texts,
 * numbers and dates, and the built-in functions use the same conversions. Syntax errors and
 * unusable values surface as ExpressionError, and nesting is limited both while parsing and while
 * evaluating.
 */
#include "platform/report/Expression.h"

#include "platform/report/BuiltinFunctions.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <cmath>
#include <limits>

namespace report
{

// One node of a parsed expression; kind decides which of the other members carry meaning. Copying
// is disabled, so nodes are handled through shared pointers.
struct ExprNode {
    enum class Kind { Literal, Field, Identifier, Unary, Binary, Call };
    Kind kind = Kind::Literal;
    QVariant value;            // Literal
    QString name;              // Field: dataset; Identifier, Call: name; Unary: operator
    QString field;             // Field
    std::vector<ExprPtr> args; // operands or call arguments
    // Binary: a run of operators of one precedence, applied left to right: args[0] ops[0] args[1] ...
    // A long sum is one flat node, so the tree is only as deep as the expression is nested.
    std::vector<QString> ops;

    ExprNode() = default;
    ExprNode(const ExprNode &) = delete;
    ExprNode &operator=(const ExprNode &) = delete;
    // Frees the subtree with a work list instead of recursion, so no tree can exhaust the stack.
    ~ExprNode()
    {
        // Taking the children out first leaves this node's own vector empty, so its normal
        // destruction has nothing left to recurse into.
        std::vector<ExprPtr> pending = std::move(args);
        while (!pending.empty()) {
            ExprPtr node = std::move(pending.back());
            pending.pop_back();
            // Only a node with no other owner may be stripped of its children; a subtree that is
            // still held elsewhere must stay whole. Once stripped, the node dies at the end of
            // this pass without recursion.
            if (node.use_count() == 1) {
                auto &children = const_cast<ExprNode &>(*node).args;
                for (ExprPtr &child : children)
                    pending.push_back(std::move(child));
                children.clear();
            }
        }
    }
};

namespace
{

// Shared limit for two different counters: the parser counts open "not" and unary levels, the
// evaluator counts levels of the tree.
constexpr int MaxNesting = 200;

ExprPtr MakeLiteral(QVariant value)
{
    auto node = std::make_shared<ExprNode>();
    node->kind = ExprNode::Kind::Literal;
    node->value = std::move(value);
    return node;
}

ExprPtr MakeOperator(ExprNode::Kind kind, const QString &op, std::vector<ExprPtr> operands)
{
    auto node = std::make_shared<ExprNode>();
    node->kind = kind;
    node->name = op;
    node->args = std::move(operands);
    return node;
}

// Appends "op operand" to a run of one precedence, starting the run's node on the first operator.
void AppendToChain(ExprPtr &left, std::shared_ptr<ExprNode> &chain, const QString &op, ExprPtr operand)
{
    // The first operator turns the operand read so far into args[0] of a new node, and left then
    // points to that node. Later operators extend the same node: "1 - 2 - 3" ends as args 1, 2, 3
    // with ops "-", "-". An operand without an operator never gets a wrapper.
    if (!chain) {
        chain = std::make_shared<ExprNode>();
        chain->kind = ExprNode::Kind::Binary;
        chain->args.push_back(std::move(left));
        left = chain;
    }
    chain->ops.push_back(op);
    chain->args.push_back(std::move(operand));
}

bool IsNameStart(QChar c)
{
    // Letters of any script count, so Chinese dataset and field names work without quotes.
    return c.isLetter() || c == QLatin1Char('_');
}
bool IsNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// Recursive descent from the loosest operator to the tightest: or, and, not, comparison, additive,
// multiplicative, unary, primary. Each method leaves pos_ just behind what it consumed, and the
// next token is judged from there. A parser reads one text, once.
class Parser
{
  public:
    explicit Parser(const QString &text) : s_(text) {}

    ExprPtr ParseAll()
    {
        ExprPtr result = ParseOr();
        // The whole text must be used up, so "1 2" is an error and not the value 1.
        SkipSpace();
        if (pos_ < s_.size())
            Fail(QStringLiteral("多余的字符"));
        return result;
    }

  private:
    [[noreturn]] void Fail(const QString &what) const
    {
        // pos_ counts from 0; the message counts characters from 1.
        throw ExpressionError(
            QStringLiteral("表达式 \"%1\" 第 %2 个字符处有错误：%3").arg(s_).arg(pos_ + 1).arg(what));
    }

    void SkipSpace()
    {
        while (pos_ < s_.size() && s_[pos_].isSpace())
            ++pos_;
    }

    bool MatchSymbol(const char *symbol)
    {
        // The blanks stay skipped even when the symbol does not match. That is harmless because no
        // caller gives meaning to blanks between tokens.
        SkipSpace();
        const QLatin1String text(symbol);
        if (!QStringView(s_).mid(pos_).startsWith(text))
            return false;
        pos_ += text.size();
        return true;
    }

    // A word operator such as "and": matched case-insensitively and only as a whole word.
    bool MatchWord(const char *word)
    {
        SkipSpace();
        const QLatin1String text(word);
        if (!QStringView(s_).mid(pos_).startsWith(text, Qt::CaseInsensitive))
            return false;
        // Rejects a match that runs on into a longer name, so that "order" is not read as "or"
        // followed by "der".
        const qsizetype end = pos_ + text.size();
        if (end < s_.size() && IsNameChar(s_[end]))
            return false;
        pos_ = end;
        return true;
    }

    void Expect(const char *symbol)
    {
        if (!MatchSymbol(symbol))
            Fail(QStringLiteral("缺少 \"%1\"").arg(QLatin1String(symbol)));
    }

    // Counts one nesting level for as long as it lives, and gives it back on every way out of the
    // method that holds it.
    struct DepthGuard {
        explicit DepthGuard(Parser &p) : parser(p)
        {
            // If this throws, the destructor does not run and depth_ stays raised; the exception
            // abandons the parse, so the count no longer matters.
            if (++parser.depth_ > MaxNesting)
                parser.Fail(QStringLiteral("嵌套过深"));
        }
        ~DepthGuard() { --parser.depth_; }
        Parser &parser;
    };

    // Also the entry point for bracketed expressions and call arguments, which may therefore hold
    // any operator.
    ExprPtr ParseOr()
    {
        ExprPtr left = ParseAnd();
        std::shared_ptr<ExprNode> chain;
        while (MatchWord("or"))
            AppendToChain(left, chain, QStringLiteral("or"), ParseAnd());
        return left;
    }

    ExprPtr ParseAnd()
    {
        ExprPtr left = ParseNot();
        std::shared_ptr<ExprNode> chain;
        while (MatchWord("and"))
            AppendToChain(left, chain, QStringLiteral("and"), ParseNot());
        return left;
    }

    ExprPtr ParseNot()
    {
        // "not" binds more loosely than comparisons: "not a = b" means not (a = b). The guard is
        // needed because a chain of "not" recurses here without reaching the one in ParseUnary.
        if (MatchWord("not")) {
            DepthGuard guard(*this);
            return MakeOperator(ExprNode::Kind::Unary, QStringLiteral("not"), {ParseNot()});
        }
        return ParseComparison();
    }

    ExprPtr ParseComparison()
    {
        ExprPtr left = ParseAdditive();
        std::shared_ptr<ExprNode> chain;
        // Two-character operators come first; if "<" were tried before "<=", the "=" would be left
        // over and break the next operand.
        static const char *const operators[] = {"<=", ">=", "<>", "!=", "=", "<", ">"};
        for (;;) {
            const char *matched = nullptr;
            for (const char *op : operators)
                if (MatchSymbol(op)) {
                    matched = op;
                    break;
                }
            if (!matched)
                return left;
            // Both spellings are stored as "<>", the only one ApplyBinary knows.
            const QString op = QLatin1String(matched) == QLatin1String("!=") ? QStringLiteral("<>")
                                                                             : QString::fromLatin1(matched);
            // Comparisons chain from the left: "3 > 2 > 1" compares True with 1, and as True
            // counts as 1 the result is False.
            AppendToChain(left, chain, op, ParseAdditive());
        }
    }

    ExprPtr ParseAdditive()
    {
        ExprPtr left = ParseMultiplicative();
        std::shared_ptr<ExprNode> chain;
        for (;;) {
            if (MatchSymbol("+"))
                AppendToChain(left, chain, QStringLiteral("+"), ParseMultiplicative());
            else if (MatchSymbol("-"))
                AppendToChain(left, chain, QStringLiteral("-"), ParseMultiplicative());
            else
                return left;
        }
    }

    // All four operators share one level and run left to right, so "10 / 4 * 2" is 5.
    ExprPtr ParseMultiplicative()
    {
        ExprPtr left = ParseUnary();
        std::shared_ptr<ExprNode> chain;
        for (;;) {
            QString op;
            if (MatchSymbol("*"))
                op = QStringLiteral("*");
            else if (MatchSymbol("/"))
                op = QStringLiteral("/");
            else if (MatchWord("div"))
                op = QStringLiteral("div");
            else if (MatchWord("mod"))
                op = QStringLiteral("mod");
            else
                return left;
            AppendToChain(left, chain, op, ParseUnary());
        }
    }

    ExprPtr ParseUnary()
    {
        // Brackets and call arguments are reached through this method, so the one guard limits
        // them along with chains of signs.
        DepthGuard guard(*this);
        if (MatchSymbol("-"))
            return MakeOperator(ExprNode::Kind::Unary, QStringLiteral("-"), {ParseUnary()});
        // A plus sign leaves no node and does not convert its operand.
        if (MatchSymbol("+"))
            return ParseUnary();
        return ParsePrimary();
    }

    QString ParseQuoted(QChar quote)
    {
        // The opening quote is at pos_. A doubled quote stands for one.
        QString result;
        // Skips the opening quote; the caller has already checked that it is there.
        ++pos_;
        for (;;) {
            if (pos_ >= s_.size())
                Fail(QStringLiteral("字符串没有结束"));
            const QChar c = s_[pos_++];
            if (c == quote) {
                // Two quotes in a row add one and the text goes on: 'It''s' reads as It's. A
                // single quote ends it.
                if (pos_ < s_.size() && s_[pos_] == quote) {
                    result += quote;
                    ++pos_;
                    continue;
                }
                return result;
            }
            result += c;
        }
    }

    QString ParseName()
    {
        // Does not check the first character, so callers test IsNameStart before they come here.
        const qsizetype start = pos_;
        while (pos_ < s_.size() && IsNameChar(s_[pos_]))
            ++pos_;
        // Built-in variables end in '#': Page#, TotalPages#, Line#.
        if (pos_ < s_.size() && s_[pos_] == QLatin1Char('#'))
            ++pos_;
        return s_.mid(start, pos_ - start);
    }

    ExprPtr MakeField(const QString &dataset, const QString &field)
    {
        auto node = std::make_shared<ExprNode>();
        node->kind = ExprNode::Kind::Field;
        node->name = dataset;
        node->field = field;
        return node;
    }

    // After "Dataset.": "Field" quoted, or a plain name.
    QString ParseFieldName()
    {
        // Double quotes delimit a field name only in this position; where an operand starts they
        // delimit a text, as single quotes do.
        if (pos_ < s_.size() && s_[pos_] == QLatin1Char('"'))
            return ParseQuoted(QLatin1Char('"'));
        if (pos_ < s_.size() && IsNameStart(s_[pos_]))
            return ParseName();
        Fail(QStringLiteral("缺少字段名"));
    }

    ExprPtr ParsePrimary()
    {
        SkipSpace();
        if (pos_ >= s_.size())
            Fail(QStringLiteral("表达式不完整"));
        const QChar c = s_[pos_];
        // A point starts a number only when a digit follows, as in ".5".
        if (c.isDigit() || (c == QLatin1Char('.') && pos_ + 1 < s_.size() && s_[pos_ + 1].isDigit()))
            return ParseNumber();
        if (c == QLatin1Char('\''))
            return MakeLiteral(ParseQuoted(c));
        if (c == QLatin1Char('"'))
            return MakeLiteral(ParseQuoted(c));
        if (c == QLatin1Char('(')) {
            ++pos_;
            // Brackets need no node of their own: the grouping is kept by the shape of the tree.
            ExprPtr inner = ParseOr();
            Expect(")");
            return inner;
        }
        if (c == QLatin1Char('<')) {
            // <Dataset."Field">: in operand position '<' can only open a field reference.
            ++pos_;
            SkipSpace();
            if (pos_ >= s_.size() || !IsNameStart(s_[pos_]))
                Fail(QStringLiteral("缺少数据集名"));
            const QString dataset = ParseName();
            Expect(".");
            SkipSpace();
            const QString field = ParseFieldName();
            Expect(">");
            return MakeField(dataset, field);
        }
        if (IsNameStart(c))
            return ParseNamed();
        Fail(QStringLiteral("无法识别的字符 \"%1\"").arg(c));
    }

    // Reads an unsigned number; a leading minus belongs to ParseUnary. Without a point or exponent
    // the result is an integer, which keeps later arithmetic exact.
    ExprPtr ParseNumber()
    {
        const qsizetype start = pos_;
        bool isFloat = false;
        while (pos_ < s_.size() && s_[pos_].isDigit())
            ++pos_;
        if (pos_ < s_.size() && s_[pos_] == QLatin1Char('.')) {
            isFloat = true;
            ++pos_;
            while (pos_ < s_.size() && s_[pos_].isDigit())
                ++pos_;
        }
        if (pos_ < s_.size() && (s_[pos_] == QLatin1Char('e') || s_[pos_] == QLatin1Char('E'))) {
            qsizetype p = pos_ + 1;
            if (p < s_.size() && (s_[p] == QLatin1Char('+') || s_[p] == QLatin1Char('-')))
                ++p;
            // The exponent is taken only when it has a digit. Otherwise pos_ stays on the "e",
            // which is then treated as whatever follows the number.
            if (p < s_.size() && s_[p].isDigit()) {
                isFloat = true;
                pos_ = p;
                while (pos_ < s_.size() && s_[pos_].isDigit())
                    ++pos_;
            }
        }
        const QString text = s_.mid(start, pos_ - start);
        bool ok = false;
        if (!isFloat) {
            // Digits too long for 64 bits fail here and are read as a double instead:
            // 9223372036854775808 is one above the largest qint64.
            const qlonglong integer = text.toLongLong(&ok);
            if (ok)
                return MakeLiteral(QVariant::fromValue(integer));
        }
        const double number = text.toDouble(&ok);
        if (!ok)
            Fail(QStringLiteral("数字格式错误"));
        return MakeLiteral(number);
    }

    ExprPtr ParseNamed()
    {
        const QString name = ParseName();
        // The constants are recognized before calls and fields, so these words cannot name a
        // function, dataset or variable.
        if (name.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return MakeLiteral(true);
        if (name.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return MakeLiteral(false);
        if (name.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0 ||
            name.compare(QLatin1String("nil"), Qt::CaseInsensitive) == 0)
            return MakeLiteral(QVariant());
        // An open bracket after the name makes it a call, also with blanks between; "()" gives an
        // empty argument list. Whether the function exists is decided when it is evaluated.
        if (MatchSymbol("(")) {
            std::vector<ExprPtr> arguments;
            if (!MatchSymbol(")")) {
                do {
                    arguments.push_back(ParseOr());
                } while (MatchSymbol(","));
                Expect(")");
            }
            return MakeOperator(ExprNode::Kind::Call, name, std::move(arguments));
        }
        SkipSpace();
        // A name ending in '#' is a variable, never a dataset, so a point after it is not taken as
        // the start of a field.
        if (pos_ < s_.size() && s_[pos_] == QLatin1Char('.') && !name.endsWith(QLatin1Char('#'))) {
            ++pos_;
            SkipSpace();
            return MakeField(name, ParseFieldName());
        }
        auto node = std::make_shared<ExprNode>();
        node->kind = ExprNode::Kind::Identifier;
        node->name = name;
        return node;
    }

    // Held by reference: the text must outlive the parser. ParseExpression meets this by using a
    // temporary parser within one statement.
    const QString &s_;
    qsizetype pos_ = 0;
    int depth_ = 0;
};

bool IsString(const QVariant &v)
{
    return v.typeId() == QMetaType::QString;
}

// True when toLongLong gives the exact value. Booleans are included, so True + 1 is 2.
bool IsIntegral(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::Bool:
        return true;
    case QMetaType::ULongLong:
        // Unsigned values above the qint64 range count as non-integral and are handled as doubles.
        return v.toULongLong() <= static_cast<qulonglong>(std::numeric_limits<qint64>::max());
    default:
        return false;
    }
}

bool IsTemporal(const QVariant &v)
{
    const int type = v.typeId();
    return type == QMetaType::QDate || type == QMetaType::QDateTime || type == QMetaType::QTime;
}

QDateTime ToDateTime(const QVariant &v)
{
    // A date is placed at the start of its day so that it can be compared with a date-time.
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().startOfDay();
    return v.toDateTime();
}

// -1, 0, 1. Numbers compare as numbers, a text against a number as a number when it reads as one.
int Compare(const QVariant &a, const QVariant &b)
{
    const bool aNull = IsNull(a), bNull = IsNull(b);
    if (aNull || bNull) {
        if (aNull && bNull)
            return 0;
        // Null is equal to the empty text and to zero, and below anything else.
        const QVariant &other = aNull ? b : a;
        // The result when null is the smaller side; it turns positive when null is on the right.
        // Against numbers null ranks as zero, so it is below 5 but above -5.
        const int sign = aNull ? -1 : 1;
        if ((IsString(other) && other.toString().isEmpty()))
            return 0;
        if (!IsString(other) && !IsTemporal(other)) {
            const double number = ValueToNumber(other);
            return number == 0 ? 0 : (number > 0 ? sign : -sign);
        }
        return sign;
    }
    if (IsTemporal(a) && IsTemporal(b)) {
        const QDateTime x = ToDateTime(a), y = ToDateTime(b);
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    if (IsString(a) && IsString(b)) {
        // Two texts compare by character code even when both look like numbers: '10' is below '9',
        // and case matters.
        const int r = a.toString().compare(b.toString());
        return r < 0 ? -1 : (r > 0 ? 1 : 0);
    }
    if (IsString(a) || IsString(b)) {
        bool ok = false;
        const QString text = (IsString(a) ? a : b).toString().trimmed();
        text.toDouble(&ok);
        // A text that is no number makes the comparison textual. This is also how a date meets a
        // text: it is written as yyyy-MM-dd first, so it equals '2024-03-05' on that day.
        if (!ok) {
            const int r = ValueToText(a).compare(ValueToText(b));
            return r < 0 ? -1 : (r > 0 ? 1 : 0);
        }
    }
    const double x = ValueToNumber(a), y = ValueToNumber(b);
    return x < y ? -1 : (x > y ? 1 : 0);
}

QVariant Arithmetic(const QString &op, const QVariant &a, const QVariant &b)
{
    // One text operand is enough to make "+" join: 1 + '2' is "12". Null adds nothing to the text.
    if (op == QLatin1String("+") && (IsString(a) || IsString(b)))
        return ValueToText(a) + ValueToText(b);
    if (op == QLatin1String("div") || op == QLatin1String("mod")) {
        // Both operands lose their fractions first, so a divisor of 0.5 becomes 0 and throws.
        // Results follow C++ and round towards zero: -7 div 2 is -3 and -7 mod 2 is -1.
        const qint64 x = ValueToInteger(a), y = ValueToInteger(b);
        if (y == 0)
            throw ExpressionError(QStringLiteral("除数为零"));
        // The one quotient that does not fit in 64 bits, and undefined in C++ for both operators.
        // div answers with a double, mod with 0.
        if (x == std::numeric_limits<qint64>::min() && y == -1)
            return op == QLatin1String("div") ? QVariant(-static_cast<double>(x)) : QVariant(qint64(0));
        return QVariant::fromValue(op == QLatin1String("div") ? x / y : x % y);
    }
    if (op == QLatin1String("/")) {
        const double y = ValueToNumber(b);
        if (y == 0)
            throw ExpressionError(QStringLiteral("除数为零"));
        // "/" gives a double even for whole operands: 6 / 4 is 1.5.
        return ValueToNumber(a) / y;
    }
    // Whole numbers are computed exactly, with null as 0. If the result does not fit, r is
    // discarded and the operation is repeated with doubles below.
    if ((IsIntegral(a) || IsNull(a)) && (IsIntegral(b) || IsNull(b))) {
        const qint64 x = IsNull(a) ? 0 : a.toLongLong(), y = IsNull(b) ? 0 : b.toLongLong();
        qint64 r = 0;
        bool overflow = false;
        if (op == QLatin1String("+"))
            overflow = __builtin_add_overflow(x, y, &r);
        else if (op == QLatin1String("-"))
            overflow = __builtin_sub_overflow(x, y, &r);
        else
            overflow = __builtin_mul_overflow(x, y, &r);
        if (!overflow)
            return QVariant::fromValue(r);
    }
    const double x = ValueToNumber(a), y = ValueToNumber(b);
    if (op == QLatin1String("+"))
        return x + y;
    if (op == QLatin1String("-"))
        return x - y;
    return x * y;
}

// Declared ahead because EvaluateBinary and EvaluateNode call each other.
QVariant EvaluateNode(const ExprNode &node, Scope &scope, int depth);

QVariant ApplyBinary(const QString &op, const QVariant &a, const QVariant &b)
{
    if (op == QLatin1String("="))
        return Compare(a, b) == 0;
    if (op == QLatin1String("<>"))
        return Compare(a, b) != 0;
    if (op == QLatin1String("<"))
        return Compare(a, b) < 0;
    if (op == QLatin1String(">"))
        return Compare(a, b) > 0;
    if (op == QLatin1String("<="))
        return Compare(a, b) <= 0;
    if (op == QLatin1String(">="))
        return Compare(a, b) >= 0;
    return Arithmetic(op, a, b);
}

// A run of one precedence, left to right; "and" and "or" stop at the first operand that decides.
QVariant EvaluateBinary(const ExprNode &node, Scope &scope, int depth)
{
    // AppendToChain creates the node together with its first operator, so ops is not empty here.
    // Looking at the first is enough: ParseOr and ParseAnd build runs of a single operator.
    const QString &first = node.ops.front();
    if (first == QLatin1String("and") || first == QLatin1String("or")) {
        // One True settles "or" and one False settles "and". If no operand has this value, the
        // result is its opposite, and it is a boolean either way.
        const bool decidingValue = first == QLatin1String("or");
        for (const ExprPtr &operand : node.args)
            if (ValueToBool(EvaluateNode(*operand, scope, depth)) == decidingValue)
                return decidingValue;
        return !decidingValue;
    }
    // Folds from the left: for 10 - 3 - 2 result goes 10, 7, 5. args holds one entry more than
    // ops, which makes args[i + 1] valid.
    QVariant result = EvaluateNode(*node.args[0], scope, depth);
    for (size_t i = 0; i < node.ops.size(); ++i)
        result = ApplyBinary(node.ops[i], result, EvaluateNode(*node.args[i + 1], scope, depth));
    return result;
}

QVariant EvaluateNode(const ExprNode &node, Scope &scope, int depth)
{
    if (depth > MaxNesting)
        throw ExpressionError(QStringLiteral("表达式嵌套过深"));
    switch (node.kind) {
    case ExprNode::Kind::Literal:
        return node.value;
    case ExprNode::Kind::Field:
        return scope.Field(node.name, node.field);
    case ExprNode::Kind::Identifier:
        return scope.Identifier(node.name);
    case ExprNode::Kind::Unary: {
        const QVariant operand = EvaluateNode(*node.args[0], scope, depth + 1);
        if (node.name == QLatin1String("not"))
            return !ValueToBool(operand);
        // The smallest qint64 has no positive counterpart, so it is negated as a double.
        if (IsIntegral(operand) && operand.toLongLong() != std::numeric_limits<qint64>::min())
            return QVariant::fromValue(-operand.toLongLong());
        return -ValueToNumber(operand);
    }
    case ExprNode::Kind::Binary:
        return EvaluateBinary(node, scope, depth + 1);
    case ExprNode::Kind::Call: {
        // Handled before the arguments are evaluated for ordinary calls, so IIF(x = 0, 0, 10 / x)
        // does not divide by zero.
        if (node.name.compare(QLatin1String("IIF"), Qt::CaseInsensitive) == 0) {
            // Only the chosen branch is evaluated.
            if (node.args.size() != 3)
                throw ExpressionError(QStringLiteral("IIF 需要 3 个参数"));
            const bool condition = ValueToBool(EvaluateNode(*node.args[0], scope, depth + 1));
            return EvaluateNode(*node.args[condition ? 1 : 2], scope, depth + 1);
        }
        QVariantList arguments;
        arguments.reserve(static_cast<qsizetype>(node.args.size()));
        for (const ExprPtr &argument : node.args)
            arguments.append(EvaluateNode(*argument, scope, depth + 1));
        QVariant result;
        // Built-in functions are tried first, so a user function with the same name is not
        // reached.
        if (CallBuiltinFunction(node.name, arguments, scope, result))
            return result;
        return scope.CallFunction(node.name, arguments);
    }
    }
    return {};
}

} // namespace

// Only the syntax is checked here; unknown names come up during evaluation. Evaluating does not
// change the tree, so one parse serves many rows.
ExprPtr ParseExpression(const QString &text)
{
    return Parser(text).ParseAll();
}

QVariant Evaluate(const ExprNode &expression, Scope &scope)
{
    return EvaluateNode(expression, scope, 0);
}

// Splits "No. [Line#]" into the literal "No. " and the parsed expression Line#. Literal parts
// carry a null expression. A syntax error inside brackets throws and no parts are returned.
std::vector<TextPart> ParseTextTemplate(const QString &text)
{
    std::vector<TextPart> parts;
    QString literal;
    qsizetype i = 0;
    while (i < text.size()) {
        if (text[i] != QLatin1Char('[')) {
            literal += text[i++];
            continue;
        }
        // Find the matching ']' outside quoted text; nested brackets count.
        int depth = 0;
        // Null outside quotes, otherwise the character that ends the quoted text. A doubled quote
        // closes and reopens at once, so brackets after it are still seen as quoted.
        QChar quote;
        qsizetype end = -1;
        for (qsizetype j = i; j < text.size(); ++j) {
            const QChar c = text[j];
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
            } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
                quote = c;
            } else if (c == QLatin1Char('[')) {
                ++depth;
            } else if (c == QLatin1Char(']') && --depth == 0) {
                end = j;
                break;
            }
        }
        // Without a matching bracket the rest of the text, including the '[', is kept as a
        // literal.
        if (end < 0) {
            literal += text.mid(i);
            break;
        }
        // Emits the text before the bracket first to keep the parts in order; the exchange also
        // empties literal for the next stretch.
        if (!literal.isEmpty())
            parts.push_back(TextPart{std::exchange(literal, QString()), nullptr});
        const QString source = text.mid(i + 1, end - i - 1);
        // Empty or blank brackets produce no part and vanish from the output.
        if (!source.trimmed().isEmpty())
            parts.push_back(TextPart{QString(), ParseExpression(source)});
        i = end + 1;
    }
    if (!literal.isEmpty())
        parts.push_back(TextPart{literal, nullptr});
    return parts;
}

QString LiteralText(const QString &text)
{
    // Text without brackets is already literal to ParseTextTemplate and needs no wrapping.
    if (!text.contains(QLatin1Char('[')) && !text.contains(QLatin1Char(']')))
        return text;
    QString quoted = text;
    // Doubling the quotes lets ParseQuoted restore them: "it's [x]" becomes "['it''s [x]']" and
    // prints as it was.
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QStringLiteral("['") + quoted + QStringLiteral("']");
}

bool IsNull(const QVariant &value)
{
    return !value.isValid() || value.isNull();
}

QString ValueToText(const QVariant &value)
{
    if (IsNull(value))
        return {};
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
    case QMetaType::Float: {
        const double number = value.toDouble();
        // Whole doubles print without a point or exponent, 3.0 as "3"; the bound also keeps the
        // cast in range.
        if (number == std::trunc(number) && std::fabs(number) < 1e15)
            return QString::number(static_cast<qint64>(number));
        // Fifteen significant digits hide binary rounding: 0.1 + 0.2 prints as "0.3".
        return QString::number(number, 'g', 15);
    }
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::QDateTime: {
        const QDateTime dateTime = value.toDateTime();
        // A date-time at exactly midnight prints as a date alone.
        if (dateTime.time() == QTime(0, 0))
            return dateTime.toString(QStringLiteral("yyyy-MM-dd"));
        return dateTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    default:
        return value.toString();
    }
}

// Null and blank text count as 0. Dates and unreadable text throw, so a wrong field shows as an
// error and not as a zero.
double ValueToNumber(const QVariant &value)
{
    if (IsNull(value))
        return 0;
    if (IsString(value)) {
        const QString text = value.toString().trimmed();
        if (text.isEmpty())
            return 0;
        bool ok = false;
        // This conversion expects a decimal point whatever the system's language, so '1,5' is
        // rejected.
        const double number = text.toDouble(&ok);
        if (!ok)
            throw ExpressionError(QStringLiteral("\"%1\" 不是有效的数字").arg(text));
        return number;
    }
    if (IsTemporal(value))
        throw ExpressionError(QStringLiteral("日期不能当作数字"));
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok)
        throw ExpressionError(QStringLiteral("\"%1\" 不是有效的数字").arg(value.toString()));
    return number;
}

qint64 ValueToInteger(const QVariant &value)
{
    // Integers skip the detour through double, which would lose digits above 2^53.
    if (IsIntegral(value))
        return value.toLongLong();
    const double number = std::trunc(ValueToNumber(value));
    // Written as a negated "less than" so that NaN is rejected too. The limit lies just under the
    // qint64 maximum of about 9.22e18.
    if (!(std::fabs(number) < 9.2e18))
        throw ExpressionError(QStringLiteral("数值超出整数范围"));
    return static_cast<qint64>(number);
}

// Besides true and false in any case, a text may hold a number: '0' is false and '2' is true.
// Other words, such as 'yes', reach ValueToNumber and throw.
bool ValueToBool(const QVariant &value)
{
    if (IsNull(value))
        return false;
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    if (IsString(value)) {
        const QString text = value.toString().trimmed();
        if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 || text.isEmpty())
            return false;
    }
    return ValueToNumber(value) != 0;
}

} // namespace report
