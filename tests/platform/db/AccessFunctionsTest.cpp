/*
 * Checks the Access functions that a connection adds to SQLite, such as DateDiff, Date, Right and
 * Len, and the rewriting of Access statements into SQLite's spelling. Each function test evaluates
 * expressions through a real connection, so registration, argument handling and result type are
 * tested together. Tests that depend on today's date replace the program clock for the length of a
 * block. The dialect test needs no database, since it compares text with text.
 */
#include "TestDatabase.h"

#include "platform/db/AccessFunctions.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/SqlDialect.h"
#include "platform/os/Clock.h"

namespace
{

class AccessFunctionsTest : public ::testing::Test
{
  protected:
    AccessFunctionsTest() { connection_.OpenFile(database_.Path()); }

    // Wraps the expression in a one-column select. SQL NULL comes back as an invalid QVariant,
    // which is how the tests tell it from an empty text; an error in the expression surfaces as
    // db::Error.
    QVariant Eval(const QString &expression)
    {
        db::Query query(connection_);
        query.SetSql(QStringLiteral("select ") + expression + QStringLiteral(" as v"));
        query.Open();
        return query.FieldByName(u"v").Value();
    }

    // Must stay declared before connection_: members are destroyed in reverse order, so the
    // connection closes before its database goes away.
    dbtest::TestDatabase database_{QStringLiteral("create table xt_log(logid integer, opdate datetime)")};
    db::Connection connection_;
};

TEST_F(AccessFunctionsTest, DateDiffCountsBoundaries)
{
    struct Case {
        const char *unit;
        const char *from;
        const char *to;
        qint64 expected;
    };
    // The result is the number of unit boundaries crossed, not the time elapsed: one second across
    // New Year is a whole year, while January 1 to December 31 is 0. A backward range counts
    // negative. "ww" counts the Sundays on which a week begins, whereas "w" counts full spans of
    // seven days from the first date: June 8 to 14 is six days and gives 0, June 15 gives 1.
    const std::vector<Case> cases = {
        {"d", "2024-12-31 23:59:59", "2025-01-01", 1}, // one midnight, one second apart
        {"d", "2025-01-01 00:00:00", "2025-01-01 23:59:59", 0},
        {"d", "2025-03-01", "2025-02-28", -1},
        {"d", "2024-02-28", "2024-03-01", 2},   // leap day
        {"ww", "2024-06-08", "2024-06-09", 1},  // Saturday to Sunday: new week
        {"ww", "2024-06-09", "2024-06-15", 0},  // Sunday to Saturday: same week
        {"ww", "2024-06-10", "2024-06-09", 0},  // Monday back to Sunday: same week
        {"ww", "2024-06-09", "2024-06-08", -1}, // Sunday back to Saturday
        {"ww", "2024-12-29", "2025-01-04", 0},  // one week across the year end
        {"ww", "2024-12-28", "2025-01-04", 1},
        {"w", "2024-06-08", "2024-06-14", 0},
        {"w", "2024-06-08", "2024-06-15", 1},
        {"m", "2024-01-31", "2024-02-01", 1},
        {"m", "2024-12-31", "2025-01-01", 1},
        {"m", "2024-01-01", "2024-01-31", 0},
        {"q", "2024-03-31", "2024-04-01", 1},
        {"q", "2024-10-01", "2025-03-31", 1},
        {"q", "2024-01-01", "2024-03-31", 0},
        {"yyyy", "2024-12-31 23:59:59", "2025-01-01 00:00:00", 1},
        {"yyyy", "2024-01-01", "2024-12-31", 0},
        {"yyyy", "2025-06-01", "2023-06-01", -2},
        {"h", "2024-12-31 23:59:59", "2025-01-01 00:00:00", 1},
        {"n", "2024-06-01 10:00:59", "2024-06-01 10:01:00", 1},
        {"s", "2024-06-01 10:00:59", "2024-06-01 10:01:00", 1},
    };
    for (const Case &c : cases) {
        const QString expression = QStringLiteral("datediff('%1','%2','%3')").arg(c.unit, c.from, c.to);
        EXPECT_EQ(Eval(expression), QVariant(c.expected)) << expression.toStdString();
    }
    EXPECT_FALSE(Eval(QStringLiteral("datediff('d',null,'2024-01-01')")).isValid());
    EXPECT_FALSE(Eval(QStringLiteral("datediff('d','','2024-01-01')")).isValid()); // no date: no period
    // An unknown unit is an error, unlike a missing date, which gives NULL.
    EXPECT_THROW(Eval(QStringLiteral("datediff('x','2024-01-01','2024-01-01')")), db::Error);
}

TEST_F(AccessFunctionsTest, DateIsTheLocalDateOfTheProgramClock)
{
    connection_.ExecSql(QStringLiteral("insert into xt_log values(1,'2024-12-31 23:59:59');"
                                       "insert into xt_log values(2,'2024-12-30 08:00:00');"
                                       "insert into xt_log values(3,'2024-12-29 08:00:00');"));
    // Returns the matching ids as one text such as "1,2,3". The inner select sorts them first so
    // that the joined text can be compared.
    auto idsWhere = [&](const QString &condition) {
        db::Query query(connection_);
        query.SetSql(
            QStringLiteral("select group_concat(logid) as ids from (select logid from xt_log where ") +
            condition + QStringLiteral(" order by logid)"));
        query.Open();
        return query.AsString(u"ids");
    };
    {
        // The clock is fixed only inside this block, and the second block starts with its own. One
        // second lies between the two times, yet the date, month and year all change.
        os::ScopedFixedClock clock(QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59)));
        EXPECT_EQ(Eval(QStringLiteral("date()")).toString(), QStringLiteral("2024-12-31"));
        EXPECT_EQ(idsWhere(QStringLiteral("datediff('d',opdate,date())=0")), QStringLiteral("1"));
        // December 29, 2024 is a Sunday, so all three rows fall in the week of December 31.
        EXPECT_EQ(idsWhere(QStringLiteral("datediff('ww',opdate,date())=0")), QStringLiteral("1,2,3"));
        EXPECT_EQ(idsWhere(QStringLiteral("datediff('yyyy',opdate,date())=0")), QStringLiteral("1,2,3"));
    }
    {
        os::ScopedFixedClock clock(QDateTime(QDate(2025, 1, 1), QTime(0, 0, 0)));
        EXPECT_EQ(Eval(QStringLiteral("date()")).toString(), QStringLiteral("2025-01-01"));
        EXPECT_EQ(idsWhere(QStringLiteral("datediff('d',opdate,date())=1")), QStringLiteral("1"));
        EXPECT_EQ(idsWhere(QStringLiteral("datediff('m',opdate,date())=1")), QStringLiteral("1,2,3"));
        EXPECT_EQ(idsWhere(QStringLiteral("datediff('yyyy',opdate,date())=1")), QStringLiteral("1,2,3"));
        // Seen from January 1 the rows are 1, 2 and 3 days old, so only row 3 is above 2.
        EXPECT_EQ(idsWhere(QStringLiteral("(datediff('d',opdate,date()))>2")), QStringLiteral("3"));
    }
    // SQLite's own date(x) stays available.
    EXPECT_EQ(Eval(QStringLiteral("date('2024-03-05 10:00:00')")).toString(), QStringLiteral("2024-03-05"));
}

