/*
 * Turns the SQL-like texts of a save request into names, operators and typed values, and binds
 * such values to a query. Each Parse function sets a FragmentReader on its text and takes the
 * pieces from left to right; the reader's position is the only state, and it never moves back.
 * Lists go through ReadCommaList, while ParseCondition has its own loop because words join its
 * terms. The first piece that does not fit throws RequestError, so a caller gets a complete result
 * or none.
 */
#include "billsave/SqlFragments.h"

#include "platform/db/Query.h"

#include <optional>

namespace billsave
{

// The base class gets the reason as UTF-8 for what(); reason_ keeps the QString, so Reason() needs
// no conversion back.
RequestError::RequestError(const QString &reason) : std::runtime_error(reason.toStdString()), reason_(reason)
{
}

namespace
{

bool IsNameStart(QChar c)
{
    // Compares with ASCII letters on purpose of the grammar: QChar::isLetter would also accept
    // accented or Chinese letters in names.
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
}

bool IsNamePart(QChar c)
{
    return IsNameStart(c) || (c >= u'0' && c <= u'9');
}

bool IsDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Reads one fragment from left to right; every Read... either takes its piece or throws.
class FragmentReader
{
  public:
    FragmentReader(const QString &fragment, const char *what) : text_(fragment), what_(what) {}

    bool AtEnd()
    {
        // Skipping blanks moves the position, so trailing blanks count as the end and the next
        // read starts at a real character.
        SkipBlanks();
        return pos_ >= text_.size();
    }

