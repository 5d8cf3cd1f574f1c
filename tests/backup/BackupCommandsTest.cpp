// The backup log and the restore dialog as the operator opens them: from the main window's commands, over
// backups that the backup run made. Screenshots of both go to <build>/screenshots.
#include "backup/ArchiveExtract.h"
#include "backup/BackupLogDialog.h"
#include "backup/BackupRun.h"
#include "backup/ManualBackupCommand.h"
#include "backup/RestoreDialog.h"

#include "base/Workers.h"
#include "base/WriteTargetGuard.h"
#include "common/ListForm.h"
#include "mainwin/Commands.h"
#include "mainwin/MainWindow.h"
#include "mainwin/WaitLoadingForm.h"
#include "platform/os/Clock.h"
#include "platform/ui/GridView.h"
#include "platform/ui/Ribbon.h"
#include "startup/BackupConfig.h"
#include "startup/DataModule.h"
#include "uikit/BusyState.h"
#include "uikit/WaitOverlay.h"

#include "AdministratorFixture.h"
#include "DatabaseRows.h"
#include "MainWindowCommands.h"
#include "ManualBackupSetUp.h"
#include "ModalScript.h"
#include "Screenshots.h"
#include "TestFiles.h"
#include "TestProgramFolder.h"

#include <QAbstractButton>
#include <QAction>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace
{

using testsupport::ModalScript;
using testsupport::SaveScreenshot;

using testsupport::ClickCommand;

bool WaitForIdleWorkers()
{
    return QTest::qWaitFor([] { return RunningWorkerCount() == 0; }, 20000);
}

struct BackupCommandsFixture : testsupport::AdministratorFixture {
    BackupCommandsFixture()
    {
        // Three archives of this morning: two made at exit, one by hand with the print styles.
        testsupport::TouchFile(folder.filePath(QStringLiteral("Print/商品标签.lbt")));
        TBackupConfig settings;
        settings.B_print0 = 1;
        QStringList fileList;
        const QDateTime now = os::CurrentDateTime();
        RunExitBackup(now.addSecs(-3600), settings, fileList);
        RunExitBackup(now.addSecs(-1800), settings, fileList);
        // Some 40 MB of data, so that the restore of the manual archive takes long enough to be seen.
        Exec(QStringLiteral("with recursive n(i) as (select 1 union all select i+1 from n where i<20000) "
                            "insert into xt_log(logid,opcontent) select 100000+i, randomblob(2000) from n"));
        manualArchive = folder.filePath(QStringLiteral("自动备份数据/手动备份.zip"));
        RunBackup(manualArchive, now.addSecs(-60), settings, fileList);

        mainwin::ClearRegistrations();
        SetMainWindowServices({});
        InstallWaitForm();
        mainwin::RegisterCommandForm(QStringLiteral("B_T_Bfrz"),
                                     [](QWidget *owner) { return new TFrm_Clt_BakLog(owner); });
        mainwin::RegisterCommandForm(QStringLiteral("B_T_Hfsj"), [this](QWidget *owner) {
            auto *dialog = new TFrm_Clt_RestoreFile(owner);
            dialog->Pool = &folder.pool();
            return dialog;
        });
        main.resize(1280, 800);
        main.show();
        EXPECT_TRUE(
            QTest::qWaitFor([this] { return main.LockTM.isActive() && RunningWorkerCount() == 0; }, 10000));
    }
    ~BackupCommandsFixture()
    {
        EXPECT_TRUE(WaitForIdleWorkers());
        main.LockTM.stop();
        mainwin::ClearRegistrations();
    }
    QString manualArchive;
    TFrm_Main main;
};

TEST(BackupCommands, TheBackupLogAndTheRestoreDialogOpenFromTheMainWindow)
{
    BackupCommandsFixture fixture;
    TFrm_Main &main = fixture.main;

    ModalScript script;
    script.Then([&](QWidget *widget) {
        auto *log = qobject_cast<TFrm_Clt_BakLog *>(widget);
        ASSERT_NE(log, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([log] { return log->List->cxGDBTV_M->RowCount() == 3; }, 10000));
        ASSERT_TRUE(WaitForIdleWorkers());
        EXPECT_EQ(log->List->cxGDBTV_M->Value(0, QStringLiteral("accountname")).toString(),
                  QStringLiteral("手动备份"));
        SaveScreenshot(main, log, QStringLiteral("backup_log"));
        log->reject();
    });
    ClickCommand(main, "B_T_Bfrz");
    EXPECT_TRUE(script.Done());

    bool restarted = false;
    QString progressShown;
    script.Then([&](QWidget *widget) {
        auto *restore = qobject_cast<TFrm_Clt_RestoreFile *>(widget);
        ASSERT_NE(restore, nullptr);
        restore->CheckFile(fixture.manualArchive);
        ASSERT_TRUE(QTest::qWaitFor([restore] { return !restore->IsWorking(); }, 20000));
        EXPECT_EQ(restore->ListView1->topLevelItemCount(), 2);
        SaveScreenshot(main, restore, QStringLiteral("restore_dialog"));

        // The restore counts its progress in the wait text (seen by a watch of its own, as the modal
        // steps do not nest), then restarts the program.
        restore->RestartProgram = [&restarted] { restarted = true; };
        auto *watch = new QTimer(restore);
        QObject::connect(watch, &QTimer::timeout, restore, [&, restore, watch] {
            const WaitOverlay *overlay = BusyOverlayFor(restore);
            if (overlay == nullptr || !overlay->Text().endsWith(u'%'))
                return;
            watch->stop();
            progressShown = overlay->Text();
            SaveScreenshot(main, restore, QStringLiteral("restore_progress"));
        });
        watch->start(5);
        QTimer::singleShot(0, restore->BitBtn4, &QPushButton::click);
    });
    // The confirmation; the restore dialog active again while the worker runs; the success message.
    script.ThenMessage(QMessageBox::Ok)
        .Then([](QWidget *widget) { EXPECT_NE(qobject_cast<TFrm_Clt_RestoreFile *>(widget), nullptr); })
        .ThenMessage(QMessageBox::Ok);
    ClickCommand(main, "B_T_Hfsj");
    EXPECT_TRUE(script.Done());
    EXPECT_TRUE(restarted);
    EXPECT_EQ(script.Messages().value(1), QStringLiteral("恢复成功！系统将重启！"));
    EXPECT_TRUE(progressShown.startsWith(QStringLiteral("正在恢复备份文件，请稍候......")))
        << progressShown.toStdString();
}

// The next dialog, a file dialog: the path put into its name field and Enter pressed.
testsupport::ModalScript::Step TypeFileName(const QString &path)
{
    return [path](QWidget *widget) {
        auto *dialog = qobject_cast<QFileDialog *>(widget);
        ASSERT_NE(dialog, nullptr);
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setText(path); // pasted: typed, the completer would take the folders one by one
        QTest::keyClick(name, Qt::Key_Return);
    };
}

// 手动备份 with the data file's own path typed as the file name: refused with its message before anything
// is written, the data file byte for byte as before. Another file that exists is replaced only when the
// operator agrees.
TEST(BackupCommands, AManualBackupOntoTheDataFileIsRefusedAndAnotherFileReplacedOnlyWhenAsked)
{
    backuptest::ManualBackupSetUp setUp;
    testsupport::TestProgramFolder &folder = setUp.folder;
    QWidget &window = setUp.window;
    window.resize(1024, 700);
    window.show();
    const QString data = folder.databasePath(DatabaseFile::Data);
    const QByteArray before = testsupport::FileDigest(data);

    QString shown;
    ModalScript refused;
    refused.Then(TypeFileName(data)).Then([&](QWidget *widget) {
        auto *box = qobject_cast<QMessageBox *>(widget);
        ASSERT_NE(box, nullptr);
        shown = box->text();
        SaveScreenshot(window, box, QStringLiteral("manual_backup_refused"));
        box->button(QMessageBox::Ok)->click();
    });
    ManualBackup(&window);
    ASSERT_TRUE(QTest::qWaitFor([&] { return refused.Done(); }, 20000));
    ASSERT_TRUE(WaitForIdleWorkers());
    EXPECT_EQ(shown, RefusedWriteTargetText(data));
    EXPECT_EQ(testsupport::FileDigest(data), before);
    EXPECT_EQ(testsupport::CountRows(QStringLiteral("xt_baklog")), 0);

    const QString other = folder.filePath(QStringLiteral("old-backup.zip"));
    testsupport::TouchFile(other);
    const QByteArray old = testsupport::FileDigest(other);
    ModalScript keep;
    keep.Then(TypeFileName(other)).ThenMessage(QMessageBox::No);
    ManualBackup(&window);
    ASSERT_TRUE(QTest::qWaitFor([&] { return keep.Done(); }, 20000));
    ASSERT_TRUE(WaitForIdleWorkers());
    EXPECT_EQ(keep.Messages(), QStringList{QStringLiteral("“%1”已存在，是否替换？").arg(other)});
    EXPECT_EQ(testsupport::FileDigest(other), old);

    ModalScript replace;
    replace.Then(TypeFileName(other)).ThenMessage(QMessageBox::Yes).ThenMessage(QMessageBox::Ok);
    ManualBackup(&window);
    ASSERT_TRUE(QTest::qWaitFor([&] { return replace.Done(); }, 20000));
    ASSERT_TRUE(WaitForIdleWorkers());
    EXPECT_EQ(replace.Messages().value(1), BackupSucceededText);
    EXPECT_TRUE(IsBackupArchiveFile(other));
}

} // namespace
