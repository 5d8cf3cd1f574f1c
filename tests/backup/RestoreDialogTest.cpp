#include "backup/RestoreDialog.h"
#include "backup/BackupRun.h"
#include "backup/ManualBackupCommand.h"

#include "base/DatabaseFiles.h"
#include "base/Globals.h"
#include "platform/db/Connection.h"
#include "platform/db/OnlineBackup.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"
#include "startup/BackupConfig.h"
#include "startup/DataModule.h"
#include "uikit/BusyState.h"

#include "BackupWithStyles.h"
#include "DatabaseRows.h"
#include "ErrorLogLines.h"
#include "KeyboardWalk.h"
#include "ManualBackupSetUp.h"
#include "ModalScript.h"
#include "TestArchives.h"
#include "TestFiles.h"
#include "TestProgramFolder.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace
{

qint64 Count(const QString &sql)
{
    return testsupport::ScalarText(sql).toLongLong();
}

class RestoreDialogTest : public testing::Test
{
  protected:
    RestoreDialogTest()
    {
        OperatorName = QStringLiteral("op1");
        dialog.Pool = &folder.pool();
        dialog.RestartProgram = [this] { ++restarts; };
    }

    void WaitForWorker()
    {
        ASSERT_TRUE(QTest::qWaitFor([this] { return !dialog.IsWorking(); }, 20000));
    }

    QList<Qt::CheckState> Ticks() const
    {
        QList<Qt::CheckState> ticks;
        for (int row = 0; row < dialog.ListView1->topLevelItemCount(); ++row)
            ticks << dialog.ListView1->topLevelItem(row)->checkState(0);
        return ticks;
    }

    void Menu(const char *name)
    {
        dialog.AutoResfreshPop1->findChild<QAction *>(QString::fromLatin1(name))->trigger();
    }

    testsupport::TestProgramFolder folder;
    TFrm_Clt_RestoreFile dialog;
    int restarts = 0;
};

TEST_F(RestoreDialogTest, ListsTheArchiveTicksAndRestoresThenRestarts)
{
    testsupport::TouchFile(folder.filePath(QStringLiteral("Print/a.lbt")));
    const QString zipPath = backuptest::BackUpWithPrintFolder(folder);
    {
        db::Connection connection(DbPoolName);
        connection.ExecSql(
            QStringLiteral("insert into xt_log(logid,opcontent) values(5,'after the backup')"));
    }

    dialog.show();
    dialog.CheckFile(zipPath);
    WaitForWorker();
    ASSERT_EQ(dialog.ListView1->topLevelItemCount(), 2);
    EXPECT_EQ(dialog.ListView1->topLevelItem(0)->text(1), QStringLiteral("数据文件"));
    EXPECT_EQ(dialog.ListView1->topLevelItem(1)->text(0), QStringLiteral("Print/a.lbt"));
    EXPECT_EQ(Ticks(), (QList<Qt::CheckState>{Qt::Checked, Qt::Checked}));
    dialog.grab().save(QDir(QString::fromLocal8Bit(qgetenv("VORLA_BINARY_DIR")))
                           .filePath(QStringLiteral("restore_dialog.png")));

    // Ticked (or selected) rows in aqua, the second row in the tooltip colour, the others plain.
    const auto colour = [this](int row) { return dialog.ListView1->topLevelItem(row)->background(1); };
    const QColor aqua(0, 255, 255);
    EXPECT_EQ(colour(0).color(), aqua);
    EXPECT_EQ(colour(1).color(), aqua);
    Menu("N4");
    EXPECT_EQ(Ticks(), (QList<Qt::CheckState>{Qt::Unchecked, Qt::Unchecked}));
    dialog.ListView1->clearSelection();
    EXPECT_EQ(colour(0).style(), Qt::NoBrush);
    EXPECT_EQ(colour(1).color(), dialog.palette().toolTipBase().color());
    dialog.ListView1->topLevelItem(1)->setCheckState(0, Qt::Checked);
    EXPECT_EQ(colour(1).color(), aqua);
    dialog.ListView1->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
    {
        testsupport::ModalScript script;
        script.ThenMessage(QMessageBox::Ok);
        dialog.BitBtn4->click();
        EXPECT_EQ(script.Messages(), QStringList{QStringLiteral("请勾选您需要恢复的备份文件！")});
    }

    Menu("N16");
    testsupport::ModalScript script;
    script.ThenMessage(QMessageBox::Ok).ThenMessage(QMessageBox::Ok);
    dialog.BitBtn4->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return restarts > 0; }, 20000))
        << script.Messages().join('|').toStdString();
    EXPECT_EQ(script.Messages().value(1), QStringLiteral("恢复成功！系统将重启！"));
    EXPECT_EQ(Count(QStringLiteral("select count(*) from xt_log where logid=5")), 0);
    EXPECT_EQ(os::IniFile(folder.filePath(QStringLiteral("config.ini")))
                  .ReadInteger(QStringLiteral("Other"), QStringLiteral("DariZazo"), 0),
              1);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(QDir(folder.filePath(QStringLiteral("T_Zip"))).isEmpty());
}

