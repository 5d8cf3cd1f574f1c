#include "mainwin/MainWindow.h"
#include "mainwin/AboutDialogs.h"
#include "mainwin/NavigatorForm.h"

#include "base/Globals.h"
#include "base/Workers.h"
#include "mainwin/WaitLoadingForm.h"
#include "platform/db/Connection.h"
#include "platform/os/IdleTime.h"
#include "platform/ui/PanelStatusBar.h"
#include "platform/ui/Ribbon.h"
#include "platform/ui/ShellOpen.h"
#include "platform/ui/TabHost.h"
#include "startup/StartupWorker.h"
#include "uikit/BusyState.h"
#include "uikit/WaitOverlay.h"

#include <gtest/gtest.h>

#include "DesktopOpenerStandIn.h"
#include "ModalScript.h"
#include "TestFiles.h"
#include "TestProgramFolder.h"

#include <QAbstractButton>
#include <QAction>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QTabBar>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>
#include <QThread>
#include <QToolButton>

#include <memory>

using namespace mainwin;
using testsupport::ModalScript;

namespace
{

// Common opening of a refusal. Tests add the part that names where the right is granted.
const QString noRight = QStringLiteral("操作被阻止！\r\n原因：您没有此项权限！\r\n建议：");

// Changes the database behind the window's back, so a test can tell whether the window really read
// it again.
void ExecSql(const QString &sql)
{
    db::Connection connection(DbPoolName);
    connection.ExecSql(sql);
}

bool WorkersFinish()
{
    // The wait keeps the event loop running, which workers need: they hand steps to the main
    // thread with QueueSync and block until these are done. A plain join here would hang.
    return QTest::qWaitFor([] { return RunningWorkerCount() == 0; }, 10000);
}

// A list form standing in for a subsystem's own: counts how many were made.
struct ListFormCounter {
    int made = 0;
    FormFactory Factory()
    {
        // The factory points back to its counter, so the counter must live as long as the
        // registration may be used.
        return [this](QWidget *owner) {
            ++made;
            // The new form belongs to the owner passed in, so the test never deletes it.
            return new QWidget(owner);
        };
    }
};

class MainWindowTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // Registrations and services are process-wide. Starting from empty ones keeps a test
        // independent of those that ran before it.
        ClearRegistrations();
        SetMainWindowServices({});
        InstallWaitForm();
        LoggedIn = true;
        OperatorName = QStringLiteral("张三");
        // The usual operator is no administrator and holds two rights, browsing customers
        // (0100502) and browsing products (0100802). Tests that need more change the label before
        // they show the window.
        RightsLabel = QStringLiteral("其他权限");
        RightsList = QStringLiteral("0100502-0100802");
        opened.clear();
        // Records what would have been opened instead of starting a desktop program.
        ui::SetShellOpener([this](const QString &target) { opened << target; });
    }
    void TearDown() override
    {
        // Some tests show no window, hence the check. The timer stops first, because the wait
        // below runs the event loop and an idle lock could otherwise fire during it.
        if (main)
            main->LockTM.stop();
        // Workers have to end before the window goes, as their steps on the main thread still use
        // it.
        EXPECT_TRUE(WorkersFinish());
        main.reset();
        // These hooks capture the test object or variables of its body, so none may be left in
        // place for the next test.
        ui::SetShellOpener({});
        os::InputIdleTracker::Instance().SetTickSource({});
        ClearRegistrations();
        SetMainWindowServices({});
    }
    void ShowMain()
    {
        main = std::make_unique<TFrm_Main>();
        main->show();
        // The idle timer is switched on when start-up is through, so it serves as the sign that
        // the window is ready. Waiting for the workers as well leaves no start-up step to overlap
        // with the test.
        ASSERT_TRUE(QTest::qWaitFor([this] { return main->LockTM.isActive(); }, 30000));
        ASSERT_TRUE(WorkersFinish());
    }
    void Click(const char *id)
    {
        // A ribbon item may be a button or a menu action, so both are looked up. An unknown id
        // fails the test, since a click on nothing would let a check for "nothing happened" pass.
        if (QAbstractButton *button = main->dxRibbon1->FindButton(QLatin1String(id)))
            button->click();
        else if (QAction *action = main->dxRibbon1->FindAction(QLatin1String(id)))
            action->trigger();
        else
            ADD_FAILURE() << "no ribbon item " << id;
    }
    QStringList Tabs() const { return main->cxPageControl1->Captions(); }
    // Registers the customer and product lists, shows the window and opens both.
    void OpenCustomersAndProducts()
    {
        // The factories must be registered before the clicks, or the commands would report that
        // they are not yet available.
        RegisterCommandForm(QStringLiteral("B_B_CustomerList"), customers.Factory());
        RegisterCommandForm(QStringLiteral("B_B_GoodsList"), products.Factory());
        ShowMain();
        Click("B_B_CustomerList");
        Click("B_B_GoodsList");
    }

    // Declared before the window and therefore destroyed after it, so the folder outlasts the
    // window that works in it.
    testsupport::TestProgramFolder folder;
    std::unique_ptr<TFrm_Main> main;
    QStringList opened;
    ListFormCounter customers, products;
};

