/*
 * Sends complete save requests through billsave::SaveBillJson and checks the JSON answer, the rows
 * in the database and the error log. Bill tests start from the pairs BillUpdate or BillInsert,
 * change a few with With and turn them into text with RequestText; staff and settings tests let
 * BillSaveRequest build the request from edited in-memory tables. The fixture prepares the tables,
 * the key counters and a fixed time, so keys, numbers and log rows can be predicted. Failure tests
 * compare a Snapshot from before the save with one from after it, which shows whether the save was
 * undone as a whole.
 */
#include "billsave/BillSaveEngine.h"
#include "billsave/BillSaveRequest.h"

#include "DatabaseRows.h"
#include "ErrorLogLines.h"
#include "TestProgramFolder.h"
#include "base/Globals.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <utility>
#include <vector>

namespace
{

using testsupport::CountRows;
using testsupport::RowTexts;
using testsupport::ScalarText;

// Pairs of a request as (name, JSON text of the value), in order.
using Pairs = std::vector<std::pair<QString, QByteArray>>;

// Names are quoted here but values go in as they stand, so a pair can carry text, a number or an
// array: a with 1 and b with "x" give {"a":1,"b":"x"}. A comma is due once the text is longer than
// the opening brace.
QByteArray RequestText(const Pairs &pairs)
{
    QByteArray text = "{";
    for (const auto &[name, value] : pairs)
        text += (text.size() > 1 ? "," : "") + ('"' + name.toUtf8() + "\":") + value;
    return text + "}";
}

// The pairs with some values replaced (an empty replacement drops the pair).
Pairs With(Pairs pairs, const Pairs &changes)
{
    // Works on its own copy, so the shared constants stay as they are. A name already present
    // keeps its place; a new one, such as insertdata1 in BillInsert, goes to the end.
    for (const auto &[name, value] : changes) {
        const auto found =
            std::find_if(pairs.begin(), pairs.end(), [&](const auto &p) { return p.first == name; });
        if (found == pairs.end())
            pairs.emplace_back(name, value);
        else if (value.isEmpty())
            pairs.erase(found);
        else
            found->second = value;
    }
    return pairs;
}

// A bill of the test's own: xt_testbill (billcode, remark) with details xt_testbilldetail (qty), bill 1
// "TB-1" holding details 11 and 12, numbered by rule 9 ("TB-<yyyymmdd>-<nnnn>", restarting daily).
const Pairs BillUpdate{
    {"modalflag", R"("1")"},
    {"billflag", R"("300")"},
    {"updateflag", R"("2")"},
    {"m_tbname", R"("xt_testbill")"},
    {"m_fldname", R"("")"},
    {"m_content", R"("remark='changed'")"},
    {"m_pkname", R"("testbillid")"},
    {"m_pkid", "1"},
    {"m_billcodde", R"("TB-1")"},
    {"m_billid", R"("9")"},
    {"d_tbcnt", R"("1")"},
    {"m_checkfld", R"("")"},
    {"detailtbname0", R"("xt_testbilldetail")"},
    {"insertcnt0", "1"},
    {"insertdata0", R"(["qty,note","5,'it''s new'","testbilldetailid=0","","testbilldetailid"])"},
    {"editcnt0", "1"},
    {"editdata0", R"(["qty=7,note=null","testbilldetailid=11","testbilldetailid=0","testbilldetailid=11"])"},
    {"delcnt0", "1"},
    {"deldata0", R"(["testbilldetailid=12"])"},
};

// Built from BillUpdate, which must therefore stand above it in this file. Key 0 and an empty
// number ask for new ones. insertdata0 is taken over unchanged, so the bill gets two details, with
// qty 5 and qty 6.
const Pairs BillInsert = With(BillUpdate, {{"updateflag", R"("1")"},
                                           {"m_fldname", R"("remark")"},
                                           {"m_content", R"("'new'")"},
                                           {"m_pkid", "0"},
                                           {"m_billcodde", R"("")"},
                                           {"insertcnt0", "2"},
                                           {"insertdata1", R"(["qty","6","","","testbilldetailid"])"},
                                           {"editcnt0", "0"},
                                           {"editdata0", ""},
                                           {"delcnt0", "0"},
                                           {"deldata0", ""}});

// Each test gets a new fixture object, and with it a new folder_. Members are built before the
// constructor body runs, so the program folder is set up by the time the first Exec needs the
// database.
class BillSaveEngineTest : public ::testing::Test
{
  protected:
    BillSaveEngineTest()
    {
        // The quote in the name ends up in the log row, so a save only works if the operator's
        // name is quoted for SQL.
        OperatorName = QStringLiteral("O'Brien 王");
        // xt_tablekey holds the last key used, so the next bill gets 2 and the next detail 13. The
        // bill number column ignores case, which the test of typed numbers relies on. Emptying
        // xt_log lets tests count its rows from zero.
        Exec("create table xt_testbill(testbillid integer primary key, billcode varchar(50) collate nocase,"
             " remark text);"
             "create table xt_testbilldetail(testbilldetailid integer primary key, testbillid integer,"
             " qty double, note text);"
             "insert into xt_testbill values(1,'TB-1','old');"
             "insert into xt_testbilldetail values(11,1,1,'a'),(12,1,2,'b');"
             "insert into xt_tablekey values('xt_testbill',1),('xt_testbilldetail',12);"
             "insert into xt_billconfig(billconfigid,billtype,billmark,codetype,separator,startno,tablename,"
             " dateseparator,notype,departmentlimit) "
             "values(9,'测试单','TB','年月日','-','0001','xt_testbill',0,1,0);"
             "delete from xt_log;");
    }

