/*
 * Runs the load and save sequences of an edit dialog on the calling worker, handing the UI steps
 * to the dialog through QueueSync. The caller supplies the steps as functions; optional ones are
 * tested before use. RunDataStep decides how an exception counts: as a failed save in the save
 * body, as a log entry only in the steps around it.
 */
#include "common/EditDialogFrames.h"

#include "base/ErrorLog.h"
#include "base/Globals.h"
#include "base/LogCodes.h"
#include "base/Workers.h"
#include "common/DataStep.h"
#include "common/FormSteps.h"
#include "platform/db/MemTable.h"
#include "uikit/BusyState.h"

#include <QWidget>

namespace
{

// A follow-up step whose failure must not stop the frame: it is logged and the frame goes on.
void Guarded(const QString &logCode, const std::function<void()> &step)
{
    RunDataStep(
        [&] {
            step();
            return QString();
        },
        logCode, QString());
}

} // namespace

void RunEditDialogLoad(const EditDialogLoad &load)
{
    {
        // The block ends the busy state before the name field gets the focus.
        BusyScope busy(load.dialog, WaitLoadingText);
        Guarded(logcode::Query, [&] {
            if (load.readRecord)
                load.readRecord();
            if (load.showRecord)
                QueueSync(load.dialog, [&](QWidget *d) { load.showRecord(d, load.mode); });
        });
    }
    QueueSync(load.dialog, [](QWidget *d) { RefocusNameEdit(d, 0); });
}

void RunEditDialogSave(const EditDialogSave &save)
{
    BusyScope busy(save.dialog, WaitSavingText);
    const QString result = RunDataStep(save.saveBody, save.logCode, QStringLiteral("保存失败！"));
    // "no" goes on like a success, so the list row is still written and the dialog still closes or
    // empties.
    if (!result.isEmpty() && result != QLatin1String("no")) {
        busy.End();
        QueueSync(save.dialog, [&](QWidget *d) { ShowHintAndRefocus(d, result); });
        return;
    }
    if (save.writeListRow)
        Guarded(save.logCode, [&] { QueueSync(save.dialog, [&](QWidget *d) { save.writeListRow(d); }); });
    busy.End();
    // The save is settled by now, so a failure here is only logged; it also skips the steps after
    // it.
    Guarded(save.logCode, [&] {
        if (save.closeAfterSave) {
            QueueSync(save.dialog, [](QWidget *d) { CloseFormSync(d); });
            return;
        }
        if (save.showRecord)
            QueueSync(save.dialog, [&](QWidget *d) { save.showRecord(d, 0); });
        QueueSync(save.dialog, [](QWidget *d) { RefocusNameEdit(d, 0); });
        if (save.dropCurrentRow)
            save.dropCurrentRow();
    });
}
