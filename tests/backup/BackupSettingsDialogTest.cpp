/*
 * Tests the backup settings dialog as an operator meets it: defaults, saving, refused fields,
 * keyboard, links and the three transport tests. Each test builds a dialog over a program folder
 * of its own and a data module started with the clock at Now, presses the dialog's real buttons or
 * keys, and lets a ModalScript answer the message boxes that follow. Saves are judged by the file
 * and the module afterwards, transport tests by what a local peer received. A script must exist
 * before the press that opens its boxes, and RunTest keeps that order for the transport tests.
 */
#include "backup/BackupSettingsDialog.h"

#include "base/Globals.h"
#include "base/Workers.h"
#include "platform/os/IniFile.h"
#include "platform/os/ProtectedValue.h"
#include "platform/ui/ShellOpen.h"
#include "startup/BackupConfig.h"
#include "startup/DataModule.h"
#include "transports/FtpBackup.h"
#include "uikit/BusyState.h"
#include "uikit/WaitOverlay.h"

#include "BackupSettingsFixture.h"
#include "ErrorLogLines.h"
#include "KeyboardWalk.h"
#include "ModalScript.h"
#include "TestFiles.h"
#include "TransportPeers.h"

#include <QAction>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFocusEvent>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace
{

using testsupport::ModalScript;
using testsupport::PeerProcess;

// A fixed clock makes due times comparable: with the default interval of one day a save at this
// time stores 2026-03-11 10:00:00.
const QDateTime Now(QDate(2026, 3, 10), QTime(10, 0, 0));

// The dialog over a program folder and a data module of their own (the clock at Now).
class BackupSettingsDialogTest : public testing::Test, protected BackupSettingsFixture
{
  protected:
    BackupSettingsDialogTest() : BackupSettingsFixture(Now) { StartDataModule(); }
    ~BackupSettingsDialogTest() override
    {
        // The dialog is freed while the fixture's folder and data module still exist, since the
        // base class is destroyed after this body. The shell opener is set for the whole program
        // and may refer to a test's local list, so it is emptied too.
        dialog_.reset();
        ui::SetShellOpener({});
    }

    // Builds a dialog and shows it without a modal run, so the test goes on at once. dialog_ owns
    // it; a second call frees the earlier dialog, and the reference taken from it is no longer
    // valid.
    TFrm_Clt_BakCfg &Shown()
    {
        dialog_ = std::make_unique<TFrm_Clt_BakCfg>();
        dialog_->show();
        return *dialog_;
    }

    // Sends the focus-out event straight to the field. sendEvent delivers it before returning, so
    // the field's text can be checked on the next line, whether or not the window is active.
    static void Leave(QLineEdit *edit)
    {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(edit, &out);
    }

    // Presses the button and answers the question and the outcome: the outcome's text. The transport
    // runs on a worker while the wait layer covers the dialog, and the layer is gone before the outcome.
    QString RunTest(QPushButton *button)
    {
        QStringList waitTexts;
        QTimer watch;
        // The overlay appears and goes again while the event loop runs, so a 1 ms timer looks for
        // it. Only the first text found is kept, which gives the one-entry list compared at the
        // end.
        watch.setInterval(1);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (WaitOverlay *overlay = BusyOverlayFor(dialog_.get());
                overlay != nullptr && waitTexts.isEmpty())
                waitTexts << overlay->Text();
        });
        watch.start();
        ModalScript script;
        script.ThenMessage(QMessageBox::Yes).Then([this](QWidget *outcome) {
            EXPECT_EQ(BusyOverlayFor(dialog_.get()), nullptr);
            static_cast<QMessageBox *>(outcome)->button(QMessageBox::Ok)->click();
            outcomeText_ = static_cast<QMessageBox *>(outcome)->text();
        });
        button->click();
        // Waits for the dialog's workers as well as for the script, so a following test or the end
        // of the fixture does not meet a worker still running.
        EXPECT_TRUE(QTest::qWaitFor([&] { return script.Done() && dialog_->Workers.Idle(); }, 30000));
        // TestKind holds the channel of the button pressed, 0 for mail, 1 for FTP and 2 for the
        // netdisk, so the expected question is found from it. value(0) yields an empty text if no
        // message came, which fails here instead of reading past the list.
        EXPECT_EQ(script.Messages().value(0), BackupChannelQuestion(BackupChannel(dialog_->TestKind)));
        EXPECT_EQ(waitTexts, QStringList{QStringLiteral("正在验证，请稍候......")});
        return outcomeText_;
    }

    std::unique_ptr<TFrm_Clt_BakCfg> dialog_;
    QString outcomeText_;
};

