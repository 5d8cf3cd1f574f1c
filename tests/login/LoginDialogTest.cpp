#include "LoginFixture.h"

#include "dictionaries/PopupEdit.h"
#include "dictionaries/TwoQuery.h"
#include "login/LoginDialog.h"
#include "login/LoginThrottle.h"
#include "login/RememberedLogin.h"
#include "platform/os/PasswordHash.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ShellOpen.h"

#include "DesktopOpenerStandIn.h"
#include "ModalScript.h"
#include "TestFiles.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

namespace
{

// A login dialog shown, with its preparation finished. It is not modal here, so that the message boxes
// are the only modal widgets the scripts answer.
struct ShownLogin {
    explicit ShownLogin(int mode)
    {
        dialog.LoginMode = mode;
        QSignalSpy prepared(&dialog, &TFrm_Clt_LoginUser::ShowWorkDone);
        placeBeforeShow = dialog.pos();
        dialog.show();
        if (mode != LoginModeLock) {
            EXPECT_TRUE(prepared.wait(10000));
        }
    }
    // Presses 登录 and waits for the outcome; a failure's message box is answered by `script`.
    bool Login(const QString &password)
    {
        dialog.MaskEdit1->setText(password);
        QSignalSpy done(&dialog, &TFrm_Clt_LoginUser::LoginAttemptDone);
        dialog.BitBtn1->click();
        EXPECT_TRUE(done.wait(10000));
        return !done.isEmpty() && done.first().first().toBool();
    }
    TFrm_Clt_LoginUser dialog;
    QPoint placeBeforeShow; // where its window is made
};

struct LoginDialogFixture : LoginFixture {
    LoginDialogFixture()
    {
        SetLoginDelayUnit(std::chrono::milliseconds(1));
        AddStaff(7, QStringLiteral("张三"), os::HashPassword(QStringLiteral("pw7")));
        Exec(QStringLiteral("insert into xt_authoritydetail(authoritydetailid,staffid,tablecode) values"
                            "(1,7,'0100903'),(2,7,'0100102')"));
    }
};

TEST(LoginDialog, StartupLogsTheFirstAdministratorInWithAnEmptyPassword)
{
    LoginDialogFixture fixture;
    ShownLogin login(LoginModeStartup);
    TFrm_Clt_LoginUser &dialog = login.dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("系统登录"));
    EXPECT_EQ(dialog.Box_LoginUser->toolTip(), QStringLiteral("请选择操作员"));
    EXPECT_EQ(dialog.MaskEdit1->toolTip(), QStringLiteral("请输入密码"));
    EXPECT_TRUE(dialog.LB_CreateShortCut->isVisible());
    // The platform the program was built for, as in the About box.
    EXPECT_EQ(dialog.LB_Ver->text(), QStringLiteral("V10.1(Build2026103001)[A7-S1]Linux64位"));
    // Nothing remembered: empty boxes, no tick, the operator box focused.
    EXPECT_EQ(dialog.Box_LoginUser->Text(), QString());
    EXPECT_FALSE(dialog.CheckBox1->isChecked());
    EXPECT_EQ(QApplication::focusWidget(), dialog.Box_LoginUser->Edit());

    // Down drops the operator list: those who may log in, the first one current. Enter picks it into the
    // box and goes on to the password, where Enter logs in.
    QSignalSpy loaded(dialog.Frm_AA_TwoQuery1, &TLookupFrame::LoadFinished);
    QTest::keyClick(dialog.Box_LoginUser->Edit(), Qt::Key_Down);
    ASSERT_TRUE(loaded.wait(10000));
    EXPECT_TRUE(dialog.Box_LoginUser->DroppedDown());
    EXPECT_EQ(QApplication::focusWidget(), dialog.Frm_AA_TwoQuery1->Edit1);
    ui::GridView *operators = dialog.Frm_AA_TwoQuery1->cxGDBTV_Q;
    ASSERT_EQ(operators->RowCount(), 2);
    EXPECT_EQ(operators->Value(1, QStringLiteral("name")).toString(), QStringLiteral("张三"));
    EXPECT_EQ(operators->IndicatorWidth(), 25);
    EXPECT_TRUE(dialog.Frm_AA_TwoQuery1->SpBtAdd->isHidden());
    QTest::keyClick(dialog.Frm_AA_TwoQuery1->Edit1, Qt::Key_Return);
    EXPECT_FALSE(dialog.Box_LoginUser->DroppedDown());
    EXPECT_EQ(dialog.Box_LoginUser->Text(), QStringLiteral("管理员"));
    EXPECT_EQ(dialog.Box_LoginUser->Tag, 1);
    EXPECT_EQ(dialog.focusWidget(), dialog.MaskEdit1);

