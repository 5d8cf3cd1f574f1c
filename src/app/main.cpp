#include "base/Globals.h"
#include "base/Version.h"
#include "base/Workers.h"
#include "login/StartupLogin.h"
#include "startup/StartupSequence.h"
#include "uikit/Messages.h"

#include <QApplication>
#include <QMessageBox>

namespace
{

// How long the end of the program waits for work still under way (a save, a backup) to complete.
constexpr std::chrono::seconds WorkerShutdownWait{30};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // Declared before the work so that it outlives the workers: they use its connection pool.
    std::optional<StartupState> state;
    try {
        QApplication::setStyle(QStringLiteral("Fusion"));
        AppPath = QCoreApplication::applicationDirPath();
        state = RunStartupSequence();
        // The login (with the database upgrade) and the company prompt; the main window comes next.
        if (state && RunStartupLoginSteps())
            ShowInfoMessage(nullptr, QStringLiteral("主窗口尚未提供，程序将退出。"));
    } catch (const std::exception &error) {
        QMessageBox::critical(nullptr, ProductTitle + VersionText(), QString::fromUtf8(error.what()));
    } catch (...) {
        QMessageBox::critical(nullptr, ProductTitle + VersionText(), QString());
    }
    // The event loop has ended: workers get no more UI steps, and their work completes while the data
    // module and the application object still exist.
    WaitForAllWorkers(WorkerShutdownWait);
    return 0;
}
