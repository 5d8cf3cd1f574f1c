#pragma once

#include "platform/os/SingleInstance.h"
#include "startup/DataModule.h"

#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

// What the start-up sequence needs from its surroundings; tests replace the parts that would
// show a window or touch the user's folders.
struct StartupOptions {
    // Shows a message with the caption "提示" and waits for the operator; the information box
    // when not set.
    std::function<void(const QString &text)> showMessage;
    // Folder of the single-instance lock file; empty for the user's runtime folder.
    QString instanceLockFolder;
    // How long a start made by the restart after a restore waits for the ending instance's lock.
    std::chrono::milliseconds restartLockWait{30000};
    // Data folder of the context-menu entry files; empty for $XDG_DATA_HOME.
    QString contextMenuDataHome;
};

// What start-up keeps for the rest of the run.
struct StartupState {
    // Held until the process ends; null when [Other] DariZazo skipped the instance check.
    std::unique_ptr<os::SingleInstanceLock> instanceLock;
    // The data module, also reachable as Clt_DM1.
    std::unique_ptr<TClt_DM1> dataModule;
};

// Fixes the process-wide number formats, makes the run identity and the connection-definition
// names, refuses a second instance, tells the operator when config.ini cannot be read as it stands
// (start-up goes on with the defaults), checks the three database files, applies the context-menu
// switch, makes the missing work folders (WorkFolders.h), creates the data module, checks the data file
// read-only (a damaged file or another program's database is refused untouched) and tests that a pooled
// connection opens. AppPath must be set.
// Returns the state when the program may go on to the login; nothing when a step ended start-up,
// after that step's message was shown ("软件已启动，不能重复启动！", "数据文件丢失！",
// "表格文件丢失！", "更新文件丢失！", "系统启动失败！详细信息：…", DataFileRefusalMessage).
std::optional<StartupState> RunStartupSequence(const StartupOptions &options = {});

// Opens and closes one connection on DbPoolName; a failure writes its cause to the error log
// (logcode::Query) and returns it.
std::optional<QString> StartupEngineTest();
