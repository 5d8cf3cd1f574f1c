/*
 * Runs the saving, deleting, searching and password functions for staff and departments against
 * the database that StaffFixture provides, then reads the tables back with SQL. A staff save takes
 * the values as loaded, the values wanted, the stored rights rows and the edited rights grid, and
 * returns a message, empty on success, with the key. The operator is held in shared variables such
 * as StaffId and RightsLabel, so a test creates its fixture first and sets the operator
 * afterwards, before the call it checks. Some tests go on to the login functions to see what the
 * next session gets.
 */
#include "staff/StaffRecords.h"
#include "base/OperatorLogin.h"
#include "common/RightCodes.h"
#include "login/LoginCheck.h"
#include "login/SessionBuild.h"
#include "platform/db/MemTable.h"
#include "records/RecordQuery.h"
#include "records/RecordWrites.h"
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

// Reads the rights rows afresh from the database, because a save changes them and the next save
// has to start from the rows as they then stand.
db::MemTable RightsOf(int staffId)
{
    db::MemTable rights;
    QueryToMemTable(rights, QStringLiteral("xt_authoritydetail"), QStringLiteral("*"),
                    QStringLiteral("tablecode asc"), QString(),
                    QStringLiteral("staffid=") + QString::number(staffId));
    return rights;
}

// The staff list's delete of one row, with the check it runs inside the row's transaction.
Outcome DeleteStaffRow(int staffId)
{
    // A refusal text from the check stops the delete and comes back in the error of the Outcome,
    // which is empty when the row is gone.
    return DeleteRecord(
        QStringLiteral("aa_staff"), QStringLiteral("staffid=") + QString::number(staffId),
        [staffId](db::Connection &connection) { return StaffRowDeleteRefusal(connection, staffId); });
}

db::MemTable StaffRow(int staffId)
{
    db::MemTable row;
    QueryToMemTable(row, QStringLiteral("aa_staff"), QStringLiteral("*"), QStringLiteral("staffid asc"),
                    QStringLiteral("staffid"), QStringLiteral("staffid=") + QString::number(staffId));
    return row;
}

// The login flag is set because an administrator made from these entries must count as one who can
// log in; the other fields keep their defaults, so the code is empty.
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
    // The empty password fits members who have not been given one. EXPECT is used because the
    // ASSERT macros of GoogleTest return without a value and so do not compile in a function that
    // returns something. The check fills row, and the session is read from that, so the rights
    // come from the database and not from the grid that was saved.
    EXPECT_EQ(CheckOperatorPassword(staffId, QString(), row), QString());
    return ReadOperatorSession(row);
}

// Key 0 asks SaveStaff for a new member, so there are no loaded values and no stored rights rows
// to pass, and the grid's set cells are all grants.
TEST(StaffSave, InsertNumbersAnEmptyCodeAndWritesTheGrantedRights)
{
    StaffFixture fixture;
    RightsMatrix matrix;
    matrix.Set(3, 2, true);
    matrix.Set(3, 3, true);
    // Two members in a row without a code: empty codes never block each other.
    const StaffSaveResult first = SaveStaff(0, {}, Member(QStringLiteral("张三")), db::MemTable(), matrix);
    // Success is an empty message; QString treats a null and an empty text as equal, so comparing
    // with QString() covers both.
    ASSERT_EQ(first.message, QString());
    const StaffSaveResult second = SaveStaff(0, {}, Member(QStringLiteral("张三")), db::MemTable(), matrix);
    ASSERT_EQ(second.message, QString()) << "a second member of the same name is no duplicate";
    EXPECT_NE(first.staffId, second.staffId);
    // The entries had no code, so a text here can only have been supplied during the save.
    EXPECT_NE(
        ScalarText(QStringLiteral("select tablecode from aa_staff where staffid=%1").arg(first.staffId)),
        QString());
    for (int id : {first.staffId, second.staffId})
        EXPECT_EQ(
            RowTexts(QStringLiteral("select tablecode from xt_authoritydetail where staffid=%1 order by 1")
                         .arg(id)),
            (QStringList{QStringLiteral("0100302"), QStringLiteral("0100303")}));
    // The session joins the codes with hyphens, the same form in which LoginWithRights takes them
    // in the tests below.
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
    // The stored code is loaded before the edits, because clearing a cell counts as a withdrawal
    // only if the cell was set when loaded. Without LoadSaved the edit would grant 0100502 and
    // leave 0100302 in place.
    RightsMatrix edit;
    edit.LoadSaved({QStringLiteral("0100302")});
    edit.Set(3, 2, false);
    edit.Set(5, 2, true);
    StaffEntries after = before;
    after.phone = QStringLiteral("13800000000");
    ASSERT_EQ(SaveStaff(id, before, after, RightsOf(id), edit).message, QString());
    // Exactly one code is left, which shows that the withdrawal and the grant were both written by
    // the same save.
    EXPECT_EQ(SessionAtNextLogin(id).RightsList, QStringLiteral("0100502"));
    EXPECT_EQ(ScalarText(QStringLiteral("select phone from aa_staff where staffid=%1").arg(id)),
              QStringLiteral("13800000000"));

    // A save without changes of the rights sends none again (no duplicated rows).
    edit.MarkSaved();
    ASSERT_EQ(SaveStaff(id, after, after, RightsOf(id), edit).message, QString());
    // Had the grid not been marked as saved, 0100502 would still count as a grant, be appended a
    // second time and make this count 2.
    EXPECT_EQ(CountRows(QStringLiteral("xt_authoritydetail"), QStringLiteral("staffid=%1").arg(id)), 1);
}

