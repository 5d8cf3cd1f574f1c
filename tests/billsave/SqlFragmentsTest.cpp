/*
 * Parses SQL fragments (column lists, value lists, set lists and conditions) and compares the
 * resulting names, operators and typed literals with what was written. Input outside the small
 * grammar must end in a RequestError instead of a partial result.
 */
#include "billsave/SqlFragments.h"

#include <gtest/gtest.h>

namespace
{

using namespace billsave;
using Kind = SqlLiteral::Kind;

TEST(SqlFragments, ListsReadNamesAndValues)
{
    EXPECT_EQ(ParseColumnList(" staffid , tablecode"), QStringList({"staffid", "tablecode"}));
    EXPECT_TRUE(ParseColumnList("").isEmpty());

    // The comma and the doubled quote inside the second literal belong to its text, so the list
    // has seven values and not eight. Null is read in either case.
    const std::vector<SqlLiteral> values = ParseValueList("12,'O''Neil, 王',null,-1.5e2,'',NULL ,0100102");
    ASSERT_EQ(values.size(), 7u);
    EXPECT_EQ(values[0].kind, Kind::Integer);
    EXPECT_EQ(values[0].integer, 12);
    EXPECT_EQ(values[1].kind, Kind::Text);
    EXPECT_EQ(values[1].text, QStringLiteral("O'Neil, 王"));
    EXPECT_EQ(values[2].kind, Kind::Null);
    EXPECT_EQ(values[3].kind, Kind::Real);
    EXPECT_DOUBLE_EQ(values[3].real, -150);
    EXPECT_EQ(values[4].text, "");
    EXPECT_EQ(values[5].kind, Kind::Null);
    EXPECT_EQ(values[6].integer, 100102); // unquoted digits are a number, as in SQL

    // The equals sign inside the quotes is part of the value: name='a=b' gives the column name and
    // the text a=b.
    const std::vector<ColumnAssignment> set = ParseSetList("name='a=b',idlemin=5,remark=null");
    ASSERT_EQ(set.size(), 3u);
    EXPECT_EQ(set[0].column, "name");
    EXPECT_EQ(set[0].value.text, "a=b");
    EXPECT_EQ(set[2].value.kind, Kind::Null);
}

TEST(SqlFragments, ConditionsReadComparisonsAndJoins)
{
    // Joins sit between terms, so four terms give three joins. Keywords come back in lower case
    // however they were typed.
    const SqlCondition condition =
        ParseCondition("tablecode='YG''1' AND staffid<>3 or x IS NOT null or y>=-2");
    ASSERT_EQ(condition.terms.size(), 4u);
    EXPECT_EQ(condition.joins, QStringList({"and", "or", "or"}));
    EXPECT_EQ(condition.terms[0].op, "=");
    EXPECT_EQ(condition.terms[0].value.text, "YG'1");
    EXPECT_EQ(condition.terms[1].op, "<>");
    EXPECT_EQ(condition.terms[2].op, "is not");
    EXPECT_EQ(condition.terms[3].op, ">=");
    // Both spellings of "not equal" end up as one operator, so later code has a single form to
    // handle.
    EXPECT_EQ(ParseCondition("staffid!=1").terms[0].op, "<>");
}

// Whatever could make a statement do something else than write values is refused.
TEST(SqlFragments, RefusesAnythingOutsideTheGrammar)
{
    for (const char *columns : {"a,", "a b", "a;drop table x", "\"a\"", "a.b", "1a", "a,,b"})
        EXPECT_THROW(ParseColumnList(columns), RequestError) << columns;
    // In 'a'' the last two quotes read as one escaped quote, which leaves the text without an end.
    for (const char *values : {"1,", "'a", "'a''", "1);drop table aa_staff;--", "x", "(select 1)", "1 2",
                               "1abc", "'a'||'b'", "-", "."})
        EXPECT_THROW(ParseValueList(values), RequestError) << values;
    for (const char *set : {"a", "a=", "a=1 where 1=1", "a=b", "a=1,", "a=(1)"})
        EXPECT_THROW(ParseSetList(set), RequestError) << set;
    // An empty condition is refused, while an empty column list above is accepted. The left side
    // must be a column and the right side a literal, so 1=1 and a=b both fail.
    for (const char *condition :
         {"", "1=1", "a=1 or 1=1", "a=b", "a in (1)", "a=1 --", "a is 1", "a=1 and", "a like '%'", "(a=1)"})
        EXPECT_THROW(ParseCondition(condition), RequestError) << condition;
}

} // namespace