TEST_F(MainWindowTest, FirstShowOpensTheNavigatorAndFillsTheStatusBar)
{
    // The start page is written only where the Navigator folder exists; the next test covers its
    // absence.
    QDir().mkpath(folder.filePath(QStringLiteral("Navigator")));
    // Set before the window is shown, since the last status panel takes its text from it.
    UpdateSiteUrl = QStringLiteral("https://labels.example");
    ShowMain();
    EXPECT_EQ(Tabs(), QStringList{QStringLiteral("导航窗口")});
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Vorla条码标签打印软件10.1"));
    ui::PanelStatusBar *bar = main->dxRibbonStatusBar1;
    EXPECT_EQ(bar->PanelText(0), QStringLiteral("就绪"));
    EXPECT_EQ(bar->PanelText(1), QStringLiteral("安装目录：") + folder.path());
    EXPECT_TRUE(bar->PanelText(2).startsWith(QStringLiteral("今天是：")));
    EXPECT_EQ(bar->PanelText(3), QStringLiteral("张三[其他权限]"));
    EXPECT_EQ(bar->PanelText(4), QStringLiteral("官方网站：https://labels.example"));
    // The first load does not count as a reload: the flag stays 0 here and turns to 1 after a
    // saved settings dialog or an unlock.
    EXPECT_EQ(main->SettingsReloadFlag.load(), 0);
    EXPECT_EQ(main->dxRibbon1->TabCaptions(), (QStringList{QStringLiteral("基础数据"), QStringLiteral("工具"),
                                                           QStringLiteral("窗口"), QStringLiteral("帮助")}));

    // The page was written in GBK and shown.
    QFile page(folder.filePath(QStringLiteral("Navigator/index.html")));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QByteArray bytes = page.readAll();
    // The bytes are checked as well as the shown text, because the declared charset and the real
    // encoding must agree for the characters to come out right.
    EXPECT_TRUE(bytes.contains("charset=gb2312"));
    EXPECT_TRUE(bytes.contains(QByteArray("\xBF\xCD\xBB\xA7\xC4\xBF\xC2\xBC"))); // 客户目录 in GBK
    auto *navigator = main->findChild<TFrm_XT_Welcome *>();
    ASSERT_NE(navigator, nullptr);
    EXPECT_TRUE(navigator->CppWebBrowser1->toPlainText().contains(QStringLiteral("客户目录")));

    // The install folder and web site panels open what they show.
    emit bar->PanelClicked(1);
    emit bar->PanelClicked(4);
    // Panel 1 opens the bare folder path, without the label shown before it, and panel 4 the bare
    // address.
    EXPECT_EQ(opened, (QStringList{folder.path(), QStringLiteral("https://labels.example")}));
}

// A missing folder is no error: the navigator tab is still there, just without a page.
TEST_F(MainWindowTest, WithoutANavigatorFolderTheTabStaysEmpty)
{
    ShowMain();
    EXPECT_EQ(Tabs(), QStringList{QStringLiteral("导航窗口")});
    auto *navigator = main->findChild<TFrm_XT_Welcome *>();
    ASSERT_NE(navigator, nullptr);
    EXPECT_TRUE(navigator->CppWebBrowser1->toPlainText().isEmpty());
    EXPECT_FALSE(navigator->AID_Tree->isVisible());
}

TEST_F(MainWindowTest, AListCommandOpensItsFormOnceAndBringsItBack)
{
    OpenCustomersAndProducts();
    EXPECT_EQ(Tabs(), (QStringList{QStringLiteral("导航窗口"), QStringLiteral("客户目录"),
                                   QStringLiteral("产品目录")}));
    // A newly opened form comes to the front, so the product list, opened last, is current at
    // index 2.
    EXPECT_EQ(main->cxPageControl1->currentIndex(), 2);
    Click("B_B_CustomerList");
    // The second click finds the open form and selects its tab instead of calling the factory
    // again.
    EXPECT_EQ(customers.made, 1);
    EXPECT_EQ(main->cxPageControl1->currentIndex(), 1);

    // The navigator's tab does not close; another tab closes its form.
    QTabBar *strip = main->cxPageControl1->tabBar();
    // The request for tab 0 must change nothing. If it closed the navigator, index 2 in the next
    // request would no longer exist.
    emit strip->tabCloseRequested(0);
    emit strip->tabCloseRequested(2);
    // Gives the event loop time to finish closing the form before the tabs are read.
    QTest::qWait(20);
    EXPECT_EQ(Tabs(), (QStringList{QStringLiteral("导航窗口"), QStringLiteral("客户目录")}));

    // The navigator link runs the same command: the open form comes forward, nothing new is made.
    main->cxPageControl1->setCurrentIndex(0);
    // Calls the handler of a clicked link directly. The name leads to B_B_CustomerList, the same
    // command as the ribbon item.
    main->findChild<TFrm_XT_Welcome *>()->RouteLink(QUrl(QStringLiteral("ShowForm_KHML")));
    EXPECT_EQ(customers.made, 1);
    EXPECT_EQ(main->cxPageControl1->currentIndex(), 1);
}

