#include "app/CommandForms.h"
#include "app/DisplayConnection.h"
#include "backup/BackupHandOff.h"
#include "backup/BackupRun.h"
#include "base/Globals.h"
#include "base/Version.h"
#include "base/Workers.h"
#include "login/LoginDialog.h"
#include "login/StartupLogin.h"
#include "mainwin/MainWindow.h"
#include "mainwin/WaitLoadingForm.h"
#include "platform/os/Clock.h"
#include "platform/report/ReportPainter.h"
#include "platform/report/ui/QtTranslations.h"
#include "printing/LabelReportSetUp.h"
#include "startup/DataModule.h"
#include "startup/StartupSequence.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdlib>
#include <memory>

namespace
{

// How long the end of the program waits for work still under way (a save, a backup) to complete.
constexpr std::chrono::seconds WorkerShutdownWait{30};

MainWindowServices ProgramServices()
{
    MainWindowServices services;
    services.runLogin = [](int mode) { return RunLoginDialog(mode, MainWindow()); };
    services.runExitBackup = [](const std::function<void(double)> &progress) {
        if (Clt_DM1 != nullptr) {
            Clt_DM1->Transfer.Update([](TTransferProgress &values) { values.BackupFileList.clear(); });
            QStringList fileList;
            RunExitBackup(os::CurrentDateTime(), Clt_DM1->Backup.Snapshot(), fileList,
                          DataModuleHandOff(*Clt_DM1), progress);
        }
    };
    services.loadBackupConfig = [] {
        if (Clt_DM1 != nullptr)
            Clt_DM1->LoadBackupConfig();
    };
    return services;
}

} // namespace

int main(int argc, char *argv[])
{
    report::KeepFreedMemoryForPrinting();
    QApplication app(argc, argv);
    // Declared before the work so that it outlives the workers: they use its connection pool.
    std::optional<StartupState> state;
    std::unique_ptr<TFrm_Main> mainWindow;
    // Without its display the program ends as at a shut-down, with no window: the workers complete (their
    // UI steps fail), the main window does the shut-down's work, and the process ends, which lets the
    // single-instance lock go.
    WatchDisplayConnection([&mainWindow] {
        WaitForAllWorkers(WorkerShutdownWait);
        if (mainWindow)
            mainWindow->FinishWithoutDisplay();
        std::exit(0);
    });
    try {
        QApplication::setStyle(QStringLiteral("Fusion"));
        report::LoadQtChineseTranslations(); // without them Qt's dialogs stay in English
        AppPath = QCoreApplication::applicationDirPath();
        state = RunStartupSequence();
        if (state)
            printing::SetUpLabelReport(state->dataModule->rptReport1, state->dataModule->FDM_PrintData1,
                                       state->dataModule->FDM_PrintData2);
        // The login (with the database upgrade) and the company prompt, then the main window, whose
        // shut-down ends the event loop.
        if (state && RunStartupLoginSteps()) {
            InstallWaitForm();
            SetMainWindowServices(ProgramServices());
            RegisterCommandForms();
            mainWindow = std::make_unique<TFrm_Main>();
            mainWindow->showMaximized();
            QApplication::exec();
        }
    } catch (const std::exception &error) {
        QMessageBox::critical(nullptr, ProductTitle + VersionText(), QString::fromUtf8(error.what()));
    } catch (...) {
        QMessageBox::critical(nullptr, ProductTitle + VersionText(), QString());
    }
    // The event loop has ended: workers get no more UI steps, and their work completes while the data
    // module and the application object still exist; then the main window closes the pool.
    WaitForAllWorkers(WorkerShutdownWait);
    mainWindow.reset();
    return 0;
}
