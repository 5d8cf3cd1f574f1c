/*
 * Checks the data module that the program builds at start-up: the housekeeping its constructor
 * does, the database pool it defines, the reloading of backup settings and the wiring of its
 * report component. The tests build a TClt_DM1 over a temporary program folder and then look at
 * its members, the globals it sets and the files left on disk. One test also runs worker threads
 * against Transfer while settings reload, since both are used at the same time.
 */
#include "startup/DataModule.h"
#include "TestFiles.h"
#include "TestProgramFolder.h"
#include "barcode/objects/BarCodeView.h"
#include "base/Globals.h"
#include "platform/db/Connection.h"
#include "platform/db/ConnectionManager.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"
#include "printing/AmountText.h"
#include "printing/LabelReportSetUp.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace
{

class DataModuleTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        qputenv("XDG_CONFIG_HOME", keys.path().toUtf8());
        folder.pool().ClearConnectionDefs(); // the data module defines the pool itself
    }
    void TearDown() override { qunsetenv("XDG_CONFIG_HOME"); }

    // Built before SetUp runs, so its pool is there to be cleared, and it outlives the modules,
    // which are locals of the tests.
    testsupport::TestProgramFolder folder;
    QTemporaryDir keys;
};

TEST_F(DataModuleTest, ConstructionDoesTheStartUpHousekeeping)
{
    testsupport::TouchFile(folder.filePath(QStringLiteral("VlqUpgrader.exe")));
    testsupport::TouchFile(folder.filePath(QStringLiteral("T_Zip/old.zip")));
    testsupport::TouchFile(folder.filePath(QStringLiteral("T_Zip/nested/deeper/file.bin")));
    testsupport::TouchFile(folder.filePath(QStringLiteral("T_Camera/shot.jpg")));
    testsupport::TouchFile(folder.filePath(QStringLiteral("Tmp/kept.txt"))); // not a work folder of start-up
    // Must be set before the module is built, because the constructor derives the two update
    // addresses checked below from it.
    UpdateSiteUrl = QStringLiteral("https://updates.example");

    const TClt_DM1 module;

    EXPECT_EQ(Clt_DM1, &module);
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("VlqUpgrader.exe"))));
    EXPECT_EQ(UpgraderPath, folder.filePath(QStringLiteral("VlqUpgrader.exe")));
    // Holds although an upgrader file was there at the start: the constructor has deleted it by
    // now.
    EXPECT_TRUE(NoUpgraderWaiting);
    const QDir::Filters all = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    EXPECT_TRUE(QDir(folder.filePath(QStringLiteral("T_Zip"))).isEmpty(all));
    EXPECT_TRUE(QDir(folder.filePath(QStringLiteral("T_Camera"))).isEmpty(all));
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("T_Img")))); // missing stays missing
    EXPECT_TRUE(QFile::exists(folder.filePath(QStringLiteral("Tmp/kept.txt"))));

    EXPECT_EQ(UpdateBuildNumber, 38);
    EXPECT_EQ(UpdateIniUrl, QStringLiteral("https://updates.example/down/upload/soft/x86/10.1/c/clt.ini"));
    EXPECT_EQ(UpdateExeUrl,
              QStringLiteral("https://updates.example/down/upload/soft/x86/10.1/c/cltupdate.exe"));

    // One definition for each database the next test connects to by name.
    EXPECT_EQ(module.FDMG_ConPool.ConnectionDefNames().size(), 3);
    EXPECT_EQ(module.B_flag0, 1); // backup settings loaded (defaults)
    EXPECT_EQ(module.B_retentiondays, 30);
    EXPECT_EQ(module.GridTitleFontSize, 9);
    EXPECT_EQ(module.GridDataFontSize, 9);
    EXPECT_TRUE(module.Transfer.Snapshot().BackupFileList.isEmpty());
    EXPECT_FALSE(module.FDM_UserInfo.Active());
}

TEST_F(DataModuleTest, PoolReachesTheProgramFolderFilesByDefinitionName)
{
    const TClt_DM1 module;
    for (const QString &name : {DbPoolName, GridCfgPoolName, UpdateCfgPoolName}) {
        // A new connection for each name, so one definition can't pass on the strength of another.
        db::Connection connection;
        EXPECT_NO_THROW(connection.Connect(name)) << name.toStdString();
    }
    db::Connection main(DbPoolName);
    db::Query query(main);
    // The version stored in the main database has to equal the one the program was built for, so
    // raising ProgramDbVersion also means updating the database used here.
    query.SetSql(QStringLiteral("select cfgvalues from xt_accountset where typeflag=1 and cfgkey='dbver'"));
    query.Open();
    EXPECT_EQ(query.AsString(u"cfgvalues"), QString::number(ProgramDbVersion));
}

TEST_F(DataModuleTest, BackupConfigReloadsFromTheProgramFolder)
{
    TClt_DM1 module;
    os::IniFile config(folder.filePath(QStringLiteral("config.ini")));
    config.WriteInteger(QStringLiteral("Bak_Cfg"), QStringLiteral("B_flag0"), 0);
    config.WriteInteger(QStringLiteral("Ftp_Cfg"), QStringLiteral("F_port"), 2121);
    config.WriteString(QStringLiteral("Baidu_NetDisk_App"), QStringLiteral("AppKey"), QStringLiteral("key"));
    // Writing the file changes nothing in memory; the old value holds until LoadBackupConfig runs.
    EXPECT_EQ(module.B_flag0, 1);
    module.LoadBackupConfig();
    EXPECT_EQ(module.B_flag0, 0);
    EXPECT_EQ(module.F_port, 2121);
    // Checked on a second module because the first was built before this key was written.
    EXPECT_EQ(TClt_DM1().NetdiskAppKey, QStringLiteral("key"));

    // The backup time of day survives a reload whose backup time is empty or unreadable.
    config.WriteString(QStringLiteral("Bak_Cfg"), QStringLiteral("B_cfgdate"),
                       QStringLiteral("2026-10-30 08:30:00"));
    // Gives the module a readable time of day first, so that the loop below has something to
    // preserve.
    module.LoadBackupConfig();
    EXPECT_EQ(module.B_cfgtime, QStringLiteral("08:30:00"));
    for (const char *cfgDate : {"abc", ""}) {
        config.WriteString(QStringLiteral("Bak_Cfg"), QStringLiteral("B_cfgdate"), QLatin1String(cfgDate));
        module.LoadBackupConfig();
        EXPECT_EQ(module.B_cfgtime, QStringLiteral("08:30:00")) << cfgDate;
    }
}

