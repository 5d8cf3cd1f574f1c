/*
 * Tests the login rules without any window: checking a password, building the session from the
 * checked staff row, remembering a login, changing a password, and the wait after failures. Most
 * tests build a LoginFixture, put in staff rows, call the function and then read the tables or the
 * error log to see what was really stored. The staff row filled by CheckOperatorPassword is what
 * ReadOperatorSession works from, so a session test has to pass the check first. The failure
 * counter lives outside the fixture and has to be cleared by the test that uses it.
 */
#include "LoginFixture.h"

#include "login/DesktopShortcut.h"
#include "login/LoginCheck.h"
#include "login/LoginThrottle.h"
#include "login/PasswordChange.h"
#include "login/RememberedLogin.h"
#include "login/SessionBuild.h"
#include "platform/db/MemTable.h"
#include "platform/os/PasswordHash.h"

#include "ErrorLogLines.h"
#include "WorkCounters.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace
{

// ---- the check -----------------------------------------------------------------------------------------

struct CheckCase {
    const char *label;
    // A default QVariant stands for NULL, which is a case of its own beside the empty string.
    QVariant stored; // loginpwd as stored; "#hash:<pw>" is hashed first
    int loginflag;
    int useflag;
    const char *typed;
    bool matches;
};

// Turns a table entry into the value to store. "#hash:Secret'1" loses its six-character prefix and
// becomes the hash of Secret'1; anything else, a null variant included, passes through unchanged,
// so NULL still reaches the database as NULL.
QVariant Stored(const QVariant &value)
{
    const QString text = value.toString();
    if (text.startsWith(QLatin1String("#hash:")))
        return os::HashPassword(text.mid(6));
    return value;
}

TEST(LoginCheck, VerifiesThePasswordOfThePickedOperatorOnly)
{
    const CheckCase cases[] = {
        {"hash, right", QStringLiteral("#hash:Secret'1"), 1, 0, "Secret'1", true},
        {"hash, other case", QStringLiteral("#hash:Secret'1"), 1, 0, "secret'1", false},
        {"hash, empty typed", QStringLiteral("#hash:Secret'1"), 1, 0, "", false},
        {"legacy plain, right", QStringLiteral("abc"), 1, 0, "abc", true},
        {"legacy plain, other case", QStringLiteral("abc"), 1, 0, "ABC", false},
        {"NULL, empty typed", QVariant(), 1, 0, "", true},
        {"NULL, typed", QVariant(), 1, 0, "x", false},
        {"empty, empty typed", QStringLiteral(""), 1, 0, "", true},
        {"may not log in", QStringLiteral("abc"), 0, 0, "abc", false},
        {"stopped", QStringLiteral("abc"), 1, 1, "abc", false},
    };
    for (const CheckCase &c : cases) {
        SCOPED_TRACE(c.label);
        // A new fixture for each case lets staffid 7 be inserted again and keeps a password
        // rewritten by one case out of the next.
        LoginFixture fixture;
        fixture.AddStaff(7, QStringLiteral("张三"), Stored(c.stored), false, c.loginflag, c.useflag);
        db::MemTable row;
        const QString result = CheckOperatorPassword(7, QString::fromUtf8(c.typed), row);
        // An empty result means success. A wrong password, a barred operator and a stopped one
        // must all give the same text, so the answer does not reveal which of them applied.
        EXPECT_EQ(result, c.matches ? QString() : WrongOperatorOrPasswordText);
        if (c.matches) {
            EXPECT_EQ(row.FieldByName(u"staffid").AsInteger(), 7);
        }
    }
}

TEST(LoginCheck, ALegacyPlainPasswordIsHashedAtItsFirstGoodLogin)
{
    LoginFixture fixture;
    fixture.AddStaff(7, QStringLiteral("张三"), QStringLiteral("abc"));
    db::MemTable row;
    // The good login has a side effect: it replaces the plain "abc" in loginpwd with a hash. The
    // two later checks therefore run against that hash, one with the right password and one with a
    // near miss.
    ASSERT_EQ(CheckOperatorPassword(7, QStringLiteral("abc"), row), QString());
    const QString stored = fixture.Value(QStringLiteral("select loginpwd from aa_staff where staffid=7"));
    EXPECT_TRUE(os::IsPasswordHash(stored));
    EXPECT_EQ(CheckOperatorPassword(7, QStringLiteral("abc"), row), QString());
    EXPECT_EQ(CheckOperatorPassword(7, QStringLiteral("abd"), row), WrongOperatorOrPasswordText);
}

TEST(LoginCheck, AStoredHashAskingForTooMuchMemoryIsRefusedAtOnce)
{
    LoginFixture fixture;
    QString hash = os::HashPassword(QStringLiteral("pw"));
    // Only the memory parameter in the hash text changes; the rest stays as HashPassword made it,
    // so the hash still looks well formed and belongs to the right password. A refusal can then
    // only come from the size asked for.
    hash.replace(QRegularExpression(QStringLiteral("m=[0-9]+")), QStringLiteral("m=4194304"));
    fixture.AddStaff(7, QStringLiteral("张三"), hash);
    fixture.AddStaff(8, QStringLiteral("李四"), os::HashPassword(QStringLiteral("pw")));
    db::MemTable row;
    // Verifying it would cost 64 times an ordinary hash's verifying; refusing it costs next to nothing.
    const auto ordinaryStart = testsupport::ProcessCpuTime();
    // The ordinary login runs first to give a yardstick on the same machine. CPU time of the
    // process is compared instead of elapsed time, so waiting for other programs does not count.
    EXPECT_EQ(CheckOperatorPassword(8, QStringLiteral("pw"), row), QString());
    const auto ordinary = testsupport::ProcessCpuTime() - ordinaryStart;
    const auto refusedStart = testsupport::ProcessCpuTime();
    EXPECT_EQ(CheckOperatorPassword(7, QStringLiteral("pw"), row), WrongOperatorOrPasswordText);
    EXPECT_LT(testsupport::ProcessCpuTime() - refusedStart, ordinary);
}

TEST(LoginCheck, ADatabaseFailureIsNoWrongPasswordAndKeepsThePasswordOutOfTheLog)
{
    LoginFixture fixture;
    // Renaming the table makes the staff query itself fail. The caller must then get
    // LoginErrorText, which differs from the wrong-password text, and exactly one log line that
    // names the error code but not what was typed.
    fixture.Exec(QStringLiteral("alter table aa_staff rename to aa_staff_gone"));
    db::MemTable row;
    EXPECT_EQ(CheckOperatorPassword(1, QStringLiteral("TopSecret"), row), LoginErrorText);
    const QStringList log = testsupport::ErrorLogLines(fixture.folder.path());
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].contains(QStringLiteral("[A_10000]")));
    EXPECT_FALSE(log[0].contains(QStringLiteral("TopSecret")));
}

