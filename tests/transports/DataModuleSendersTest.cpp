/*
 * Runs the FTP and netdisk senders with a live data module in place of plain settings. The module
 * supplies host, login and folder, and takes back the progress numbers, the file list and the
 * tokens; the peers are local. The module reads its configuration when it is built, so the
 * environment and the ini file have to be in place before that, and a change to the file needs a
 * new module.
 */
#include "transports/datamodule/DataModuleSenders.h"

#include "TestProgramFolder.h"
#include "TransportPeers.h"
#include "base/Globals.h"
#include "platform/os/IniFile.h"
#include "startup/DataModule.h"
#include "transports/FtpBackup.h"
#include "transports/NetdiskBackup.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using testsupport::PeerProcess;

namespace
{

class DataModuleSendersTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // Set before the module is built, so that the configuration it looks up lies in the test's
        // own folder and not in the user's.
        qputenv("XDG_CONFIG_HOME", dir_.path().toUtf8());
        folder_.pool().ClearConnectionDefs(); // the data module defines the pool itself
        module_ = std::make_unique<TClt_DM1>();
    }
    // The module goes first, while the variable still points to the test's folder.
    void TearDown() override
    {
        module_.reset();
        qunsetenv("XDG_CONFIG_HOME");
    }

    testsupport::TestProgramFolder folder_;
    QTemporaryDir dir_;
    std::unique_ptr<TClt_DM1> module_;
};

} // namespace

TEST_F(DataModuleSendersTest, FtpTestRunsOnTheDataModulesSettingsAndKeepsItsNumbers)
{
    QDir(dir_.path()).mkdir(QStringLiteral("root"));
    PeerProcess peer(QStringLiteral("ftp"),
                     {QStringLiteral("--root"), dir_.path() + QStringLiteral("/root"),
                      QStringLiteral("--out"), dir_.path(), QStringLiteral("--user"), QStringLiteral("u"),
                      QStringLiteral("--password"), QStringLiteral("p")});
    TClt_DM1 &module = *module_;
    module.F_host = QStringLiteral("127.0.0.1");
    module.F_port = peer.port();
    module.F_username = QStringLiteral("u");
    module.F_password = QStringLiteral("p");
    module.F_folder = QStringLiteral("backup");
    QString result;
    // The module stands in for both the settings and the list and state that the plain overload
    // takes one by one.
    EXPECT_EQ(transports::UploadBackupFtp(result, module, transports::TestMode,
                                          transports::DataModuleObserver(module)),
              QString());
    EXPECT_EQ(module.Transfer.Snapshot().FtpFileNo, 1);
    // The test run replaces the list by an empty entry and the path of the test file, hence two
    // entries.
    EXPECT_EQ(module.Transfer.Snapshot().BackupFileList.size(), 2);
    EXPECT_TRUE(QFile::exists(dir_.path() + QStringLiteral("/root/backup/") + transports::FtpTestFileName));

    module.Transfer.TransferStop = true; // a stop asked for before the run sends nothing
    // The values are changed inside Update, where the path left by the test run can be read and
    // put into a full group of three in one step.
    module.Transfer.Update([](TTransferProgress &values) {
        values.BackupFileList = QStringList{QString(), values.FtpFilePath, QStringLiteral("10.1.zip")};
    });
    result.clear();
    transports::UploadBackupFtp(result, module, transports::BackupMode,
                                transports::DataModuleObserver(module));
    EXPECT_TRUE(result.contains(QStringLiteral("传输已取消"))) << result.toStdString();
}

TEST_F(DataModuleSendersTest, NetdiskTokensComeBackIntoTheDataModule)
{
    testsupport::NetdiskPeer peer(dir_.path());
    // Before the ini file is written the module holds the public site; the rebuilt module below
    // must take the peer's address from the file instead.
    EXPECT_EQ(module_->Credentials.OAuthSite, QStringLiteral("https://openapi.baidu.com"));
    // The credentials and sites are settings read when the data module starts.
    peer.WriteAppSettings(ConfigIniPath());
    // Released first, because the assignment alone would build the second module while the first
    // still exists. The reference is bound after the rebuild for the same reason: an earlier one
    // would dangle.
    module_.reset();
    module_ = std::make_unique<TClt_DM1>();
    TClt_DM1 &module = *module_;
    module.B_N_code = QStringLiteral("good");
    module.B_N_folder = QStringLiteral("shop");
    QString result;
    // The empty observer means neither progress calls nor a stop flag.
    EXPECT_EQ(transports::UploadBackupNetdisk(result, module, transports::TestMode, {}), QString());
    EXPECT_EQ(module.B_N_access_token, QStringLiteral("AT-code"));
    EXPECT_EQ(module.B_N_refresh_token, QStringLiteral("RT-code"));
    EXPECT_EQ(module.B_N_expires_in, 2592000);
    EXPECT_FALSE(module.B_N_date_token.isEmpty());
    EXPECT_EQ(module.Transfer.Snapshot().NetdiskFileNo, 1);
    EXPECT_EQ(module.Transfer.Snapshot().NetdiskRemotePath,
              QStringLiteral("/apps/Tarvelo/shop/") + transports::NetdiskTestFileName);

    module.LoadBackupConfig(); // the tokens reached config.ini too
    EXPECT_EQ(module.B_N_access_token, QStringLiteral("AT-code"));
}