    QSignalSpy done(&dialog, &TFrm_Clt_LoginUser::LoginAttemptDone);
    QTest::keyClick(dialog.MaskEdit1, Qt::Key_Return);
    ASSERT_TRUE(done.wait(10000));
    EXPECT_TRUE(done.first().first().toBool());
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(LoggedIn);
    EXPECT_EQ(OperatorName, QStringLiteral("管理员"));
    EXPECT_EQ(StaffId, 1);
    EXPECT_EQ(RightsLabel, QStringLiteral("管理员权限"));
    EXPECT_EQ(RightsList, QString());
    EXPECT_FALSE(LoginFirstShow);
}

// The manual and the web site open the way the main window opens them.
TEST(LoginDialog, TheManualAndTheSiteOpenThroughTheDesktopOpener)
{
    LoginDialogFixture fixture;
    testsupport::TouchFile(fixture.folder.filePath(QStringLiteral("使用说明.html")));
    QStringList opened;
    ui::SetShellOpener([&opened](const QString &target) { opened << target; });
    {
        ShownLogin login(LoginModeStartup);
        TFrm_Clt_LoginUser &dialog = login.dialog;
        ASSERT_TRUE(dialog.LB_UseDoc->isVisible());
        QTest::mouseClick(dialog.LB_UseDoc, Qt::LeftButton);
        QTest::mouseClick(dialog.LB_WebAddress, Qt::LeftButton);
    }
    ui::SetShellOpener({});
    EXPECT_EQ(opened, (QStringList{fixture.folder.filePath(QStringLiteral("使用说明.html")), UpdateSiteUrl}));
}

// When the desktop opener cannot open them, the operator is told where the manual and the site are.
TEST(LoginDialog, AManualOrSiteTheDesktopCannotOpenIsToldWithWhereItIs)
{
    LoginDialogFixture fixture;
    const QString manual = fixture.folder.filePath(QStringLiteral("使用说明.html"));
    testsupport::TouchFile(manual);
    testsupport::DesktopOpenerStandIn desktop;
    desktop.InstallFailingXdgOpen();
    UpdateSiteUrl = QStringLiteral("https://labels.example");
    ShownLogin login(LoginModeStartup);
    TFrm_Clt_LoginUser &dialog = login.dialog;
    const std::pair<QWidget *, QString> cases[] = {
        {dialog.LB_UseDoc, QStringLiteral("无法打开使用说明，请直接打开文件：\n") + manual},
        {dialog.LB_WebAddress, QStringLiteral("无法打开网址，请在浏览器中打开：\nhttps://labels.example")},
    };
    for (const auto &[link, message] : cases) {
        SCOPED_TRACE(link->objectName().toStdString());
        testsupport::ModalScript script;
        script.ThenMessage(QMessageBox::Ok);
        QTest::mouseClick(link, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return script.Done(); }, 20000));
        EXPECT_EQ(script.Messages(), QStringList{message});
    }
}

TEST(LoginDialog, RefusesAnEmptyOperatorAndAWrongPasswordAndStaysOpen)
{
    LoginDialogFixture fixture;
    ShownLogin login(LoginModeStartup);
    TFrm_Clt_LoginUser &dialog = login.dialog;
    testsupport::ModalScript script;
    script.ThenMessage(QMessageBox::Ok).ThenMessage(QMessageBox::Ok).ThenMessage(QMessageBox::Ok);

    dialog.BitBtn1->click();
    // The refusal sends the operator back to the box; Enter there goes on to the password.
    EXPECT_EQ(dialog.focusWidget(), dialog.Box_LoginUser->Edit());
    QTest::keyClick(dialog.Box_LoginUser->Edit(), Qt::Key_Return);
    EXPECT_EQ(dialog.focusWidget(), dialog.MaskEdit1);
    dialog.PickOperator(7, QStringLiteral("张三"));
    EXPECT_FALSE(login.Login(QStringLiteral("PW7")));
    EXPECT_FALSE(login.Login(QString()));
    EXPECT_EQ(script.Messages(), (QStringList{QStringLiteral("操作员不能为空，请重新选择！"),
                                              QStringLiteral("操作员或密码有误，请重新输入！"),
                                              QStringLiteral("操作员或密码有误，请重新输入！")}));
    EXPECT_EQ(script.Captions().value(0), QStringLiteral("提示"));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(LoggedIn);
    EXPECT_EQ(OperatorName, QString());
    // The boxes keep what the operator chose and typed.
    EXPECT_EQ(dialog.Box_LoginUser->Text(), QStringLiteral("张三"));

    EXPECT_TRUE(login.Login(QStringLiteral("pw7")));
    EXPECT_EQ(RightsLabel, QStringLiteral("其他权限"));
    EXPECT_EQ(RightsList, QStringLiteral("0100102-0100903"));
    EXPECT_EQ(IdleMinutes, 5);
}