// ---- the session -----------------------------------------------------------------------------------------

OperatorSessionValues SessionOf(int staffId)
{
    db::MemTable row;
    // The empty typed password means this helper only suits staff stored with a NULL or empty
    // loginpwd. EXPECT is used because an ASSERT cannot return from a function that has a result.
    EXPECT_EQ(CheckOperatorPassword(staffId, QString(), row), QString());
    return ReadOperatorSession(row);
}

TEST(OperatorSessionBuild, AdministratorsHoldEveryRightAndOthersTheirCodesInOrder)
{
    LoginFixture fixture;
    fixture.AddStaff(7, QStringLiteral("张三"), QVariant(), false);
    fixture.AddStaff(8, QStringLiteral("李四"), QVariant(), true);
    fixture.AddStaff(9, QStringLiteral("王五"), QVariant(), false);
    // The codes of staff 7 go in unsorted, so the expected 0100102-0100802-0100903 proves that the
    // list is sorted and not just read in insertion order. Staff 8 has a rights row too, although
    // an administrator's list must stay empty.
    fixture.Exec(QStringLiteral("insert into xt_authoritydetail(authoritydetailid,staffid,tablecode) values"
                                "(1,7,'0100903'),(2,7,'0100102'),(3,7,'0100802'),(4,8,'0100102')"));

    const OperatorSessionValues other = SessionOf(7);
    EXPECT_EQ(other.RightsLabel, QStringLiteral("其他权限"));
    EXPECT_EQ(other.RightsList, QStringLiteral("0100102-0100802-0100903"));
    EXPECT_EQ(other.OperatorName, QStringLiteral("张三"));
    EXPECT_EQ(other.DepartmentName, QStringLiteral("仓库"));
    EXPECT_EQ(other.IdleMinutes, 5);
    EXPECT_TRUE(other.PrintPreviewFlag);
    EXPECT_TRUE(other.LoggedIn);

    const OperatorSessionValues administrator = SessionOf(8);
    EXPECT_EQ(administrator.RightsLabel, QStringLiteral("管理员权限"));
    // An empty list is not enough to recognise an administrator: staff 9 below has one as well and
    // holds no rights. The label makes the difference.
    EXPECT_EQ(administrator.RightsList, QString());

    const OperatorSessionValues none = SessionOf(9);
    EXPECT_EQ(none.RightsList, QString());

    // NULL settings must read as 0 minutes and no preview instead of failing; SessionOf logs in
    // again so that the changed row is read.
    fixture.Exec(QStringLiteral("update aa_staff set idlemin=NULL,printpreview=NULL where staffid=9"));
    const OperatorSessionValues nulls = SessionOf(9);
    EXPECT_EQ(nulls.IdleMinutes, 0);
    EXPECT_FALSE(nulls.PrintPreviewFlag);
}