    // Opens a connection of its own for the call, so no connection of the test stays open while a
    // save runs. The text may hold several statements.
    static void Exec(const QString &sql)
    {
        db::Connection connection(DbPoolName);
        connection.ExecSql(sql);
    }

    static QByteArray Save(const Pairs &pairs)
    {
        return json::Serialize(billsave::SaveBillJson(RequestText(pairs)));
    }

    // Everything a save can write.
    static QStringList Snapshot()
    {
        // The "--" after each table keeps rows of neighbouring tables apart in the list, and the
        // fixed order makes two snapshots comparable.
        QStringList rows;
        for (const char *sql :
             {"select * from xt_testbill order by 1", "select * from xt_testbilldetail order by 1",
              "select * from aa_staff order by 1", "select * from xt_authoritydetail order by 1",
              "select * from xt_tablekey order by 1", "select * from xt_log order by 1"})
            rows << RowTexts(sql) << "--";
        return rows;
    }

    QStringList ErrorLog() const { return testsupport::ErrorLogLines(folder_.path()); }

    // The fixed time supplies the 20240506 in new bill numbers and the 10:00:00 in log rows.
    testsupport::TestProgramFolder folder_{QDateTime(QDate(2024, 5, 6), QTime(10, 0, 0))};
};

TEST_F(BillSaveEngineTest, BillUpdateAppliesDeletesInsertsAndEditsAndLogsThem)
{
    EXPECT_EQ(Save(BillUpdate), R"({"msg":"","m_pkid":1,"m_billcode":"TB-1"})");
    EXPECT_EQ(RowTexts("select * from xt_testbill"), QStringList({"1|TB-1|changed"}));
    // Detail 12 is gone, 11 has its new qty and a null note, and the inserted row took key 13, one
    // past the counter's 12. The doubled quote in the request is stored as a single one.
    EXPECT_EQ(RowTexts("select * from xt_testbilldetail order by 1"),
              QStringList({"11|1|7|", "13|1|5|it's new"}));
    EXPECT_EQ(ScalarText("select maxkey from xt_tablekey where tablename='xt_testbilldetail'"), "13");
    // One save writes one log row, whose text names the parts that changed, joined in the order
    // master, deletes, inserts, edits.
    EXPECT_EQ(RowTexts("select op_name,opdate,opcontent,billcode,billid,logflag from xt_log"),
              QStringList({"O'Brien 王|2024-05-06 "
                           "10:00:00|【修改】主单据、【删除】明细、【新增】明细、【修改】明细|TB-1|1|300"}));
    EXPECT_TRUE(ErrorLog().isEmpty());

    // The key may come as a number or as its text.
    EXPECT_EQ(Save(With(BillUpdate, {{"m_pkid", R"("1")"},
                                     {"m_content", R"("remark='again'")"},
                                     {"insertcnt0", "0"},
                                     {"editcnt0", "0"},
                                     {"delcnt0", "0"}})),
              R"({"msg":"","m_pkid":1,"m_billcode":"TB-1"})");
    EXPECT_EQ(ScalarText("select remark from xt_testbill"), "again");
    // With the three detail counts at 0 only the master part is named. Sorting by logid downwards
    // puts the newest row first, which is the one ScalarText is compared on.
    EXPECT_EQ(ScalarText("select opcontent from xt_log order by logid desc"), "【修改】主单据");
}

TEST_F(BillSaveEngineTest, BillInsertNumbersTheRecordAndKeysItsDetails)
{
    // Key 2 follows the counter's 1. The number joins the rule's mark TB, the fixed date and the
    // start number 0001 with the rule's separator.
    EXPECT_EQ(Save(BillInsert), R"({"msg":"","m_pkid":2,"m_billcode":"TB-20240506-0001"})");
    // A typed number that the table holds already is replaced by the next one.
    EXPECT_EQ(Save(With(BillInsert, {{"m_billcodde", R"("tb-20240506-0001")"}})),
              R"({"msg":"","m_pkid":3,"m_billcode":"TB-20240506-0002"})");
    // A free one is kept as typed, quote and all.
    EXPECT_EQ(Save(With(BillInsert, {{"m_billcodde", R"("X'1")"}, {"billflag", R"("205")"}})),
              R"({"msg":"","m_pkid":4,"m_billcode":"X'1"})");

    // The typed number in lower case counted as taken because the column ignores case, so the
    // second bill moved on to 0002. The quote in X'1 is stored as typed.
    EXPECT_EQ(RowTexts("select * from xt_testbill where testbillid>1 order by 1"),
              QStringList({"2|TB-20240506-0001|new", "3|TB-20240506-0002|new", "4|X'1|new"}));
    // Kind 205 keeps the master key out of its details.
    EXPECT_EQ(
        RowTexts("select testbilldetailid,testbillid,qty from xt_testbilldetail where testbilldetailid>12"),
        QStringList({"13|2|5", "14|2|6", "15|3|5", "16|3|6", "17||5", "18||6"}));
    // A new bill is logged as one whole, without naming its two details, and the kind sent as
    // billflag becomes logflag.
    EXPECT_EQ(RowTexts("select opcontent,billcode,billid,logflag from xt_log order by logid"),
              QStringList({"【新增】单据|TB-20240506-0001|2|300", "【新增】单据|TB-20240506-0002|3|300",
                           "【新增】单据|X'1|4|205"}));
}

TEST_F(BillSaveEngineTest, NothingToSaveTouchesNoDatabase)
{
    const QString pool = DbPoolName;
    // No connection can be made under this name, so an answer without an error shows that the save
    // never asked for one. The key column name u_MyKey is what marks the request as having nothing
    // to save.
    DbPoolName = QStringLiteral("no-such-definition");
    const QByteArray answer = Save(With(BillUpdate, {{"m_pkname", R"("u_MyKey")"}}));
    DbPoolName = pool;
    // Here the key comes back as the text "0", while a save that went through the database answers
    // with a number.
    EXPECT_EQ(answer, R"({"msg":"","m_pkid":"0","m_billcode":""})");
    EXPECT_EQ(ScalarText("select remark from xt_testbill"), "old");
}

// A failure at any step of a save undoes the whole save and is logged.
struct InjectedFailure {
    // Also the last part of the test's name, so it must be unique in the list and hold only
    // letters, digits or underscores.
    const char *step;
    // Points at BillInsert or BillUpdate, whichever reaches the step that is to fail.
    const Pairs *request;
    // Run before the save to break that one step, mostly with a trigger that aborts the statement.
    const char *sql;
};

class BillSaveFailure : public BillSaveEngineTest, public ::testing::WithParamInterface<InjectedFailure>
{
};

TEST_P(BillSaveFailure, LeavesNothingBehind)
{
    Exec(GetParam().sql);
    // Taken after the preparing SQL, because that SQL may itself remove rows, as "MasterGone"
    // does.
    const QStringList before = Snapshot();
    const QByteArray answer = Save(*GetParam().request);
    // The comparison stops before m_billcode, so the number in a failed answer is left open.
    EXPECT_TRUE(answer.startsWith(R"({"msg":"保存失败！","m_pkid":0,)")) << answer.toStdString();
    EXPECT_EQ(Snapshot(), before);
    const QStringList log = ErrorLog();
    // Exactly one entry: the failure is neither lost nor logged again on the way out.
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].contains("[B_10013]")) << log[0].toStdString();
}

// The insert steps come first, then the update steps, each roughly in the order a save reaches
// them. Triggers can be narrowed by a condition: "DetailInsert" lets the row with qty 6 fail after
// the one with qty 5 has gone in, so there are a number, a master row and a detail to undo.
// "MasterGone" needs no trigger, since the update simply finds no row.
INSTANTIATE_TEST_SUITE_P(
    Steps, BillSaveFailure,
    ::testing::Values(
        InjectedFailure{"RecordNumber", &BillInsert, "delete from xt_billconfig where billconfigid=9"},
        InjectedFailure{"MasterKey", &BillInsert,
                        "create trigger refuse before update on xt_tablekey when new.tablename='xt_testbill'"
                        " begin select raise(abort,'refused'); end"},
        InjectedFailure{
            "MasterInsert", &BillInsert,
            "create trigger refuse before insert on xt_testbill begin select raise(abort,'x'); end"},
        InjectedFailure{
            "DetailKey", &BillInsert,
            "create trigger refuse before update on xt_tablekey when new.tablename='xt_testbilldetail'"
            " begin select raise(abort,'refused'); end"},
        InjectedFailure{"DetailInsert", &BillInsert,
                        "create trigger refuse before insert on xt_testbilldetail when new.qty=6"
                        " begin select raise(abort,'x'); end"},
        InjectedFailure{"InsertLog", &BillInsert,
                        "create trigger refuse before insert on xt_log begin select raise(abort,'x'); end"},
        InjectedFailure{
            "MasterUpdate", &BillUpdate,
            "create trigger refuse before update on xt_testbill begin select raise(abort,'x'); end"},
        InjectedFailure{"MasterGone", &BillUpdate, "delete from xt_testbill"},
        InjectedFailure{
            "DetailDelete", &BillUpdate,
            "create trigger refuse before delete on xt_testbilldetail begin select raise(abort,'x'); end"},
        InjectedFailure{
            "DetailEdit", &BillUpdate,
            "create trigger refuse before update on xt_testbilldetail begin select raise(abort,'x'); end"},
        InjectedFailure{"UpdateLog", &BillUpdate,
                        "create trigger refuse before insert on xt_log begin select raise(abort,'x'); end"}),
    [](const auto &info) { return std::string(info.param.step); });

// A request that cannot be carried out as it stands is refused, says why, and writes nothing.
struct Malformed {
    // Becomes the last part of the test's name and follows the same rules as
    // InjectedFailure::step.
    const char *name;
    // The complete request text, held by value, so an entry can also be something that is no JSON
    // object at all.
    QByteArray text;
    // A piece of text the message has to contain, usually the name of the field, table or column
    // at fault.
    const char *reason;
};

class BillSaveRefusal : public BillSaveEngineTest, public ::testing::WithParamInterface<Malformed>
{
};

TEST_P(BillSaveRefusal, WritesNothing)
{
    // Nothing is prepared beyond the fixture, so the state before the save is the plain starting
    // state.
    const QStringList before = Snapshot();
    const json::Value answer = billsave::SaveBillJson(GetParam().text);
    const QString message = answer.Find(u"msg")->Text();
    // The message carries details after the general words, unlike the short one given when a step
    // fails in the database.
    EXPECT_TRUE(message.startsWith(QStringLiteral("保存失败！详细信息："))) << message.toStdString();
    EXPECT_TRUE(message.contains(QString::fromUtf8(GetParam().reason))) << message.toStdString();
    // Compared as text, so the check holds whether the key is sent as 0 or as "0".
    EXPECT_EQ(answer.Find(u"m_pkid")->Text(), "0");
    EXPECT_EQ(Snapshot(), before);
    const QStringList log = ErrorLog();
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].contains("[B_10013]"));
}

// Apart from the first two, each entry changes a single pair of a request that would otherwise be
// saved, so the refusal can only come from that pair. "NotJson" cuts off the closing brace.
// "MissingEntry" drops deldata0 while delcnt0 still announces one entry, "ShortEntry" has four
// elements where an insert has five, and "ColumnsWithoutValues" sends two values for the one
// column remark.
INSTANTIATE_TEST_SUITE_P(
    Requests, BillSaveRefusal,
    ::testing::Values(
        Malformed{"NotJson", RequestText(BillUpdate).chopped(1), "JSON"},
        Malformed{"NotAnObject", "[1]", "JSON 对象"},
        Malformed{"MissingMasterKey", RequestText(With(BillUpdate, {{"m_pkid", ""}})), "m_pkid"},
        Malformed{"KeyNotAnInteger", RequestText(With(BillUpdate, {{"m_pkid", R"("7a")"}})), "7a"},
        Malformed{"KeyAnArray", RequestText(With(BillUpdate, {{"d_tbcnt", "[1]"}})), "d_tbcnt"},
        Malformed{"UnknownTable", RequestText(With(BillUpdate, {{"m_tbname", R"("aa_nosuch")"}})),
                  "aa_nosuch"},
        Malformed{"UnknownDetailTable", RequestText(With(BillUpdate, {{"detailtbname0", R"("xt_nosuch")"}})),
                  "xt_nosuch"},
        Malformed{
            "UnknownColumn",
            RequestText(With(BillUpdate, {{"editdata0", R"(["nosuch=1","","","testbilldetailid=11"])"}})),
            "nosuch"},
        Malformed{"StatementInValues",
                  RequestText(With(BillInsert, {{"m_content", R"("1);delete from xt_testbill;--")"}})),
                  "值表"},
        Malformed{"ConditionInSetList",
                  RequestText(With(BillUpdate, {{"m_content", R"("remark='x' where 1=1 --")"}})), "更新列表"},
        Malformed{"AlwaysTrueCondition",
                  RequestText(With(BillUpdate, {{"deldata0", R"(["testbilldetailid=12 or 1=1"])"}})), "条件"},
        Malformed{"MissingEntry", RequestText(With(BillUpdate, {{"deldata0", ""}})), "deldata0"},
        Malformed{"ShortEntry", RequestText(With(BillUpdate, {{"insertdata0", R"(["qty","5","",""])"}})),
                  "insertdata0"},
        Malformed{"MissingSectionCount", RequestText(With(BillUpdate, {{"editcnt0", ""}})), "editcnt0"},
        Malformed{"ColumnsWithoutValues", RequestText(With(BillInsert, {{"m_content", R"("'a','b'")"}})),
                  "m_fldname"},
        Malformed{"MasterWithoutKeyColumn", RequestText(With(BillUpdate, {{"m_pkname", R"("")"}})),
                  "m_pkname"}),
    [](const auto &info) { return std::string(info.param.name); });

// ---- base-data records: the staff editor's saves

class StaffSaveTest : public BillSaveEngineTest
{
  protected:
    // The rights of staff 1 as the staff editor holds them.
    static db::MemTable Rights()
    {
        // Connection and query end with this call; the rows are returned as a table in memory,
        // which the tests then edit without touching the database.
        db::Connection connection(DbPoolName);
        db::Query query(connection);
        query.SetSql(
            "select authoritydetailid,staffid,tablecode from xt_authoritydetail where staffid=1 order by 1");
        query.Open();
        return query.Data();
    }

