/*
 * Checks how customers are searched, filtered and saved. CustomerSearchCondition turns a mode and
 * a typed value into SQL text, CustomerListCondition narrows it by status and category, and the
 * result is either compared as text or run through the paged query to see whom it finds. The save
 * tests pass CustomerFields to InsertCustomer and UpdateCustomer, then read the stored row back
 * and look at the one-row table the save fills. A test that touches the database constructs
 * CustomerFixture first, since the rows, the operator and the time 2024-06-01 09:30:15 in the
 * expected values come from it.
 */
#include "common/PagedQuery.h"
#include "customers/CustomerConditions.h"
#include "customers/CustomerSave.h"
#include "platform/db/MemTable.h"

#include <gtest/gtest.h>

#include "CustomerFixture.h"

namespace
{

// The names of the customers a list condition selects, in key order.
QStringList NamesWhere(const QString &condition)
{
    db::MemTable rows;
    // The condition may name the aliases a (customer) and b (category), so it only works together
    // with the joined tables given here. Asking for page 1 with PagedQueryAllRows puts the whole
    // result on one page, and sorting by companyid lets the tests compare lists in a fixed order.
    const PagedQueryResult result =
        PagedQueryToMemTable(rows, PagedQueryAllRows, CompanyJoinFrom, CompanyJoinFields,
                             QStringLiteral("companyid asc"), QStringLiteral("companyid"), 1, condition);
    // EXPECT and not ASSERT, because ASSERT macros need a function that returns void. The
    // condition is printed so that a broken piece of SQL can be read from the failure.
    EXPECT_TRUE(result.ok) << condition.toStdString();
    QStringList names;
    const int name = rows.FindField(u"name");
    for (int row = 0; row < rows.RecordCount(); ++row)
        names << db::ValueAsString(rows.Value(row, name));
    return names;
}

QStringList Search(int mode, const QString &typed)
{
    // The condition is optional: a mode that does nothing yields no value, which becomes an empty
    // condition here. The 1=1 stands for the condition already in force.
    return NamesWhere(CustomerSearchCondition(mode, typed, QStringLiteral("1=1")).value_or(QString()));
}

} // namespace

TEST(CustomerSearch, EachModeFindsTheValueInItsOwnColumns)
{
    CustomerFixture fixture;
    // Customer 5 is stored as a'b 商行, the doubled quote being SQL's way to write one. Customer 6
    // has its percent sign only in the remark, so a literal search for % has exactly one row to
    // find.
    CustomerFixture::Exec(
        QStringLiteral("insert into aa_company(companyid,tablecode,name,namecode,adr,remark,"
                       "useflag) values(5,'KH00005','a''b 商行','AB','','',0),"
                       "(6,'KH00006','百分百','BFB','','100%',0)"));
    // bjj finds BJJKL and gzb finds GZBJ because the match ignores the case of Latin letters. The
    // empty lists at the end prove the escaping: as wildcards, 上海%超市 would find 上海华联超市, KH_0001
    // would find KH00001 and 广_ would find 广州百佳.
    const struct {
        int mode;
        QString typed;
        QStringList names;
    } cases[] = {
        // Fuzzy: name, initials, number, contact, phone and address, never the remark alone.
        {CustomerSearchFuzzy, QStringLiteral("浦东"), {QStringLiteral("上海华联超市")}},
        {CustomerSearchFuzzy, QStringLiteral("月结"), {}},
        {CustomerSearchFuzzy, QStringLiteral("bjj"), {QStringLiteral("北京京客隆")}},
        {CustomerSearchFuzzy, QStringLiteral("李强"), {QStringLiteral("北京京客隆")}},
        {CustomerSearchNumber, QStringLiteral("00003"), {QStringLiteral("广州百佳")}},
        {CustomerSearchName, QStringLiteral("a'b"), {QStringLiteral("a'b 商行")}},
        {CustomerSearchName, QStringLiteral("gzb"), {QStringLiteral("广州百佳")}},
        {CustomerSearchContact, QStringLiteral("王"), {QStringLiteral("上海华联超市")}},
        {CustomerSearchPhone, QStringLiteral("010-"), {QStringLiteral("北京京客隆")}},
        {CustomerSearchAddress, QStringLiteral("天河"), {QStringLiteral("广州百佳")}},
        {CustomerSearchRemark, QStringLiteral("月结"), {QStringLiteral("上海华联超市")}},
        // The value is looked for as typed: % and _ are no wildcards.
        {CustomerSearchRemark, QStringLiteral("0%"), {QStringLiteral("百分百")}},
        {CustomerSearchRemark, QStringLiteral("%"), {QStringLiteral("百分百")}},
        {CustomerSearchName, QStringLiteral("上海%超市"), {}},
        {CustomerSearchNumber, QStringLiteral("KH_0001"), {}},
        {CustomerSearchFuzzy, QStringLiteral("广_"), {}},
    };
    for (const auto &c : cases) {
        // All cases share the one EXPECT below, so the trace is what tells which typed value
        // failed.
        SCOPED_TRACE(c.typed.toStdString());
        EXPECT_EQ(Search(c.mode, c.typed), c.names);
    }
}