// The dialog's message boxes stand over its middle, as every form's do. The dialog has no frame: its window
// is made where it shows, for one moved after it was made can keep, as far as Qt knows, its first place when
// the window manager reports no move, and the boxes were centred on that place, near the screen's corner.
TEST(LoginDialog, ItsWindowIsMadeWhereItShowsAndItsMessageBoxesAreCentredOnIt)
{
    LoginDialogFixture fixture;
    ShownLogin login(LoginModeStartup);
    TFrm_Clt_LoginUser &dialog = login.dialog;
    EXPECT_EQ(dialog.pos(), login.placeBeforeShow);

    QList<QRect> boxes;
    testsupport::ModalScript script;
    const auto placed = [&boxes](QWidget *box) {
        boxes << box->frameGeometry();
        box->close();
    };
    script.Then(placed).Then(placed).Then(placed);
    dialog.BitBtn1->click(); // no operator
    dialog.PickOperator(7, QStringLiteral("张三"));
    EXPECT_FALSE(login.Login(QStringLiteral("wrong"))); // told from the login's worker
    QTest::mouseClick(dialog.LB_Notice, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return script.Done(); }, 20000));
    ASSERT_EQ(boxes.size(), 3);
    const QRect shown = dialog.frameGeometry();
    for (const QRect &box : boxes)
        EXPECT_LE((box.center() - shown.center()).manhattanLength(), 4)
            << "box " << box.x() << "," << box.y() << " " << box.width() << "x" << box.height() << ", dialog "
            << shown.x() << "," << shown.y() << " " << shown.width() << "x" << shown.height();
}

TEST(LoginDialog, RememberedLoginRoundTrip)
{
    LoginDialogFixture fixture;
    {
        ShownLogin login(LoginModeStartup);
        login.dialog.PickOperator(7, QStringLiteral("张三"));
        login.dialog.CheckBox1->setChecked(true);
        ASSERT_TRUE(login.Login(QStringLiteral("pw7")));
    }
    EXPECT_EQ(fixture.Count(QStringLiteral("xt_userloginpwd"), QStringLiteral("name='张三'")), 1);
    {
        ShownLogin login(LoginModeChangeOperator);
        EXPECT_EQ(login.dialog.Box_LoginUser->Text(), QStringLiteral("张三"));
        EXPECT_EQ(login.dialog.Box_LoginUser->Tag, 7);
        EXPECT_EQ(login.dialog.MaskEdit1->text(), QStringLiteral("pw7"));
        EXPECT_TRUE(login.dialog.CheckBox1->isChecked());
        EXPECT_FALSE(login.dialog.LB_CreateShortCut->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), login.dialog.BitBtn1);
        // Enter on the focused 登录 logs in at once; without the tick the remembered login is blanked.
        login.dialog.CheckBox1->setChecked(false);
        QSignalSpy done(&login.dialog, &TFrm_Clt_LoginUser::LoginAttemptDone);
        QTest::keyClick(login.dialog.BitBtn1, Qt::Key_Return);
        ASSERT_TRUE(done.wait(10000));
        EXPECT_TRUE(done.first().first().toBool());
    }
    EXPECT_EQ(fixture.Count(QStringLiteral("xt_userloginpwd"), QStringLiteral("name='' and pwd=''")), 1);
    ShownLogin login(LoginModeStartup);
    EXPECT_EQ(login.dialog.Box_LoginUser->Text(), QString());
    EXPECT_FALSE(login.dialog.CheckBox1->isChecked());
}