// The list names each style by its place under Print, where the restore puts it back. Two that would land
// on one file where the file system ignores case are told of before the restore's question, and the list
// stays to be mended: with one of them unticked, the restore puts the other back and leaves that one be.
TEST_F(RestoreDialogTest, StylesOfOnePlaceAreToldOfBeforeTheQuestionAndOneOfThemComesBack)
{
    const QString print = folder.filePath(QStringLiteral("Print"));
    for (const QString &style : {QStringLiteral("A.lbt"), QStringLiteral("a.lbt")}) {
        QFile file(print + QLatin1Char('/') + style);
        ASSERT_TRUE(QDir().mkpath(print) && file.open(QIODevice::WriteOnly));
        file.write(style.toUtf8());
    }
    const QString zipPath = backuptest::BackUpWithPrintFolder(folder);
    ASSERT_TRUE(QDir(print).removeRecursively());

    dialog.show();
    dialog.CheckFile(zipPath);
    WaitForWorker();
    ASSERT_EQ(dialog.ListView1->topLevelItemCount(), 3);
    EXPECT_EQ(dialog.ListView1->topLevelItem(1)->text(0), QStringLiteral("Print/A.lbt"));
    EXPECT_EQ(dialog.ListView1->topLevelItem(2)->text(0), QStringLiteral("Print/a.lbt"));
    {
        testsupport::ModalScript script;
        script.ThenMessage(QMessageBox::Ok);
        dialog.BitBtn4->click();
        EXPECT_EQ(script.Messages(),
                  QStringList{QStringLiteral(
                      "勾选的打印样式Print/A.lbt与Print/a.lbt会写入同一个文件，请只勾选其中一个")});
    }
    EXPECT_FALSE(dialog.IsWorking());
    EXPECT_EQ(Ticks(), (QList<Qt::CheckState>{Qt::Checked, Qt::Checked, Qt::Checked}));

    dialog.ListView1->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
    testsupport::ModalScript script;
    script.ThenMessage(QMessageBox::Ok).ThenMessage(QMessageBox::Ok);
    dialog.BitBtn4->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return restarts > 0; }, 20000))
        << script.Messages().join('|').toStdString();
    EXPECT_EQ(QDir(print).entryList(QDir::Files), QStringList{QStringLiteral("a.lbt")});
    EXPECT_EQ(testsupport::ReadFileBytes(print + QStringLiteral("/a.lbt")), "a.lbt");
}