TEST(CustomerSearch, ConditionsReadAsTheModesWriteThem)
{
    const QString v = QStringLiteral("a'b%");
    // The same value as it must stand inside the SQL literal: the quote doubled for SQL, the
    // percent sign marked with a backslash for like.
    const QString q = QStringLiteral("a''b\\%");
    // Each %1 marks the place of the prepared value. The leading space belongs to the expected
    // text, which is compared character by character.
    const struct {
        int mode;
        QString condition;
    } cases[] = {
        {CustomerSearchFuzzy,
         QStringLiteral(" ((a.name like '%1' or a.namecode like '%1') or a.tablecode like "
                        "'%1' or a.linkman like '%1' or a.phone like '%1' or a.adr like '%1')")},
        {CustomerSearchNumber, QStringLiteral(" a.tablecode like '%1'")},
        {CustomerSearchName, QStringLiteral(" (a.name like '%1' or a.namecode like '%1')")},
        {CustomerSearchContact, QStringLiteral(" (a.linkman like '%1')")},
        {CustomerSearchPhone, QStringLiteral(" (a.phone like '%1')")},
        {CustomerSearchAddress, QStringLiteral(" a.adr like '%1'")},
        {CustomerSearchRemark, QStringLiteral(" a.remark like '%1'")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mode);
        // The replacement ends the like literal itself and opens the one for the escape character,
        // which the quote after %1 then closes. So '%1' becomes '%a''b\%%' escape '\', where the
        // outer percent signs are wildcards and the one after the backslash is literal.
        EXPECT_EQ(
            CustomerSearchCondition(c.mode, v, QStringLiteral("1=1")),
            QString(c.condition)
                .replace(QStringLiteral("%1"), QStringLiteral("%") + q + QStringLiteral("%' escape '\\")));
    }
    // The category is matched by the start of its level code, so 0101 also takes in deeper codes
    // such as 010101.
    EXPECT_EQ(CustomerListCondition(QStringLiteral("1=1"), CustomerStatus::Active, QStringLiteral("0101")),
              QStringLiteral("1=1 and a.useflag=0 and b.levelcode like '0101%'"));
}

TEST(CustomerSearch, EmptyValueShowAllAndNoModeFollowTheirRules)
{
    // Counts through the mode numbers from fuzzy to show all. With nothing typed the result is 1=1
    // and the condition passed in, x, is dropped rather than kept.
    for (int mode = CustomerSearchFuzzy; mode <= CustomerSearchShowAll; ++mode)
        EXPECT_EQ(CustomerSearchCondition(mode, QString(), QStringLiteral("x")), QStringLiteral(" 1=1"));
    // 显示全部 with a typed value does nothing.
    EXPECT_FALSE(CustomerSearchCondition(CustomerSearchShowAll, QStringLiteral("abc"), QStringLiteral("x")));
    // No mode chosen keeps the condition there is.
    EXPECT_EQ(CustomerSearchCondition(-1, QStringLiteral("abc"), QStringLiteral("keep")),
              QStringLiteral("keep"));
}