TEST(LoginDialog, ARememberedOperatorWhoMayNoLongerLogInIsShownAndRefused)
{
    LoginDialogFixture fixture;
    KeepRememberedLogin(QStringLiteral("张三"), QStringLiteral("pw7"));
    fixture.Exec(QStringLiteral("update aa_staff set useflag=1 where staffid=7"));
    ShownLogin login(LoginModeStartup);
    TFrm_Clt_LoginUser &dialog = login.dialog;
    EXPECT_EQ(dialog.Box_LoginUser->Text(), QStringLiteral("张三"));
    EXPECT_EQ(dialog.MaskEdit1->text(), QStringLiteral("pw7"));
    EXPECT_TRUE(dialog.CheckBox1->isChecked());
    EXPECT_EQ(QApplication::focusWidget(), dialog.BitBtn1);

    testsupport::ModalScript script;
    script.ThenMessage(QMessageBox::Ok);
    EXPECT_FALSE(login.Login(QStringLiteral("pw7")));
    EXPECT_EQ(script.Messages(), QStringList{QStringLiteral("操作员或密码有误，请重新输入！")});
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(LoggedIn);
}

TEST(LoginDialog, LockModeOpensOnlyWithTheOperatorsPasswordOrAConfirmedExit)
{
    LoginDialogFixture fixture;
    OperatorName = QStringLiteral("张三");
    StaffId = 7;
    LoggedIn = true;
    KeepRememberedLogin(QStringLiteral("管理员"), QString());
    {
        ShownLogin login(LoginModeLock);
        TFrm_Clt_LoginUser &dialog = login.dialog;
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("离开锁定"));
        EXPECT_EQ(dialog.Box_LoginUser->Text(), QStringLiteral("张三"));
        EXPECT_EQ(dialog.Box_LoginUser->Tag, 7);
        EXPECT_FALSE(dialog.Box_LoginUser->isEnabled());
        EXPECT_FALSE(dialog.CheckBox1->isVisible());
        EXPECT_EQ(dialog.focusWidget(), dialog.MaskEdit1);

        // Esc, the window's close and a refused exit question leave it locked.
        QTest::keyClick(&dialog, Qt::Key_Escape);
        dialog.close();
        testsupport::ModalScript script;
        script.ThenMessage(QMessageBox::No).ThenMessage(QMessageBox::Ok);
        dialog.BitBtn2->click();
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_FALSE(login.Login(QStringLiteral("wrong")));
        EXPECT_EQ(script.Messages(), (QStringList{QStringLiteral("是否确定退出系统？"),
                                                  QStringLiteral("操作员或密码有误，请重新输入！")}));
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_TRUE(LoggedIn);

        EXPECT_TRUE(login.Login(QStringLiteral("pw7")));
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_TRUE(dialog.LoginCompleted());
    }
    // The lock never touches the remembered login.
    EXPECT_EQ(fixture.Count(QStringLiteral("xt_userloginpwd"), QStringLiteral("name='管理员'")), 1);

    ShownLogin login(LoginModeLock);
    testsupport::ModalScript script;
    script.ThenMessage(QMessageBox::Yes);
    login.dialog.BitBtn2->click();
    EXPECT_FALSE(login.dialog.isVisible());
    EXPECT_TRUE(login.dialog.ExitConfirmed());
    EXPECT_FALSE(login.dialog.LoginCompleted());
}

TEST(LoginDialog, AnAbandonedChangeOfOperatorKeepsTheSession)
{
    LoginDialogFixture fixture;
    OperatorSession = {true, QStringLiteral("管理员"), 1, QString(), QStringLiteral("管理员权限"), QString()};
    ShownLogin login(LoginModeChangeOperator);
    login.dialog.PickOperator(7, QStringLiteral("张三"));
    testsupport::ModalScript script;
    script.ThenMessage(QMessageBox::Ok).ThenMessage(QMessageBox::Yes);
    EXPECT_FALSE(login.Login(QStringLiteral("bad")));
    login.dialog.BitBtn2->click();
    EXPECT_EQ(script.Messages().value(1), QStringLiteral("是否确定退出更换操作员？"));
    EXPECT_FALSE(login.dialog.isVisible());
    EXPECT_TRUE(LoggedIn);
    EXPECT_EQ(OperatorName, QStringLiteral("管理员"));
    EXPECT_EQ(RightsLabel, QStringLiteral("管理员权限"));
}

} // namespace