    bool TryChar(QChar c)
    {
        SkipBlanks();
        if (pos_ < text_.size() && text_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }
    void ExpectChar(QChar c)
    {
        if (!TryChar(c))
            Fail(QStringLiteral("应为“%1”").arg(c));
    }

    // A keyword: a whole word, any letter case.
    bool TryWord(QLatin1StringView word)
    {
        SkipBlanks();
        const qsizetype end = pos_ + word.size();
        if (end > text_.size() ||
            QStringView(text_).mid(pos_, word.size()).compare(word, Qt::CaseInsensitive) != 0)
            return false;
        // Refuses a keyword that is only the start of a longer word, so "nullable" is not read as
        // null, nor "order" as or. The position stays put, which lets the caller try something
        // else.
        if (end < text_.size() && IsNamePart(text_[end]))
            return false;
        pos_ = end;
        return true;
    }

    QString ReadName()
    {
        SkipBlanks();
        const qsizetype start = pos_;
        if (pos_ < text_.size() && IsNameStart(text_[pos_])) {
            while (pos_ < text_.size() && IsNamePart(text_[pos_]))
                ++pos_;
        }
        // No progress means that the text ended or that a digit, quote or other sign stands where
        // a name should start.
        if (pos_ == start)
            Fail(QStringLiteral("应为列名"));
        return text_.mid(start, pos_ - start);
    }

    SqlLiteral ReadLiteral()
    {
        SkipBlanks();
        SqlLiteral literal;
        // A fresh SqlLiteral already has kind Null, so it can be returned as it is.
        if (TryWord(QLatin1StringView("null")))
            return literal;
        if (pos_ < text_.size() && text_[pos_] == u'\'') {
            literal.kind = SqlLiteral::Kind::Text;
            literal.text = ReadQuoted();
            return literal;
        }
        // An empty result leaves the position at the start of the bad piece, and that is the place
        // the error below reports.
        if (const std::optional<SqlLiteral> number = ReadNumber())
            return *number;
        Fail(QStringLiteral("应为值"));
    }

    QString ReadOperator()
    {
        SkipBlanks();
        // The two-character operators must come before "=", "<" and ">". Otherwise "<=5" would
        // match "<" and leave "=5" to be read as a value.
        static const QLatin1StringView operators[] = {QLatin1StringView("<="), QLatin1StringView(">="),
                                                      QLatin1StringView("<>"), QLatin1StringView("!="),
                                                      QLatin1StringView("="),  QLatin1StringView("<"),
                                                      QLatin1StringView(">")};
        for (const QLatin1StringView op : operators) {
            if (QStringView(text_).mid(pos_).startsWith(op)) {
                pos_ += op.size();
                return op == QLatin1StringView("!=") ? QStringLiteral("<>") : QString(op);
            }
        }
        // "not" is optional after "is", so both forms are settled here and ParseCondition only has
        // to check that null follows.
        if (TryWord(QLatin1StringView("is")))
            return TryWord(QLatin1StringView("not")) ? QStringLiteral("is not") : QStringLiteral("is");
        Fail(QStringLiteral("应为比较运算符"));
    }

    // Being noreturn lets ReadLiteral and ReadOperator end with this call without returning a
    // value. The reported position counts from 1.
    [[noreturn]] void Fail(const QString &expected) const
    {
        throw RequestError(QStringLiteral("%1“%2”在第 %3 个字符处%4")
                               .arg(QString::fromUtf8(what_), text_)
                               .arg(pos_ + 1)
                               .arg(expected));
    }

  private:
    void SkipBlanks()
    {
        while (pos_ < text_.size() && text_[pos_].isSpace())
            ++pos_;
    }

    QString ReadQuoted()
    {
        QString value;
        ++pos_; // opening quote
        for (;;) {
            const qsizetype close = text_.indexOf(u'\'', pos_);
            if (close < 0)
                Fail(QStringLiteral("缺少结束引号"));
            value += QStringView(text_).mid(pos_, close - pos_);
            pos_ = close + 1;
            // A quote directly after the closing one is a doubled quote: it adds a single quote
            // and the loop goes on. 'it''s' is read in two rounds as it's, and '' gives an empty
            // text. Commas and keywords between the quotes are plain text.
            if (pos_ < text_.size() && text_[pos_] == u'\'') {
                value += u'\'';
                ++pos_;
                continue;
            }
            return value;
        }
    }

    // [+-]digits[.digits][(e|E)[+-]digits], or a fraction written without its leading 0.
    std::optional<SqlLiteral> ReadNumber()
    {
        // Works on a local end and moves pos_ only once the whole number is accepted, so a refusal
        // consumes nothing.
        qsizetype end = pos_;
        if (end < text_.size() && (text_[end] == u'-' || text_[end] == u'+'))
            ++end;
        const qsizetype digitsStart = end;
        while (end < text_.size() && IsDigit(text_[end]))
            ++end;
        bool whole = true;
        if (end < text_.size() && text_[end] == u'.') {
            whole = false;
            ++end;
            while (end < text_.size() && IsDigit(text_[end]))
                ++end;
        }
        // At least one digit is needed around the point: "5.", ".5" and "-.5" pass, while "-" and
        // "." are refused.
        if (end == digitsStart || (end == digitsStart + 1 && !whole))
            return std::nullopt;
        if (end < text_.size() && (text_[end] == u'e' || text_[end] == u'E')) {
            qsizetype exponent = end + 1;
            if (exponent < text_.size() && (text_[exponent] == u'-' || text_[exponent] == u'+'))
                ++exponent;
            const qsizetype exponentDigits = exponent;
            while (exponent < text_.size() && IsDigit(text_[exponent]))
                ++exponent;
            // An exponent needs digits, so "1e" and "1e+" are refused. A complete one makes the
            // value real, even for "1e5".
            if (exponent == exponentDigits)
                return std::nullopt;
            whole = false;
            end = exponent;
        }
        if (end < text_.size() && IsNamePart(text_[end]))
            return std::nullopt; // "12abc" is neither a number nor a name
        const QStringView token = QStringView(text_).mid(pos_, end - pos_);
        SqlLiteral literal;
        bool ok = false;
        if (whole) {
            literal.integer = token.toLongLong(&ok);
            literal.kind = SqlLiteral::Kind::Integer;
        }
        // 9223372036854775808 is one past the largest qint64, so toLongLong fails and the value is
        // kept as a double. "1e999" overflows the double as well and is refused.
        if (!ok) { // a fraction, or a whole number beyond 64 bits, as SQLite reads it
            literal.real = token.toDouble(&ok);
            literal.kind = SqlLiteral::Kind::Real;
        }
        if (!ok)
            return std::nullopt;
        pos_ = end;
        return literal;
    }

    // Held by reference, so the fragment must outlive the reader.
    const QString &text_;
    const char *what_;
    qsizetype pos_ = 0;
};

// Items separated by commas up to the end of the fragment; none in an empty one.
template <class ReadItem> void ReadCommaList(FragmentReader &reader, ReadItem readItem)
{
    if (reader.AtEnd())
        return;
    // After a comma an item must follow, so "a,b," fails inside readItem and not at the end check
    // below. That check catches leftovers such as the second word in "a b".
    do {
        readItem();
    } while (reader.TryChar(u','));
    if (!reader.AtEnd())
        reader.Fail(QStringLiteral("应为“,”或结束"));
}

} // namespace

QStringList ParseColumnList(const QString &fragment)
{
    FragmentReader reader(fragment, "列名表");
    QStringList columns;
    ReadCommaList(reader, [&] { columns << reader.ReadName(); });
    return columns;
}

std::vector<SqlLiteral> ParseValueList(const QString &fragment)
{
    FragmentReader reader(fragment, "值表");
    std::vector<SqlLiteral> values;
    ReadCommaList(reader, [&] { values.push_back(reader.ReadLiteral()); });
    return values;
}

std::vector<ColumnAssignment> ParseSetList(const QString &fragment)
{
    FragmentReader reader(fragment, "更新列表");
    std::vector<ColumnAssignment> assignments;
    ReadCommaList(reader, [&] {
        ColumnAssignment assignment;
        assignment.column = reader.ReadName();
        reader.ExpectChar(u'=');
        assignment.value = reader.ReadLiteral();
        assignments.push_back(std::move(assignment));
    });
    return assignments;
}

// An empty text fails at the first ReadName, so a returned condition has at least one term. Joins
// are kept flat, without precedence or brackets: "a=1 and b=2 or c is null" gives three terms and
// the joins "and", "or".
SqlCondition ParseCondition(const QString &fragment)
{
    FragmentReader reader(fragment, "条件");
    SqlCondition condition;
    for (;;) {
        Comparison term;
        term.column = reader.ReadName();
        term.op = reader.ReadOperator();
        term.value = reader.ReadLiteral();
        // Only "is" and "is not" begin with i, so the first letter is enough to tell them. "a is
        // 0" is refused, whereas "a = null" passes as an ordinary comparison.
        if (term.op.startsWith(u'i') && term.value.kind != SqlLiteral::Kind::Null)
            reader.Fail(QStringLiteral("is 之后应为 null"));
        condition.terms.push_back(std::move(term));
        if (reader.AtEnd())
            return condition;
        // A join leads back to ReadName, so a trailing "and" is an error. It may follow a quoted
        // text directly, as in "a='x'and b=1", but not a number: "1and" is refused by ReadNumber.
        if (reader.TryWord(QLatin1StringView("and")))
            condition.joins << QStringLiteral("and");
        else if (reader.TryWord(QLatin1StringView("or")))
            condition.joins << QStringLiteral("or");
        else
            reader.Fail(QStringLiteral("应为 and、or 或结束"));
    }
}

// The kind decides which member of the literal counts; the others still hold their defaults.
void BindLiteral(db::Query &query, int position, const SqlLiteral &literal)
{
    switch (literal.kind) {
    case SqlLiteral::Kind::Null:
        query.BindNull(position);
        break;
    case SqlLiteral::Kind::Integer:
        query.BindInt(position, literal.integer);
        break;
    case SqlLiteral::Kind::Real:
        query.BindFloat(position, literal.real);
        break;
    case SqlLiteral::Kind::Text:
        query.BindText(position, literal.text);
        break;
    }
}

} // namespace billsave
