/*
 * Runs the whole start-up sequence in a temporary program folder and checks what a user would
 * meet: a running state, or a refusal with its message. The fixture replaces the message box with
 * a list and moves the lock, context-menu and configuration folders aside, so each test arranges
 * files and settings first, then calls Start and examines messages, error log and globals. A
 * successful start returns a state that owns the data module and the instance lock, and both last
 * only as long as that state. Tests that start more than once depend on this to free the lock in
 * between, or to keep it held.
 */
#include "ErrorLogLines.h"

#include "TestFiles.h"
#include "TestProgramFolder.h"
#include "base/Globals.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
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

#include <sqlite3.h>

#include <functional>

#include <chrono>

#include <memory>

#include <thread>

#include <ostream>

namespace
{

// Serves as the name of the instance lock too. The tests that play the other instance must use
// this same text, or their lock would not block the start.
const QString Title = QStringLiteral("Vorla条码标签打印软件10.1");

// The application object the start-up code reads its executable name from; made once.
void EnsureApplication()
{
    // QCoreApplication keeps a reference to argc and uses argv for its whole life, so these have
    // to be static like the application itself.
    static int argc = 1;
    static char name[] = "test_startup";
    static char *argv[] = {name, nullptr};
    // A function-local static is built on the first call only, so each suite may call this
    // although a process can have just one application object.
    static QCoreApplication app(argc, argv);
}

// Gives each test its own program folder and user folders. Options may be changed in the test body
// up to the call of Start.
class StartupSequenceTest : public testing::Test
{
  protected:
    static void SetUpTestSuite() { EnsureApplication(); }

    void SetUp() override
    {
        qputenv("XDG_CONFIG_HOME", side.filePath(QStringLiteral("config")).toUtf8());
        // Collects the messages in the order they are shown, so a test can check the text and also
        // that nothing else appeared.
        options.showMessage = [this](const QString &text) { messages << text; };
        options.instanceLockFolder = side.filePath(QStringLiteral("run"));
        options.contextMenuDataHome = side.filePath(QStringLiteral("share"));
        // Made here because some tests take a lock in this folder before the sequence has run at
        // all.
        QDir().mkpath(options.instanceLockFolder);
    }
    void TearDown() override { qunsetenv("XDG_CONFIG_HOME"); }

    // The result holds the lock. Keep it in a variable to stay "running"; called as a temporary,
    // it ends the instance with the statement.
    std::optional<StartupState> Start() { return RunStartupSequence(options); }

    os::IniFile Config() const { return os::IniFile(folder.filePath(QStringLiteral("config.ini"))); }

    // Looks in the data home that the options name at the time of the call, so it follows a test
    // that changes the folder.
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
    // The global is only a pointer to the module owned by the state, which is why it must be null
    // again after the reset below.
    EXPECT_EQ(Clt_DM1, state->dataModule.get());
    ASSERT_TRUE(state->instanceLock);
    EXPECT_TRUE(state->instanceLock->IsHeld());
    // The digit and hexadecimal parts are checked by length alone, while the ending must match
    // exactly.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{8}_\\d{9}_[0-9A-F]{19}_Pool_Clt_DBName_10\\.1$"))
                    .match(DbPoolName)
                    .hasMatch())
        << DbPoolName.toStdString();
    EXPECT_TRUE(MenuEntryExists()); // no config.ini: createrightmenu reads 1
    // Reading the defaults must not create the settings file.
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("config.ini"))));
    state.reset();
    EXPECT_EQ(Clt_DM1, nullptr);
}