TEST_F(MainWindowTest, RefusedAndMissingCommandsSaySo)
{
    ListFormCounter staff;
    RegisterCommandForm(QStringLiteral("B_B_StaffList"), staff.Factory());
    ShowMain();
    // Four answers are queued before the first click, one for each box expected below. The script
    // keeps captions and texts in the order in which the boxes appeared.
    ModalScript script;
    script.ThenMessage(QMessageBox::Ok)
        .ThenMessage(QMessageBox::Ok)
        .ThenMessage(QMessageBox::Ok)
        .ThenMessage(QMessageBox::Ok);
    Click("B_B_StaffList"); // no right 0100302
    Click("B_S_SysSet");    // administrators only
    Click("B_B_GoodsList"); // allowed, no form yet
    main->findChild<TFrm_XT_Welcome *>()->RouteLink(
        QUrl(QStringLiteral("ShowForm_XTSZ"))); // same as the menu
    ASSERT_TRUE(QTest::qWaitFor([&] { return script.Done(); }, 30000));
    // The refusal comes before the factory is called, so a form without permission is never even
    // created.
    EXPECT_EQ(staff.made, 0);
    EXPECT_EQ(script.Captions(), QStringList(4, QStringLiteral("提示")));
    // The refusal text is built with CR LF, while the box is read back with plain line feeds, so
    // the expected text is converted first.
    EXPECT_EQ(
        script.Messages()[0],
        QString(noRight + QStringLiteral("请联系管理员在员工目录->员工资料->员工目录中添加【浏览】权限！"))
            .replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    EXPECT_TRUE(
        script.Messages()[1].endsWith(QStringLiteral("基础数据->员工目录->员工资料中勾选管理员标志！")));
    EXPECT_EQ(script.Messages()[2], QStringLiteral("【产品目录】功能尚未提供，敬请期待！"));
    // The navigator link meets the same check as the menu item, so a link is no way around a
    // missing right.
    EXPECT_EQ(script.Messages()[3], script.Messages()[1]);
    EXPECT_EQ(Tabs(), QStringList{QStringLiteral("导航窗口")});
}

TEST_F(MainWindowTest, ModalDialogsHandBackTheirSaveAndImportsKeepTheLockOff)
{
    // The settings and backup commands are for administrators, so the usual operator would be
    // refused here.
    RightsLabel = QStringLiteral("管理员权限");
    int backupLoads = 0;
    MainWindowServices services;
    services.loadBackupConfig = [&] { ++backupLoads; };
    SetMainWindowServices(services);
    bool saveNext = false;
    // Starts as true so that the final check for false also proves that the import dialog ran.
    bool lockDuringImport = true;
    const auto dialog = [&](QWidget *owner) {
        auto *d = new QDialog(owner);
        // Fires once the dialog's event loop runs, notes whether the idle lock is on at that
        // moment and closes the dialog. The pointer is captured by copy, because the local
        // variable is gone by then.
        QTimer::singleShot(0, d, [&, d] {
            lockDuringImport = main->LockTM.isActive();
            d->accept();
        });
        return d;
    };
    // Asked after the dialog has closed. All these dialogs end with accept, so it is this answer
    // and not the dialog's result that decides about a reload.
    const SavedFlag saved = [&](QWidget *) { return saveNext; };
    RegisterCommandForm(QStringLiteral("B_S_SysSet"), dialog, saved);
    RegisterCommandForm(QStringLiteral("B_T_Bfpz"), dialog, saved);
    // The dictionary and the import are registered without a saved flag; what follows them does
    // not depend on one.
    RegisterCommandForm(QStringLiteral("B_B_BaseList"), dialog);
    RegisterCommandForm(QStringLiteral("B_B_Input_GoodsInfo"), dialog);
    ShowMain();
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Vorla条码标签打印软件10.1"));
    // Kept for comparison: the statement below makes another unit the default, and a settings
    // reload must not pick it up.
    const QString firstDefaultUnit = DefaultUnitName;

    // The settings as another form would save them; the window shows them after a saved dialog only.
    ExecSql(QStringLiteral(
        "update xt_accountset set cfgvalues='好邻居标签' where typeflag=0 and cfgkey='softname';"
        "update aa_unit set defaultflag=0; insert into aa_unit(unitid,name,namecode,defaultflag,"
        "useflag) values(90,'托盘','TP',1,0)"));
    Click("B_S_SysSet"); // closed without saving: no reload
    Click("B_T_Bfpz");
    EXPECT_TRUE(WorkersFinish());
    EXPECT_EQ(main->SettingsReloadFlag.load(), 0);
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Vorla条码标签打印软件10.1"));
    EXPECT_EQ(backupLoads, 0);
    saveNext = true;
    Click("B_S_SysSet");
    Click("B_T_Bfpz");
    // The reload runs on a worker and the title follows later, so the test waits for the new title
    // before it looks at the other results.
    ASSERT_TRUE(QTest::qWaitFor([&] { return main->windowTitle() == QStringLiteral("好邻居标签"); }, 30000));
    EXPECT_TRUE(WorkersFinish());
    EXPECT_EQ(main->SettingsReloadFlag.load(), 1);
    EXPECT_EQ(DefaultUnitName, firstDefaultUnit); // a reload skips the dictionary defaults
    // Of the two backup dialogs only the one that reported a save loads the configuration again.
    EXPECT_EQ(backupLoads, 1);
    Click("B_B_BaseList"); // the dictionary always reloads the defaults
    // Read right after the click with no wait, so the defaults must be loaded by the time the
    // command returns.
    EXPECT_EQ(DefaultUnitName, QStringLiteral("托盘"));

    main->LockTM.stop();
    Click("B_B_Input_GoodsInfo");
    EXPECT_FALSE(lockDuringImport);
    EXPECT_TRUE(main->LockTM.isActive()); // on after an import, also when it was off before
}

TEST_F(MainWindowTest, CloseAllAsksAndSparesTheNavigator)
{
    OpenCustomersAndProducts();
    Click("B_C_Qbzxh"); // minimise all: the navigator comes forward, nothing closes
    EXPECT_EQ(main->cxPageControl1->currentIndex(), 0);
    EXPECT_EQ(Tabs().size(), 3);
    ModalScript script;
    // The first box is answered No and must leave all three tabs open; the second is answered Yes.
    script.ThenMessage(QMessageBox::No).ThenMessage(QMessageBox::Yes);
    Click("B_C_Qbgb");
    EXPECT_EQ(Tabs().size(), 3);
    Click("B_C_Qbgb");
    QTest::qWait(20);
    EXPECT_EQ(script.Messages(), QStringList(2, QStringLiteral("是否确定全部关闭当前子窗口？")));
    EXPECT_EQ(script.Captions(), QStringList(2, QStringLiteral("询问")));
    // Closing all leaves the navigator, which other commands rely on being there.
    EXPECT_EQ(Tabs(), QStringList{QStringLiteral("导航窗口")});
}

TEST_F(MainWindowTest, IdleLockComesAfterTheIdleMinutesOnAFakeClock)
{
    // Time moves only when the test adds to this value, so whole idle minutes pass without
    // waiting.
    std::uint32_t now = 0xFFFF0000u; // the idle span crosses the wrap of the tick counter
    os::InputIdleTracker::Instance().SetTickSource([&] { return now; });
    QList<int> loginModes;
    bool loginSucceeds = true;
    MainWindowServices services;
    // Stands in for the lock dialog: it notes the mode it was opened with and returns whether the
    // operator signed in again.
    services.runLogin = [&](int mode) {
        loginModes << mode;
        EXPECT_FALSE(main->LockTM.isActive()); // no second lock while the dialog is open
        return loginSucceeds;
    };
    SetMainWindowServices(services);
    IdleMinutes = 1;
    ShowMain();

    // One idle minute is 60000 ms. At 59999 nothing may happen, and one more must lock, so
    // reaching the limit is enough. The timer's handler is called by hand, as the real timer does
    // not follow the fake clock.
    now += 59999;
    main->LockTMTimer();
    EXPECT_TRUE(loginModes.isEmpty());
    now += 1;
    main->LockTMTimer();
    // Mode 3 is the lock; a change of operator opens the login with mode 2.
    EXPECT_EQ(loginModes, QList<int>{3});
    EXPECT_EQ(main->SettingsReloadFlag.load(), 1);
    // An unlock starts a reload, and the timer comes back on after it. The next steps have to wait
    // for both, or they would meet a busy worker.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !StartupWorkerBusy() && main->LockTM.isActive(); }, 30000));

    // Input keeps the lock away; 0 minutes switch the idle test off; F12 locks at once.
    now += 120000;
    // Input noted at the current tick brings the idle span back to 0, so the 120000 ms just added,
    // twice the limit, no longer count.
    os::InputIdleTracker::Instance().NoteInput();
    main->LockTMTimer();
    IdleMinutes = 0;
    now += 3600000;
    main->LockTMTimer();
    EXPECT_EQ(loginModes.size(), 1);
    // The command locks although the idle test is off, as 0 minutes stop only the automatic lock.
    Click("B_S_Lock");
    EXPECT_EQ(loginModes, (QList<int>{3, 3}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !StartupWorkerBusy() && main->LockTM.isActive(); }, 30000));
    // Shortcuts reach only the active window, so it is activated before the key is sent.
    main->activateWindow();
    QTest::keyClick(main.get(), Qt::Key_F12);
    EXPECT_EQ(loginModes, (QList<int>{3, 3, 3}));

    // A lock left through the exit button shuts the program down without reloading anything.
    loginSucceeds = false;
    // The script is left empty: with no answer queued, it only records whether a box appeared.
    ModalScript script;
    Click("B_S_Lock");
    EXPECT_TRUE(main->ShutdownRunning());
    EXPECT_TRUE(WorkersFinish());
    EXPECT_TRUE(script.Messages().isEmpty()); // no exit question after the lock dialog's own
}