TEST_F(BackupSettingsDialogTest, ShowsTheDefaultsAndSavesWhatTheOperatorSetThroughTheLoader)
{
    TFrm_Clt_BakCfg &dialog = Shown();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("备份配置"));
    EXPECT_TRUE(dialog.CheckBox0->isChecked());
    EXPECT_TRUE(dialog.CheckBox5->isChecked());
    EXPECT_FALSE(dialog.CheckBox1->isVisible() || dialog.CheckBox2->isVisible());
    EXPECT_FALSE(dialog.Edit12->isEnabled() || dialog.DateTimePicker1->isEnabled());
    EXPECT_EQ(dialog.Edit12->text(), QStringLiteral("1"));
    EXPECT_EQ(dialog.DateTimePicker1->dateTime(), Now);
    EXPECT_EQ(dialog.Edit_OldPath->text(), AppPath + QStringLiteral("/自动备份数据/"));
    EXPECT_EQ(dialog.Edit6->text(), QStringLiteral("30"));
    EXPECT_EQ(dialog.Edit1->text(), DefaultMailServer);
    EXPECT_EQ(dialog.Edit7->text(), QStringLiteral("25"));
    EXPECT_EQ(dialog.Edit8->text(), QStringLiteral("21"));
    EXPECT_EQ(dialog.Edit11->text(), QStringLiteral("u_DataBackup/10.1/华联超市"));
    EXPECT_EQ(dialog.Edit14->text(), QStringLiteral("u_DataBackup/10.1/华联超市"));
    EXPECT_EQ(dialog.LB_WebSite->toolTip(), QStringLiteral("点击打开官方网站"));
    for (QLineEdit *secret : {dialog.Edit3, dialog.Edit10, dialog.Edit13})
        EXPECT_EQ(secret->echoMode(), QLineEdit::Password) << secret->objectName().toStdString();
    // QWidget::focusWidget names the child that has or would get the focus in this dialog, so the
    // check holds even if the window is not active.
    EXPECT_EQ(dialog.focusWidget(), dialog.Edit_OldPath);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.Edit_OldPath->hasSelectedText(); }, 30000));
    EXPECT_EQ(dialog.Edit_OldPath->cursorPosition(), dialog.Edit_OldPath->text().size());

    dialog.CheckBox5->setChecked(false);
    // Numbers are tidied on saving: here -4 days becomes 0 and port 0465 becomes 465. Port 1 in
    // Edit8 below becomes 21 although the FTP switch is not ticked.
    dialog.Edit6->setText(QStringLiteral("-4"));
    dialog.CheckBox3->setChecked(true);
    dialog.Edit1->setText(QStringLiteral("smtp.shop.example"));
    dialog.Edit7->setText(QStringLiteral("0465"));
    dialog.Edit2->setText(QStringLiteral("backup@shop.example"));
    dialog.Edit3->setText(QStringLiteral("授权码1"));
    dialog.Edit4->setText(QStringLiteral("boss@shop.example"));
    dialog.Edit8->setText(QStringLiteral("1"));
    ModalScript script;
    script.ThenMessage(QMessageBox::Ok);
    dialog.BitBtn1->click();
    // The click does not promise a finished save, so the test waits for the dialog to close. It
    // asserts, because the checks after it mean nothing for a dialog still open.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.isVisible(); }, 20000));
    EXPECT_EQ(script.Messages(), QStringList{QStringLiteral("设置成功！")});
    EXPECT_EQ(dialog.ConfigSaved, 1);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Edit6->text(), QStringLiteral("0"));
    EXPECT_EQ(dialog.Edit7->text(), QStringLiteral("465"));

    // The module was started before the file existed, so it has to load again to see what was
    // saved.
    module->LoadBackupConfig();
    EXPECT_EQ(module->B_print0, 0);
    EXPECT_EQ(module->B_retentiondays, 0);
    EXPECT_EQ(module->B_path, AppPath + QStringLiteral("/自动备份数据/"));
    EXPECT_EQ(module->E_flag, 1);
    EXPECT_EQ(module->E_port, 465);
    EXPECT_EQ(module->E_password, QStringLiteral("授权码1"));
    EXPECT_EQ(module->F_port, 21);
    EXPECT_EQ(module->F_folder, QStringLiteral("u_DataBackup/10.1/华联超市"));
    EXPECT_TRUE(os::ValueProtector::IsProtected(Stored("Email_Cfg", "E_password")));
}