// A copied program folder with nothing but its data files gets the folders the program writes into; a
// folder in use keeps what it holds, and one that cannot be made is logged without stopping start-up.
TEST_F(StartupSequenceTest, MissingWorkFoldersAreMadeAtStart)
{
    // Print exists before the start and holds a file of 5 bytes, which lets the test tell a folder
    // that was kept from one made anew.
    QDir(folder.path()).mkdir(QStringLiteral("Print"));
    QFile kept(folder.filePath(QStringLiteral("Print/aa_barcode1.lbt")));
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly) && kept.write("label") == 5);
    kept.close();
    // A regular file under the folder's name makes creating the folder fail in a predictable way,
    // with the system's "File exists" as the reason.
    QFile blocker(folder.filePath(QStringLiteral("Navigator")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    std::optional<StartupState> state = Start();
    ASSERT_TRUE(state.has_value()) << messages.join(QLatin1Char('|')).toStdString();

    for (const char *name : {"Print", "T_Zip", "ErrorLog"})
        EXPECT_TRUE(QFileInfo(folder.filePath(QString::fromLatin1(name))).isDir()) << name;
    EXPECT_EQ(testsupport::FileMode(folder.filePath(QStringLiteral("ErrorLog"))), 0700u)
        << "the error log's folder is the owner's alone";
    EXPECT_EQ(QFileInfo(kept.fileName()).size(), 5);
    const QStringList log = testsupport::ErrorLogLines(folder.path());
    // Exactly one entry: the three folders that could be provided must not be logged.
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
    // With the data file gone as well, a check of the files ahead of the lock would show the
    // message for the missing file instead of the one expected below.
    folder.removeDatabase(DatabaseFile::Data);

    EXPECT_FALSE(Start().has_value());
    EXPECT_EQ(messages, QStringList{QStringLiteral("软件已启动，不能重复启动！")});
    EXPECT_EQ(Clt_DM1, nullptr);
    EXPECT_FALSE(MenuEntryExists());
}

// A non-zero DariZazo makes the start wait for a lock that is still held, and the value is set
// back to 0 so that only one start does so.
TEST_F(StartupSequenceTest, DariZazoWaitsForTheEndingInstanceOnceAndIsReset)
{
    auto first = std::make_unique<os::SingleInstanceLock>(Title, options.instanceLockFolder);
    ASSERT_TRUE(first->TryAcquire());
    os::IniFile config = Config();
    config.WriteInteger(QStringLiteral("Other"), QStringLiteral("DariZazo"), 2);
    // An upper limit, not a fixed delay. The lock is freed after about 300 ms, and the long limit
    // keeps a slow machine from failing the test.
    options.restartLockWait = std::chrono::seconds(20);
    std::thread ending([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        first.reset(); // the old instance ends
    });

    std::optional<StartupState> state = Start();
    // Joined before any assertion that can leave the test, because destroying a thread that is
    // still joinable ends the process. The thread also refers to the local lock pointer.
    ending.join();
    ASSERT_TRUE(state.has_value()) << messages.join(QLatin1Char('|')).toStdString();
    ASSERT_NE(state->instanceLock, nullptr);
    EXPECT_TRUE(state->instanceLock->IsHeld());
    EXPECT_EQ(config.ReadInteger(QStringLiteral("Other"), QStringLiteral("DariZazo"), -1), 0);

    // The first state still holds the lock and DariZazo is now 0, so this start is refused without
    // using the 20 seconds. The single message also shows that the first start displayed none.
    EXPECT_FALSE(Start().has_value()); // a further start is refused at once
    EXPECT_EQ(messages, QStringList{QStringLiteral("软件已启动，不能重复启动！")});
}

TEST_F(StartupSequenceTest, DariZazoGivesUpWhenTheOtherInstanceDoesNotEnd)
{
    os::SingleInstanceLock first(Title, options.instanceLockFolder);
    ASSERT_TRUE(first.TryAcquire());
    Config().WriteInteger(QStringLiteral("Other"), QStringLiteral("DariZazo"), 1);
    // Short, because this test has to sit through the whole wait: the lock is never released. The
    // user then gets the same message as without a wait.
    options.restartLockWait = std::chrono::milliseconds(200);
    EXPECT_FALSE(Start().has_value());
    EXPECT_EQ(messages, QStringList{QStringLiteral("软件已启动，不能重复启动！")});
}

// The lock is free here, so the only trouble is writing DariZazo back. That failure goes to the
// log with code A_10000 and is not shown to the user.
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

// A set of database files to remove and the one message expected for it. With several files
// missing, only the first in the order of checking is named.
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

// The order of checking is data, grid, update. The cases with two files list them the other way
// round, so the message must follow the sequence's order and not that of the removal.
INSTANTIATE_TEST_SUITE_P(
    Cases, MissingFileTest,
    testing::Values(
        MissingCase{"data", {DatabaseFile::Data}, "数据文件丢失！"},
        MissingCase{"data_and_grid", {DatabaseFile::GridCfg, DatabaseFile::Data}, "数据文件丢失！"},
        MissingCase{"grid", {DatabaseFile::GridCfg}, "表格文件丢失！"},
        MissingCase{"grid_and_update", {DatabaseFile::UpdateCfg, DatabaseFile::GridCfg}, "表格文件丢失！"},
        MissingCase{"update", {DatabaseFile::UpdateCfg}, "更新文件丢失！"}),
    [](const testing::TestParamInfo<MissingCase> &info) { return std::string(info.param.name); });

// Runs SQL on a file through SQLite itself, in the file's own journal mode, as another program would.
void RunOnFile(const QString &path, const char *sql)
{
    // SQLite is used directly so that neither the program's pool nor its connection settings touch
    // the file before the start does.
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    char *error = nullptr;
    // One call runs all statements in the text. An error text is allocated by SQLite and has to go
    // back through sqlite3_free, which accepts null when there was no error.
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

// A way to spoil the data file and the reason that must reach the user. A new case only needs a
// function that leaves the bad file at the given path.
struct BadDataFile {
    const char *name;
    std::function<void(const QString &path)> make;
    const char *reason; // in the message and the error log
};

void PrintTo(const BadDataFile &c, std::ostream *out)
{
    *out << c.name;
}

class BadDataFileTest : public StartupSequenceTest, public testing::WithParamInterface<BadDataFile>
{
};

// The start must refuse the file without changing it, since it may belong to another program or
// still be worth rescuing.
TEST_P(BadDataFileTest, IsRefusedWithItsReasonAndTheWayBackAndLeftUntouched)
{
    const QString data = folder.databasePath(DatabaseFile::Data);
    GetParam().make(data);
    // Read after the file was spoiled, because it is the bad file that has to stay the same byte
    // for byte.
    const QByteArray before = testsupport::ReadFileBytes(data);

    EXPECT_FALSE(Start().has_value());
    ASSERT_EQ(messages.size(), 1);
    const QString &message = messages[0];
    EXPECT_TRUE(message.startsWith(QStringLiteral("数据文件无法打开！\r\n文件：") + data))
        << message.toStdString();
    EXPECT_TRUE(message.contains(QString::fromUtf8(GetParam().reason))) << message.toStdString();
    // Besides the reason, the message has to mention the automatic backups as the way to get the
    // data back.
    EXPECT_TRUE(message.contains(QStringLiteral("自动备份数据"))) << message.toStdString();
    EXPECT_EQ(Clt_DM1, nullptr);
    EXPECT_EQ(testsupport::ReadFileBytes(data), before);
    // The bytes of the main file alone would not reveal a write that went to a write-ahead log
    // beside it.
    EXPECT_FALSE(QFile::exists(data + QStringLiteral("-wal")));
    const QStringList log = testsupport::ErrorLogLines(folder.path());
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].contains(QString::fromUtf8(GetParam().reason))) << log[0].toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadDataFileTest,
    testing::Values(
        BadDataFile{"no_database",
                    [](const QString &path) {
                        QFile file(path);
                        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
                        // 8192 bytes without the SQLite header, so the file is rejected as not
                        // being a database at all.
                        file.write(QByteArray(8192, 'x'));
                    },
                    "file is not a database"},
        BadDataFile{"damaged_schema",
                    [](const QString &path) {
                        // The file keeps a valid header and opens normally. The broken statement
                        // for xt_log comes to light only when SQLite parses the schema.
                        RunOnFile(path,
                                  "pragma writable_schema=on;"
                                  "update sqlite_master set sql='create table xt_log(' where name='xt_log'");
                    },
                    "malformed database schema"},
        BadDataFile{"another_programs_database",
                    [](const QString &path) {
                        // Without the removal, notes would just be added to the real data file and
                        // no table would be missing. Opening the path afterwards creates a new
                        // database.
                        ASSERT_TRUE(QFile::remove(path));
                        RunOnFile(path, "create table notes(id integer primary key, text);"
                                        "insert into notes(text) values('shopping list')");
                    },
                    "不是本软件的数据文件（缺少数据表 aa_goods、aa_staff、xt_accountset、xt_authoritydetail、"
                    "xt_baklog、xt_tablekey）"},
        BadDataFile{"without_its_backup_log",
                    [](const QString &path) { RunOnFile(path, "drop table xt_baklog"); },
                    "不是本软件的数据文件（缺少数据表 xt_baklog）"}),
    [](const testing::TestParamInfo<BadDataFile> &info) { return std::string(info.param.name); });