TEST_F(AccessFunctionsTest, RightAndLenCountCharacters)
{
    EXPECT_EQ(Eval(QStringLiteral("Right('CP-条码0042',4)")).toString(), QStringLiteral("0042"));
    // Characters are counted, not UTF-8 bytes: these four take twelve bytes, and cutting by bytes
    // would split one.
    EXPECT_EQ(Eval(QStringLiteral("Right('条码标签',2)")).toString(), QStringLiteral("标签"));
    // A count beyond the length returns the whole text, and 0 returns an empty one; only a
    // negative count is an error.
    EXPECT_EQ(Eval(QStringLiteral("Right('ab',5)")).toString(), QStringLiteral("ab"));
    EXPECT_EQ(Eval(QStringLiteral("Right('ab',0)")).toString(), QString());
    EXPECT_EQ(Eval(QStringLiteral("Len('条码标签')")), QVariant(qint64(4)));
    // A number is measured by its text form, here five digits.
    EXPECT_EQ(Eval(QStringLiteral("Len(12345)")), QVariant(qint64(5)));
    EXPECT_FALSE(Eval(QStringLiteral("Len(null)")).isValid());
    EXPECT_FALSE(Eval(QStringLiteral("Right(null,2)")).isValid());
    EXPECT_THROW(Eval(QStringLiteral("Right('ab',-1)")), db::Error);
    // The numbering statement as the record routines write it.
    connection_.ExecSql(
        QStringLiteral("create table aa_goods(tablecode text);"
                       "insert into aa_goods values('CP-20240001'),('CP-20240012'),('X-1');"));
    db::Query query(connection_);
    // Len minus 3 drops the prefix "CP-": 'CP-20240012' has 11 characters, so its last 8 are
    // taken. The maximum compares text, which agrees with the numeric order because both numbers
    // have eight digits. 'X-1' is kept out by the like condition.
    query.SetSql(QStringLiteral("select max(Right(tablecode,Len(tablecode)-3)) as maxbillcode from aa_goods"
                                " where tablecode like '%CP-%' and  1=1"));
    query.Open();
    EXPECT_EQ(query.AsString(u"maxbillcode"), QStringLiteral("20240012"));
}

TEST(SqlDialect, RewritesOnlyWhatSqliteSpellsDifferently)
{
    // Each pair holds the input and the expected text. "top n" moves to the end as "limit n", and
    // a closing semicolon is dropped, since the limit could not follow it. Right is quoted only
    // where a parenthesis follows it as a call; string literals, comments, a column named top or
    // right and a right join must come through unchanged.
    const std::vector<std::pair<QString, QString>> cases = {
        {"select top 1 name from aa_texture a where defaultflag=1 and useflag=0 order by defaultflag "
         "asc,name asc",
         "select name from aa_texture a where defaultflag=1 and useflag=0 order by defaultflag asc,name asc "
         "limit 1"},
        {"SELECT TOP 10 curno FROM pr_printcfg ORDER BY curno desc;",
         "SELECT curno FROM pr_printcfg ORDER BY curno desc limit 10"},
        {"select distinct top 2 a from t", "select distinct a from t limit 2"},
        {"select top from t", "select top from t"}, // a column named top
        {"select * from t where name='top 1'", "select * from t where name='top 1'"},
        {"select max(Right(c,3)) from t", "select max(\"right\"(c,3)) from t"},
        {"select RIGHT (c, 3) from t", "select \"right\" (c, 3) from t"},
        {"select 'Right(x,1)', a.right from t -- Right(", "select 'Right(x,1)', a.right from t -- Right("},
        {"select a from t right join u on 1", "select a from t right join u on 1"},
    };
    for (const auto &[access, sqlite] : cases)
        EXPECT_EQ(db::ToSqliteDialect(access), sqlite) << access.toStdString();
}

} // namespace