TEST_F(MainWindowTest, ChangeOfOperatorNeedsTheNavigatorAloneAndReArmsTheLock)
{
    RegisterCommandForm(QStringLiteral("B_B_CustomerList"), customers.Factory());
    QList<int> loginModes;
    MainWindowServices services;
    services.runLogin = [&](int mode) {
        loginModes << mode;
        // The result is the same as for a failed lock, but this command must go on working instead
        // of only shutting down.
        return false; // left through the exit button
    };
    SetMainWindowServices(services);
    ShowMain();
    Click("B_B_CustomerList");
    ModalScript script;
    script.ThenMessage(QMessageBox::Ok);
    Click("B_S_ChangeOP");
    ASSERT_TRUE(QTest::qWaitFor([&] { return script.Done(); }, 30000));
    // With the customer list open the command stops at this notice, and the login is never run.
    EXPECT_EQ(script.Messages(), QStringList{QStringLiteral("请先关闭除【导航窗口】外的所有子窗口！")});
    EXPECT_TRUE(loginModes.isEmpty());

    // Index 0 is the navigator, so index 1 is the customer list, the one form in the way.
    main->cxPageControl1->FormAt(1)->close();
    QTest::qWait(20);
    Click("B_S_ChangeOP");
    EXPECT_EQ(loginModes, QList<int>{2});
    // The lock is on again although nobody signed in, so an abandoned change does not leave the
    // program without its idle lock. Settings are not reloaded either.
    EXPECT_TRUE(main->LockTM.isActive());
    EXPECT_EQ(main->SettingsReloadFlag.load(), 0);
}