// The fixture's single staff row already holds the code YG0001. The grid carries a grant as well,
// so the test also shows that a refused member leaves no rights rows behind.
TEST(StaffSave, DuplicateCodeWritesNothing)
{
    StaffFixture fixture;
    StaffEntries entries = Member(QStringLiteral("王五"));
    entries.tablecode = QStringLiteral("YG0001");
    RightsMatrix matrix;
    matrix.Set(1, 2, true);
    // The rights rows are counted beforehand, so the comparison does not depend on how many the
    // fixture brings along.
    const qint64 rightsBefore = CountRows(QStringLiteral("xt_authoritydetail"));
    const StaffSaveResult result = SaveStaff(0, {}, entries, db::MemTable(), matrix);
    EXPECT_EQ(result.message, QStringLiteral("员工编号重复！"));
    EXPECT_EQ(CountRows(QStringLiteral("aa_staff")), 1);
    EXPECT_EQ(CountRows(QStringLiteral("xt_authoritydetail")), rightsBefore);
}

TEST(StaffSave, ATextWithANulCharacterIsRefusedNamingItsField)
{
    StaffFixture fixture;
    // Built from a QChar, the text has a length of one; the NUL is a real character in it and not
    // the end of a string.
    const QString nul(QChar(0));
    StaffEntries added = Member(QStringLiteral("张三"));
    added.phone = QStringLiteral("138") + nul + QStringLiteral("0000");
    EXPECT_EQ(SaveStaff(0, {}, added, db::MemTable(), RightsMatrix()).message,
              QStringLiteral("保存失败！详细信息：联系电话含有空字符（NUL），请删除后再保存！"));
    EXPECT_EQ(CountRows(QStringLiteral("aa_staff")), 1);

    // The second half takes the path of a change instead of an insert, on the fixture's own row 1
    // and with another field, so the message has to name the remark this time.
    db::MemTable row = StaffRow(1);
    const StaffEntries stored = StaffEntriesOf(row);
    StaffEntries changed = stored;
    changed.remark = QStringLiteral("备") + nul;
    EXPECT_EQ(SaveStaff(1, stored, changed, RightsOf(1), RightsMatrix()).message,
              QStringLiteral("保存失败！详细信息：备注含有空字符（NUL），请删除后再保存！"));
    // The remark was null before and still is, so the refused change did not write even the part
    // of the text in front of the NUL.
    EXPECT_EQ(CountRows(QStringLiteral("aa_staff"), QStringLiteral("remark is null")), 1);
}