TEST_F(BackupSettingsDialogTest, ARefusedFieldKeepsTheDialogOpenWithTheFocusOnIt)
{
    TFrm_Clt_BakCfg &dialog = Shown();
    dialog.CheckBox3->setChecked(true);
    dialog.Edit1->clear();
    dialog.Edit4->clear();
    dialog.Edit6->setText(QStringLiteral("-4"));
    dialog.Edit8->setText(QStringLiteral("1"));
    {
        ModalScript script;
        script.ThenMessage(QMessageBox::Ok);
        dialog.BitBtn1->click();
        EXPECT_EQ(script.Messages(), QStringList{QStringLiteral("邮件服务器不能为空，请重新输入！")});
        EXPECT_EQ(script.Captions(), QStringList{QStringLiteral("提示")});
    }
    EXPECT_EQ(dialog.focusWidget(), dialog.Edit1);
    // Retention days are checked before the mail fields, so -4 was already tidied to 0 when the
    // save stopped.
    EXPECT_EQ(dialog.Edit6->text(), QStringLiteral("0"));
    EXPECT_EQ(dialog.Edit8->text(), QStringLiteral("1")); // after the refused field: not tidied yet
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(QFile::exists(ConfigPath()));

    // Esc closes it from a field; nothing is written.
    dialog.Edit2->setFocus();
    QTest::keyClick(dialog.Edit2, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    // ConfigSaved stays 0, the value by which a caller can tell that there is nothing to reload.
    EXPECT_EQ(dialog.ConfigSaved, 0);
    EXPECT_FALSE(QFile::exists(ConfigPath()));
}

TEST_F(BackupSettingsDialogTest, AFailedWriteIsShownAndALaterSaveSucceeds)
{
    os::IniFile(ConfigPath())
        .WriteString(QStringLiteral("Other"), QStringLiteral("DariZazo"), QStringLiteral("0"));
    ASSERT_TRUE(QFile::setPermissions(ConfigPath(), QFileDevice::ReadOwner));
    TFrm_Clt_BakCfg &dialog = Shown();
    {
        ModalScript script;
        script.ThenMessage(QMessageBox::Ok);
        dialog.BitBtn1->click();
        // The dialog stays open after a failure, so its closing can't serve as the signal; the
        // finished script and the idle workers do.
        ASSERT_TRUE(QTest::qWaitFor([&] { return script.Done() && dialog.Workers.Idle(); }, 20000));
        EXPECT_TRUE(script.Messages().value(0).startsWith(QStringLiteral("设置失败！详细信息：")))
            << script.Messages().join('|').toStdString();
    }
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.ConfigSaved, 0);

    ASSERT_TRUE(QFile::setPermissions(ConfigPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    ModalScript script;
    script.ThenMessage(QMessageBox::Ok);
    dialog.BitBtn1->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.isVisible(); }, 20000));
    EXPECT_EQ(dialog.ConfigSaved, 1);
    // No due time was stored and the picker stands at 10:00:00, which is not later than the clock,
    // so the due time moves one day on, from 10 to 11 March.
    EXPECT_EQ(Stored("Bak_Cfg", "B_nextdate1"), QStringLiteral("2026-03-11 10:00:00"));
}

