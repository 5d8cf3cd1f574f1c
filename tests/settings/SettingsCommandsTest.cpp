/*
 * Opens three settings dialogs through their main window commands and compares their captions. The
 * command forms are registered before the window is built, and the clicks wait until its startup
 * has settled. A dialog runs inside the click that opens it, so the script step that waits for the
 * loads, notes the caption, takes the picture and rejects the dialog has to be queued before that
 * click.
 */
#include "SettingsFixture.h"

#include "base/Workers.h"
#include "mainwin/Commands.h"
#include "mainwin/MainWindow.h"
#include "mainwin/WaitLoadingForm.h"
#include "platform/ui/Ribbon.h"
#include "settings/InitDataDialog.h"
#include "settings/PersonalSettingsDialog.h"
#include "settings/SettingsCommands.h"
#include "settings/SystemSettingsDialog.h"

#include "MainWindowCommands.h"
#include "ModalScript.h"
#include "Screenshots.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTest>

namespace
{

using testsupport::SaveScreenshot;

using testsupport::ClickCommand;

TEST(SettingsCommands, EachDialogOpensFromItsMainWindowCommand)
{
    SettingsFixture fixture;
    mainwin::ClearRegistrations();
    SetMainWindowServices({});
    InstallWaitForm();
    RegisterSettingsCommandForms();
    TFrm_Main main;
    main.resize(1280, 800);
    main.show();
    // Startup counts as over once the lock timer runs and no worker is left; a click before that
    // could meet work still in progress.
    ASSERT_TRUE(
        QTest::qWaitFor([&main] { return main.LockTM.isActive() && RunningWorkerCount() == 0; }, 10000));

    struct Opened {
        const char *command;
        const char *screenshot;
        QString caption;
    };
    const Opened commands[] = {{"B_S_SysSet", "settings_command_system_settings", QStringLiteral("系统设置")},
                               {"B_T_Wdsz", "settings_command_personal_settings", QStringLiteral("我的设置")},
                               {"B_T_Cshsj", "settings_command_init_data", QStringLiteral("初始化数据")}};
    for (const Opened &opened : commands) {
        SCOPED_TRACE(opened.command);
        QString shownCaption;
        testsupport::ModalScript script;
        // Capturing by reference works because the step runs while ClickCommand is still waiting,
        // within the life of these locals.
        script.Then([&](QWidget *dialog) {
            // Shown once its loads have ended, then closed without saving.
            EXPECT_TRUE(QTest::qWaitFor(
                [dialog] { return static_cast<TSettingsDialog *>(dialog)->Workers.Idle(); }, 30000))
                << "the dialog's loads did not end";
            shownCaption = dialog->windowTitle();
            SaveScreenshot(main, dialog, QString::fromLatin1(opened.screenshot));
            static_cast<QDialog *>(dialog)->reject();
        });
        ClickCommand(main, opened.command);
        EXPECT_TRUE(script.Done());
        EXPECT_EQ(shownCaption, opened.caption);
    }
    EXPECT_TRUE(QTest::qWaitFor([] { return RunningWorkerCount() == 0; }, 10000));
    // The registrations outlive the window, so they are cleared here as they were at the start, to
    // keep them from later tests.
    main.LockTM.stop();
    mainwin::ClearRegistrations();
}

} // namespace
