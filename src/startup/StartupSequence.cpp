#include "startup/StartupSequence.h"

#include "base/DatabaseFiles.h"
#include "base/ErrorLog.h"
#include "base/Globals.h"
#include "base/LogCodes.h"
#include "base/RunIdentity.h"
#include "base/Version.h"
#include "platform/db/Connection.h"
#include "platform/db/Error.h"
#include "platform/os/ContextMenuFiles.h"
#include "platform/os/IniFile.h"
#include "startup/ContextMenu.h"
#include "startup/DataFileCheck.h"
#include "startup/InterruptedWork.h"
#include "startup/WorkFolders.h"
#include "uikit/Messages.h"

#include <QCoreApplication>
#include <QFile>

#include <chrono>
#include <thread>

#include <clocale>

namespace
{

const QString OtherSection = QStringLiteral("Other");

// The number conversions of the C library read and write '.' whatever the user's locale;
// dates and Qt's conversions use explicit formats everywhere.
void SetProcessFormats()
{
    std::setlocale(LC_NUMERIC, "C");
}

// [Other] DariZazo non-zero marks the start made by the restart after a restore: it is reset, and the
// lock named after the application title is waited for while the ending instance lets it go. Otherwise
// the lock must be free. Returns false when another instance holds it.
bool PassInstanceGuard(const StartupOptions &options, StartupState &state)
{
    os::IniFile ini(ConfigIniPath());
    const bool restarting = ini.ReadInteger(OtherSection, QStringLiteral("DariZazo"), 0) != 0;
    if (restarting) {
        try {
            ini.WriteInteger(OtherSection, QStringLiteral("DariZazo"), 0);
        } catch (const os::IniWriteError &error) {
            // A read-only settings file never stops start-up.
            WriteErrorLog(QString::fromStdString(error.what()), logcode::Query);
        }
    }
    state.instanceLock =
        std::make_unique<os::SingleInstanceLock>(ProductTitle + VersionText(), options.instanceLockFolder);
    const auto giveUp = std::chrono::steady_clock::now() +
                        (restarting ? options.restartLockWait : std::chrono::milliseconds(0));
    for (;;) {
        if (state.instanceLock->TryAcquire())
            return true;
        if (std::chrono::steady_clock::now() >= giveUp)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

// The message for the first missing database file, or nothing when all three are there.
std::optional<QString> MissingDatabaseFileMessage()
{
    const std::pair<DatabaseFile, const char *> files[] = {{DatabaseFile::Data, "数据文件丢失！"},
                                                           {DatabaseFile::GridCfg, "表格文件丢失！"},
                                                           {DatabaseFile::UpdateCfg, "更新文件丢失！"}};
    for (const auto &[file, message] : files)
        if (!QFile::exists(DatabaseFilePath(file)))
            return QString::fromUtf8(message);
    return std::nullopt;
}

// A settings file that is too large, holds over-long lines or is no text reads (partly) as the defaults:
// the operator is told why once per start, and the error log keeps it.
void ReportSettingsFileProblem(const std::function<void(const QString &)> &show)
{
    QString reason;
    switch (os::IniFile(ConfigIniPath()).Problem()) {
    case os::IniProblem::None:
        return;
    case os::IniProblem::TooLarge:
        reason = QStringLiteral("文件大于 %1 KB，未读取，也不会改写").arg(os::IniFile::MaxFileBytes / 1024);
        break;
    case os::IniProblem::LongLines:
        reason = QStringLiteral("有超过 %1 个字符的行，这些行未读取").arg(os::IniFile::MaxLineLength);
        break;
    case os::IniProblem::NotText:
        reason = QStringLiteral("不是有效的文本（UTF-8 或 UTF-16），只读取了能识别的部分，也不会改写");
        break;
    }
    const QString text =
        QStringLiteral("配置文件 %1 读取不完整，未读取的设置按默认值使用。").arg(ConfigIniPath());
    WriteErrorLog(text + QStringLiteral("原因：") + reason, logcode::Query);
    show(text + QStringLiteral("\r\n原因：") + reason);
}

// The data file is checked read-only before the pool's first connection could change it; then one pooled
// connection must open. The cause of a failure is shown, not only logged: the engine is part of the
// program, so a failure always lies with the file.
std::optional<QString> DataFileStartupRefusal()
{
    const QString path = DatabaseFilePath(DatabaseFile::Data);
    std::optional<QString> reason = DataFileRefusal(path);
    if (reason)
        WriteErrorLog(*reason, logcode::Query);
    else
        reason = StartupEngineTest();
    if (!reason)
        return std::nullopt;
    return DataFileRefusalMessage(path, *reason);
}

void ApplyContextMenuSwitch(const StartupOptions &options)
{
    const int setting =
        os::IniFile(ConfigIniPath()).ReadInteger(OtherSection, QStringLiteral("createrightmenu"), 1);
    try {
        RegisterContextMenu(setting, options.contextMenuDataHome.isEmpty()
                                         ? os::ContextMenuFiles()
                                         : os::ContextMenuFiles(options.contextMenuDataHome));
    } catch (const os::ContextMenuError &) {
        // The entry is a convenience: start-up goes on without it.
    }
}

} // namespace

std::optional<QString> StartupEngineTest()
{
    try {
        db::Connection connection;
        connection.Connect(DbPoolName);
        connection.Disconnect();
        return std::nullopt;
    } catch (const db::Error &error) {
        WriteErrorLog(error.Message(), logcode::Query);
        return error.Message();
    }
}

std::optional<StartupState> RunStartupSequence(const StartupOptions &options)
{
    const auto show = [&options](const QString &text) {
        if (options.showMessage)
            options.showMessage(text);
        else
            ShowInfoMessage(nullptr, text);
    };

    SetProcessFormats();
    SetConnectionDefNames(MakeRunId());
    QCoreApplication::setApplicationName(ProductTitle + VersionText());

    StartupState state;
    if (!PassInstanceGuard(options, state)) {
        show(QStringLiteral("软件已启动，不能重复启动！"));
        return std::nullopt;
    }
    RemoveInterruptedWorkLeftovers();
    ReportSettingsFileProblem(show);
    if (const std::optional<QString> missing = MissingDatabaseFileMessage()) {
        show(*missing);
        return std::nullopt;
    }
    ApplyContextMenuSwitch(options);
    MakeMissingWorkFolders(AppPath);

    try {
        state.dataModule = std::make_unique<TClt_DM1>();
    } catch (const std::exception &error) {
        show(QStringLiteral("系统启动失败！详细信息：") + QString::fromUtf8(error.what()));
        return std::nullopt;
    }
    if (const std::optional<QString> refusal = DataFileStartupRefusal()) {
        show(*refusal);
        return std::nullopt;
    }
    return state;
}
