#include "common/Messages.h"
#include "startup/Globals.h"
#include "startup/StartupSequence.h"
#include "startup/Version.h"

#include <QApplication>
#include <QMessageBox>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    try {
        QApplication::setStyle(QStringLiteral("Fusion"));
        AppPath = QCoreApplication::applicationDirPath();
        const std::optional<StartupState> state = RunStartupSequence();
        if (!state)
            return 0;
        ShowInfoMessage(nullptr, QStringLiteral("登录功能尚未提供，程序将退出。"));
    } catch (const std::exception &error) {
        QMessageBox::critical(nullptr, ProductTitle + VersionText(), QString::fromUtf8(error.what()));
    } catch (...) {
        QMessageBox::critical(nullptr, ProductTitle + VersionText(), QString());
    }
    return 0;
}