TEST_F(BackupSettingsDialogTest, EnterMovesOnNumberFieldsTidyWhenLeftAndTheFolderComesFromTheBrowser)
{
    TFrm_Clt_BakCfg &dialog = Shown();
    dialog.Edit14->setFocus();
    QTest::keyClick(dialog.Edit14, Qt::Key_Return);
    EXPECT_EQ(dialog.focusWidget(), dialog.BitBtn1);
    dialog.Edit_OldPath->setFocus();
    QTest::keyClick(dialog.Edit_OldPath, Qt::Key_Return);
    EXPECT_EQ(dialog.focusWidget(), dialog.Edit6);
    EXPECT_TRUE(dialog.isVisible()); // Enter never saves

    // Field, text typed, text shown after leaving. Mail port 1 or letters fall back to 25, FTP
    // port 0 to 21, and -4 retention days to 0, while 465 and 0 days are valid and stay.
    const std::tuple<QLineEdit *, const char *, const char *> exits[] = {
        {dialog.Edit7, "1", "25"}, {dialog.Edit7, "letters", "25"}, {dialog.Edit7, "465", "465"},
        {dialog.Edit6, "-4", "0"}, {dialog.Edit6, "0", "0"},        {dialog.Edit8, "0", "21"}};
    for (const auto &[edit, typed, shown] : exits) {
        edit->setText(QString::fromLatin1(typed));
        Leave(edit);
        EXPECT_EQ(edit->text(), QString::fromLatin1(shown)) << typed;
    }

    const QString chosen = folder.filePath(QStringLiteral("备份"));
    ASSERT_TRUE(QDir().mkpath(chosen));
    QAction *browse = dialog.Edit_OldPath->findChild<QAction *>(QStringLiteral("Edit_OldPathButton"));
    ASSERT_NE(browse, nullptr);
    QString title;
    {
        ModalScript script;
        script
            .Then([&title](QWidget *browser) {
                title = browser->windowTitle();
                // Cancelling counts as choosing no folder: a message follows, and the path in the
                // field stays as it was.
                static_cast<QFileDialog *>(browser)->reject();
            })
            .ThenMessage(QMessageBox::Ok);
        browse->trigger();
        EXPECT_EQ(script.Messages(), QStringList{QStringLiteral("本地备份路径不能为空，请重新选择！")});
    }
    EXPECT_EQ(title, QStringLiteral("请选择本地备份路径："));
    EXPECT_EQ(dialog.Edit_OldPath->text(), AppPath + QStringLiteral("/自动备份数据/"));

    ModalScript script;
    script.Then([&chosen](QWidget *browser) {
        auto *files = static_cast<QFileDialog *>(browser);
        files->setDirectory(chosen);
        // accept() is protected in QFileDialog and public in QDialog, so the call goes through the
        // base type; being virtual, it still runs the file dialog's own version.
        static_cast<QDialog *>(files)->accept(); // the folder shown is the one chosen
    });
    browse->trigger();
    EXPECT_TRUE(script.Done());
    // The chosen path has no separator at its end; the field's text gets one.
    EXPECT_EQ(dialog.Edit_OldPath->text(), chosen + QLatin1Char('/'));
}