TEST(StaffSave, RightsAreCheckedWhereTheChangeIsSaved)
{
    StaffFixture fixture;
    RightsMatrix grant;
    grant.Set(3, 2, true);
    // This member is added before the operator's rights are cut down, since the cases need an
    // existing row to change. Its grid is empty, so it starts without rights rows.
    const int id = SaveStaff(0, {}, Member(QStringLiteral("赵六")), db::MemTable(), RightsMatrix()).staffId;
    ASSERT_GT(id, 0);
    db::MemTable row = StaffRow(id);
    const StaffEntries stored = StaffEntriesOf(row);
    StaffEntries admin = stored;
    admin.administrator = true;
    StaffEntries newAdmin = Member(QStringLiteral("孙七"));
    newAdmin.administrator = true;

    struct Case {
        const char *who;
        QString rights;
        int staffId;
        // The pointers refer to locals declared above the table, which live until the test ends. A
        // staffId of 0 turns the same entries into an insert.
        const StaffEntries *after;
        const RightsMatrix *matrix;
        QString expected;
    };
    // A grid without edits asks for no change of rights, so a refusal in the cases using it comes
    // from the member's own fields or from the right to add or change.
    const RightsMatrix none;
    const Case cases[] = {
        {"add without 0100303", QStringLiteral("0100304"), 0, &stored, &none, QStringLiteral("【新增】")},
        {"change without 0100304", QStringLiteral("0100303"), id, &stored, &none, QStringLiteral("【修改】")},
        {"rights without 0101503", QStringLiteral("0100304"), id, &stored, &grant,
         QStringLiteral("【权限设置】")},
        {"administrator flag without 0101503", QStringLiteral("0100304"), id, &admin, &none,
         QStringLiteral("【权限设置】")},
        {"new administrator without 0101503", QStringLiteral("0100303"), 0, &newAdmin, &none,
         QStringLiteral("【权限设置】")},
    };
    for (const Case &c : cases) {
        StaffFixture::LoginWithRights(c.rights);
        // The loaded values are the same in the whole table. In the administrator case stored and
        // admin differ in that flag alone, and this one difference is enough to require 0101503 on
        // top of 0100304.
        const StaffSaveResult result = SaveStaff(c.staffId, stored, *c.after, RightsOf(id), *c.matrix);
        EXPECT_TRUE(result.message.contains(c.expected)) << c.who << ": " << result.message.toStdString();
    }
    // The two rows are the fixture's and the member added above, so neither of the refused inserts
    // got through.
    EXPECT_EQ(CountRows(QStringLiteral("aa_staff")), 2);
    EXPECT_EQ(CountRows(QStringLiteral("xt_authoritydetail"), QStringLiteral("staffid=%1").arg(id)), 0);
    EXPECT_EQ(ScalarText(QStringLiteral("select gly_flag from aa_staff where staffid=%1").arg(id)),
              QStringLiteral("False"));

    // With 0101503 the rights go through, and so does the administrator flag.
    StaffFixture::LoginWithRights(QStringLiteral("0100304-0101503"));
    // This is the save refused in the loop for want of 0101503, repeated with that right; the next
    // one does the same for the administrator flag.
    EXPECT_EQ(SaveStaff(id, stored, stored, RightsOf(id), grant).message, QString());
    EXPECT_EQ(SaveStaff(id, stored, admin, RightsOf(id), RightsMatrix()).message, QString());
    EXPECT_EQ(ScalarText(QStringLiteral("select gly_flag from aa_staff where staffid=%1").arg(id)),
              QStringLiteral("True"));
}