TEST_F(DataModuleTest, WorkersShareTheTransferStateAndReadBackupSettingsAsAWhole)
{
    TClt_DM1 module;
    // Taken before the file changes. It has to be a copy of its own, so that a backup under way
    // keeps the settings it began with.
    const TBackupConfig before = module.Backup.Snapshot(); // what a backup run started with
    os::IniFile(folder.filePath(QStringLiteral("config.ini")))
        .WriteInteger(QStringLiteral("Ftp_Cfg"), QStringLiteral("F_port"), 2121);

    // Senders report their blocks while the settings are loaded again on this thread.
    std::vector<std::thread> senders;
    for (int sender = 0; sender < 4; ++sender)
        senders.emplace_back([&module, sender] {
            // The counter and the list change inside one Update call, so no other thread may see
            // or overwrite a half-made change. Without that exclusion, increments would be lost
            // and the list could be corrupted.
            for (int block = 0; block < 500; ++block)
                module.Transfer.Update([&](TTransferProgress &progress) {
                    ++progress.NetdiskBlockIndex;
                    progress.BackupFileList << QStringLiteral("%1-%2.zip").arg(sender).arg(block);
                });
        });
    // Reloads overlap with the senders, which shows that loading settings neither disturbs nor
    // resets the transfer state.
    for (int load = 0; load < 20; ++load)
        module.LoadBackupConfig();
    // The totals are final only after the joins, and a std::thread destroyed while still joinable
    // ends the program.
    for (std::thread &sender : senders)
        sender.join();

    const TTransferProgress progress = module.Transfer.Snapshot();
    // Four senders with 500 blocks each make 2000, and one lost update would give less.
    EXPECT_EQ(progress.NetdiskBlockIndex, 2000);
    EXPECT_EQ(progress.BackupFileList.size(), 2000);
    // Still the default port, although the module has since loaded 2121.
    EXPECT_EQ(before.F_port, 21);
    EXPECT_EQ(module.Backup.Snapshot().F_port, 2121);
    EXPECT_EQ(module.F_port, 2121); // the forms' name reaches the values in force
}

} // namespace

// The print engine fills FDM_PrintData1 and loads a template into rptReport1: set up as the program
// entry sets it up, the report must see the table's rows through rptDBDataset1 and evaluate the user
// functions without further set-up.
TEST_F(DataModuleTest, ReportComponentReadsThePrintTablesAndKnowsTheUserFunctions)
{
    TClt_DM1 module;
    // Connects the tables while they have no fields or rows yet. What is added afterwards must
    // still be visible, so the report has to read the live tables.
    printing::SetUpLabelReport(module.rptReport1, module.FDM_PrintData1, module.FDM_PrintData2);
    module.FDM_PrintData1.SetFieldDefs({{QStringLiteral("产品名称"), db::FieldType::String}});
    module.FDM_PrintData1.CreateDataSet();
    module.FDM_PrintData1.Append();
    module.FDM_PrintData1.FieldByName(u"产品名称").SetAsString(QStringLiteral("苹果"));
    // Post completes the appended row, which is the single row counted below.
    module.FDM_PrintData1.Post();

    const report::Dataset *labels = module.rptReport1.FindDataset(QStringLiteral("rptDBDataset1"));
    // Stops the test here, since the next lines use the pointer.
    ASSERT_NE(labels, nullptr);
    EXPECT_EQ(labels->FieldNames(), QStringList{QStringLiteral("产品名称")});
    EXPECT_EQ(labels->RowCount(), 1);
    ASSERT_NE(module.rptReport1.FindDataset(QStringLiteral("rptDBDataset2")), nullptr);

    // Compared with the function itself, so this tests that the report can reach it and not how
    // the amount is worded.
    EXPECT_EQ(module.rptReport1.Calc(QStringLiteral("AmtToCN(12.5)")).toString(),
              printing::AmountToChinese(12.5));

    // The shipped sample label holds an EAN-13 symbol of the product's barcode: it must load as a barcode
    // object bound to that field.
    ASSERT_TRUE(module.rptReport1.LoadFromFile(qEnvironmentVariable("VORLA_SOURCE_DIR") +
                                               QStringLiteral("/data/Print_bak/Sample_barcode.lbt")));
    std::vector<barcode::TrptBarCodeView *> linear;
    // Walks the objects of the loaded template and keeps those whose actual type is the barcode
    // view; the cast gives null for others.
    for (report::ReportComponent *object : module.rptReport1.AllObjects())
        if (auto *view = dynamic_cast<barcode::TrptBarCodeView *>(object))
            linear.push_back(view);
    // An assertion and not an expectation, because front() on an empty vector is undefined.
    ASSERT_EQ(linear.size(), 1u);
    EXPECT_EQ(linear.front()->BarType(), barcode::bcCodeEAN13);
    EXPECT_EQ(linear.front()->dataField, QStringLiteral("条码"));
}