TEST(CustomerFilter, StatusAndCategorySubtreeJoinTheSearch)
{
    CustomerFixture fixture;
    const QString all = QStringLiteral("1=1");
    EXPECT_EQ(CustomerListCondition(all, CustomerStatus::All, QString()), all);
    // Customer 4 belongs to no category and is listed here because no category is asked for.
    EXPECT_EQ(
        NamesWhere(CustomerListCondition(all, CustomerStatus::Active, QString())),
        (QStringList{QStringLiteral("上海华联超市"), QStringLiteral("北京京客隆"), QStringLiteral("散客")}));
    // The code -1 stands for no category filter, like the empty string above: customer 3 is found
    // although its category is 02.
    EXPECT_EQ(NamesWhere(CustomerListCondition(all, CustomerStatus::Stopped, QStringLiteral("-1"))),
              QStringList{QStringLiteral("广州百佳")});
    // A category selects its subcategories; customers without one only show without a category.
    EXPECT_EQ(NamesWhere(CustomerListCondition(all, CustomerStatus::All, QStringLiteral("01"))),
              (QStringList{QStringLiteral("上海华联超市"), QStringLiteral("北京京客隆")}));
    // Customer 2 hangs directly on 01, so it drops out once the child category 0101 is asked for.
    EXPECT_EQ(NamesWhere(CustomerListCondition(all, CustomerStatus::All, QStringLiteral("0101"))),
              QStringList{QStringLiteral("上海华联超市")});
    // 市 occurs in the addresses of customers 1, 2 and 3, so the search alone would select all
    // three. Status and category then decide: 1 and 2 are active under 01, while 3, the only
    // stopped one, lies under 02 and leaves the last list empty.
    const QString search = *CustomerSearchCondition(CustomerSearchFuzzy, QStringLiteral("市"), all);
    EXPECT_EQ(NamesWhere(CustomerListCondition(search, CustomerStatus::Active, QStringLiteral("01"))),
              (QStringList{QStringLiteral("上海华联超市"), QStringLiteral("北京京客隆")}));
    EXPECT_EQ(NamesWhere(CustomerListCondition(search, CustomerStatus::Stopped, QStringLiteral("01"))),
              QStringList{});
}

TEST(CustomerSave, InsertNumbersEmptyCodesAndRefusesTakenOnes)
{
    CustomerFixture fixture;
    db::MemTable saved;
    CustomerFields typed;
    typed.name = QStringLiteral(" O'Neil 贸易 ");
    typed.linkman = QStringLiteral("赵'六");
    typed.categoryId = 3;
    // Customer 4 is stored without a number: an automatic number is still given.
    ASSERT_TRUE(InsertCustomer(typed, saved));
    // The key 5 follows maxkey 4 in xt_tablekey, and KH00004 follows KH00003, the highest number
    // in use. The row is looked up by the name as typed, so its outer blanks must have been stored
    // too. The phone that was left empty is stored as null.
    EXPECT_EQ(
        CustomerFixture::Row(QStringLiteral("companyid,tablecode,linkman,companytypeid,useflag+0,startdate,"
                                            "updatetime,updateop,phone is null"),
                             typed.name),
        QStringLiteral("5|KH00004|赵'六|3|0|2024-06-01|2024-06-01 09:30:15|管理员|1"));
    ASSERT_EQ(saved.RecordCount(), 1);
    // The table handed back carries the name of the category joined in, not just its key 3.
    EXPECT_EQ(saved.FieldByName(u"by_companytype").AsString(), QStringLiteral("零售"));

    typed.name = QStringLiteral("重号");
    typed.tablecode = QStringLiteral("kh00002"); // numbers compare without case
    EXPECT_EQ(InsertCustomer(typed, saved).error, QStringLiteral("客户编号重复！"));
    typed.tablecode = QStringLiteral("自编'1");
    typed.stopped = true;
    ASSERT_TRUE(InsertCustomer(typed, saved));
    EXPECT_EQ(CustomerFixture::Row(QStringLiteral("tablecode,useflag+0"), QStringLiteral("重号")),
              QStringLiteral("自编'1|1"));
    // Neither the two inserts nor the refused number leave an entry in xt_log.
    EXPECT_EQ(testsupport::CountRows(QStringLiteral("xt_log")), 0);
}