TEST_F(RestoreDialogTest, OnlyAFocusedButtonActsOnEnterAndNothingStartsWhileAWorkerRuns)
{
    const QString zipPath = folder.filePath(QStringLiteral("b.zip"));
    TBackupConfig settings;
    QStringList fileList;
    ASSERT_EQ(RunBackup(zipPath, QDateTime(QDate(2026, 10, 30), QTime(8, 0)), settings, fileList),
              BackupSucceededText);
    ASSERT_TRUE(testsupport::ActivateForKeys(&dialog));
    EXPECT_EQ(QApplication::focusWidget(), dialog.SpBtAdd); // step 1: choose the backup file

    // While the check runs, neither 恢复(&O) nor Esc acts: the worker holds the list and the work folder.
    dialog.CheckFile(zipPath);
    ASSERT_TRUE(QTest::qWaitFor([&] { return BusyOverlayFor(&dialog) != nullptr; }, 20000));
    ASSERT_TRUE(dialog.IsWorking());
    {
        testsupport::ModalScript none;
        none.ThenMessage(QMessageBox::Cancel);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_O, Qt::AltModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        WaitForWorker();
        QTest::qWait(200); // a mnemonic would click after a moment
        EXPECT_FALSE(none.Done()) << none.Messages().join('|').toStdString();
    }
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_EQ(dialog.ListView1->topLevelItemCount(), 1);

    // Space unticks the current entry; Enter in the list presses no button.
    dialog.ListView1->setFocus();
    dialog.ListView1->setCurrentItem(dialog.ListView1->topLevelItem(0));
    QTest::keyClick(dialog.ListView1, Qt::Key_Space);
    EXPECT_EQ(Ticks(), QList<Qt::CheckState>{Qt::Unchecked});
    QTest::keyClick(dialog.ListView1, Qt::Key_Space);
    {
        testsupport::ModalScript none;
        none.ThenMessage(QMessageBox::Cancel);
        QTest::keyClick(dialog.ListView1, Qt::Key_Return);
        QTest::qWait(50);
        EXPECT_FALSE(none.Done()) << none.Messages().join('|').toStdString();
    }

    // Tab goes on to 恢复(&O), where Enter asks before anything is restored.
    QTest::keyClick(dialog.ListView1, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), dialog.BitBtn4);
    testsupport::ModalScript script;
    script.ThenMessage(QMessageBox::Cancel);
    QTest::keyClick(dialog.BitBtn4, Qt::Key_Return);
    EXPECT_EQ(script.Captions(), QStringList{QStringLiteral("提示")});
    EXPECT_FALSE(dialog.IsWorking());
    EXPECT_EQ(restarts, 0);
}

