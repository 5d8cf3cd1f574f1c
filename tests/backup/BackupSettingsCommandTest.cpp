/*
 * Drives the backup settings dialog through the main window's command, from the press of the
 * ribbon button to the reload of the settings. The fixture registers the dialog for the command
 * and gives the window a reload service that counts its calls. The test runs the command twice:
 * once rejecting the dialog, which must leave the count at 0, and once saving, which must bring it
 * to 1 and put the new values into the data module.
 */
#include "backup/BackupSettingsDialog.h"

#include "base/Globals.h"
#include "base/Workers.h"
#include "mainwin/Commands.h"
#include "mainwin/MainWindow.h"
#include "mainwin/WaitLoadingForm.h"
#include "platform/ui/Ribbon.h"
#include "startup/DataModule.h"

#include "BackupSettingsFixture.h"
#include "ModalScript.h"
#include "Screenshots.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace
{

// The main window over a program folder and a data module of their own, the administrator logged in,
// with the backup settings dialog registered for its command as the program registers it.
struct BackupSettingsCommands : testing::Test, BackupSettingsFixture {
    BackupSettingsCommands() : BackupSettingsFixture(QDateTime(QDate(2026, 3, 10), QTime(10, 0, 0)))
    {
        LoggedIn = true;
        OperatorName = QStringLiteral("管理员");
        StaffId = 1;
        RightsLabel = QStringLiteral("管理员权限");
        StartDataModule();
        // Registrations are kept outside the window, so they are emptied before this test adds its
        // own and again in the destructor.
        mainwin::ClearRegistrations();
        MainWindowServices services;
        services.loadBackupConfig = [this] {
            ++reloads;
            module->LoadBackupConfig();
        };
        SetMainWindowServices(services);
        InstallWaitForm();
        // The second function turns the closed dialog into a result: a ConfigSaved other than 0
        // counts as saved, which is what decides between a reload count of 0 and 1 below.
        mainwin::RegisterCommandForm(
            QStringLiteral("B_T_Bfpz"), [](QWidget *owner) { return new TFrm_Clt_BakCfg(owner); },
            [](QWidget *form) { return static_cast<TFrm_Clt_BakCfg *>(form)->ConfigSaved != 0; });
        main = std::make_unique<TFrm_Main>();
        main->resize(1280, 800);
        main->show();
        EXPECT_TRUE(
            QTest::qWaitFor([this] { return main->LockTM.isActive() && RunningWorkerCount() == 0; }, 10000));
    }
    ~BackupSettingsCommands() override
    {
        // Workers must have ended before the window and then the services go.
        EXPECT_TRUE(QTest::qWaitFor([] { return RunningWorkerCount() == 0; }, 10000));
        main->LockTM.stop();
        main.reset();
        mainwin::ClearRegistrations();
        // The reload service captures this fixture, so it is dropped before the fixture is gone.
        SetMainWindowServices({});
    }

    void RunCommand()
    {
        if (QAbstractButton *button = main->dxRibbon1->FindButton(QStringLiteral("B_T_Bfpz")))
            button->click();
        else if (QAction *action = main->dxRibbon1->FindAction(QStringLiteral("B_T_Bfpz")))
            action->trigger();
        else
            ADD_FAILURE() << "no command B_T_Bfpz";
    }

    std::unique_ptr<TFrm_Main> main;
    int reloads = 0;
};

TEST_F(BackupSettingsCommands, TheDialogOpensFromTheMainWindowAndASaveReloadsTheSettings)
{
    // Closed without saving: nothing is reloaded.
    {
        // The script is set up before the command, because RunCommand returns only when the modal
        // dialog has closed.
        testsupport::ModalScript script;
        script.Then([](QWidget *dialog) { static_cast<QDialog *>(dialog)->reject(); });
        RunCommand();
        EXPECT_TRUE(script.Done());
    }
    EXPECT_EQ(reloads, 0);

    QString caption;
    testsupport::ModalScript script;
    script
        .Then([this, &caption](QWidget *widget) {
            auto *dialog = static_cast<TFrm_Clt_BakCfg *>(widget);
            caption = dialog->windowTitle();
            dialog->CheckBox3->setChecked(true);
            dialog->Edit2->setText(QStringLiteral("backup@shop.example"));
            dialog->Edit3->setText(QStringLiteral("授权码"));
            dialog->Edit4->setText(QStringLiteral("boss@shop.example"));
            // Taken before Edit6 changes, so the picture shows the retention days the dialog
            // opened with.
            testsupport::SaveScreenshot(*main, dialog, QStringLiteral("backup_settings_dialog"));
            dialog->Edit6->setText(QStringLiteral("7"));
            dialog->BitBtn1->click();
        })
        .ThenMessage(QMessageBox::Ok);
    RunCommand();
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(caption, QStringLiteral("备份配置"));
    EXPECT_EQ(script.Messages(), QStringList{QStringLiteral("设置成功！")});
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(module->B_retentiondays, 7);
    EXPECT_EQ(module->E_flag, 1);
    EXPECT_EQ(module->E_password, QStringLiteral("授权码"));
}

} // namespace