TEST_F(MainWindowTest, ShutDownAsksThenBacksUpUnderTheWaitFormAndClearsTmp)
{
    // A file in a nested folder shows that Tmp is removed with all its content and not just when
    // it is empty.
    testsupport::TouchFile(folder.filePath(QStringLiteral("Tmp/sub/a.txt")));
    QStringList steps;
    MainWindowServices services;
    // The backup runs on a worker thread. A progress of 0.5 appears as 50% behind the caption of
    // the wait form.
    services.runExitBackup = [&](const std::function<void(double)> &progress) {
        progress(0.5);
        QString covered;
        // The overlay may be touched only on the main thread. QueueSync returns after the step has
        // run there, so the text can be read on the next line.
        QueueSync(
            [&] { covered = BusyOverlayFor(main.get()) ? BusyOverlayFor(main.get())->Text() : QString(); });
        steps << QStringLiteral("backup under ") + covered;
    };
    SetMainWindowServices(services);
    ShowMain();

    ModalScript script;
    script.ThenMessage(QMessageBox::No).ThenMessage(QMessageBox::Yes);
    // The close request returns after the question is answered, so the state can be checked at
    // once.
    main->close();
    EXPECT_TRUE(main->LockTM.isActive()); // No: back to work
    EXPECT_FALSE(main->ShutdownRunning());
    main->close();
    EXPECT_TRUE(main->ShutdownRunning());
    EXPECT_FALSE(main->BeginShutdown()); // a second shut-down never starts
    ASSERT_TRUE(WorkersFinish());
    EXPECT_EQ(script.Messages(), QStringList(2, QStringLiteral("是否确定退出系统？")));
    // Exactly one entry: the backup ran once, after the Yes, and not for the close that was
    // refused. The list is read only after the worker has ended.
    EXPECT_EQ(steps, QStringList{QStringLiteral("backup under 正在备份数据，请稍候......50%")});
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("Tmp"))));
    EXPECT_EQ(BusyOverlayFor(main.get()), nullptr);
    EXPECT_FALSE(main->LockTM.isActive());
    EXPECT_TRUE(main->close()); // the ended shut-down lets the window close, and nothing is asked again
    EXPECT_EQ(script.Messages().size(), 2);
}

TEST_F(MainWindowTest, AWaitingUpgraderClosesWithoutTheQuestion)
{
    UpgraderPath = folder.filePath(QStringLiteral("VlqUpgrader.exe"));
    // The file must exist, since a path alone does not make an upgrader wait.
    testsupport::TouchFile(UpgraderPath);
    ShowMain();
    NoUpgraderWaiting = false;
    EXPECT_TRUE(TFrm_Main::UpgraderWaiting());
    ModalScript script;
    main->close();
    EXPECT_TRUE(main->ShutdownRunning());
    ASSERT_TRUE(WorkersFinish());
    EXPECT_EQ(script.Messages(), QStringList());
    // File and path are still in place, so the flag alone turns the answer around.
    NoUpgraderWaiting = true;
    EXPECT_FALSE(TFrm_Main::UpgraderWaiting()); // the operator left the update dialog: not started
}

TEST_F(MainWindowTest, WaitFormRunsItsDotsAndItsXHidesTheLayer)
{
    ShowMain();
    // The caption starts with six dots, as in the test of the dots, so the first step must cut
    // them back to one.
    SetBusy(main.get(), true, QStringLiteral("正在处理，请稍候......"));
    WaitOverlay *overlay = BusyOverlayFor(main.get());
    ASSERT_NE(overlay, nullptr);
    auto *form = overlay->findChild<TFrm_WaitLoading1 *>();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(overlay->geometry(), main->rect()); // the ribbon is covered too
    EXPECT_EQ(form->size(), QSize(450, 180));
    // Runs a step of the dots by hand instead of waiting for the form's own timer.
    form->Timer_RunTimer();
    EXPECT_EQ(overlay->Text(), QStringLiteral("正在处理，请稍候."));
    form->SpeedButton1->click();
    // The X only hides the layer: it still exists, and ending the busy state removes it.
    EXPECT_FALSE(overlay->isVisible());
    SetBusy(main.get(), false, QString());
    EXPECT_EQ(BusyOverlayFor(main.get()), nullptr);
}