TEST_F(RestoreDialogTest, ARefusedArchiveIsReportedAndListsNothing)
{
    const QString bad = folder.filePath(QStringLiteral("bad.zip"));
    testsupport::TouchFile(bad);
    // An archive of nothing but entries the program never writes used to list nothing without a word.
    const QString foreign = folder.filePath(QStringLiteral("foreign.zip"));
    testsupport::WriteZip(foreign, {{"readme.txt", "x"}, {"bin/tool", "x"}});
    // Two data files used to be listed both, and the last one ticked was put in place.
    const QString twoDataFiles = folder.filePath(QStringLiteral("two.zip"));
    testsupport::WriteZip(twoDataFiles, {{"10.1_a_data.bak", "x"}, {"10.1_b_data.bak", "y"}});
    // A data file that is none by its header used to be unpacked whole and refused only by the restore.
    const QString notData = folder.filePath(QStringLiteral("not-data.zip"));
    testsupport::WriteZip(notData, {{"10.1_a_data.bak", QByteArray(8192, 'z')}});
    const std::pair<QString, QString> cases[] = {
        {bad, QStringLiteral("备份文件不是有效的zip压缩文件！")},
        {notData, QStringLiteral("验证备份文件失败！详细信息：不是有效的数据文件：10.1_a_data.bak")},
        {foreign, QStringLiteral("验证备份文件失败！详细信息：备份文件含有本软件不会写入的条目，已拒绝："
                                 "readme.txt、bin/tool")},
        {twoDataFiles, QStringLiteral("验证备份文件失败！详细信息：备份文件含有多个数据文件，已拒绝："
                                      "10.1_a_data.bak、10.1_b_data.bak")},
    };
    dialog.show();
    for (const auto &[file, message] : cases) {
        testsupport::ModalScript script;
        script.ThenMessage(QMessageBox::Ok);
        dialog.CheckFile(file);
        WaitForWorker();
        EXPECT_EQ(script.Messages(), QStringList{message});
        EXPECT_EQ(dialog.ListView1->topLevelItemCount(), 0);
    }

    // Data files that the restore refuses: reported, the data file left as it was, and the list goes with
    // what the check unpacked. One in which no administrator can log in would let nobody in after the
    // restart.
    const QString noAdministratorData = folder.filePath(QStringLiteral("no-administrator.bak"));
    db::BackupDatabaseFile(folder.databasePath(DatabaseFile::Data), noAdministratorData);
    {
        db::Connection copy;
        copy.OpenFile(noAdministratorData);
        copy.ExecSql(QStringLiteral("update aa_staff set useflag=1 where gly_flag=1"));
    }
    const QString noAdministrator = folder.filePath(QStringLiteral("no-administrator.zip"));
    testsupport::WriteZip(noAdministrator,
                          {{"10.1_a_data.bak", testsupport::ReadFileBytes(noAdministratorData)}});
    const std::pair<QString, QString> refusedData[] = {
        {noAdministrator,
         QStringLiteral("恢复备份文件失败！详细信息：备份中没有可以登录的管理员，恢复后将无人能够"
                        "登录：10.1_a_data.bak")},
    };
    const QByteArray data = testsupport::FileDigest(folder.databasePath(DatabaseFile::Data));
    for (const auto &[file, message] : refusedData) {
        dialog.CheckFile(file);
        WaitForWorker();
        ASSERT_EQ(dialog.ListView1->topLevelItemCount(), 1);
        testsupport::ModalScript script;
        script.ThenMessage(QMessageBox::Ok).ThenMessage(QMessageBox::Ok);
        dialog.BitBtn4->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return script.Done(); }, 20000));
        EXPECT_EQ(script.Messages().value(1), message) << script.Messages().join('|').toStdString();
        EXPECT_EQ(dialog.ListView1->topLevelItemCount(), 0);
        EXPECT_TRUE(QDir(BackupWorkFolder()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
        EXPECT_EQ(testsupport::FileDigest(folder.databasePath(DatabaseFile::Data)), data);
    }
    EXPECT_EQ(restarts, 0);
}

