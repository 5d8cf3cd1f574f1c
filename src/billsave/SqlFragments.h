#pragma once
// The SQL fragments of a bill save request (column lists, value lists, set lists and conditions) read
// into names and values, so that the engine writes the names it has checked against the schema and
// binds the values instead of running the requester's text. The grammar is the one the requesters
// write (CollectDetailChanges, the staff editor):
//   column list   name{,name}
//   value list    literal{,literal}
//   set list      name=literal{,name=literal}
//   condition     name op literal{ and|or name op literal}, op one of = <> != < > <= >=, or
//                 "name is [not] null"
//   literal       'text' (quotes inside doubled) | number | null
// Blanks may stand between the pieces; keywords ignore letter case. Anything else is refused.

#include <QString>
#include <QStringList>

#include <stdexcept>
#include <vector>

namespace db
{
class Query;
}

namespace billsave
{

// A request that cannot be carried out as it stands: its text says what is wrong.
class RequestError : public std::runtime_error
{
  public:
    explicit RequestError(const QString &reason);
    const QString &Reason() const { return reason_; }

  private:
    QString reason_;
};

struct SqlLiteral {
    enum class Kind { Null, Integer, Real, Text };
    Kind kind = Kind::Null;
    qint64 integer = 0;
    double real = 0;
    QString text;
};

struct ColumnAssignment {
    QString column;
    SqlLiteral value;
};

struct Comparison {
    QString column;
    QString op; // "=", "<>", "<", ">", "<=", ">=", "is", "is not" ("!=" reads as "<>")
    SqlLiteral value;
};

struct SqlCondition {
    std::vector<Comparison> terms;
    QStringList joins; // "and" or "or" before each term but the first
};

// Each throws RequestError naming the fragment when it does not follow the grammar. An empty or blank
// fragment gives an empty list; a condition must hold at least one comparison.
QStringList ParseColumnList(const QString &fragment);
std::vector<SqlLiteral> ParseValueList(const QString &fragment);
std::vector<ColumnAssignment> ParseSetList(const QString &fragment);
SqlCondition ParseCondition(const QString &fragment);

// Binds the literal at the 1-based position.
void BindLiteral(db::Query &query, int position, const SqlLiteral &literal);

} // namespace billsave