TEST_F(MainWindowTest, WindowKeepsItsMinimumAndSharesTheStatusBar)
{
    ShowMain();
    main->resize(600, 300);
    // A size below the minimum is raised to 835 by 500 instead of being taken as asked.
    EXPECT_EQ(main->size(), QSize(835, 500));
    // The same width as in the test of the panel widths, so 301 and 100 are the values worked out
    // there, now read from the real panels.
    main->resize(1005, 600);
    QTest::qWait(10);
    EXPECT_EQ(main->dxRibbonStatusBar1->Panel(2)->width(), 301);
    EXPECT_EQ(main->dxRibbonStatusBar1->Panel(0)->width(), 100);
}

TEST_F(MainWindowTest, HelpCommandsOpenWhatTheyName)
{
    ShowMain();
    ModalScript script;
    script.ThenMessage(QMessageBox::Ok);
    Click("B_M_Zswj");
    ASSERT_TRUE(QTest::qWaitFor([&] { return script.Done(); }, 30000));
    // No manual is in the folder yet, so the first click ends in this notice and opens nothing.
    EXPECT_EQ(script.Messages(), QStringList{QStringLiteral("使用说明文件不存在！")});
    // The shipped HTML manual opens; a .doc or .CHM manual put beside it comes first.
    testsupport::TouchFile(folder.filePath(QStringLiteral("使用说明.html")));
    // From here the files are added one at a time and none is removed, so the list below shows the
    // order of choice: .doc before .CHM before .html.
    Click("B_M_Zswj");
    testsupport::TouchFile(folder.filePath(QStringLiteral("使用说明.CHM")));
    Click("B_M_Zswj");
    testsupport::TouchFile(folder.filePath(QStringLiteral("使用说明.doc")));
    Click("B_M_Zswj");
    Click("B_T_Azml");
    Click("B_T_Cwrz");
    UpdateSiteUrl.clear();
    // With no site address the command opens nothing, which is why the list below has no entry for
    // it.
    Click("B_M_URL");
    EXPECT_EQ(opened, (QStringList{folder.filePath(QStringLiteral("使用说明.html")),
                                   folder.filePath(QStringLiteral("使用说明.CHM")),
                                   folder.filePath(QStringLiteral("使用说明.doc")), folder.path(),
                                   folder.filePath(QStringLiteral("ErrorLog"))}));
}

// Without a desktop opener, or with one that cannot open the target, the operator is told what could not
// be opened and where it is.
TEST_F(MainWindowTest, WhatTheDesktopCannotOpenIsToldWithWhereItIs)
{
    testsupport::TouchFile(folder.filePath(QStringLiteral("使用说明.html")));
    UpdateSiteUrl = QStringLiteral("https://labels.example");
    ShowMain();
    // Takes away the recorder set by the fixture, so the commands go through the real way of
    // opening things.
    ui::SetShellOpener({});
    testsupport::DesktopOpenerStandIn desktop;
    // The first round finds no opener at all, the second an xdg-open that fails. Both must lead to
    // the same message. The failing one stays installed, so this order matters.
    for (const bool withXdgOpen : {false, true}) {
        SCOPED_TRACE(withXdgOpen ? "xdg-open fails" : "no opener");
        if (withXdgOpen)
            desktop.InstallFailingXdgOpen();
        const struct {
            const char *command;
            QString message;
        } cases[] = {
            {"B_M_Zswj", QStringLiteral("无法打开使用说明，请直接打开文件：\n") +
                             folder.filePath(QStringLiteral("使用说明.html"))},
            {"B_M_URL", QStringLiteral("无法打开网址，请在浏览器中打开：\nhttps://labels.example")},
            {"B_T_Cwrz", QStringLiteral("无法打开文件夹：\n") + folder.filePath(QStringLiteral("ErrorLog"))},
        };
        for (const auto &c : cases) {
            SCOPED_TRACE(c.command);
            // A fresh script for each command keeps its captions and messages apart from those of
            // the command before.
            ModalScript script;
            script.ThenMessage(QMessageBox::Ok);
            Click(c.command);
            ASSERT_TRUE(QTest::qWaitFor([&] { return script.Done(); }, 20000));
            EXPECT_EQ(script.Captions(), QStringList{QStringLiteral("提示")});
            EXPECT_EQ(script.Messages(), QStringList{c.message});
        }
    }
}

} // namespace