TEST_F(StartupSequenceTest, ADataFileLeftByAKilledWriterStillStartsWithItsRows)
{
    // The rows of the last transaction are only in the -wal file, as a writer killed before its
    // checkpoint leaves them; a copy taken while the writer is open is that state.
    const QString data = folder.databasePath(DatabaseFile::Data);
    // Stands for the killed process. Its connection has to stay open until the files have been
    // copied.
    sqlite3 *writer = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(data).constData(), &writer), SQLITE_OK);
    // Turning off automatic checkpoints keeps the inserted row in the -wal file, so the main file
    // alone does not contain it.
    ASSERT_EQ(
        sqlite3_exec(writer,
                     "pragma journal_mode=wal; pragma wal_autocheckpoint=0;"
                     "insert into xt_log(logid, op_name, opcontent) values(990001, 'x', 'after the kill')",
                     nullptr, nullptr, nullptr),
        SQLITE_OK);
    // Copied while the writer is open, because closing the last connection would move the row into
    // the main file and delete the -wal file.
    for (const char *suffix : {"", "-wal"})
        ASSERT_TRUE(
            QFile::copy(data + QLatin1String(suffix), side.filePath(QStringLiteral("killed")) + suffix));
    sqlite3_close(writer);
    // Clears away the result of the clean close. The -shm file is not put back, as SQLite can
    // rebuild it from the -wal file.
    for (const char *suffix : {"", "-wal", "-shm"})
        QFile::remove(data + QLatin1String(suffix));
    for (const char *suffix : {"", "-wal"})
        ASSERT_TRUE(
            QFile::rename(side.filePath(QStringLiteral("killed")) + suffix, data + QLatin1String(suffix)));

    std::optional<StartupState> state = Start();
    ASSERT_TRUE(state.has_value()) << messages.join(QLatin1Char('|')).toStdString();
    db::Connection connection(DbPoolName);
    db::Query query(connection);
    query.SetSql(QStringLiteral("select opcontent from xt_log where logid=990001"));
    query.Open();
    // The row can only come from the -wal file that was put back, so finding it shows that the
    // start accepted and replayed that file.
    EXPECT_EQ(query.Data().FieldByName(u"opcontent").AsString(), QStringLiteral("after the kill"));
}