TEST_F(BackupSettingsDialogTest, TheKeyboardWalksTheRowsAndOnlyAFocusedButtonActsOnEnter)
{
    TFrm_Clt_BakCfg &dialog = Shown();
    // Key presses and the application's focus widget depend on an active window, so the test ends
    // here if activation fails.
    ASSERT_TRUE(testsupport::ActivateForKeys(&dialog));

    // Tab follows the rows, left to right, the two bottom buttons last, and comes back round.
    const QList<QWidget *> rows{dialog.Edit6,     dialog.CheckBox3, dialog.BitBtn3,   dialog.Edit1,
                                dialog.Edit7,     dialog.Edit2,     dialog.Edit3,     dialog.Edit4,
                                dialog.CheckBox4, dialog.BitBtn4,   dialog.Edit5,     dialog.Edit8,
                                dialog.Edit9,     dialog.Edit10,    dialog.Edit11,    dialog.CheckBox6,
                                dialog.BitBtn5,   dialog.Edit13,    dialog.Edit14,    dialog.BitBtn1,
                                dialog.BitBtn2,   dialog.CheckBox0, dialog.CheckBox5, dialog.Edit_OldPath};
    // The walk starts after the folder field and ends when it is back there, which is why
    // Edit_OldPath stands last in the list.
    EXPECT_EQ(testsupport::TabStops(dialog.Edit_OldPath), rows);

    // Ctrl+Enter in the folder field opens the folder browser, as its button does.
    {
        ModalScript script;
        script.Then([](QWidget *browser) { static_cast<QFileDialog *>(browser)->reject(); })
            .ThenMessage(QMessageBox::Ok);
        dialog.Edit_OldPath->setFocus();
        QTest::keyClick(dialog.Edit_OldPath, Qt::Key_Return, Qt::ControlModifier);
        EXPECT_EQ(script.Messages(), QStringList{QStringLiteral("本地备份路径不能为空，请重新选择！")});
    }

    // Enter in a check box presses nothing; on a test button it runs that test (refused here: no server).
    dialog.CheckBox3->setFocus();
    QTest::keyClick(dialog.CheckBox3, Qt::Key_Return);
    // A press could be handled later by the event loop, so it runs for a moment before the test
    // checks that nothing happened.
    QTest::qWait(20);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(dialog.Workers.Idle());
    {
        ModalScript script;
        script.ThenMessage(QMessageBox::Ok);
        dialog.BitBtn4->setFocus();
        // The FTP switch is not ticked, and the server is still required: pressing a test button
        // is enough to have its fields checked.
        QTest::keyClick(dialog.BitBtn4, Qt::Key_Return);
        EXPECT_EQ(script.Messages(), QStringList{QStringLiteral("ftp服务器不能为空，请重新输入！")});
    }

    // Enter walks from the last field to 保存(&S), and a further Enter there saves.
    ModalScript script;
    script.ThenMessage(QMessageBox::Ok);
    ASSERT_TRUE(testsupport::ActivateForKeys(&dialog)); // again, after the message
    dialog.Edit14->setFocus();
    QTest::keyClick(dialog.Edit14, Qt::Key_Return);
    // Unlike the dialog's own focusWidget, this one is the application's and is null when none of
    // its windows is active.
    ASSERT_EQ(QApplication::focusWidget(), dialog.BitBtn1);
    QTest::keyClick(dialog.BitBtn1, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.isVisible(); }, 20000));
    EXPECT_EQ(script.Messages(), QStringList{QStringLiteral("设置成功！")});
    EXPECT_EQ(dialog.ConfigSaved, 1);
}