namespace
{

// Copies the shipped navigator files into the test's program folder.
void CopyNavigator(const QString &programFolder)
{
    // The source folder comes from the environment, which the test run has to set.
    const QString source = qEnvironmentVariable("VORLA_SOURCE_DIR") + QStringLiteral("/data/Navigator");
    QDir().mkpath(programFolder + QStringLiteral("/Navigator/images"));
    // Lists files only and does not descend, so the images folder is copied by a loop of its own.
    // QFile::copy does not create folders, hence the path made first.
    for (const QString &name : QDir(source).entryList(QDir::Files))
        QFile::copy(source + QLatin1Char('/') + name, programFolder + QStringLiteral("/Navigator/") + name);
    for (const QString &name : QDir(source + QStringLiteral("/images")).entryList(QDir::Files))
        QFile::copy(source + QStringLiteral("/images/") + name,
                    programFolder + QStringLiteral("/Navigator/images/") + name);
}

// The main window as an operator meets it, written into the build folder to be looked at.
TEST_F(MainWindowTest, ScreenshotsOfTheMainWindow)
{
    // Copied before the window is shown, since the navigator loads its page during start-up.
    CopyNavigator(folder.path());
    RightsLabel = QStringLiteral("管理员权限");
    ShowMain();
    main->resize(1280, 800);
    // Lets layout and painting settle at the new size before the picture is taken.
    QTest::qWait(100);
    const QString dir = qEnvironmentVariable("VORLA_BINARY_DIR") + QStringLiteral("/screenshots");
    QDir().mkpath(dir);
    const QImage navigator = main->grab().toImage();
    EXPECT_TRUE(navigator.save(dir + QStringLiteral("/mainwin_navigator.png")));
    auto *page = main->findChild<TFrm_XT_Welcome *>();
    ASSERT_NE(page, nullptr);
    // A saved picture alone would not show that the page came in with its images, so the document
    // is asked for one of them.
    EXPECT_TRUE(page->CppWebBrowser1->document()->toHtml().contains(QStringLiteral("images/khml.png")));

    main->dxRibbon1->SetCurrentTab(1);
    SetBusy(main.get(), true, QStringLiteral("正在压缩，请稍候......"));
    QTest::qWait(50);
    EXPECT_TRUE(main->grab().toImage().save(dir + QStringLiteral("/mainwin_tools_busy.png")));
    SetBusy(main.get(), false, QString());
}

} // namespace

namespace
{

TEST_F(MainWindowTest, AToolRunsAloneUnderTheWaitFormAndShowsItsResult)
{
    ShowMain();
    // Holds the tool in its loop until the test lets go, so the checks in between surely meet a
    // running tool. Two threads use it, hence atomic.
    std::atomic<bool> release{false};
    QString coveredBy;
    const bool started = main->StartToolWorker(QStringLiteral("正在处理，请稍候......"), [&] {
        // Reads the overlay on the main thread, which gets to it when the test waits further down.
        QueueSync(
            [&] { coveredBy = BusyOverlayFor(main.get()) ? BusyOverlayFor(main.get())->Text() : QString(); });
        while (!release)
            QThread::msleep(5);
        // The text a tool returns is what the operator sees in the message box at its end.
        return QStringLiteral("刷新成功！");
    });
    EXPECT_TRUE(started);
    EXPECT_FALSE(main->LockTM.isActive()); // the idle lock waits for the tool
    EXPECT_FALSE(main->StartToolWorker(QString(), [] { return QString(); })); // never two at once
    // A running tool refuses the shut-down as well, so the program cannot end in the middle of its
    // work.
    EXPECT_FALSE(main->BeginShutdown());
    // Made ready before the tool is released, so its answer is waiting when the result box opens.
    ModalScript script;
    script.ThenMessage(QMessageBox::Ok);
    release = true;
    // The wait runs the event loop, which the tool needs for its QueueSync step and the window for
    // its result.
    ASSERT_TRUE(QTest::qWaitFor([&] { return script.Done(); }, 30000));
    ASSERT_TRUE(WorkersFinish());
    EXPECT_EQ(coveredBy, QStringLiteral("正在处理，请稍候......"));
    EXPECT_EQ(script.Messages(), QStringList{QStringLiteral("刷新成功！")});
    EXPECT_EQ(script.Captions(), QStringList{QStringLiteral("提示")});
    EXPECT_TRUE(main->LockTM.isActive());
    EXPECT_FALSE(main->ToolRunning());
}

TEST_F(MainWindowTest, ALockDuringAToolStaysTheOnlyOneAndItsExitWaitsForTheTool)
{
    QList<int> loginModes;
    std::atomic<bool> release{false};
    ModalScript script;
    script.ThenMessage(QMessageBox::Ok).ThenMessage(QMessageBox::Ok);
    bool toolEndsWhileLocked = true;
    MainWindowServices services;
    // Plays the lock dialog in two ways. The first time the tool ends while the dialog is open,
    // the second time the operator leaves through the exit while the tool still works.
    services.runLogin = [&](int mode) {
        loginModes << mode;
        if (!toolEndsWhileLocked)
            return false; // the exit, while the tool still runs
        // The tool ends and reports while the lock dialog is open: no second lock, the timer stays off.
        release = true;
        // Waiting inside the callback keeps the event loop going, as an open dialog would, so the
        // end of the tool can arrive and its result can be shown.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !main->ToolRunning(); }, 30000));
        EXPECT_FALSE(main->LockTM.isActive());
        // Must do nothing while a lock is open. If it did lock, the callback would be entered
        // again and a second 3 would appear in the list of modes.
        Click("B_S_Lock");
        return true;
    };
    SetMainWindowServices(services);
    ShowMain();
    const auto startTool = [&] {
        // Reset before the start, as the value left by the previous run would let the new tool end
        // at once.
        release = false;
        return main->StartToolWorker(QStringLiteral("正在处理，请稍候......"), [&] {
            while (!release)
                QThread::msleep(5);
            return QStringLiteral("刷新成功！");
        });
    };

    ASSERT_TRUE(startTool());
    Click("B_S_Lock");
    EXPECT_EQ(loginModes, QList<int>{3});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !StartupWorkerBusy() && main->LockTM.isActive(); }, 30000));

    // Left through the exit while the tool runs: the shut-down follows the tool's end.
    toolEndsWhileLocked = false;
    ASSERT_TRUE(startTool());
    Click("B_S_Lock");
    // The exit is remembered and not carried out yet, because a shut-down cannot begin beside a
    // tool.
    EXPECT_FALSE(main->ShutdownRunning());
    release = true;
    ASSERT_TRUE(QTest::qWaitFor([&] { return main->ShutdownRunning(); }, 30000));
    ASSERT_TRUE(WorkersFinish());
    // Both tools still report their result, the second although the program is about to shut down.
    EXPECT_EQ(script.Messages(), QStringList(2, QStringLiteral("刷新成功！")));
    EXPECT_EQ(loginModes, (QList<int>{3, 3}));
}