// An administrator who can log in always remains, whoever makes the change; with one left, the
// operators with the rights for the change may make, change and delete administrators.
TEST(StaffSave, AnAdministratorWhoCanLogInAlwaysRemains)
{
    // Editor: adds, changes and deletes staff and changes rights; Clerk: the same without the rights.
    enum class Operator { Administrator, Editor, Clerk };
    // The order matters: the value is used as an index into the array of SQL rows in the loop
    // below, so a new entry needs its row at the same position.
    enum class Others { None, Departed, CannotLogIn, Usable };
    // The first four act on the administrator (staffid 1), Make on the other row, New adds a member.
    enum class Change { NoLogin, Left, NoFlag, Delete, Make, New };
    // An empty expected text means that the change goes through, and the count of administrators
    // at the end of the loop is derived from it as well.
    struct Case {
        Operator by;
        Others others;
        Change change;
        QString expected;
    };
    const QString keepOneSave = QStringLiteral("保存失败！至少要保留一个可以登录的管理员！");
    const QString keepOneDelete = QStringLiteral("删除失败！至少要保留一个可以登录的管理员！");
    // Taken from the function that supplies the refusal, so the expected text follows its wording.
    const QString rightsOnly = RightsChangeRefusalText();
    const Case cases[] = {
        // The only administrator who can log in, beside one who cannot (or none at all).
        {Operator::Administrator, Others::None, Change::NoLogin, keepOneSave},
        {Operator::Administrator, Others::None, Change::Left, keepOneSave},
        {Operator::Administrator, Others::None, Change::NoFlag, keepOneSave},
        {Operator::Administrator, Others::None, Change::Delete, keepOneDelete},
        {Operator::Administrator, Others::Departed, Change::NoLogin, keepOneSave},
        {Operator::Administrator, Others::Departed, Change::Left, keepOneSave},
        {Operator::Administrator, Others::Departed, Change::NoFlag, keepOneSave},
        {Operator::Administrator, Others::Departed, Change::Delete, keepOneDelete},
        {Operator::Administrator, Others::CannotLogIn, Change::NoFlag, keepOneSave},
        {Operator::Administrator, Others::CannotLogIn, Change::Delete, keepOneDelete},
        {Operator::Editor, Others::None, Change::NoLogin, keepOneSave},
        {Operator::Editor, Others::Departed, Change::Left, keepOneSave},
        {Operator::Editor, Others::Departed, Change::NoFlag, keepOneSave},
        {Operator::Editor, Others::Departed, Change::Delete, keepOneDelete},
        {Operator::Editor, Others::CannotLogIn, Change::Delete, keepOneDelete},
        {Operator::Clerk, Others::None, Change::NoLogin, keepOneSave},
        {Operator::Clerk, Others::Departed, Change::Delete, keepOneDelete},
        // With a second administrator who can log in the first may go.
        {Operator::Administrator, Others::Usable, Change::NoLogin, QString()},
        {Operator::Administrator, Others::Usable, Change::Left, QString()},
        {Operator::Administrator, Others::Usable, Change::NoFlag, QString()},
        {Operator::Administrator, Others::Usable, Change::Delete, QString()},
        {Operator::Editor, Others::Usable, Change::NoLogin, QString()},
        {Operator::Editor, Others::Usable, Change::Left, QString()},
        {Operator::Editor, Others::Usable, Change::NoFlag, QString()},
        {Operator::Editor, Others::Usable, Change::Delete, QString()},
        {Operator::Clerk, Others::Usable, Change::NoLogin, QString()},
        {Operator::Clerk, Others::Usable, Change::Left, QString()},
        {Operator::Clerk, Others::Usable, Change::Delete, QString()},
        // The administrator flag goes with the rights, whoever holds it.
        {Operator::Clerk, Others::Usable, Change::NoFlag, rightsOnly},
        // Making an administrator.
        {Operator::Editor, Others::None, Change::Make, QString()},
        {Operator::Editor, Others::None, Change::New, QString()},
        {Operator::Clerk, Others::None, Change::Make, rightsOnly},
        {Operator::Clerk, Others::None, Change::New, rightsOnly},
    };
    for (const Case &c : cases) {
        // A new fixture for each case is needed because the successful cases delete or change the
        // very rows the next case starts from.
        StaffFixture fixture;
        // The last three values are gly_flag, loginflag and useflag. Departed is 1,1,1, an
        // administrator with a login who has left; CannotLogIn is 1,0,0; only 1,1,0 counts beside
        // row 1.
        const char *others[] = {"(6,'乙',0,0,0)", "(6,'乙',1,1,1)", "(6,'乙',1,0,0)", "(6,'乙',1,1,0)"};
        StaffFixture::Exec(QStringLiteral("insert into aa_staff(staffid,name,gly_flag,loginflag,useflag) "
                                          "values") +
                           QLatin1String(others[int(c.others)]));
        const int usableBefore = c.others == Others::Usable ? 2 : 1;
        // Editor and Clerk differ in 0101503 alone. The administrator keeps the fixture's session
        // but gets key 99, which is neither row 1 nor row 6, so the ban on deleting oneself cannot
        // answer in place of the rule under test.
        if (c.by == Operator::Editor)
            StaffFixture::LoginWithRights(QStringLiteral("0100303-0100304-0100305-0101503"));
        else if (c.by == Operator::Clerk)
            StaffFixture::LoginWithRights(QStringLiteral("0100303-0100304-0100305"));
        else
            StaffId = 99; // another administrator's session
        const QString what = QStringLiteral("operator %1, others %2, change %3")
                                 .arg(int(c.by))
                                 .arg(int(c.others))
                                 .arg(int(c.change));

        if (c.change == Change::Delete) {
            EXPECT_EQ(DeleteStaffRow(1).error, c.expected) << what.toStdString();
        } else if (c.change == Change::New) {
            StaffEntries entries = Member(QStringLiteral("丙"));
            entries.administrator = true;
            EXPECT_EQ(SaveStaff(0, {}, entries, db::MemTable(), RightsMatrix()).message, c.expected)
                << what.toStdString();
        } else {
            // Make turns row 6 into an administrator; the remaining changes here take something
            // away from row 1.
            const int staffId = c.change == Change::Make ? 6 : 1;
            db::MemTable row = StaffRow(staffId);
            const StaffEntries stored = StaffEntriesOf(row);
            StaffEntries after = stored;
            // The three flags are set outright, so one change differs from a usable administrator
            // in one flag. NoLogin gives no login, not left, administrator; Make matches none of
            // the three exceptions and gives row 6 the full set.
            after.mayLogIn = c.change != Change::NoLogin;
            after.left = c.change == Change::Left;
            after.administrator = c.change != Change::NoFlag;
            EXPECT_EQ(SaveStaff(staffId, stored, after, RightsOf(staffId), RightsMatrix()).message,
                      c.expected)
                << what.toStdString();
        }
        const bool adds = c.change == Change::Make || c.change == Change::New;
        // A refused change must leave the count as it was, and a successful one moves it by one.
        // With Usable and Delete 2 becomes 1, with None and Make 1 becomes 2, and a refused Delete
        // with None stays at 1.
        const int usableAfter = c.expected.isEmpty() ? usableBefore + (adds ? 1 : -1) : usableBefore;
        EXPECT_EQ(CountRows(QStringLiteral("aa_staff"), AdministratorWhoCanLogInSqlCondition), usableAfter)
            << what.toStdString();
    }

    StaffFixture fixture;
    // The rule holds for the row as stored, whatever the editor had loaded.
    StaffFixture::LoginWithRights(QStringLiteral("0100304-0100305-0101503"));
    db::MemTable row = StaffRow(1);
    // The loaded values claim that row 1 is no administrator, as if the flag had been set after
    // the editor opened it. Compared with them only the login changes, so a check of these values
    // alone would let the save pass; the refusal has to come from the stored flag.
    StaffEntries loaded = StaffEntriesOf(row);
    loaded.administrator = false;
    StaffEntries unticked = loaded;
    unticked.mayLogIn = false;
    EXPECT_EQ(SaveStaff(1, loaded, unticked, RightsOf(1), RightsMatrix()).message, keepOneSave);

    // Two administrators who can log in, deleted one after the other.
    StaffFixture::Exec(QStringLiteral("insert into aa_staff(staffid,name,gly_flag,loginflag,useflag) "
                                      "values(6,'乙',1,1,0)"));
    // Row 6 can still log in, so the first delete is allowed. That makes row 6 the last one, and
    // the same call is then refused for it.
    ASSERT_EQ(DeleteStaffRow(1).error, QString());
    EXPECT_EQ(DeleteStaffRow(6).error, keepOneDelete);
    EXPECT_EQ(CountRows(QStringLiteral("aa_staff"), AdministratorWhoCanLogInSqlCondition), 1);
}