TEST(OperatorSessionBuild, UnreadableRightsRaiseInsteadOfGivingAnEmptyList)
{
    LoginFixture fixture;
    fixture.AddStaff(7, QStringLiteral("张三"), QVariant());
    db::MemTable row;
    ASSERT_EQ(CheckOperatorPassword(7, QString(), row), QString());
    // The table goes only after the check has succeeded, so the exception comes from reading the
    // rights. An empty list here would pass for an operator without rights and hide the failure.
    fixture.Exec(QStringLiteral("drop table xt_authoritydetail"));
    EXPECT_ANY_THROW(ReadOperatorSession(row));
}

// ---- the remembered login -------------------------------------------------------------------------------

TEST(RememberedLoginStore, KeepsTheOperatorSealedAndReadsItBack)
{
    LoginFixture fixture;
    fixture.AddStaff(7, QStringLiteral("O'Brien"), QVariant());
    EXPECT_FALSE(LoadRememberedLogin());

    // The quotes in both name and password would break the statement if either were pasted into
    // SQL unescaped.
    KeepRememberedLogin(QStringLiteral("O'Brien"), QStringLiteral("pa'ss"));
    EXPECT_EQ(fixture.Count(QStringLiteral("xt_userloginpwd")), 1);
    const QString stored = fixture.Value(QStringLiteral("select pwd from xt_userloginpwd"));
    EXPECT_FALSE(stored.contains(QStringLiteral("pa'ss")));
    std::optional<RememberedLogin> remembered = LoadRememberedLogin();
    ASSERT_TRUE(remembered);
    EXPECT_EQ(remembered->name, QStringLiteral("O'Brien"));
    EXPECT_EQ(remembered->password, QStringLiteral("pa'ss"));
    EXPECT_EQ(remembered->staffId, 7);

    // A second keep rewrites the row in place; an empty password is remembered too.
    KeepRememberedLogin(QStringLiteral("O'Brien"), QString());
    EXPECT_EQ(fixture.Count(QStringLiteral("xt_userloginpwd")), 1);
    remembered = LoadRememberedLogin();
    ASSERT_TRUE(remembered);
    EXPECT_EQ(remembered->password, QString());

    ForgetRememberedLogin();
    // Forgetting blanks the row and keeps it, so the count stays 1. A blank name is what makes the
    // next load return nothing, since an empty password alone is still a valid remembered login.
    EXPECT_EQ(fixture.Count(QStringLiteral("xt_userloginpwd"), QStringLiteral("name='' and pwd=''")), 1);
    EXPECT_FALSE(LoadRememberedLogin());
}

TEST(RememberedLoginStore, AValueThatDoesNotOpenRemembersNothing)
{
    LoginFixture fixture;
    fixture.AddStaff(7, QStringLiteral("张三"), QVariant());
    // One value has no {VLQ-SB1} prefix and the other has it, so both a missing marker and a
    // marked value that cannot be opened are covered. Neither may come back as a password.
    const char *storedValues[] = {"plain-password",
                                  "{VLQ-SB1}bm90IHNlYWxlZCBhdCBhbGwgYnV0IGxvbmcgZW5vdWdoIHRvIHBhc3M="};
    for (const char *stored : storedValues) {
        SCOPED_TRACE(stored);
        fixture.Exec(QStringLiteral("delete from xt_userloginpwd"));
        fixture.Exec(QStringLiteral("insert into xt_userloginpwd(name,pwd) values('张三','%1')")
                         .arg(QString::fromLatin1(stored)));
        EXPECT_FALSE(LoadRememberedLogin());
    }
}