TEST_F(BackupSettingsDialogTest, TheLabelsOpenTheHelpPagesAndTheNetdiskAuthorisationPage)
{
    {
        // The block ends the IniFile before the data module starts a second time, now with the two
        // app entries in the file.
        os::IniFile ini(ConfigPath());
        ini.WriteString(QStringLiteral("Baidu_NetDisk_App"), QStringLiteral("AppKey"),
                        QStringLiteral("Ab12Cd34"));
        ini.WriteString(QStringLiteral("Baidu_NetDisk_App"), QStringLiteral("AppId"),
                        QStringLiteral("12345678"));
    }
    StartDataModule();
    QStringList opened;
    ui::SetShellOpener([&opened](const QString &target) { opened << target; });
    TFrm_Clt_BakCfg &dialog = Shown();
    // Emitting the signal stands in for a click on the link. The five labels give five targets in
    // this order: a help page, the authorisation page twice, another help page and the site
    // itself.
    for (QLabel *label : {dialog.Label19, dialog.Label20, dialog.Label21, dialog.Label23, dialog.LB_WebSite})
        emit label->linkActivated(QStringLiteral("open"));
    // client_id comes from the stored AppKey Ab12Cd34 and device_id from the AppId 12345678.
    const QString authorize =
        QStringLiteral("https://openapi.baidu.com/oauth/2.0/authorize?response_type=code"
                       "&client_id=Ab12Cd34&redirect_uri=oob&scope=basic,netdisk"
                       "&device_id=12345678");
    EXPECT_EQ(opened,
              (QStringList{UpdateSiteUrl + QStringLiteral("/unews/uqa/118.html"), authorize, authorize,
                           UpdateSiteUrl + QStringLiteral("/unews/uqa/199.html"), UpdateSiteUrl}));
}