TEST(StaffRecords, EachSearchModeFindsTheTextAsTypedInItsOwnColumns)
{
    StaffFixture fixture;
    StaffFixture::Exec(QStringLiteral(
        "insert into aa_staff(staffid,tablecode,name,namecode,phone,adr,remark,useflag) values"
        "(2,'YG 002','O''Neil','ON','139','浦东','',0),(3,'YG003','张三','ZS','','','100%',0)"));
    // The table gets the alias a because the staff list conditions name their columns with it, as
    // in a.useflag. Ordering by key makes the list of names comparable.
    const auto names = [](const QString &condition) {
        return RowTexts(QStringLiteral("select name from aa_staff a where ") + condition +
                        QStringLiteral(" order by staffid"));
    };
    // The percent sign must count as a plain character: 0% finds the remark 100%, while as a
    // wildcard it would also find O'Neil through the code YG 002. The search by name looks at
    // namecode too, which is how zs finds the member stored with ZS.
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
        // The condition is optional, so it has to be present before it is dereferenced in the next
        // check; ASSERT ends the test otherwise.
        ASSERT_TRUE(condition) << c.mode;
        EXPECT_EQ(names(*condition), c.names) << c.mode << " " << c.typed.toStdString();
    }
    // An empty text searches nothing in every mode; 显示全部 with a text does nothing at all; no mode
    // keeps the condition there is.
    for (const QString &mode : StaffSearchModes())
        EXPECT_EQ(StaffSearchCondition(mode, QString(), QStringLiteral("x")), QStringLiteral(" 1=1"));
    // An empty optional is a different answer from the condition 1=1: the one gives the caller
    // nothing to apply, the other selects without a restriction.
    EXPECT_FALSE(StaffSearchCondition(QStringLiteral("显示全部"), QStringLiteral("x"), QStringLiteral("k")));
    EXPECT_EQ(StaffSearchCondition(QString(), QStringLiteral("x"), QStringLiteral("keep")),
              QStringLiteral("keep"));
}

