#include "ErrorLogLines.h"

#include "TestProgramFolder.h"
#include "base/Globals.h"
#include "platform/os/ContextMenuFiles.h"
#include "platform/os/IniFile.h"
#include "platform/os/SingleInstance.h"
#include "startup/ContextMenu.h"
#include "startup/StartupSequence.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>

#include <memory>

#include <thread>

#include <ostream>

namespace
{

const QString Title = QStringLiteral("Vorla条码标签打印软件10.1");

// The application object the start-up code reads its executable name from; made once.
void EnsureApplication()
{
    static int argc = 1;
    static char name[] = "test_startup";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
}

class StartupSequenceTest : public testing::Test
{
  protected:
    static void SetUpTestSuite() { EnsureApplication(); }

    void SetUp() override
    {
        qputenv("XDG_CONFIG_HOME", side.filePath(QStringLiteral("config")).toUtf8());
        options.showMessage = [this](const QString &text) { messages << text; };
        options.instanceLockFolder = side.filePath(QStringLiteral("run"));
        options.contextMenuDataHome = side.filePath(QStringLiteral("share"));
        QDir().mkpath(options.instanceLockFolder);
    }
    void TearDown() override { qunsetenv("XDG_CONFIG_HOME"); }

    std::optional<StartupState> Start() { return RunStartupSequence(options); }

    os::IniFile Config() const { return os::IniFile(folder.filePath(QStringLiteral("config.ini"))); }

    bool MenuEntryExists() const
    {
        return os::ContextMenuFiles(options.contextMenuDataHome)
            .Exists(os::ContextMenuPlace::Application, ContextMenuKeyName());
    }

    testsupport::TestProgramFolder folder;
    QTemporaryDir side; // lock, context-menu and key folders of the "user"
    StartupOptions options;
    QStringList messages;
};

TEST_F(StartupSequenceTest, CompleteStartLeavesDataModuleLockAndMenuEntry)
{
    std::optional<StartupState> state = Start();
    ASSERT_TRUE(state.has_value()) << messages.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(Clt_DM1, state->dataModule.get());
    ASSERT_TRUE(state->instanceLock);
    EXPECT_TRUE(state->instanceLock->IsHeld());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{8}_\\d{9}_[0-9A-F]{19}_Pool_Clt_DBName_10\\.1$"))
                    .match(DbPoolName)
                    .hasMatch())
        << DbPoolName.toStdString();
    EXPECT_TRUE(MenuEntryExists()); // no config.ini: createrightmenu reads 1
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("config.ini"))));
    state.reset();
    EXPECT_EQ(Clt_DM1, nullptr);
}

// A copied program folder with nothing but its data files gets the folders the program writes into; a
// folder in use keeps what it holds, and one that cannot be made is logged without stopping start-up.
TEST_F(StartupSequenceTest, MissingWorkFoldersAreMadeAtStart)
{
    QDir(folder.path()).mkdir(QStringLiteral("Print"));
    QFile kept(folder.filePath(QStringLiteral("Print/aa_barcode1.lbt")));
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly) && kept.write("label") == 5);
    kept.close();
    QFile blocker(folder.filePath(QStringLiteral("Navigator")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    std::optional<StartupState> state = Start();
    ASSERT_TRUE(state.has_value()) << messages.join(QLatin1Char('|')).toStdString();

    for (const char *name : {"Print", "T_Zip", "ErrorLog"})
        EXPECT_TRUE(QFileInfo(folder.filePath(QString::fromLatin1(name))).isDir()) << name;
    EXPECT_EQ(QFileInfo(folder.filePath(QStringLiteral("ErrorLog"))).permissions().toInt() & 0x0077, 0)
        << "the error log's folder is the owner's alone";
    EXPECT_EQ(QFileInfo(kept.fileName()).size(), 5);
    const QStringList log = testsupport::ErrorLogLines(folder.path());
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].contains(QStringLiteral("无法建立文件夹 ") +
                                folder.filePath(QStringLiteral("Navigator")) +
                                QStringLiteral("：File exists")))
        << log[0].toStdString();
}

TEST_F(StartupSequenceTest, SecondInstanceIsRefusedBeforeAnyFileIsChecked)
{
    os::SingleInstanceLock first(Title, options.instanceLockFolder);
    ASSERT_TRUE(first.TryAcquire());
    folder.removeDatabase(DatabaseFile::Data);

    EXPECT_FALSE(Start().has_value());
    EXPECT_EQ(messages, QStringList{QStringLiteral("软件已启动，不能重复启动！")});
    EXPECT_EQ(Clt_DM1, nullptr);
    EXPECT_FALSE(MenuEntryExists());
}

TEST_F(StartupSequenceTest, DariZazoWaitsForTheEndingInstanceOnceAndIsReset)
{
    auto first = std::make_unique<os::SingleInstanceLock>(Title, options.instanceLockFolder);
    ASSERT_TRUE(first->TryAcquire());
    os::IniFile config = Config();
    config.WriteInteger(QStringLiteral("Other"), QStringLiteral("DariZazo"), 2);
    options.restartLockWait = std::chrono::seconds(20);
    std::thread ending([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        first.reset(); // the old instance ends
    });

    std::optional<StartupState> state = Start();
    ending.join();
    ASSERT_TRUE(state.has_value()) << messages.join(QLatin1Char('|')).toStdString();
    ASSERT_NE(state->instanceLock, nullptr);
    EXPECT_TRUE(state->instanceLock->IsHeld());
    EXPECT_EQ(config.ReadInteger(QStringLiteral("Other"), QStringLiteral("DariZazo"), -1), 0);

    EXPECT_FALSE(Start().has_value()); // a further start is refused at once
    EXPECT_EQ(messages, QStringList{QStringLiteral("软件已启动，不能重复启动！")});
}