// Each unreadable settings file leads to one message and one log entry with its reason, and the
// start then goes on with default settings.
TEST_F(StartupSequenceTest, ASettingsFileThatCannotBeReadAsItStandsIsReportedAndStartUpGoesOn)
{
    const QString config = folder.filePath(QStringLiteral("config.ini"));
    struct Case {
        const char *name;
        QByteArray bytes;
        const char *reason;
    };
    // The first two cases pass their limits only narrowly. The x's alone use up the limit, and the
    // rest adds 11 bytes to the file (8 for the section line, 2 for "x=", 1 for the line end) or 2
    // characters to the line.
    const Case cases[] = {
        {"too large", "[Other]\nx=" + QByteArray(os::IniFile::MaxFileBytes, 'x') + "\n", "文件大于 1024 KB"},
        {"over-long line", "[Other]\nx=" + QByteArray(os::IniFile::MaxLineLength, 'x') + "\n",
         "超过 16384 个字符"},
        {"no text", "[Other]\nx=\xFF\xFE\xFD\n", "不是有效的文本"},
        // A zero byte beside an ASCII one, as UTF-16BE starts; the even number of bytes decodes as such.
        {"UTF-8 behind a NUL byte", QByteArray(1, 0) + "[Other]\nx=12\n", "不是有效的文本"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Messages are emptied for each case, while the error log keeps growing. That is why the
        // log is compared with its size before the start.
        messages.clear();
        QFile file(config);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.bytes);
        file.close();
        const qsizetype logged = testsupport::ErrorLogLines(folder.path()).size();

        // The state is a temporary that ends with this statement, so the next turn of the loop
        // finds the lock free again.
        EXPECT_TRUE(Start().has_value());
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].startsWith(QStringLiteral("配置文件 ") + config))
            << messages[0].toStdString();
        EXPECT_TRUE(messages[0].contains(QString::fromUtf8(c.reason))) << messages[0].toStdString();
        EXPECT_TRUE(MenuEntryExists()); // createrightmenu took its default
        const QStringList log = testsupport::ErrorLogLines(folder.path());
        ASSERT_EQ(log.size(), logged + 1) << log.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(log.last().contains(QString::fromUtf8(c.reason))) << log.last().toStdString();
    }
}

TEST_F(StartupSequenceTest, MenuSwitchOffRemovesTheEntryAndAMenuFailureIsIgnored)
{
    // The entry is registered beforehand, so that its absence after the start proves a removal and
    // not merely that none was made.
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
    // Covers both starts: neither the removal nor the failed creation may bother the user.
    EXPECT_TRUE(messages.isEmpty());
}

TEST(ContextMenuEntry, NamesTitleIconAndExecutableOfThisVersion)
{
    // This test has no fixture to make the application object, which both path functions below
    // need.
    EnsureApplication();
    const os::ContextMenuEntry entry = ProgramContextMenuEntry();
    // The version is part of the entry's name as well as its title, so these expected texts change
    // together with the program's version.
    EXPECT_EQ(entry.name, QStringLiteral("rozivar_clt_d_10.1"));
    EXPECT_EQ(entry.title, Title);
    EXPECT_EQ(entry.executablePath, QCoreApplication::applicationFilePath());
    EXPECT_EQ(entry.iconPath, QCoreApplication::applicationDirPath() + QStringLiteral("/clt_logo.ico"));
}

} // namespace