TEST_F(MainWindowTest, TheMaintenanceCommandsCheckTheirRightsBeforeAnyToolRuns)
{
    ShowMain();
    ModalScript script;
    for (int i = 0; i < 5; ++i)
        script.ThenMessage(QMessageBox::Ok);
    // The operator has neither the compaction right nor the administrator label, so all five are
    // refused. The first is checked by code and names its right; the other four ask for an
    // administrator.
    for (const char *id : {"B_T_Yssj", "B_T_Xfsj", "B_T_Sxzjz", "B_T_Sxspm", "B_T_Sxdnsj"}) {
        Click(id);
        // Checked after each click, so a tool that started and ended quickly would not be missed
        // at the end.
        EXPECT_FALSE(main->ToolRunning()) << id;
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return script.Done(); }, 30000));
    ASSERT_EQ(script.Messages().size(), 5);
    EXPECT_TRUE(
        script.Messages()[0].endsWith(QStringLiteral("员工目录->员工资料->数据压缩中添加【新增】权限！")));
    for (int i = 1; i < 5; ++i)
        EXPECT_TRUE(
            script.Messages()[i].endsWith(QStringLiteral("基础数据->员工目录->员工资料中勾选管理员标志！")))
            << script.Messages()[i].toStdString();
    EXPECT_FALSE(main->ToolRunning());
}

TEST_F(MainWindowTest, HelpDialogsShowTheVersionAndCopyContacts)
{
    TFrm_About about(nullptr);
    EXPECT_EQ(about.LB_Ver->text(), QStringLiteral("V10.1(Build2026103001)[A7-S1]Linux64位"));
    // Under the banner, the texts keep a margin from the dialog's sides.
    about.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
    for (const char *name : {"LB_Notice", "Label8", "LB_Ver"}) {
        const auto *label = about.findChild<QLabel *>(QLatin1String(name));
        ASSERT_NE(label, nullptr) << name;
        // The label's inner area is moved into the dialog's coordinates, so the margin is measured
        // from the dialog's edge however deep the label is nested.
        const QRect text = label->contentsRect().translated(label->mapTo(&about, QPoint(0, 0)));
        EXPECT_GE(text.left(), 12) << name;
        EXPECT_LE(text.right(), about.width() - 12) << name;
    }
    TFrm_Clt_BuyInfo buy(nullptr);
    ModalScript script;
    script.ThenMessage(QMessageBox::Ok).ThenMessage(QMessageBox::Ok);
    buy.Img_WXClick();
    buy.Img_QQClick();
    // No wait is needed here: both notices have been answered by the time the two calls return.
    ASSERT_TRUE(script.Done());
    EXPECT_EQ(script.Messages()[0], QStringLiteral("复制微信【vorla_label】成功！"));
    // The second click replaced what the first had copied, so the clipboard holds the later
    // contact.
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("10000"));
    EXPECT_EQ(opened.size(), 1); // WeChat opens nothing, QQ its chat page
    EXPECT_TRUE(opened[0].startsWith(QStringLiteral("https://wpa.qq.com/")));
}

TEST_F(MainWindowTest, ContactLabelsHoldTheBareContactsAndAClickCopiesAndOpensThem)
{
    // Set before the dialogs are built, since they take the address into their labels.
    UpdateSiteUrl = QStringLiteral("https://labels.example");
    TFrm_About about(nullptr);
    EXPECT_EQ(about.LB_Phone->text(), QStringLiteral("400-000-0000"));
    EXPECT_EQ(about.LB_QQ->text(), QStringLiteral("10000"));
    EXPECT_EQ(about.LB_Site->text(), QStringLiteral("https://labels.example"));
    about.show();
    // A real mouse click on the label, so the link from label to handler is tested too and not
    // just the handler.
    QTest::mouseClick(about.LB_QQ, Qt::LeftButton);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("10000"));
    QTest::mouseClick(about.LB_Site, Qt::LeftButton);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("https://labels.example"));
    // One entry for each click. The number opens a chat page built around it, while the site opens
    // exactly the address that was copied.
    ASSERT_EQ(opened.size(), 2);
    EXPECT_TRUE(opened[0].startsWith(QStringLiteral("https://wpa.qq.com/")));
    EXPECT_EQ(opened[1], QStringLiteral("https://labels.example"));

    // The purchase dialog shows the same bare contacts, so text copied from it needs no trimming.
    TFrm_Clt_BuyInfo buy(nullptr);
    EXPECT_EQ(buy.LB_Phone->text(), QStringLiteral("400-000-0000"));
    EXPECT_EQ(buy.LB_Site->text(), QStringLiteral("https://labels.example"));
}

} // namespace