    // Action "1" adds a staff member: content is a list of values for name and namecode, and the
    // key is 0. Otherwise staff 1 is edited, content is a list of assignments and no column names
    // are sent. check is a condition on aa_staff; a row that meets it makes the save a duplicate.
    static billsave::BillSaveRequest StaffRequest(const QString &action, const QString &content,
                                                  const QString &check, const db::MemTable *rights)
    {
        billsave::BillSaveRequest request;
        request.AddJsonPair("modalflag", "0")
            .AddJsonPair("billflag", "201")
            .AddJsonPair("updateflag", action)
            .AddJsonPair("m_tbname", "aa_staff")
            .AddJsonPair("m_fldname", action == "1" ? "name,namecode" : "")
            .AddJsonPair("m_content", content)
            .AddJsonPair("m_pkname", "staffid")
            .AddJsonNumber("m_pkid", action == "1" ? 0 : 1)
            .AddJsonPair("m_billcodde", "")
            .AddJsonPair("m_billid", "3")
            .AddJsonPair("d_tbcnt", "1")
            .AddJsonPair("m_checkfld", check);
        // Adds the pending changes of the rights as section 0, the one section that d_tbcnt
        // announces.
        request.BuildBillJson(rights, 0, "xt_authoritydetail", "authoritydetailid");
        return request;
    }
};

TEST_F(StaffSaveTest, EditWritesExactlyTheChangedRights)
{
    // Right 104 belongs to staff 2 and has to survive the save. The counter is set to the highest
    // key in use, so the added right must become 105.
    Exec("delete from xt_authoritydetail;"
         "insert into xt_authoritydetail values(101,1,'0100102'),(102,1,'0100103'),(103,1,'0100104'),"
         "(104,2,'0100102');"
         "insert or replace into xt_tablekey values('xt_authoritydetail',104)");
    db::MemTable rights = Rights();
    rights.First();
    // After the delete the row with key 102 is the current one, so the edit that follows applies
    // to it.
    rights.Delete(); // 101
    rights.Edit();   // 102 loses its code
    // A cleared field is sent as null and reads back as the empty last part of "102|1|".
    rights.FieldByName(u"tablecode").Clear();
    rights.Post();
    rights.Append();
    // A NUL character, which no statement carries, is dropped from the text.
    rights.FieldByName(u"tablecode").SetValue(QStringLiteral("01001") + QChar(0) + QStringLiteral("09"));
    // Neither key nor staffid was set on this row; both are filled in by the save.
    rights.Post();

    // The check looks for the number YG0001 on other staff. Without "staffid<>1" it would find the
    // edited row itself and refuse the save.
    const json::Value answer = billsave::SaveBillJson(
        StaffRequest("2", "name='新名字',namecode='XMZ'", "tablecode='YG0001' and staffid<>1", &rights)
            .Json());
    EXPECT_EQ(json::Serialize(answer), R"({"msg":"","m_pkid":1,"m_billcode":""})");
    // 101 is deleted, 102 has lost its code, 103 had no change and stays, and 105 is new with the
    // code 0100109.
    EXPECT_EQ(RowTexts("select * from xt_authoritydetail order by 1"),
              QStringList({"102|1|", "103|1|0100104", "104|2|0100102", "105|1|0100109"}));
    EXPECT_EQ(ScalarText("select name||namecode||tablecode from aa_staff where staffid=1"),
              "新名字XMZYG0001");
    EXPECT_EQ(CountRows("xt_log"), 0); // base-data records write no log row
}

TEST_F(StaffSaveTest, NewStaffTakesTheNextNumberAndItsRightsTheNewKey)
{
    db::MemTable rights = Rights();
    // The rows loaded for staff 1 have no pending change, so just the appended one is sent. That
    // is why staff 2 ends up with a single right below.
    rights.Append();
    rights.FieldByName(u"tablecode").SetValue(QStringLiteral("0100102"));
    rights.Post();
    const json::Value answer =
        billsave::SaveBillJson(StaffRequest("1", "'张三','ZS'", "staffid<0", &rights).Json());
    // No row has a key below 0, so the check passes. The number follows YG0001.
    EXPECT_EQ(json::Serialize(answer), R"({"msg":"","m_pkid":2,"m_billcode":"YG0002"})");
    EXPECT_EQ(RowTexts("select tablecode,name from aa_staff where staffid=2"), QStringList({"YG0002|张三"}));
    // The right carries key 2, which did not exist until the save created the staff row.
    EXPECT_EQ(RowTexts("select staffid,tablecode from xt_authoritydetail where staffid=2"),
              QStringList({"2|0100102"}));
}

TEST_F(StaffSaveTest, DuplicateIsRefusedWithItsMessageAndNotLogged)
{
    const QStringList before = Snapshot();
    // The check is written in lower case and still finds YG0001, so staff numbers are compared
    // without regard to case.
    EXPECT_EQ(json::Serialize(billsave::SaveBillJson(
                  StaffRequest("1", "'张三','ZS'", "tablecode='yg0001'", nullptr).Json())),
              R"({"msg":"员工编号重复！","m_pkid":0,"m_billcode":""})");
    // A kind without a duplicate message of its own.
    const QByteArray request = json::Serialize(StaffRequest("2", "name='x'", "staffid=1", nullptr).Json())
                                   .replace(R"("billflag":"201")", R"("billflag":"999")");
    // Kind 999 falls back to the general message, without the details a malformed request gets.
    EXPECT_EQ(json::Serialize(billsave::SaveBillJson(request)),
              R"({"msg":"保存失败！","m_pkid":0,"m_billcode":""})");
    EXPECT_EQ(Snapshot(), before);
    // A duplicate is an answer for the operator, so unlike the failures above it leaves no entry
    // in the error log.
    EXPECT_TRUE(ErrorLog().isEmpty());
}

// The system settings form: no master row, two sections of rows, one log row a save.
TEST_F(BillSaveEngineTest, SettingsSaveWritesItsSectionsWithoutAMasterRow)
{
    // Returns the table by value, so it outlives the connection and query that filled it.
    auto load = [](const char *sql) {
        db::Connection connection(DbPoolName);
        db::Query query(connection);
        query.SetSql(sql);
        query.Open();
        return query.Data();
    };
    db::MemTable switches = load("select * from xt_accountset where typeflag=0 order by accountsetid");
    db::MemTable rules = load("select * from xt_billconfig order by billconfigid");
    // Captures both tables by reference, so each call builds a new request from their state at
    // that moment, including the edits and reloads made further down.
    auto request = [&] {
        billsave::BillSaveRequest settings;
        const std::pair<const char *, const char *> master[] = {
            {"modalflag", "1"},  {"billflag", "100"}, {"updateflag", "0"}, {"m_tbname", ""},
            {"m_fldname", ""},   {"m_content", ""},   {"m_pkname", ""},    {"m_pkid", "0"},
            {"m_billcodde", ""}, {"m_billid", "0"},   {"d_tbcnt", "2"},    {"m_checkfld", ""}};
        for (const auto &[key, value] : master)
            settings.AddJsonPair(key, value);
        // The section numbers 0 and 1 have to match the d_tbcnt of 2 sent above.
        settings.BuildBillJson(&switches, 0, "xt_accountset", "accountsetid");
        settings.BuildBillJson(&rules, 1, "xt_billconfig", "billconfigid");
        return settings;
    };

    EXPECT_EQ(json::Serialize(billsave::SaveBillJson(request().Json())),
              R"({"msg":"","m_pkid":0,"m_billcode":""})");
    EXPECT_EQ(CountRows("xt_log"), 0); // nothing pending: nothing written, no log row

    switches.First();
    // The first switch by key is the page size, as the query after the save confirms.
    switches.Edit();
    switches.FieldByName(u"cfgvalues").SetValue(QStringLiteral("50"));
    switches.Post();
    // Makes rule 3 the current row, which the edit then applies to.
    rules.Locate("billconfigid", {3});
    rules.Edit();
    rules.FieldByName(u"billmark").SetValue(QStringLiteral("ST"));
    rules.FieldByName(u"notype").SetValue(true);
    rules.Post();
    EXPECT_EQ(json::Serialize(billsave::SaveBillJson(request().Json())),
              R"({"msg":"","m_pkid":0,"m_billcode":""})");
    EXPECT_EQ(ScalarText("select cfgvalues from xt_accountset where cfgkey='pagesize'"), "50");
    // Mark ST, notype 1 (stored from true) and the untouched start number 0001 run together as
    // "ST10001".
    EXPECT_EQ(ScalarText("select billmark||notype||startno from xt_billconfig where billconfigid=3"),
              "ST10001");
    // Both sections together make one log row, named after the two settings tables. There is no
    // bill, so the number is empty and the key is 0.
    EXPECT_EQ(RowTexts("select opcontent,billcode,billid,logflag from xt_log"),
              QStringList({"【修改】系统设置、编号设置||0|100"}));

    // A new settings row: without a master key column the insert names only its own columns.
    switches = load("select * from xt_accountset where 0");
    // The condition 0 matches no row, so the table has its columns but holds nothing except what
    // is appended here.
    switches.Append();
    switches.FieldByName(u"typeflag").SetValue(0);
    switches.FieldByName(u"cfgkey").SetValue(QStringLiteral("newswitch"));
    switches.FieldByName(u"cfgvalues").SetValue(QStringLiteral("1"));
    switches.Post();
    // A fresh, empty load also drops the edit of rule 3, which would otherwise be sent once more.
    rules = load("select * from xt_billconfig where 0");
    EXPECT_EQ(json::Serialize(billsave::SaveBillJson(request().Json())),
              R"({"msg":"","m_pkid":0,"m_billcode":""})");
    EXPECT_EQ(RowTexts("select accountsetid,typeflag,cfgvalues from xt_accountset where cfgkey='newswitch'"),
              QStringList({"15|0|1"}));
    // An added settings row is logged with the general words for new details, not with the name of
    // the table.
    EXPECT_EQ(ScalarText("select opcontent from xt_log order by logid desc"), "【新增】明细");
}

// Saves on several threads at once never share a key or a number.
TEST_F(BillSaveEngineTest, ConcurrentSavesShareNoKeyOrNumber)
{
    // 6 threads with 8 saves each give the 48 keys and 48 numbers expected below.
    constexpr int threads = 6;
    constexpr int savesPerThread = 8;
    // Sized before the threads start and never resized afterwards. Each thread appends to its own
    // inner list, so no lock is needed.
    std::vector<std::vector<json::Value>> answers(threads);
    {
        std::vector<std::thread> workers;
        for (int t = 0; t < threads; ++t)
            workers.emplace_back([t, &answers] {
                for (int i = 0; i < savesPerThread; ++i)
                    answers[size_t(t)].push_back(billsave::SaveBillJson(RequestText(BillInsert)));
            });
        // The answers may be read only after every thread has ended; a thread object still running
        // when the block closes would end the program.
        for (std::thread &worker : workers)
            worker.join();
    }
    std::set<QString> numbers;
    std::set<QString> keys;
    for (const auto &perThread : answers) {
        for (const json::Value &answer : perThread) {
            // A save that failed under contention stops the test here and prints its whole answer.
            ASSERT_EQ(answer.Find(u"msg")->Text(), "") << json::Serialize(answer).toStdString();
            numbers.insert(answer.Find(u"m_billcode")->Text());
            keys.insert(answer.Find(u"m_pkid")->Text());
        }
    }
    // A set keeps one copy of equal values, so a number handed out twice would make it smaller
    // than 48.
    EXPECT_EQ(numbers.size(), size_t(threads * savesPerThread));
    EXPECT_EQ(keys.size(), size_t(threads * savesPerThread));
    // Two details per save make 96. Keys up to 12 are the fixture's own rows.
    EXPECT_EQ(CountRows("xt_testbilldetail", "testbilldetailid>12"), threads * savesPerThread * 2);
    // The details must be spread over 48 different bills. Rows without a bill key would not be
    // counted.
    EXPECT_EQ(
        ScalarText("select count(distinct testbillid) from xt_testbilldetail where testbilldetailid>12"),
        QString::number(threads * savesPerThread));
}

} // namespace
