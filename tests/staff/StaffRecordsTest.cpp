#include "staff/StaffRecords.h"
#include "login/LoginCheck.h"
#include "login/SessionBuild.h"
#include "platform/db/MemTable.h"
#include "records/RecordQuery.h"
#include "staff/DepartmentSave.h"
#include "staff/RightsMatrix.h"
#include "staff/StaffSave.h"

#include <gtest/gtest.h>

#include "StaffFixture.h"

namespace
{

using testsupport::CountRows;
using testsupport::RowTexts;
using testsupport::ScalarText;

db::MemTable RightsOf(int staffId)
{
    db::MemTable rights;
    QueryToMemTable(rights, QStringLiteral("xt_authoritydetail"), QStringLiteral("*"),
                    QStringLiteral("tablecode asc"), QString(),
                    QStringLiteral("staffid=") + QString::number(staffId));
    return rights;
}

db::MemTable StaffRow(int staffId)
{
    db::MemTable row;
    QueryToMemTable(row, QStringLiteral("aa_staff"), QStringLiteral("*"), QStringLiteral("staffid asc"),
                    QStringLiteral("staffid"), QStringLiteral("staffid=") + QString::number(staffId));
    return row;
}

StaffEntries Member(const QString &name)
{
    StaffEntries entries;
    entries.name = name;
    entries.mayLogIn = true;
    return entries;
}

DepartmentFields Named(const QString &name)
{
    DepartmentFields fields;
    fields.name = name;
    return fields;
}

// The session the login would give the member now.
OperatorSessionValues SessionAtNextLogin(int staffId)
{
    db::MemTable row;
    EXPECT_EQ(CheckOperatorPassword(staffId, QString(), row), QString());
    return ReadOperatorSession(row);
}

TEST(StaffSave, InsertNumbersAnEmptyCodeAndWritesTheGrantedRights)
{
    StaffFixture fixture;
    RightsMatrix matrix;
    matrix.Set(3, 2, true);
    matrix.Set(3, 3, true);
    // Two members in a row without a code: empty codes never block each other.
    const StaffSaveResult first = SaveStaff(0, {}, Member(QStringLiteral("张三")), db::MemTable(), matrix);
    ASSERT_EQ(first.message, QString());
    const StaffSaveResult second = SaveStaff(0, {}, Member(QStringLiteral("张三")), db::MemTable(), matrix);
    ASSERT_EQ(second.message, QString()) << "a second member of the same name is no duplicate";
    EXPECT_NE(first.staffId, second.staffId);
    EXPECT_NE(
        ScalarText(QStringLiteral("select tablecode from aa_staff where staffid=%1").arg(first.staffId)),
        QString());
    for (int id : {first.staffId, second.staffId})
        EXPECT_EQ(
            RowTexts(QStringLiteral("select tablecode from xt_authoritydetail where staffid=%1 order by 1")
                         .arg(id)),
            (QStringList{QStringLiteral("0100302"), QStringLiteral("0100303")}));
    EXPECT_EQ(SessionAtNextLogin(first.staffId).RightsList, QStringLiteral("0100302-0100303"));
}

TEST(StaffSave, RightsRoundTripTakesEffectAtTheNextLogin)
{
    StaffFixture fixture;
    RightsMatrix matrix;
    matrix.Set(3, 2, true);
    const int id = SaveStaff(0, {}, Member(QStringLiteral("李四")), db::MemTable(), matrix).staffId;
    ASSERT_GT(id, 0);

    // Edit: withdraw 0100302, grant 0100502, the row changed by key.
    db::MemTable row = StaffRow(id);
    const StaffEntries before = StaffEntriesOf(row);
    RightsMatrix edit;
    edit.LoadSaved({QStringLiteral("0100302")});
    edit.Set(3, 2, false);
    edit.Set(5, 2, true);
    StaffEntries after = before;
    after.phone = QStringLiteral("13800000000");
    ASSERT_EQ(SaveStaff(id, before, after, RightsOf(id), edit).message, QString());
    EXPECT_EQ(SessionAtNextLogin(id).RightsList, QStringLiteral("0100502"));
    EXPECT_EQ(ScalarText(QStringLiteral("select phone from aa_staff where staffid=%1").arg(id)),
              QStringLiteral("13800000000"));

    // A save without changes of the rights sends none again (no duplicated rows).
    edit.MarkSaved();
    ASSERT_EQ(SaveStaff(id, after, after, RightsOf(id), edit).message, QString());
    EXPECT_EQ(CountRows(QStringLiteral("xt_authoritydetail"), QStringLiteral("staffid=%1").arg(id)), 1);
}

TEST(StaffSave, DuplicateCodeWritesNothing)
{
    StaffFixture fixture;
    StaffEntries entries = Member(QStringLiteral("王五"));
    entries.tablecode = QStringLiteral("YG0001");
    RightsMatrix matrix;
    matrix.Set(1, 2, true);
    const qint64 rightsBefore = CountRows(QStringLiteral("xt_authoritydetail"));
    const StaffSaveResult result = SaveStaff(0, {}, entries, db::MemTable(), matrix);
    EXPECT_EQ(result.message, QStringLiteral("员工编号重复！"));
    EXPECT_EQ(CountRows(QStringLiteral("aa_staff")), 1);
    EXPECT_EQ(CountRows(QStringLiteral("xt_authoritydetail")), rightsBefore);
}

TEST(StaffSave, RightsAreCheckedWhereTheChangeIsSaved)
{
    StaffFixture fixture;
    RightsMatrix grant;
    grant.Set(3, 2, true);
    const int id = SaveStaff(0, {}, Member(QStringLiteral("赵六")), db::MemTable(), RightsMatrix()).staffId;
    ASSERT_GT(id, 0);
    db::MemTable row = StaffRow(id);
    const StaffEntries stored = StaffEntriesOf(row);
    StaffEntries admin = stored;
    admin.administrator = true;

    struct Case {
        const char *who;
        QString rights;
        int staffId;
        const StaffEntries *after;
        const RightsMatrix *matrix;
        QString expected;
    };
    const RightsMatrix none;
    const Case cases[] = {
        {"add without 0100303", QStringLiteral("0100304"), 0, &stored, &none, QStringLiteral("【新增】")},
        {"change without 0100304", QStringLiteral("0100303"), id, &stored, &none, QStringLiteral("【修改】")},
        {"rights without 0101503", QStringLiteral("0100304"), id, &stored, &grant,
         QStringLiteral("【权限设置】")},
        {"administrator flag", QStringLiteral("0100304-0101503"), id, &admin, &none,
         QStringLiteral("管理员标志")},
    };
    for (const Case &c : cases) {
        StaffFixture::LoginWithRights(c.rights);
        const StaffSaveResult result = SaveStaff(c.staffId, stored, *c.after, RightsOf(id), *c.matrix);
        EXPECT_TRUE(result.message.contains(c.expected)) << c.who << ": " << result.message.toStdString();
    }
    EXPECT_EQ(CountRows(QStringLiteral("aa_staff")), 2);
    EXPECT_EQ(CountRows(QStringLiteral("xt_authoritydetail"), QStringLiteral("staffid=%1").arg(id)), 0);
    EXPECT_EQ(ScalarText(QStringLiteral("select gly_flag from aa_staff where staffid=%1").arg(id)),
              QStringLiteral("False"));

    // With 0101503 the rights go through, and an administrator may set the flag.
    StaffFixture::LoginWithRights(QStringLiteral("0100304-0101503"));
    EXPECT_EQ(SaveStaff(id, stored, stored, RightsOf(id), grant).message, QString());
    RightsLabel = QStringLiteral("管理员权限");
    EXPECT_EQ(SaveStaff(id, stored, admin, RightsOf(id), RightsMatrix()).message, QString());
}

TEST(StaffSave, TheLastAdministratorKeepsTheFlag)
{
    StaffFixture fixture;
    db::MemTable row = StaffRow(1);
    const StaffEntries stored = StaffEntriesOf(row);
    ASSERT_TRUE(stored.administrator);
    StaffEntries after = stored;
    after.administrator = false;
    EXPECT_EQ(SaveStaff(1, stored, after, RightsOf(1), RightsMatrix()).message,
              QStringLiteral("保存失败！至少要保留一个管理员！"));
    // With a second administrator the first may give the flag up.
    StaffEntries second = Member(QStringLiteral("副管理员"));
    second.administrator = true;
    ASSERT_EQ(SaveStaff(0, {}, second, db::MemTable(), RightsMatrix()).message, QString());
    EXPECT_EQ(SaveStaff(1, stored, after, RightsOf(1), RightsMatrix()).message, QString());
}

TEST(StaffRecords, EachSearchModeFindsTheTextAsTypedInItsOwnColumns)
{
    StaffFixture fixture;
    StaffFixture::Exec(QStringLiteral(
        "insert into aa_staff(staffid,tablecode,name,namecode,phone,adr,remark,useflag) values"
        "(2,'YG 002','O''Neil','ON','139','浦东','',0),(3,'YG003','张三','ZS','','','100%',0)"));
    const auto names = [](const QString &condition) {
        return RowTexts(QStringLiteral("select name from aa_staff a where ") + condition +
                        QStringLiteral(" order by staffid"));
    };
    const struct {
        const char *mode;
        QString typed;
        QStringList names;
    } cases[] = {
        {"模糊查询", QStringLiteral("浦东"), {QStringLiteral("O'Neil")}},
        {"模糊查询", QStringLiteral("0%"), {QStringLiteral("张三")}},
        // Blanks are typed text: a code with a blank is found.
        {"按员工编号查询", QStringLiteral(" "), {QStringLiteral("O'Neil")}},
        {"按员工姓名查询", QStringLiteral("O'N"), {QStringLiteral("O'Neil")}},
        {"按员工姓名查询", QStringLiteral("zs"), {QStringLiteral("张三")}},
        {"按联系电话查询", QStringLiteral("139"), {QStringLiteral("O'Neil")}},
        {"按地址查询", QStringLiteral("浦"), {QStringLiteral("O'Neil")}},
        {"按备注查询", QStringLiteral("%"), {QStringLiteral("张三")}},
    };
    for (const auto &c : cases) {
        const std::optional<QString> condition =
            StaffSearchCondition(QString::fromUtf8(c.mode), c.typed, QStringLiteral("1=1"));
        ASSERT_TRUE(condition) << c.mode;
        EXPECT_EQ(names(*condition), c.names) << c.mode << " " << c.typed.toStdString();
    }
    // An empty text searches nothing in every mode; 显示全部 with a text does nothing at all; no mode
    // keeps the condition there is.
    for (const QString &mode : StaffSearchModes())
        EXPECT_EQ(StaffSearchCondition(mode, QString(), QStringLiteral("x")), QStringLiteral(" 1=1"));
    EXPECT_FALSE(StaffSearchCondition(QStringLiteral("显示全部"), QStringLiteral("x"), QStringLiteral("k")));
    EXPECT_EQ(StaffSearchCondition(QString(), QStringLiteral("x"), QStringLiteral("keep")),
              QStringLiteral("keep"));
}

TEST(StaffRecords, PasswordResetEmptiesThePasswordForAdministratorsOnly)
{
    StaffFixture fixture;
    StaffFixture::Exec(QStringLiteral("update aa_staff set loginpwd='geheim' where staffid=1"));
    StaffFixture::Exec(QStringLiteral("insert into xt_userloginpwd(name,pwd) values('管理员','x')"));
    StaffFixture::LoginWithRights(QStringLiteral("0100302-0100303-0100304-0100305-0100306-0101503"));
    EXPECT_EQ(ResetStaffPassword(1),
              QStringLiteral("操作被阻止！\r\n原因：您没有此项权限！\r\n建议：增加管理员权限！"));
    EXPECT_EQ(ScalarText(QStringLiteral("select loginpwd from aa_staff where staffid=1")),
              QStringLiteral("geheim"));

    RightsLabel = QStringLiteral("管理员权限");
    EXPECT_EQ(ResetStaffPassword(1), QString());
    db::MemTable row;
    EXPECT_EQ(CheckOperatorPassword(1, QString(), row), QString()) << "logs in with an empty password";
    EXPECT_EQ(ScalarText(QStringLiteral("select pwd from xt_userloginpwd")), QString())
        << "remembered login blanked";
    EXPECT_EQ(ResetStaffPassword(4711), QStringLiteral("操作员不存在！"));
}

TEST(StaffRecords, NobodyDeletesHimselfOrTheLastAdministrator)
{
    StaffFixture fixture;
    StaffFixture::Exec(
        QStringLiteral("insert into aa_staff(staffid,name,gly_flag) values(5,'甲',0),(6,'乙',1)"));
    StaffId = 5;
    EXPECT_EQ(StaffDeleteRefusal({5}), QStringLiteral("删除失败！不能删除当前登录的操作员！"));
    EXPECT_EQ(StaffDeleteRefusal({1, 6}), QStringLiteral("删除失败！至少要保留一个管理员！"));
    EXPECT_EQ(StaffDeleteRefusal({1}), QString());
}

TEST(DepartmentSave, NamesAreUniqueAndOnlyChangesAreWritten)
{
    StaffFixture fixture;
    db::MemTable saved;
    DepartmentFields sales;
    sales.name = QStringLiteral("销售部");
    sales.namecode = QStringLiteral("XSB");
    sales.billmark = QStringLiteral("XS");
    ASSERT_EQ(InsertDepartment(sales, saved), QString());
    ASSERT_EQ(saved.RecordCount(), 1);
    const int key = saved.FieldByName(u"departmentid").AsInteger();
    EXPECT_EQ(InsertDepartment(sales, saved), QStringLiteral("名称重复！"));
    ASSERT_EQ(InsertDepartment(Named(QStringLiteral("生产部")), saved), QString());

    EXPECT_EQ(UpdateDepartment(key, sales, sales, saved), QStringLiteral("no"));
    DepartmentFields renamed = sales;
    renamed.name = QStringLiteral("生产部");
    EXPECT_EQ(UpdateDepartment(key, sales, renamed, saved), QStringLiteral("保存失败！名称重复！"));
    DepartmentFields stopped = sales;
    stopped.stopped = true;
    EXPECT_EQ(UpdateDepartment(key, sales, stopped, saved), QString());
    EXPECT_EQ(ScalarText(QStringLiteral("select useflag from aa_department where departmentid=%1").arg(key)),
              QStringLiteral("True"));

    StaffFixture::LoginWithRights(QStringLiteral("0100202"));
    EXPECT_TRUE(InsertDepartment(Named(QStringLiteral("财务部")), saved).contains(QStringLiteral("【新增】")));
    EXPECT_TRUE(UpdateDepartment(key, sales, stopped, saved).contains(QStringLiteral("【修改】")));
}

} // namespace
