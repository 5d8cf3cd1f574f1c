#include "backup/ManualBackupCommand.h"

#include "backup/BackupHandOff.h"
#include "backup/BackupRun.h"

#include "base/Globals.h"
#include "base/Workers.h"
#include "platform/os/Clock.h"
#include "startup/DataModule.h"
#include "uikit/BusyState.h"
#include "uikit/Messages.h"
#include "uikit/WaitOverlay.h"

#include <QFileDialog>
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
    Clt_DM1->ManualBackupTime = os::CurrentDateTime();
    QFileDialog dialog(mainWindow, QStringLiteral("备份文件"), QString(),
                       QStringLiteral("备份文件 (*.zip *.ZIP)"));
    dialog.setObjectName(QStringLiteral("SaveDialog1"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.selectFile(ManualBackupDefaultName(Clt_DM1->ManualBackupTime));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    Clt_DM1->ManualBackupTarget = dialog.selectedFiles().constFirst();

    const QPointer<QWidget> window(mainWindow);
    const QString target = Clt_DM1->ManualBackupTarget;
    const QDateTime moment = Clt_DM1->ManualBackupTime;
    StartLoaderThread([window, target, moment] {
        QString result;
        {
            BusyScope busy(window, QStringLiteral("正在备份数据，请稍候......"));
            try {
                result =
                    RunBackup(target, moment, *Clt_DM1, Clt_DM1->BackupFileList, DataModuleHandOff(*Clt_DM1));
            } catch (const HandBackClosed &) {
                throw;
            } catch (...) {
                result = BackupFailedText; // never an empty box for a run that did not complete
            }
        }
        QueueSync(window, [result](QWidget *owner) { ShowInfoMessage(owner, result); });
    });
}