TEST(RememberedLoginStore, AnOperatorWhoMayNoLongerLogInIsRememberedWithoutAKey)
{
    LoginFixture fixture;
    fixture.AddStaff(7, QStringLiteral("张三"), QVariant());
    KeepRememberedLogin(QStringLiteral("张三"), QStringLiteral("x"));
    const char *changes[] = {"update aa_staff set loginflag=0", "update aa_staff set useflag=1",
                             "delete from aa_staff"};
    for (const char *change : changes) {
        SCOPED_TRACE(change);
        // Undoes the flag set by the previous round, so each change is tested alone. The delete
        // has to come last, because this update cannot bring a removed row back.
        fixture.Exec(QStringLiteral("update aa_staff set loginflag=1,useflag=0"));
        fixture.Exec(QString::fromLatin1(change));
        const std::optional<RememberedLogin> remembered = LoadRememberedLogin();
        ASSERT_TRUE(remembered);
        EXPECT_EQ(remembered->name, QStringLiteral("张三"));
        EXPECT_EQ(remembered->password, QStringLiteral("x"));
        // Name and password still come back, but key 0 says that no operator who may log in
        // matches them.
        EXPECT_EQ(remembered->staffId, 0);
    }
}

TEST(RememberedLoginStore, EveryRowOfTheTableIsRewritten)
{
    LoginFixture fixture;
    fixture.Exec(QStringLiteral("insert into xt_userloginpwd(name,pwd) values('a',''),('b','')"));
    KeepRememberedLogin(QStringLiteral("管理员"), QStringLiteral("pw"));
    // Starting from rows 'a' and 'b', both must carry the new name afterwards; a keep that touched
    // one row would give 1.
    EXPECT_EQ(fixture.Count(QStringLiteral("xt_userloginpwd"), QStringLiteral("name='管理员'")), 2);
}

// ---- the own password change ----------------------------------------------------------------------------

TEST(PasswordChange, ChangesAndResetsTheOwnPasswordByKey)
{
    LoginFixture fixture;
    fixture.AddStaff(7, QStringLiteral("张三"), QVariant());
    db::MemTable row;

    // NULL counts as the empty password.
    EXPECT_EQ(ChangeOwnPassword(PasswordChangeMode, QStringLiteral("x"), QStringLiteral("new"), 7),
              QStringLiteral("旧密码错误！"));
    ASSERT_EQ(ChangeOwnPassword(PasswordChangeMode, QString(), QStringLiteral("n'ew"), 7), QString());
    const QString stored = fixture.Value(QStringLiteral("select loginpwd from aa_staff where staffid=7"));
    EXPECT_TRUE(os::IsPasswordHash(stored));
    EXPECT_EQ(CheckOperatorPassword(7, QStringLiteral("n'ew"), row), QString());

    EXPECT_EQ(ChangeOwnPassword(PasswordChangeMode, QStringLiteral("N'EW"), QStringLiteral("x"), 7),
              QStringLiteral("旧密码错误！"));
    // The stored text must be the very same hash, which shows that the refused change did not
    // write at all.
    EXPECT_EQ(fixture.Value(QStringLiteral("select loginpwd from aa_staff where staffid=7")), stored);

    // Empty new password: stored as '' and the next login takes an empty password.
    ASSERT_EQ(ChangeOwnPassword(PasswordChangeMode, QStringLiteral("n'ew"), QString(), 7), QString());
    EXPECT_EQ(fixture.Value(QStringLiteral("select loginpwd from aa_staff where staffid=7")), QString());
    EXPECT_EQ(CheckOperatorPassword(7, QString(), row), QString());

    ASSERT_EQ(ChangeOwnPassword(PasswordChangeMode, QString(), QStringLiteral("abc"), 7), QString());
    // A reset ignores the old password: "abc" is stored at this point, yet an empty old password
    // is accepted and loginpwd becomes empty.
    ASSERT_EQ(ChangeOwnPassword(PasswordResetMode, QString(), QString(), 7), QString());
    EXPECT_EQ(fixture.Value(QStringLiteral("select loginpwd from aa_staff where staffid=7")), QString());

    // For the missing key 99 the two modes answer differently. A reset reports that the operator
    // does not exist, while a change reports a wrong old password.
    EXPECT_EQ(ChangeOwnPassword(PasswordResetMode, QString(), QString(), 99),
              QStringLiteral("操作员不存在！"));
    EXPECT_EQ(ChangeOwnPassword(PasswordChangeMode, QString(), QString(), 99),
              QStringLiteral("旧密码错误！"));
}