TEST(CustomerSave, UpdateWritesOnlyChangedColumnsAndStampsAlways)
{
    CustomerFixture fixture;
    db::MemTable saved;
    db::MemTable loaded;
    loaded.SetData({{QStringLiteral("companyid"), db::FieldType::Integer}}, {});
    // Stored as the editor loaded it; the phone changes in the database meanwhile.
    CustomerFields stored;
    stored.name = QStringLiteral("上海华联超市");
    stored.namecode = QStringLiteral("SHHLCS");
    stored.tablecode = QStringLiteral("KH00001");
    stored.phone = QStringLiteral("021-5550101");
    stored.categoryId = 2;
    stored.linkman = QStringLiteral("王芳");
    stored.adr = QStringLiteral("上海市浦东新区");
    stored.remark = QStringLiteral("月结");
    CustomerFixture::Exec(QStringLiteral("update aa_company set phone='021-9999' where companyid=1"));
    CustomerFields typed = stored;
    typed.linkman = QStringLiteral("王'芳");
    typed.categoryId = 0;
    typed.remark.clear();
    // Only differences between typed and stored are written. The phone is equal in both, so the
    // 021-9999 written meanwhile survives; writing all columns would bring 021-5550101 back.
    // Category 0 is stored as null.
    ASSERT_TRUE(UpdateCustomer(1, typed, stored, saved));
    EXPECT_EQ(CustomerFixture::Row(QStringLiteral("phone,linkman,companytypeid is null,remark,updatetime"),
                                   stored.name),
              QStringLiteral("021-9999|王'芳|1||2024-06-01 09:30:15"));
    ASSERT_EQ(saved.RecordCount(), 1);
    EXPECT_EQ(saved.FieldByName(u"by_companytype").AsString(), QString());

    // Nothing changed: the stamps are still written.
    CustomerFixture::Exec(
        QStringLiteral("update aa_company set updatetime='2000-01-01 00:00:00',updateop='x'"));
    // Two default CustomerFields do not differ, so the empty name in them never reaches customer
    // 2, which keeps its own.
    ASSERT_TRUE(UpdateCustomer(2, {}, {}, saved));
    EXPECT_EQ(CustomerFixture::Row(QStringLiteral("updatetime,updateop,name"), QStringLiteral("北京京客隆")),
              QStringLiteral("2024-06-01 09:30:15|管理员|北京京客隆"));

    // A number taken by another customer, and a customer that is gone.
    typed = stored;
    typed.tablecode = QStringLiteral("KH00002");
    EXPECT_EQ(UpdateCustomer(1, typed, stored, saved).error, QStringLiteral("保存失败！编号重复！"));
    // KH00001 is held by customer 1, so this call would be a duplicate as well. The expected
    // message shows that the missing customer is reported before the number is compared.
    EXPECT_EQ(UpdateCustomer(99, stored, {}, saved).error, QStringLiteral("保存失败！该资料不存在！"));
}

TEST(CustomerSave, StatementsFollowTheFieldsAsTyped)
{
    // No fixture is needed: the statement builders take the time and the operator as arguments and
    // only return text.
    const QDateTime now(QDate(2024, 6, 1), QTime(9, 30, 15));
    CustomerFields typed;
    typed.name = QStringLiteral("  ");
    typed.tablecode = QStringLiteral("A1");
    const CustomerInsert insert = CustomerInsertStatement(typed, now, QStringLiteral("o'p"));
    EXPECT_EQ(insert.fields, QStringLiteral("name,useflag,startdate,updatetime,updateop,tablecode"));
    // Fields left empty do not appear in the column list at all. The name of two blanks is kept as
    // typed, and the quote in the operator's name is doubled.
    EXPECT_EQ(insert.values, QStringLiteral("'  ',0,'2024-06-01','2024-06-01 09:30:15','o''p','A1'"));
    EXPECT_EQ(insert.duplicateCondition, QStringLiteral("tablecode='A1'"));
    EXPECT_FALSE(insert.autoNumber);
    typed.tablecode.clear();
    // Without a number there is nothing to compare with other customers, so the condition is
    // empty.
    EXPECT_TRUE(CustomerInsertStatement(typed, now, QString()).duplicateCondition.isEmpty());

    CustomerFields stored = typed;
    stored.stopped = true;
    const CustomerUpdate update = CustomerUpdateStatement(typed, stored, now, QStringLiteral("op"));
    EXPECT_EQ(update.setList, QStringLiteral("useflag=0,updatetime='2024-06-01 09:30:15',updateop='op'"));
    // With the number unchanged, the duplicate check gets a condition that no positive key can
    // meet.
    EXPECT_EQ(update.duplicateCondition, QStringLiteral("companyid<0"));
}
