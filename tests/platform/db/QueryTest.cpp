/*
 * Runs real SQL against a SQLite file and checks what a Query hands back: typed rows in a
 * MemTable, blocks of rows, single stepped rows, or the number of rows changed. A Query goes
 * through SetSql, then binding, then Open, OpenBlock, NextRow or Exec, and SQL errors are expected
 * from those running calls and not from SetSql. Compiled statements are kept by the connection and
 * outlive the Query, which the tests on kept statements measure. Where a concurrent writer
 * matters, a test opens a second connection to the same file. A second fixture adds a table of
 * awkward texts and blobs.
 */
#include "TestDatabase.h"

#include "platform/db/Error.h"
#include "platform/db/Query.h"

#include <algorithm>

#include <sqlite3.h>

using db::FieldType;
using db::MemTable;
using db::RowStatus;

namespace
{

// GoogleTest builds a new fixture object for each test, so each starts from these three rows. Row
// 1 has every column filled, while rows 2 and 3 hold NULLs; useflag is 0, 1, 0, which the update
// and top tests count on.
class QueryTest : public ::testing::Test
{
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

    // Declared before connection_ so that it is destroyed after it: the connection closes while
    // the owner of its file still exists.
    dbtest::TestDatabase database_;
    db::Connection connection_;
};

TEST_F(QueryTest, BlocksReadTheResultInTurnFromOneSnapshot)
{
    db::Query query(connection_);
    query.SetSql(QStringLiteral("select unitid, name from aa_unit order by unitid"));
    db::MemTable block;
    const auto ids = [&] {
        QList<qint64> seen;
        for (int row = 0; row < block.RecordCount(); ++row)
            seen << block.Value(row, 0).toLongLong();
        return seen;
    };
    // The return value says whether rows remain after this block: two of three gives true, and the
    // next block holds the last row and gives false. Each call replaces the contents of block, so
    // a fetch past the end leaves 0 rows instead of the previous ones.
    ASSERT_TRUE(query.OpenBlock(block, 2));
    EXPECT_EQ(ids(), (QList<qint64>{1, 2}));
    EXPECT_EQ(block.Structure()[1].name, QStringLiteral("name"));

    // A writer on another connection commits while the read is under way: the read goes on in its snapshot.
    db::Connection writer;
    writer.OpenFile(database_.Path());
    writer.ExecSql(QStringLiteral("insert into aa_unit(unitid,name) values(4,'袋')"));
    EXPECT_FALSE(query.FetchBlock(block, 2)); // one row left, and nothing after it
    EXPECT_EQ(ids(), (QList<qint64>{3}));
    EXPECT_FALSE(query.FetchBlock(block, 2));
    EXPECT_EQ(block.RecordCount(), 0);

    // A new read sees the new row; closing in between starts over.
    ASSERT_TRUE(query.OpenBlock(block, 3));
    EXPECT_EQ(ids(), (QList<qint64>{1, 2, 3}));
    // CloseBlocks ends the read with row 4 still unread, so FetchBlock has nothing to continue and
    // returns false. It takes a new OpenBlock to run the statement again from row 1.
    query.CloseBlocks();
    EXPECT_FALSE(query.FetchBlock(block, 3));
    ASSERT_TRUE(query.OpenBlock(block, 3));
    EXPECT_FALSE(query.FetchBlock(block, 3));
    EXPECT_EQ(ids(), (QList<qint64>{4}));

    query.SetSql(QStringLiteral("select unitid from aa_unit where unitid > 10"));
    EXPECT_FALSE(query.OpenBlock(block, 3));
    EXPECT_TRUE(block.Active());
    EXPECT_EQ(block.RecordCount(), 0);
    EXPECT_EQ(block.FieldCount(), 1);
}

TEST_F(QueryTest, NextRowStepsThroughTheResultAndStartsOverAfterTheEndOrAClose)
{
    db::Query query(connection_);
    query.SetSql(QStringLiteral("select unitid, name, pdate from aa_unit order by unitid"));
    QStringList seen;
    while (query.NextRow())
        seen << QStringLiteral("%1 %2 %3")
                    .arg(query.ColumnInteger(0))
                    .arg(QString::fromUtf8(query.ColumnText(1)))
                    .arg(query.ColumnIsNull(2) ? QStringLiteral("null")
                                               : QString::fromUtf8(query.ColumnText(2)));
    EXPECT_EQ(seen, (QStringList{QStringLiteral("1 个 2024-03-05"), QStringLiteral("2 箱 null"),
                                 QStringLiteral("3 it's null")}));

    // Stopped early, the next run starts from the first row again and sees what was written meanwhile.
    ASSERT_TRUE(query.NextRow());
    // One row has been read and the statement is still under way. Without the close, the loop
    // below would go on from the second row of the old read and count fewer than 4.
    query.CloseBlocks();
    db::Connection writer;
    writer.OpenFile(database_.Path());
    writer.ExecSql(QStringLiteral("insert into aa_unit(unitid,name) values(4,'袋')"));
    int rows = 0;
    while (query.NextRow())
        ++rows;
    EXPECT_EQ(rows, 4);

    query.SetSql(QStringLiteral("select unitid from no_such_table"));
    EXPECT_THROW(query.NextRow(), db::Error);
}

TEST_F(QueryTest, OpenCopiesColumnsWithTypesAndRowsInStatementOrder)
{
    db::Query query(connection_);
    query.SetSql(QStringLiteral("select * from aa_unit order by unitid desc"));
    query.Open();
    const db::MemTable &table = query.Data();
    ASSERT_TRUE(table.Active());
    ASSERT_EQ(table.RecordCount(), 3);
    // The type comes from the declared column type: varchar becomes String, numeric Float, bit
    // Boolean. Row 2 holds the whole number 2 as its price, and the column is still Float.
    const std::vector<std::pair<QString, FieldType>> expected = {
        {"unitid", FieldType::Integer},      {"name", FieldType::String}, {"useflag", FieldType::Integer},
        {"price", FieldType::Float},         {"pdate", FieldType::Date},  {"updatetime", FieldType::DateTime},
        {"defaultflag", FieldType::Boolean}, {"pic", FieldType::Blob}};
    ASSERT_EQ(table.FieldCount(), int(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(table.Structure()[i].name, expected[i].first);
        EXPECT_EQ(table.Structure()[i].type, expected[i].second) << expected[i].first.toStdString();
    }
    EXPECT_EQ(query.AsInteger(u"unitid"), 3); // positioned on the first row
    EXPECT_EQ(query.AsString(u"NAME"), QStringLiteral("it's"));
    // Descending order puts unitid 1 last, and it is the only row with values in every column.
    query.Data().Last();
    EXPECT_EQ(query.FieldByName(u"pdate").AsDate(), QDate(2024, 3, 5));
    EXPECT_EQ(query.FieldByName(u"updatetime").AsDateTime(), QDateTime(QDate(2024, 3, 5), QTime(14, 30)));
    EXPECT_TRUE(query.FieldByName(u"defaultflag").AsBoolean());
    EXPECT_EQ(query.FieldByName(u"pic").AsBytes(), QByteArray("\x00\xff", 2));
    EXPECT_DOUBLE_EQ(query.AsFloat(u"price"), 1.5);
}

TEST_F(QueryTest, ExpressionColumnsTakeTheirTypeFromTheValues)
{
    db::Query query(connection_);
    // None of these columns has a declared type, so the values decide: the count is an integer,
    // avg of 1.5 and 2 is 1.75, and a column with only NULL falls back to String. Right is not a
    // SQLite built-in, so the db layer has to supply it.
    query.SetSql(QStringLiteral("select count(1) as iCnt, max(Right(name,1)) as maxbillcode, avg(price) as a,"
                                " null as nocolumn from aa_unit"));
    query.Open();
    EXPECT_EQ(query.Data().Structure()[0].type, FieldType::Integer);
    EXPECT_EQ(query.Data().Structure()[1].type, FieldType::String);
    EXPECT_EQ(query.Data().Structure()[2].type, FieldType::Float);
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
    // Without a first row the helpers return an empty text or zero, so a caller cannot tell this
    // from a stored empty value unless it asks IsEmpty. A name that is not in the result throws
    // even then.
    EXPECT_EQ(query.AsString(u"name"), QString());
    EXPECT_EQ(query.AsInteger(u"maxkey"), 0);
    EXPECT_DOUBLE_EQ(query.AsFloat(u"maxkey"), 0.0);
    EXPECT_THROW(query.AsString(u"nosuchfield"), db::Error);
}

TEST_F(QueryTest, BoundParametersNeverChangeTheStatement)
{
    db::Query insert(connection_);
    insert.SetSql(QStringLiteral("insert into aa_unit(unitid,name,pdate) values(:id,:name,:day)"));
    insert.BindInt(insert.ParamIndex(QStringLiteral(":id")), 10);
    // The quote and the delete are plain data to a bound parameter. The count of 4 below, three
    // fixture rows and this one, shows that the delete inside the text did not run.
    insert.BindText(insert.ParamIndex(QStringLiteral(":name")),
                    QStringLiteral("x'); delete from aa_unit; --"));
    insert.BindValue(insert.ParamIndex(QStringLiteral(":day")), QDate(2024, 1, 31));
    EXPECT_EQ(insert.Exec(), 1);

    db::Query query(connection_);
    query.SetSql(QStringLiteral("select name, pdate from aa_unit where unitid=?"));
    query.BindInt(1, 10);
    query.Open();
    EXPECT_EQ(query.AsString(u"name"), QStringLiteral("x'); delete from aa_unit; --"));
    EXPECT_EQ(query.AsString(u"pdate"), QStringLiteral("2024-01-31"));
    query.SetSql(QStringLiteral("select count(*) as n from aa_unit"));
    query.Open();
    EXPECT_EQ(query.AsInteger(u"n"), 4);
}

// Short texts bound one after the other, in rising positions, each stay what was bound.
TEST_F(QueryTest, ShortTextsBoundInTurnKeepTheirValues)
{
    db::Query insert(connection_);
    insert.SetSql(QStringLiteral("insert into aa_unit(name,pdate,updatetime,unitid) values(?,?,?,?)"));
    insert.BindText(1, QStringLiteral("new"));
    insert.BindText(2, QStringLiteral("2024-05-06"));
    insert.BindText(3, QStringLiteral("x"));
    insert.BindInt(4, 10);
    insert.Exec();
    db::Query query(connection_);
    // Joining with || gives NULL as soon as one part is NULL, so one lost text would empty the
    // whole result, and a text overwritten by a later one would show in its place.
    query.SetSql(
        QStringLiteral("select name||'|'||pdate||'|'||updatetime as v from aa_unit where unitid=10"));
    query.Open();
    EXPECT_EQ(query.AsString(u"v"), QStringLiteral("new|2024-05-06|x"));
}

TEST_F(QueryTest, BoundTextsStayAsBoundWhateverIsBoundAfterThem)
{
    // A short text bound first, then longer texts at higher positions on a new statement each time (as
    // the operation log binds its columns): binding those must not disturb what SQLite reads for the
    // first. (A 21-character Chinese text needs as much memory as the bindings held before it.)
    connection_.ExecSql(QStringLiteral("create table notes(id integer primary key, a text, b text, c text)"));
    const auto texts = [](int round) {
        return QStringList{QStringLiteral("个%1").arg(round), QString(21, QChar(0x4E00 + round)),
                           QStringLiteral("third text, long enough to need memory of its own %1").arg(round)};
    };
    for (int round = 0; round < 200; ++round) {
        db::Query insert(connection_);
        insert.SetSql(QStringLiteral("insert into notes(id,a,b,c) values(?,?,?,?)"));
        // texts(round) is a temporary list that is gone before Exec runs, so the caller's string
        // cannot be relied on after BindText returns. Columns 0 to 2 go to positions 2 to 4, and
        // the id at position 1 is bound last, after the longer texts.
        for (int column = 0; column < 3; ++column)
            insert.BindText(column + 2, texts(round)[column]);
        insert.BindInt(1, round);
        ASSERT_EQ(insert.Exec(), 1);
    }
    db::Query check(connection_);
    check.SetSql(QStringLiteral("select a,b,c from notes order by id"));
    check.Open();
    ASSERT_EQ(check.RecordCount(), 200);
    for (int round = 0; round < 200; ++round) {
        const db::MemTable &rows = check.Data();
        const QStringList read{rows.Value(round, 0).toString(), rows.Value(round, 1).toString(),
                               rows.Value(round, 2).toString()};
        EXPECT_EQ(read.join(u'|').toStdString(), texts(round).join(u'|').toStdString()) << round;
    }
}

TEST_F(QueryTest, ExecReportsChangedRowsAndReusesThePreparedStatement)
{
    db::Query update(connection_);
    update.SetSql(QStringLiteral("update aa_unit set useflag=? where useflag=?"));
    update.BindInt(1, 5);
    update.BindInt(2, 0);
    EXPECT_EQ(update.Exec(), 2);
    EXPECT_EQ(update.RowsAffected(), 2);
    // Only the second parameter is bound again; the first keeps its 5 across Exec. The runs change
    // rows 1 and 3, then row 2, then nothing, since no row has useflag 42.
    update.BindInt(2, 1);
    EXPECT_EQ(update.Exec(), 1);
    update.BindInt(2, 42);
    EXPECT_EQ(update.Exec(), 0);
}

// Walks SQLite's own list of prepared statements for the connection, where a null statement asks
// for the first one. Statements kept for reuse count as well as those a Query is using now, which
// is how the tests can see reuse.
int LiveStatements(db::Connection &connection)
{
    int count = 0;
    for (sqlite3_stmt *s = sqlite3_next_stmt(connection.Handle(), nullptr); s;
         s = sqlite3_next_stmt(connection.Handle(), s))
        ++count;
    return count;
}

// Queries of a text the connection has compiled before take its kept statement, without the values an
// earlier query bound; two queries of one text at once each have a statement of their own.
TEST_F(QueryTest, KeptStatementsServeLaterQueriesOfTheSameText)
{
    const QString byKey = QStringLiteral("select name from aa_unit where unitid=?");
    // Each Query is destroyed at the end of its round, which frees its statement for the next.
    // Four rounds of one text therefore leave one statement, and the final key 1 shows that it
    // takes new values after having served 2 and 3.
    for (int key : {1, 2, 3, 1}) {
        db::Query query(connection_);
        query.SetSql(byKey);
        query.BindInt(1, key);
        query.Open();
        EXPECT_EQ(query.AsString(u"name"), QStringList({"个", "箱", "it's"})[key - 1]);
    }
    EXPECT_EQ(LiveStatements(connection_), 1);

    db::Query unbound(connection_);
    unbound.SetSql(byKey);
    // SQLite treats an unbound parameter as NULL, and a comparison with NULL is not true for any
    // row. A result here would mean that the last key, 1, was still bound.
    unbound.Open();
    EXPECT_TRUE(unbound.IsEmpty()); // "unitid=null": nothing bound is left over

    db::Query second(connection_);
    second.SetSql(byKey);
    second.BindInt(1, 2);
    // With one shared statement this later value 1 would replace the 2 bound just before, and both
    // queries would return 个.
    unbound.BindInt(1, 1);
    second.Open();
    unbound.Open();
    EXPECT_EQ(second.AsString(u"name"), QStringLiteral("箱"));
    EXPECT_EQ(unbound.AsString(u"name"), QStringLiteral("个"));

    // Many different texts keep only a bounded number of statements.
    for (int i = 0; i < 200; ++i) {
        db::Query query(connection_);
        query.SetSql(QStringLiteral("select %1 as n").arg(i));
        query.Open();
        EXPECT_EQ(query.AsInteger(u"n"), i);
    }
    EXPECT_LT(LiveStatements(connection_), 100);
}

// A kept statement whose table changed shape reads the table as it is now.
TEST_F(QueryTest, KeptStatementsFollowSchemaChanges)
{
    const QString all = QStringLiteral("select * from aa_unit where unitid=1");
    {
        // The inner block ends this Query, so a later one can take over its kept statement after
        // the table has changed. A select * fixes its columns when it is compiled, so it must be
        // compiled anew to give 9 columns after the alter and 2 after the table is recreated.
        db::Query query(connection_);
        query.SetSql(all);
        query.Open();
        EXPECT_EQ(query.Data().FieldCount(), 8);
    }
    connection_.ExecSql(QStringLiteral("alter table aa_unit add column remark varchar(20) default 'r'"));
    {
        db::Query query(connection_);
        query.SetSql(all);
        query.Open();
        ASSERT_EQ(query.Data().FieldCount(), 9);
        EXPECT_EQ(query.AsString(u"remark"), QStringLiteral("r"));
    }
    connection_.ExecSql(QStringLiteral("drop table aa_unit; create table aa_unit(unitid integer, code text);"
                                       "insert into aa_unit values(1,'c1')"));
    db::Query query(connection_);
    query.SetSql(all);
    query.Open();
    ASSERT_EQ(query.Data().FieldCount(), 2);
    EXPECT_EQ(query.AsString(u"code"), QStringLiteral("c1"));
    EXPECT_THROW(query.FieldByName(u"name"), db::Error);
}

TEST_F(QueryTest, SelectTopRunsAsLimit)
{
    db::Query query(connection_);
    // SQLite has no top clause, so the text must be rewritten before it is compiled. The limit
    // applies after sorting: of rows 1 and 3 with useflag 0, it's sorts before 个 and is the one
    // kept.
    query.SetSql(QStringLiteral("select top 1 name from aa_unit a where useflag=0 order by name asc"));
    query.Open();
    ASSERT_EQ(query.RecordCount(), 1);
    EXPECT_EQ(query.AsString(u"name"), QStringLiteral("it's"));
}

// The memory table keeps texts in shared blocks and long texts and blobs apart; every kind must
// read back as the database holds it, in any order, also when edited after loading.
class QueryTextTest : public QueryTest
{
  protected:
    QueryTextTest()
    {
        // Ids 100 to 6099 give 6000 ordinary texts such as 批次000100. The special cases take ids 1
        // to 7 from rawTexts_ and 50 for NULL, below that range, so id < 100 selects exactly those
        // 8.
        connection_.ExecSql(
            QStringLiteral("create table memo(id integer primary key, note text, pic blob);"
                           "with recursive n(i) as (select 100 union all select i+1 from n where i<6099)"
                           " insert into memo(id, note) select i, printf('批次%06d', i) from n;"));
        db::Query insert(connection_);
        // The bytes are bound as a blob and cast to text because SQLite does not check for valid
        // UTF-8 in the cast; a QString could not carry the broken sequences into the table.
        insert.SetSql(QStringLiteral("insert into memo(id, note, pic) values(?, cast(? as text), ?)"));
        for (size_t i = 0; i < rawTexts_.size(); ++i) {
            insert.BindInt(1, qint64(i) + 1);
            insert.BindBlob(2, rawTexts_[i]);
            insert.BindBlob(3, QByteArray("\x00\xff", 2));
            insert.Exec();
        }
        insert.SetSql(QStringLiteral("insert into memo(id, note, pic) values(50, null, x'')"));
        insert.Exec();
    }

    // The text SQLite hands over for a row, read as QString::fromUtf8 does; NULL for row 50.
    QVariant Expected(qint64 id) const
    {
        if (id == 50)
            return {};
        if (id < 100)
            return QString::fromUtf8(rawTexts_[size_t(id) - 1]);
        return QStringLiteral("批次%1").arg(id, 6, 10, QLatin1Char('0'));
    }

    // The position in the list plus one is the row id, so reordering breaks the tests that name
    // these ids. The literal after \xFF is split because b is a hex digit and would be read as
    // part of the escape. The list is initialized before the constructor body, which already uses
    // it.
    const std::vector<QByteArray> rawTexts_ = {
        "",
        "个",
        "\xF0\x9F\x98\x80 emoji",
        "a\xFF"
        "b broken in the middle",
        "broken at the end \xE4\xBA",
        QString(3000, QChar(0x7801)).toUtf8(), // memos long enough to be kept apart
        QString(3000, QChar(0x7800)).toUtf8(),
    };
};

TEST_F(QueryTextTest, TextsAndBlobsReadBackAsStoredInAnyOrder)
{
    db::Query query(connection_);
    query.SetSql(QStringLiteral("select id, note, pic from memo order by id"));
    query.Open();
    db::MemTable &table = query.Data();
    ASSERT_EQ(table.RecordCount(), 6000 + 8);
    for (int row = 0; row < table.RecordCount(); ++row) {
        const qint64 id = table.Value(row, 0).toLongLong();
        const QVariant note = table.Value(row, 1);
        ASSERT_EQ(note, Expected(id)) << id;
        ASSERT_EQ(note.isValid(), id != 50) << id; // NULL and the empty text stay apart
    }
    ASSERT_TRUE(table.Locate(QStringLiteral("id"), {1}));
    EXPECT_FALSE(table.FieldByName(u"note").IsNull());
    EXPECT_EQ(table.FieldByName(u"pic").AsBytes(), QByteArray("\x00\xff", 2));
    ASSERT_TRUE(table.Locate(QStringLiteral("id"), {50}));
    EXPECT_TRUE(table.FieldByName(u"note").IsNull());
    EXPECT_EQ(table.FieldByName(u"pic").Value(), QVariant(QByteArray()));
    // Ids 6 and 7 hold texts of 3000 characters each that differ only in the character repeated,
    // so a match has to compare the content and not just the length.
    EXPECT_TRUE(table.Locate(QStringLiteral("note"), {QString(3000, QChar(0x7800))}));
    EXPECT_EQ(table.FieldByName(u"id").AsInteger(), 7);
    // The prefix 批次0060 fits the numbers 006000 to 006099; in id order the first is 6000.
    EXPECT_TRUE(table.Locate(QStringLiteral("note"), {QStringLiteral("批次0060")}, {.partialKey = true}));
    EXPECT_EQ(table.FieldByName(u"id").AsInteger(), 6000);

    struct Order {
        QString index;
        Qt::CaseSensitivity cs;
        bool descending;
    };
    for (const Order &order :
         {Order{"note", Qt::CaseSensitive, false}, Order{"note:DN", Qt::CaseInsensitive, true}}) {
        table.SetIndexFieldNames(order.index);
        std::vector<QVariant> notes;
        for (int row = 0; row < table.RecordCount(); ++row)
            notes.push_back(table.Value(row, 1));
        // A descending result is reversed so that one ascending comparison can check both orders;
        // NULL, last under D, is then first again.
        if (order.descending)
            std::reverse(notes.begin(), notes.end());
        const auto less = [&](const QVariant &a, const QVariant &b) { // NULL first
            if (!a.isValid() || !b.isValid())
                return !a.isValid() && b.isValid();
            return QString::compare(a.toString(), b.toString(), order.cs) < 0;
        };
        EXPECT_TRUE(std::is_sorted(notes.begin(), notes.end(), less)) << order.index.toStdString();
    }
}

TEST_F(QueryTextTest, EditedTextsKeepTheirOriginalsAndCopiesStayApart)
{
    db::Query query(connection_);
    query.SetSql(QStringLiteral("select id, note from memo where id < 100 order by id"));
    query.Open();
    db::MemTable &table = query.Data();
    const QString longText(2000, QChar(0x4E2D));
    const std::vector<std::pair<qint64, QVariant>> edits = {
        {1, QStringLiteral("no longer empty")},
        {2, QString()},  // empty, not NULL
        {3, QVariant()}, // NULL
        {6, QStringLiteral("short now")},
        {50, longText},                                       // NULL before
        {4, QStringLiteral("a\uFFFDb broken in the middle")}, // what was read: no change
    };
    for (const auto &[id, value] : edits) {
        ASSERT_TRUE(table.Locate(QStringLiteral("id"), {id}));
        table.Edit();
        table.FieldByName(u"note").SetValue(value);
        table.Post();
    }
    ASSERT_TRUE(table.Locate(QStringLiteral("id"), {2}));
    EXPECT_FALSE(table.FieldByName(u"note").IsNull());
    EXPECT_EQ(table.FieldByName(u"note").AsString(), QString());

    const MemTable loaded = table;
    const std::vector<db::RowChange> changes = table.Changes();
    // Row 4 does not count: its invalid byte was already read as U+FFFD, so writing that same text
    // back is no change, and 5 of the 6 edits are logged.
    ASSERT_EQ(changes.size(), edits.size() - 1);
    for (const db::RowChange &change : changes) {
        const qint64 id = change.values[0].toLongLong();
        const auto edit =
            std::find_if(edits.begin(), edits.end(), [&](const auto &e) { return e.first == id; });
        ASSERT_NE(edit, edits.end());
        EXPECT_EQ(change.status, RowStatus::Modified);
        EXPECT_EQ(change.values[1].isValid(), edit->second.isValid()) << id;
        EXPECT_EQ(change.values[1].toString(), edit->second.toString()) << id;
        EXPECT_EQ(change.original[1], Expected(id)) << id;
        EXPECT_EQ(change.original[1].isValid(), id != 50) << id;
    }

    // A copy holds its own texts: editing and undoing it leaves the table as it was.
    MemTable copy = table;
    copy.First();
    copy.Edit();
    copy.FieldByName(u"note").SetValue(QStringLiteral("only in the copy"));
    copy.Append();
    copy.FieldByName(u"note").SetValue(longText + QStringLiteral("!"));
    copy.Post();
    // The copy took over the log with the five earlier edits, so undoing goes back past them to
    // the loaded values, not to the state at the time of copying. The appended row disappears too,
    // which keeps the row counts equal.
    copy.CancelUpdates();
    ASSERT_EQ(copy.RecordCount(), table.RecordCount());
    for (int row = 0; row < copy.RecordCount(); ++row) {
        const qint64 id = copy.Value(row, 0).toLongLong();
        EXPECT_EQ(copy.Value(row, 1), Expected(id)) << id;
        EXPECT_EQ(copy.Value(row, 1).isValid(), id != 50) << id;
    }
    EXPECT_EQ(table.Changes().size(), changes.size());
    for (int row = 0; row < table.RecordCount(); ++row)
        EXPECT_EQ(table.Value(row, 1), loaded.Value(row, 1));

    // CopyFrom takes the current values in the current order, without the change log.
    table.SetIndexFieldNames(QStringLiteral("note:D"));
    MemTable copied;
    copied.CopyFrom(table);
    EXPECT_EQ(copied.ChangeCount(), 0);
    ASSERT_EQ(copied.RecordCount(), table.RecordCount());
    for (int row = 0; row < copied.RecordCount(); ++row)
        EXPECT_EQ(copied.Value(row, 1), table.Value(row, 1));
}

TEST_F(QueryTest, FailuresCarryTheDatabaseMessageAndLeaveTheTargetClosed)
{
    db::MemTable target;
    // The target starts open with an old row, so the check after the failure proves that OpenInto
    // closes it and no stale row can pass for a result.
    target.SetData({{"old", FieldType::String}}, {{QStringLiteral("row")}});
    db::Query query(connection_);
    query.SetSql(QStringLiteral("select nosuchcolumn from aa_unit"));
    try {
        query.OpenInto(target);
        FAIL() << "expected db::Error";
    } catch (const db::Error &error) {
        EXPECT_TRUE(error.Message().contains(QStringLiteral("nosuchcolumn"))) << error.what();
    }
    EXPECT_FALSE(target.Active());

    query.SetSql(QStringLiteral("delete from aa_unit; delete from aa_unit"));
    EXPECT_THROW(query.Exec(), db::Error); // one statement per query
    // Key 1 is a duplicate only while the fixture's row 1 exists, so this error also shows that
    // the rejected text above deleted nothing.
    query.SetSql(QStringLiteral("insert into aa_unit(unitid,name) values(1,'dup')"));
    EXPECT_THROW(query.Exec(), db::Error);
}
} // namespace
