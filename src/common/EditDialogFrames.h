#pragma once
// The two background routines of the standard edit dialogs, run on a worker (StartLoaderThread), with
// every UI step handed back to the dialog and skipped once the dialog has closed.
//
// Load: busy on ("正在加载数据，请稍候......"); read the record on the worker and hand back the load step
// with the dialog's mode (0: a new record, empty controls); busy off; put the operator into the name field.
//
// Save: busy on ("正在保存数据，请稍候......"); run the save body on the worker. It returns "" when it
// saved, "no" when there was nothing to write, or the operator's error text. An error text: busy off, then
// the text in a message box and back into the name field; the dialog stays open. Otherwise: write the
// saved record into the list that opened the dialog, busy off, then close the dialog (closeAfterSave), or
// empty the controls for the next record, refocus, and drop the current row of the dialog's own table.
// A body that raises is a failed save: the error log gets the cause and the operator "保存失败！".

#include "base/LogCodes.h"

#include <QPointer>
#include <QString>

#include <functional>

class QVariant;
class QWidget;
namespace db
{
class MemTable;
}

struct EditDialogLoad {
    QPointer<QWidget> dialog;
    int mode = 0;
    std::function<void()> readRecord;                          // worker: fills the dialog's detached table
    std::function<void(QWidget *dialog, int mode)> showRecord; // UI: fills (or, with 0, empties) the controls
};

struct EditDialogSave {
    QPointer<QWidget> dialog;
    bool closeAfterSave = false;
    QString logCode = logcode::Insert;                 // where a raised failure of the body is logged
    std::function<QString()> saveBody;                 // worker
    std::function<void(QWidget *dialog)> writeListRow; // UI: puts the saved record into the opening list
    std::function<void(QWidget *dialog, int mode)> showRecord; // UI: with 0 empties the controls
    std::function<void()> dropCurrentRow; // worker: removes the current row of the dialog's table
};

// Both run on the calling (worker) thread.
void RunEditDialogLoad(const EditDialogLoad &load);
void RunEditDialogSave(const EditDialogSave &save);
