/*
 * Checks db::Query from statement text to typed results. A test sets the SQL, binds values where
 * the statement has parameters and then calls Open, OpenInto or Exec; rows land in a db::MemTable,
 * whose current row the As... accessors read. The QueryTest fixture gives each test a new aa_unit
 * table with three rows, so changes made by one test do not reach another. Failures are expected
 * as db::Error.
 */
#include "TestDatabase.h"

#include "platform/db/Error.h"
#include "platform/db/Query.h"

using db::FieldType;

namespace {

class QueryTest : public ::testing::Test {
protected:
    QueryTest()
        : database_(QStringLiteral(
              "create table aa_unit(unitid integer primary key, name varchar(50) collate nocase,"
              " useflag integer, price numeric, pdate date, updatetime datetime, defaultflag bit, pic blob);"
              "insert into aa_unit values(1,'个',0,1.5,'2024-03-05','2024-03-05 14:30:00',1,x'00ff');"
              "insert into aa_unit values(2,'箱',1,2,null,null,0,null);"
              "insert into aa_unit values(3,'it''s',0,null,null,null,0,null);"))
    {
        connection_.OpenFile(database_.Path());
    }

    // Declared before the connection on purpose: members are destroyed in reverse order, so the
    // connection goes before the database it has opened.
    dbtest::TestDatabase database_;
    db::Connection connection_;
};

TEST_F(QueryTest, OpenCopiesColumnsWithTypesAndRowsInStatementOrder)
{
    db::Query query(connection_);
    // Descending order puts unit 3 first, whose price, dates and pic are null. The types expected
    // below therefore cannot be read off the first row; they follow the declared columns, as with
    // price, which is Float although unit 2 holds a plain 2.
    query.SetSql(QStringLiteral("select * from aa_unit order by unitid desc"));
    query.Open();
    const db::MemTable& table = query.Data();
    ASSERT_TRUE(table.Active());
    ASSERT_EQ(table.RecordCount(), 3);
    const std::vector<std::pair<QString, FieldType>> expected = {
        {"unitid", FieldType::Integer}, {"name", FieldType::String},    {"useflag", FieldType::Integer},
        {"price", FieldType::Float},    {"pdate", FieldType::Date},     {"updatetime", FieldType::DateTime},
        {"defaultflag", FieldType::Boolean}, {"pic", FieldType::Blob}};
    ASSERT_EQ(table.FieldCount(), int(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(table.Structure()[i].name, expected[i].first);
        EXPECT_EQ(table.Structure()[i].type, expected[i].second) << expected[i].first.toStdString();
    }
    EXPECT_EQ(query.AsInteger(u"unitid"), 3);  // positioned on the first row
    // Field names are found without regard to case.
    EXPECT_EQ(query.AsString(u"NAME"), QStringLiteral("it's"));
    query.Data().Last();
    EXPECT_EQ(query.FieldByName(u"pdate").AsDate(), QDate(2024, 3, 5));
    EXPECT_EQ(query.FieldByName(u"updatetime").AsDateTime(), QDateTime(QDate(2024, 3, 5), QTime(14, 30)));
    EXPECT_TRUE(query.FieldByName(u"defaultflag").AsBoolean());
    // The length is given because the first byte is zero; without it the literal would be taken as
    // an empty string.
    EXPECT_EQ(query.FieldByName(u"pic").AsBytes(), QByteArray("\x00\xff", 2));
    EXPECT_DOUBLE_EQ(query.AsFloat(u"price"), 1.5);
}

TEST_F(QueryTest, ExpressionColumnsTakeTheirTypeFromTheValues)
{
    db::Query query(connection_);
    query.SetSql(QStringLiteral("select count(1) as iCnt, max(Right(name,1)) as maxbillcode, avg(price) as a,"
                                " null as nocolumn from aa_unit"));
    query.Open();
    EXPECT_EQ(query.Data().Structure()[0].type, FieldType::Integer);
    EXPECT_EQ(query.Data().Structure()[1].type, FieldType::String);
    // avg leaves out the null price of unit 3: (1.5 + 2) / 2 = 1.75, a value that makes the column
    // Float.
    EXPECT_EQ(query.Data().Structure()[2].type, FieldType::Float);
    // A column holding nothing but null offers no value to judge by and becomes String.
    EXPECT_EQ(query.Data().Structure()[3].type, FieldType::String);
    EXPECT_EQ(query.AsInteger(u"iCnt"), 3);
    EXPECT_EQ(query.AsString(u"nocolumn"), QString());
}

TEST_F(QueryTest, FirstRowHelpersReadEmptyAndZeroWithoutRows)
{
    db::Query query(connection_);
    query.SetSql(QStringLiteral("select maxkey, name from (select 1 as maxkey, 'x' as name) where 1=0"));
    query.Open();
    EXPECT_TRUE(query.Active());
    EXPECT_TRUE(query.IsEmpty());
    EXPECT_EQ(query.AsString(u"name"), QString());
    EXPECT_EQ(query.AsInteger(u"maxkey"), 0);
    EXPECT_DOUBLE_EQ(query.AsFloat(u"maxkey"), 0.0);
    // A missing row reads as empty or zero, but a field name that does not exist is still an
    // error.
    EXPECT_THROW(query.AsString(u"nosuchfield"), db::Error);
}

TEST_F(QueryTest, BoundParametersNeverChangeTheStatement)
{
    db::Query insert(connection_);
    insert.SetSql(QStringLiteral("insert into aa_unit(unitid,name,pdate) values(:id,:name,:day)"));
    insert.BindInt(insert.ParamIndex(QStringLiteral(":id")), 10);
    // Pasted into the statement, this text would end the literal and delete the table's rows.
    // Bound, it is stored as plain text, and the count of 4 at the end (three rows and this one)
    // shows that nothing was deleted.
    insert.BindText(insert.ParamIndex(QStringLiteral(":name")), QStringLiteral("x'); delete from aa_unit; --"));
    insert.BindValue(insert.ParamIndex(QStringLiteral(":day")), QDate(2024, 1, 31));
    EXPECT_EQ(insert.Exec(), 1);

    db::Query query(connection_);
    query.SetSql(QStringLiteral("select name, pdate from aa_unit where unitid=?"));
    // Parameter positions count from 1.
    query.BindInt(1, 10);
    query.Open();
    EXPECT_EQ(query.AsString(u"name"), QStringLiteral("x'); delete from aa_unit; --"));
    EXPECT_EQ(query.AsString(u"pdate"), QStringLiteral("2024-01-31"));
    query.SetSql(QStringLiteral("select count(*) as n from aa_unit"));
    query.Open();
    EXPECT_EQ(query.AsInteger(u"n"), 4);
}

TEST_F(QueryTest, ExecReportsChangedRowsAndReusesThePreparedStatement)
{
    db::Query update(connection_);
    update.SetSql(QStringLiteral("update aa_unit set useflag=? where useflag=?"));
    update.BindInt(1, 5);
    update.BindInt(2, 0);
    EXPECT_EQ(update.Exec(), 2);
    EXPECT_EQ(update.RowsAffected(), 2);
    // Only the second parameter is bound again. The first keeps its 5 across Exec, and unit 2 is
    // the one row whose useflag is 1.
    update.BindInt(2, 1);
    EXPECT_EQ(update.Exec(), 1);
    // Matching no row is a result of 0, not an error.
    update.BindInt(2, 42);
    EXPECT_EQ(update.Exec(), 0);
}

TEST_F(QueryTest, SelectTopRunsAsLimit)
{
    db::Query query(connection_);
    // Units 1 and 3 have useflag 0. The limit must apply after sorting, where it's comes before 个.
    query.SetSql(QStringLiteral("select top 1 name from aa_unit a where useflag=0 order by name asc"));
    query.Open();
    ASSERT_EQ(query.RecordCount(), 1);
    EXPECT_EQ(query.AsString(u"name"), QStringLiteral("it's"));
}

TEST_F(QueryTest, FailuresCarryTheDatabaseMessageAndLeaveTheTargetClosed)
{
    db::MemTable target;
    // The target starts open with a row, so finding it closed later proves that the failed
    // OpenInto closed it and left no old data behind.
    target.SetData({{"old", FieldType::String}}, {{QStringLiteral("row")}});
    db::Query query(connection_);
    query.SetSql(QStringLiteral("select nosuchcolumn from aa_unit"));
    try {
        query.OpenInto(target);
        FAIL() << "expected db::Error";
    } catch (const db::Error& error) {
        EXPECT_TRUE(error.Message().contains(QStringLiteral("nosuchcolumn"))) << error.what();
    }
    EXPECT_FALSE(target.Active());

    query.SetSql(QStringLiteral("delete from aa_unit; delete from aa_unit"));
    EXPECT_THROW(query.Exec(), db::Error);  // one statement per query
    // Unit 1 exists already, so the primary key refuses the row.
    query.SetSql(QStringLiteral("insert into aa_unit(unitid,name) values(1,'dup')"));
    EXPECT_THROW(query.Exec(), db::Error);
}
}  // namespace
