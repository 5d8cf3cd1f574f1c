/*
 * Makes one backup on request: the GUI thread settles the moment and the target path, a worker
 * thread builds the archive, and its result text comes back to be shown over the window. The same
 * moment goes into the shared Transfer record, the suggested file name and the run itself, so the
 * three agree. A refusal or a cancel returns before the worker starts.
 */
#include "backup/ManualBackupCommand.h"

#include "backup/BackupHandOff.h"
#include "backup/BackupRun.h"

#include "base/Globals.h"
#include "base/Workers.h"
#include "base/WriteTargetGuard.h"
#include "platform/os/Clock.h"
#include "startup/DataModule.h"
#include "uikit/BusyState.h"
#include "uikit/Messages.h"
#include "uikit/WaitProgress.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QWidget>

QString ManualBackupDefaultName(const QDateTime &moment)
{
    return BackupBaseName(OperatorName, ManualBackupKind, moment) + QStringLiteral(".zip");
}

void ManualBackup(QWidget *mainWindow)
{
    if (Clt_DM1 == nullptr)
        return;
    const QDateTime moment = os::CurrentDateTime();
    // The list is emptied before the dialog opens, so a cancel leaves the new moment beside an
    // empty list.
    Clt_DM1->Transfer.Update([&moment](TTransferProgress &values) {
        values.ManualBackupTime = moment;
        values.BackupFileList.clear();
    });
    QFileDialog dialog(mainWindow, QStringLiteral("备份文件"), QString(),
                       QStringLiteral("备份文件 (*.zip *.ZIP)"));
    dialog.setObjectName(QStringLiteral("SaveDialog1"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The replace question is asked below instead, after the refusal check; with this option off
    // the operator would answer twice.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.selectFile(ManualBackupDefaultName(moment));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString target = dialog.selectedFiles().constFirst();
    const QString refusal = RefusedWriteTargetText(target);
    if (!refusal.isEmpty()) {
        ShowInfoMessage(mainWindow, refusal);
        return;
    }
    if (QFileInfo::exists(target) &&
        !AskQuestion(mainWindow, QStringLiteral("“%1”已存在，是否替换？").arg(target)))
        return;
    Clt_DM1->Transfer.Update([&target](TTransferProgress &values) { values.ManualBackupTarget = target; });

    // The worker outlives this call: it takes copies, and the window as a QPointer, which turns
    // null if the window is destroyed meanwhile.
    const QPointer<QWidget> window(mainWindow);
    StartLoaderThread([window, target, moment] {
        QString result;
        {
            BusyScope busy(window, WaitBackupText);
            try {
                QStringList fileList;
                result = RunBackup(target, moment, Clt_DM1->Backup.Snapshot(), fileList,
                                   DataModuleHandOff(*Clt_DM1), WaitTextProgress(window, WaitBackupText));
            } catch (const HandBackClosed &) {
                // Passed on, since the handler below would otherwise turn it into a failure
                // message.
                throw;
            } catch (...) {
                result = BackupFailedText; // never an empty box for a run that did not complete
            }
        }
        QueueSync(window, [result](QWidget *owner) { ShowInfoMessage(owner, result); });
    });
}