TEST_F(BackupSettingsDialogTest, TheMailTestSendsThroughThePeerWithTheDialogsValues)
{
    const testsupport::TestCertificate certificate = testsupport::MakeTestCertificate(scratch.path());
    // The peer presents a certificate of the test's own making, so it has to stay accepted for
    // both connections; the bundle applies as long as this object lives.
    testsupport::ScopedCaBundle trust(certificate.certificate);
    QDir(scratch.path()).mkdir(QStringLiteral("mail"));
    const QString mailOut = scratch.path() + QStringLiteral("/mail");
    PeerProcess peer(QStringLiteral("smtp"),
                     {QStringLiteral("--out"), mailOut, QStringLiteral("--cert"), certificate.certificate,
                      QStringLiteral("--key"), certificate.key, QStringLiteral("--user"),
                      QStringLiteral("backup@shop.example"), QStringLiteral("--password"),
                      QStringLiteral("s3cret")});
    TFrm_Clt_BakCfg &dialog = Shown();
    dialog.Edit1->setText(QStringLiteral("127.0.0.1"));
    dialog.Edit7->setText(QString::number(peer.port()));
    dialog.Edit2->setText(QStringLiteral("backup@shop.example"));
    dialog.Edit3->setText(QStringLiteral("s3cret"));
    dialog.Edit4->setText(QStringLiteral("boss@shop.example"));

    // Answering No sends nothing and leaves the data module as it was.
    {
        ModalScript script;
        script.ThenMessage(QMessageBox::No);
        dialog.BitBtn3->click();
        EXPECT_EQ(script.Messages(), QStringList{QStringLiteral("是否确定验证发件邮箱？")});
        EXPECT_EQ(script.Captions(), QStringList{QStringLiteral("询问")});
    }
    EXPECT_TRUE(module->E_host.isEmpty());

    EXPECT_EQ(RunTest(dialog.BitBtn3), QStringLiteral("验证成功！"));
    EXPECT_EQ(dialog.TestKind, 0);
    // The peer numbers the mails it accepts, so mail1.json is this one, and the missing mail2.json
    // at the end shows that the refused login sent nothing.
    const QJsonObject mail =
        QJsonDocument::fromJson(testsupport::ReadFileBytes(mailOut + QStringLiteral("/mail1.json"))).object();
    EXPECT_EQ(mail.value(QStringLiteral("subject")).toString(), QStringLiteral("Vorla数据备份_验证邮件"));
    EXPECT_TRUE(mail.value(QStringLiteral("tls")).toBool());
    EXPECT_EQ(mail.value(QStringLiteral("from_name")).toString(), QStringLiteral("华联超市"));
    // The tested values stay in force, the unticked switch with them; the file is not touched.
    EXPECT_EQ(module->E_host, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(module->E_port, peer.port());
    EXPECT_EQ(module->E_password, QStringLiteral("s3cret"));
    EXPECT_EQ(module->E_flag, 0);
    EXPECT_FALSE(QFile::exists(ConfigPath()));

    dialog.Edit3->setText(QStringLiteral("wrong"));
    const QString refused = RunTest(dialog.BitBtn3);
    EXPECT_TRUE(refused.startsWith(QStringLiteral("验证失败！详细信息："))) << refused.toStdString();
    EXPECT_FALSE(QFile::exists(mailOut + QStringLiteral("/mail2.json")));
}

TEST_F(BackupSettingsDialogTest, TheFtpTestUploadsItsFileIntoTheFolderOfTheDialog)
{
    QDir(scratch.path()).mkdir(QStringLiteral("root"));
    PeerProcess peer(QStringLiteral("ftp"),
                     {QStringLiteral("--root"), scratch.path() + QStringLiteral("/root"),
                      QStringLiteral("--out"), scratch.path(), QStringLiteral("--user"), QStringLiteral("u"),
                      QStringLiteral("--password"), QStringLiteral("p")});
    TFrm_Clt_BakCfg &dialog = Shown();
    dialog.CheckBox4->setChecked(true);
    dialog.Edit5->setText(QStringLiteral("127.0.0.1"));
    dialog.Edit8->setText(QString::number(peer.port()));
    dialog.Edit9->setText(QStringLiteral("u"));
    dialog.Edit10->setText(QStringLiteral("p"));
    // An empty folder field is refused before anything is asked.
    dialog.Edit11->clear();
    {
        ModalScript script;
        script.ThenMessage(QMessageBox::Ok);
        dialog.BitBtn4->click();
        EXPECT_EQ(script.Messages(), QStringList{QStringLiteral("ftp存放目录不能为空，请重新输入！")});
    }
    EXPECT_EQ(dialog.focusWidget(), dialog.Edit11);

    // Neither level of this folder exists under the peer's root yet, so finding the file there
    // also shows that both were created on the way.
    dialog.Edit11->setText(QStringLiteral("备份/门店1"));
    EXPECT_EQ(RunTest(dialog.BitBtn4), QStringLiteral("验证成功！"));
    EXPECT_EQ(dialog.TestKind, 1);
    EXPECT_TRUE(
        QFile::exists(scratch.path() + QStringLiteral("/root/备份/门店1/") + transports::FtpTestFileName));
    EXPECT_TRUE(QFile::exists(AppPath + QLatin1Char('/') + transports::FtpTestFileName));
    EXPECT_EQ(module->F_flag, 1);
    EXPECT_EQ(module->F_folder, QStringLiteral("备份/门店1"));

    dialog.Edit10->setText(QStringLiteral("wrong"));
    const QString refused = RunTest(dialog.BitBtn4);
    EXPECT_TRUE(refused.startsWith(QStringLiteral("验证失败！详细信息："))) << refused.toStdString();
}

TEST_F(BackupSettingsDialogTest, TheNetdiskTestExchangesTheCodeAndStoresOnlyTheTokens)
{
    testsupport::NetdiskPeer peer(scratch.path());
    peer.WriteAppSettings(ConfigPath());
    // The module reads the app settings when it starts, so it is started again after the peer has
    // written them.
    StartDataModule();
    TFrm_Clt_BakCfg &dialog = Shown();
    dialog.Edit13->setText(QStringLiteral("bad-code"));
    dialog.Edit14->setText(QStringLiteral("shop"));
    const QString refused = RunTest(dialog.BitBtn5);
    EXPECT_TRUE(refused.startsWith(QStringLiteral("获取Token失败！"))) << refused.toStdString();
    // The text compared stands for a key that the file does not have: the refused code left no
    // token behind.
    EXPECT_EQ(Stored("Baidu_NetDisk_Cfg", "B_N_access_token"), QStringLiteral("<none>"));

    dialog.Edit13->setText(QStringLiteral("good-code"));
    EXPECT_EQ(RunTest(dialog.BitBtn5), QStringLiteral("验证成功！"));
    EXPECT_EQ(dialog.TestKind, 2);
    EXPECT_EQ(module->B_N_access_token, QStringLiteral("AT-code"));
    EXPECT_EQ(module->B_N_code, QStringLiteral("good-code"));
    // The remote path is the app's folder, then the folder typed into Edit14, shop, then the name
    // of the test file.
    EXPECT_EQ(module->Transfer.Snapshot().NetdiskRemotePath,
              QStringLiteral("/apps/Tarvelo/shop/Vorla数据备份_百度网盘验证文件.txt"));
    // The tokens reach the file at once, protected; the code and folder wait for a save.
    EXPECT_TRUE(os::ValueProtector::IsProtected(Stored("Baidu_NetDisk_Cfg", "B_N_access_token")));
    EXPECT_EQ(Stored("Baidu_NetDisk_Cfg", "B_N_code"), QStringLiteral("<none>"));
    EXPECT_EQ(Stored("Baidu_NetDisk_Cfg", "B_N_folder"), QStringLiteral("<none>"));

    // A second test exchanges the code again: the token was emptied before it.
    EXPECT_EQ(RunTest(dialog.BitBtn5), QStringLiteral("验证成功！"));
    int exchanges = 0;
    const QStringList log =
        QString::fromUtf8(testsupport::ReadFileBytes(scratch.path() + QStringLiteral("/requests.log")))
            .split(QLatin1Char('\n'));
    // Counts the lines that have both words, so the request with bad-code is left out and the two
    // runs with good-code give 2.
    for (const QString &line : log)
        exchanges +=
            line.contains(QStringLiteral("authorization_code")) && line.contains(QStringLiteral("good-code"));
    EXPECT_EQ(exchanges, 2) << log.join('|').toStdString();
}

// Closing the dialog while its test waits on a trickling service closes it at once and stops the test: the
// token request ends as stopped, long before the service would have finished its reply.
TEST_F(BackupSettingsDialogTest, ClosingTheDialogDuringATestClosesItAndStopsTheTest)
{
    testsupport::NetdiskPeer peer(scratch.path());
    peer.WriteAppSettings(ConfigPath());
    StartDataModule();
    TFrm_Clt_BakCfg &dialog = Shown();
    dialog.Edit13->setText(QStringLiteral("trickle")); // the service's reply comes two bytes a second
    dialog.Edit14->setText(QStringLiteral("shop"));
    {
        ModalScript script;
        // Only the question gets an answer. No outcome box is expected, because the dialog closes
        // while the test still runs.
        script.ThenMessage(QMessageBox::Yes);
        dialog.BitBtn5->click();
        // The overlay shows that the test is under way; closing earlier would not exercise the
        // stop.
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return script.Done() && BusyOverlayFor(&dialog) != nullptr; }, 10000));
    }
    dialog.close();
    // Read before the reset, since the dialog no longer exists after it.
    const bool closed = !dialog.isVisible();
    dialog_.reset(); // as the main window frees it after its modal run
    EXPECT_TRUE(closed);
    // The dialog's own Workers are gone with it, so the wait is for the program's workers.
    EXPECT_TRUE(WaitForWorkers(std::chrono::milliseconds(20000)));
    const QStringList log = testsupport::ErrorLogLines(folder.path()).filter(QStringLiteral("[S_10002]"));
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].contains(QStringLiteral("传输已取消"))) << log[0].toStdString();
}

} // namespace