TEST(PasswordChange, TheRememberedLoginFollowsAChangeAndIsBlankedByAReset)
{
    LoginFixture fixture;
    fixture.AddStaff(7, QStringLiteral("张三"), QVariant());
    KeepRememberedLogin(QStringLiteral("张三"), QString());

    // The remembered password was empty before, so "neu" can only have come from the change. The
    // caller does not have to keep the login again.
    ASSERT_EQ(ChangeOwnPassword(PasswordChangeMode, QString(), QStringLiteral("neu"), 7), QString());
    std::optional<RememberedLogin> remembered = LoadRememberedLogin();
    ASSERT_TRUE(remembered);
    EXPECT_EQ(remembered->password, QStringLiteral("neu"));

    ASSERT_EQ(ChangeOwnPassword(PasswordResetMode, QString(), QString(), 7), QString());
    EXPECT_FALSE(LoadRememberedLogin());
    EXPECT_EQ(fixture.Count(QStringLiteral("xt_userloginpwd"), QStringLiteral("name=''")), 1);
}

TEST(PasswordChange, ADatabaseFailureWritesNothing)
{
    LoginFixture fixture;
    fixture.AddStaff(7, QStringLiteral("张三"), QStringLiteral("old"));
    // Without this table the remembered login cannot be updated, so the whole save must fail.
    // Finding plain "old" afterwards shows that neither the new password nor a hash of the old one
    // was left behind.
    fixture.Exec(QStringLiteral("drop table xt_userloginpwd"));
    EXPECT_EQ(ChangeOwnPassword(PasswordChangeMode, QStringLiteral("old"), QStringLiteral("new"), 7),
              QStringLiteral("保存失败！"));
    EXPECT_EQ(fixture.Value(QStringLiteral("select loginpwd from aa_staff where staffid=7")),
              QStringLiteral("old"));
    const QStringList log = testsupport::ErrorLogLines(fixture.folder.path());
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].contains(QStringLiteral("[A_10002]")));
    EXPECT_FALSE(log[0].contains(QStringLiteral("new")));
}

// ---- the delay after failures ---------------------------------------------------------------------------

TEST(LoginThrottle, EachFailureInARowWaitsLongerUpToALimit)
{
    using std::chrono::milliseconds;
    // The wait doubles from the unit and stops at sixteen units: failure 3 gives 500 * 4 = 2000
    // ms, failure 5 gives 500 * 16 = 8000 ms, and failure 9 stays there. No failure means no wait.
    const std::pair<int, int> cases[] = {{0, 0}, {1, 500}, {2, 1000}, {3, 2000}, {5, 8000}, {9, 8000}};
    for (const auto &[failures, wait] : cases)
        EXPECT_EQ(LoginFailureDelay(failures, milliseconds(500)), milliseconds(wait)) << failures;

    SetLoginDelayUnit(milliseconds(3));
    // The count is shared by all callers, so it is cleared before the first failure and again at
    // the end. In between, 3 then 6 ms shows the doubling, and the success brings the next failure
    // back to 3 ms.
    RecordLoginSuccess();
    EXPECT_EQ(RecordLoginFailure(), milliseconds(3));
    EXPECT_EQ(RecordLoginFailure(), milliseconds(6));
    RecordLoginSuccess();
    EXPECT_EQ(RecordLoginFailure(), milliseconds(3));
    RecordLoginSuccess();
}

TEST(DesktopShortcut, ASecondShortcutReplacesTheFirst)
{
    QTemporaryDir desktop;
    ASSERT_TRUE(CreateDesktopShortcut(desktop.path()));
    ASSERT_TRUE(CreateDesktopShortcut(desktop.path()));
    const QStringList entries = QDir(desktop.path()).entryList(QDir::Files);
    ASSERT_EQ(entries.size(), 1);
    const QString path = desktop.filePath(entries.first());
    EXPECT_TRUE(QFile::permissions(path) & QFileDevice::ExeOwner);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    // The program path must stand in quotes, or a path with a space would be split in the Exec
    // entry.
    EXPECT_TRUE(text.contains(QStringLiteral("Exec=\"") + QCoreApplication::applicationFilePath() + u'"'));
    EXPECT_FALSE(CreateDesktopShortcut(QString()));
}

} // namespace