TEST(StaffRecords, PasswordResetEmptiesThePasswordForAdministratorsOnly)
{
    StaffFixture fixture;
    StaffFixture::Exec(QStringLiteral("update aa_staff set loginpwd='geheim' where staffid=1"));
    StaffFixture::Exec(QStringLiteral("insert into xt_userloginpwd(name,pwd) values('管理员','x')"));
    // The operator holds a whole row of staff rights and 0101503 too, and is still refused, so no
    // combination of these codes stands in for being an administrator.
    StaffFixture::LoginWithRights(QStringLiteral("0100302-0100303-0100304-0100305-0100306-0101503"));
    EXPECT_EQ(ResetStaffPassword(1),
              QStringLiteral("操作被阻止！\r\n原因：您没有此项权限！\r\n建议：增加管理员权限！"));
    EXPECT_EQ(ScalarText(QStringLiteral("select loginpwd from aa_staff where staffid=1")),
              QStringLiteral("geheim"));

    // Changing this shared variable alone turns the refusal into a success, while the list of
    // rights stays as it was.
    RightsLabel = QStringLiteral("管理员权限");
    EXPECT_EQ(ResetStaffPassword(1), QString());
    db::MemTable row;
    EXPECT_EQ(CheckOperatorPassword(1, QString(), row), QString()) << "logs in with an empty password";
    // The password is also kept in xt_userloginpwd under the operator's name, so the reset has to
    // empty it in both tables.
    EXPECT_EQ(ScalarText(QStringLiteral("select pwd from xt_userloginpwd")), QString())
        << "remembered login blanked";
    // A key without a row is reported and not taken for a successful reset.
    EXPECT_EQ(ResetStaffPassword(4711), QStringLiteral("操作员不存在！"));
}

TEST(StaffRecords, NobodyDeletesHimself)
{
    StaffFixture fixture;
    // The member is no administrator, so the rule that one must remain does not apply, and the
    // refusal can only come from the key being that of the session.
    StaffFixture::Exec(QStringLiteral("insert into aa_staff(staffid,name,gly_flag) values(5,'甲',0)"));
    StaffId = 5;
    EXPECT_EQ(DeleteStaffRow(5).error, QStringLiteral("删除失败！不能删除当前登录的操作员！"));
    EXPECT_EQ(CountRows(QStringLiteral("aa_staff"), QStringLiteral("staffid=5")), 1);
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
    // The key is read at once because saved is handed to the later calls as well and is filled
    // again by the next successful insert.
    const int key = saved.FieldByName(u"departmentid").AsInteger();
    EXPECT_EQ(InsertDepartment(sales, saved), QStringLiteral("名称重复！"));
    ASSERT_EQ(InsertDepartment(Named(QStringLiteral("生产部")), saved), QString());

    // Equal old and new values give the text no instead of an empty one, so a caller can tell that
    // nothing was written from a successful save.
    EXPECT_EQ(UpdateDepartment(key, sales, sales, saved), QStringLiteral("no"));
    DepartmentFields renamed = sales;
    renamed.name = QStringLiteral("生产部");
    // The name now belongs to the second department. The update puts its own words in front of the
    // text that the insert returns alone.
    EXPECT_EQ(UpdateDepartment(key, sales, renamed, saved), QStringLiteral("保存失败！名称重复！"));
    DepartmentFields stopped = sales;
    stopped.stopped = true;
    // The name is left as it was here, and the department does not count as a duplicate of itself.
    EXPECT_EQ(UpdateDepartment(key, sales, stopped, saved), QString());
    EXPECT_EQ(ScalarText(QStringLiteral("select useflag from aa_department where departmentid=%1").arg(key)),
              QStringLiteral("True"));

    StaffFixture::LoginWithRights(QStringLiteral("0100202"));
    EXPECT_TRUE(
        InsertDepartment(Named(QStringLiteral("财务部")), saved).contains(QStringLiteral("【新增】")));
    // The two sets of values differ, so the answer for an unchanged department cannot hide the
    // missing right.
    EXPECT_TRUE(UpdateDepartment(key, sales, stopped, saved).contains(QStringLiteral("【修改】")));
}

} // namespace