TEST_F(StartupSequenceTest, DariZazoGivesUpWhenTheOtherInstanceDoesNotEnd)
{
    os::SingleInstanceLock first(Title, options.instanceLockFolder);
    ASSERT_TRUE(first.TryAcquire());
    Config().WriteInteger(QStringLiteral("Other"), QStringLiteral("DariZazo"), 1);
    options.restartLockWait = std::chrono::milliseconds(200);
    EXPECT_FALSE(Start().has_value());
    EXPECT_EQ(messages, QStringList{QStringLiteral("软件已启动，不能重复启动！")});
}

TEST_F(StartupSequenceTest, ReadOnlyConfigNeverStopsStartUpAndTheFailedResetIsLogged)
{
    os::IniFile config = Config();
    config.WriteInteger(QStringLiteral("Other"), QStringLiteral("DariZazo"), 1);
    ASSERT_TRUE(QFile::setPermissions(folder.filePath(QStringLiteral("config.ini")), QFileDevice::ReadOwner));

    EXPECT_TRUE(Start().has_value()) << messages.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(messages.isEmpty());
    const QStringList log = testsupport::ErrorLogLines(folder.path());
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].contains(QStringLiteral("[A_10000]"))) << log[0].toStdString();
}

struct MissingCase {
    const char *name;
    std::vector<DatabaseFile> removed;
    const char *message;
};

void PrintTo(const MissingCase &c, std::ostream *out)
{
    *out << c.name;
}

class MissingFileTest : public StartupSequenceTest, public testing::WithParamInterface<MissingCase>
{
};

TEST_P(MissingFileTest, FirstMissingFileIsReported)
{
    for (const DatabaseFile file : GetParam().removed)
        folder.removeDatabase(file);
    EXPECT_FALSE(Start().has_value());
    EXPECT_EQ(messages, QStringList{QString::fromUtf8(GetParam().message)});
    EXPECT_EQ(Clt_DM1, nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MissingFileTest,
    testing::Values(
        MissingCase{"data", {DatabaseFile::Data}, "数据文件丢失！"},
        MissingCase{"data_and_grid", {DatabaseFile::GridCfg, DatabaseFile::Data}, "数据文件丢失！"},
        MissingCase{"grid", {DatabaseFile::GridCfg}, "表格文件丢失！"},
        MissingCase{"grid_and_update", {DatabaseFile::UpdateCfg, DatabaseFile::GridCfg}, "表格文件丢失！"},
        MissingCase{"update", {DatabaseFile::UpdateCfg}, "更新文件丢失！"}),
    [](const testing::TestParamInfo<MissingCase> &info) { return std::string(info.param.name); });

TEST_F(StartupSequenceTest, UnusableDataFileFailsTheEngineTestAndLogsTheCause)
{
    QFile data(folder.databasePath(DatabaseFile::Data));
    ASSERT_TRUE(data.open(QIODevice::WriteOnly | QIODevice::Truncate));
    data.write(QByteArray(8192, 'x'));
    data.close();

    EXPECT_FALSE(Start().has_value());
    EXPECT_EQ(messages, QStringList{QStringLiteral("当前操作系统未安装数据库引擎！")});
    const QStringList log = testsupport::ErrorLogLines(folder.path());
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].contains(QStringLiteral("[A_10000] [0_-1_0]"))) << log[0].toStdString();
}

TEST_F(StartupSequenceTest, MenuSwitchOffRemovesTheEntryAndAMenuFailureIsIgnored)
{
    RegisterContextMenu(1, os::ContextMenuFiles(options.contextMenuDataHome));
    ASSERT_TRUE(MenuEntryExists());
    os::IniFile config = Config();
    config.WriteInteger(QStringLiteral("Other"), QStringLiteral("createrightmenu"), 0);
    EXPECT_TRUE(Start().has_value());
    EXPECT_FALSE(MenuEntryExists());

    options.contextMenuDataHome =
        folder.filePath(QStringLiteral("config.ini")); // a file: nothing can be made
    config.WriteInteger(QStringLiteral("Other"), QStringLiteral("createrightmenu"), 1);
    EXPECT_TRUE(Start().has_value());
    EXPECT_TRUE(messages.isEmpty());
}

TEST(ContextMenuEntry, NamesTitleIconAndExecutableOfThisVersion)
{
    EnsureApplication();
    const os::ContextMenuEntry entry = ProgramContextMenuEntry();
    EXPECT_EQ(entry.name, QStringLiteral("rozivar_clt_d_10.1"));
    EXPECT_EQ(entry.title, Title);
    EXPECT_EQ(entry.executablePath, QCoreApplication::applicationFilePath());
    EXPECT_EQ(entry.iconPath, QCoreApplication::applicationDirPath() + QStringLiteral("/clt_logo.ico"));
}

} // namespace