// The list is filled from the work folder the check unpacked into; once that folder is gone the entries
// name nothing, the fill says so and the list stays as it was.
TEST_F(RestoreDialogTest, TheListIsFilledOnlyWhileTheWorkFolderHoldsTheEntries)
{
    const QString work = BackupWorkFolder();
    ASSERT_TRUE(QDir().mkpath(work));
    const RestoreEntry data{QStringLiteral("x.bak"), 0, work + QStringLiteral("/x.bak")};
    const RestoreEntry style{QStringLiteral("Print/a.lbt"), 1, work + QStringLiteral("/Print/a.lbt")};
    EXPECT_EQ(dialog.FillRestoreList({data, style}), QString());
    EXPECT_EQ(Ticks(), (QList<Qt::CheckState>{Qt::Checked, Qt::Checked}));
    EXPECT_EQ(dialog.ListView1->topLevelItem(1)->text(1), QStringLiteral("打印样式"));

    ASSERT_TRUE(QDir(work).removeRecursively());
    EXPECT_EQ(dialog.FillRestoreList({data}), QStringLiteral("加装备份目录失败"));
    EXPECT_EQ(dialog.ListView1->topLevelItemCount(), 2);

    // Esc in the list closes the dialog, which empties the work folder and keeps it.
    ASSERT_TRUE(QDir().mkpath(work + QStringLiteral("/Print")));
    testsupport::TouchFile(work + QStringLiteral("/Print/a.lbt"));
    ASSERT_TRUE(testsupport::ActivateForKeys(&dialog));
    dialog.ListView1->setFocus();
    QTest::keyClick(dialog.ListView1, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(QFileInfo(work).isDir());
    EXPECT_TRUE(QDir(work).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
}

// Filling the list and ticking its rows change each row a few times, not once for every other row too:
// the changes the list's model reports grow with the entries, not with their square.
TEST_F(RestoreDialogTest, FillingAndTickingTheListChangeEachRowOnce)
{
    const QString work = BackupWorkFolder();
    ASSERT_TRUE(QDir().mkpath(work));
    constexpr int count = 300;
    QList<RestoreEntry> entries;
    for (int n = 0; n < count; ++n)
        entries.append(
            {QStringLiteral("Print/%1.lbt").arg(n), 1, work + QStringLiteral("/Print/%1.lbt").arg(n)});
    int changes = 0;
    QObject::connect(dialog.ListView1->model(), &QAbstractItemModel::dataChanged, &dialog,
                     [&changes] { ++changes; });
    ASSERT_EQ(dialog.FillRestoreList(entries), QString());
    EXPECT_LE(changes, 4 * count);
    changes = 0;
    Menu("N4");
    EXPECT_LE(changes, 4 * count);
    EXPECT_EQ(Ticks(), QList<Qt::CheckState>(count, Qt::Unchecked));
    // Every second row in the tooltip colour, the rows after a deleted one too.
    const QColor tooltip = dialog.palette().toolTipBase().color();
    EXPECT_EQ(dialog.ListView1->topLevelItem(1)->background(1).color(), tooltip);
    dialog.ListView1->topLevelItem(0)->setCheckState(0, Qt::Checked);
    EXPECT_EQ(dialog.ListView1->topLevelItem(0)->background(1).color(), QColor(0, 255, 255));
    testsupport::ModalScript script;
    script.ThenMessage(QMessageBox::Yes);
    dialog.SpeedButton2->click();
    ASSERT_EQ(dialog.ListView1->topLevelItemCount(), count - 1);
    EXPECT_EQ(dialog.ListView1->topLevelItem(0)->background(1).style(), Qt::NoBrush);
    EXPECT_EQ(dialog.ListView1->topLevelItem(1)->background(1).color(), tooltip);
}

} // namespace

namespace
{

// The manual backup command over the data module: the save dialog proposes the stamped name, the run
// goes on a worker and its result comes in a message box.
TEST(ManualBackupCommandTest, SavesTheArchiveWhereTheOperatorChoseAndShowsTheResult)
{
    backuptest::ManualBackupSetUp setUp;
    testsupport::TestProgramFolder &folder = setUp.folder;
    QWidget &window = setUp.window;
    window.show();
    const QString target = folder.filePath(QStringLiteral("typed-without-extension"));
    QString proposed;
    testsupport::ModalScript script;
    script
        .Then([&](QWidget *widget) {
            auto *dialog = qobject_cast<QFileDialog *>(widget);
            ASSERT_NE(dialog, nullptr);
            proposed = dialog->findChild<QLineEdit *>()->text();
            dialog->selectFile(target);
            static_cast<QDialog *>(dialog)->accept();
        })
        .ThenMessage(QMessageBox::Ok);
    ManualBackup(&window);
    ASSERT_TRUE(QTest::qWaitFor([&] { return script.Done(); }, 20000));
    EXPECT_EQ(proposed, QStringLiteral("10.1_op1_手动备份_20261030093005.zip"));
    EXPECT_EQ(script.Messages(), QStringList{QStringLiteral("备份成功！")});
    EXPECT_TRUE(QFileInfo(target).isFile());
    EXPECT_EQ(testsupport::CountRows(QStringLiteral("xt_baklog"),
                                     QStringLiteral("bakfile='") + target + QStringLiteral("'")),
              1);
}

} // namespace
