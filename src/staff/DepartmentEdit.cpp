/*
 * Edits one department: the first show loads the record on a worker, and a save hands the typed
 * fields to another worker. EditMode, CallerView and PresetName have to be set before the dialog
 * is shown, because showEvent reads the first two to choose the record. SaveMode then decides what
 * a save does: 0 inserts and stays open, 1 inserts and closes, 2 changes the loaded row and
 * closes. The saved row goes back into FDM_Edit1 and into the caller's list.
 */
#include "staff/DepartmentEdit.h"

#include "base/Workers.h"
#include "common/EditDialogFrames.h"
#include "common/RightCodes.h"
#include "common/RowWriteBack.h"
#include "dictionaries/FormParts.h"
#include "platform/ui/GridView.h"
#include "records/RecordQuery.h"
#include "staff/DepartmentSave.h"
#include "uikit/EnterKey.h"
#include "uikit/Messages.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace
{

// The load and save steps get the dialog as a plain QWidget. The unchecked cast holds because this
// file sets their `dialog` to a TFrm_Clt_DepartmentEdit1.
TFrm_Clt_DepartmentEdit1 *Editor(QWidget *dialog)
{
    return static_cast<TFrm_Clt_DepartmentEdit1 *>(dialog);
}

// Names the key in the caller's view, in the load's condition and in the write-back to the list.
const QString Key = QStringLiteral("departmentid");

} // namespace

TFrm_Clt_DepartmentEdit1::TFrm_Clt_DepartmentEdit1(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("TFrm_Clt_DepartmentEdit1"));
    setWindowTitle(QStringLiteral("部门资料"));
    BitBtn1 = MakeDialogButton(this, "BitBtn1", "保存新增(&S)");
    BitBtn2 = MakeDialogButton(this, "BitBtn2", "保存退出(&A)");
    BitBtn3 = MakeDialogButton(this, "BitBtn3", "取消退出(&C)");
    const EditDialogFrame frame = LayOutEditDialog(this, 352, 336, {BitBtn1, BitBtn2, BitBtn3});
    // Adds a caption and its edit to the panel, so the calls below set the order on the screen.
    const auto field = [&](const char *caption, const char *name, int maxLength) {
        auto *label = new QLabel(QString::fromUtf8(caption), frame.panel);
        auto *edit = new QLineEdit(frame.panel);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setMaxLength(maxLength);
        frame.fields->addWidget(label);
        frame.fields->addWidget(edit);
        return edit;
    };
    Edit1 = field("名称：", "Edit1", 200);
    Edit5 = field("助记码：", "Edit5", 200);
    Edit2 = field("负责人：", "Edit2", 50);
    Edit4 = field("单据代号：", "Edit4", 10);
    Edit3 = field("备注：", "Edit3", 255);
    CheckBox1 = new QCheckBox(QStringLiteral("停用标志"), frame.panel);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    frame.fields->addWidget(CheckBox1);
    frame.fields->addStretch();

    // The same order as on the screen, not that of the names. The loop links each edit to the next
    // and stops before Edit3, which has no follower here.
    const QList<QLineEdit *> order{Edit1, Edit5, Edit2, Edit4, Edit3};
    for (qsizetype i = 0; i + 1 < order.size(); ++i) {
        QLineEdit *next = order[i + 1];
        OnEnterKey(order[i], [next] { next->setFocus(); });
    }
    // From the last edit Enter moves to the first button that can be used, without pressing it; if
    // BitBtn1 is disabled for lack of the right, that is BitBtn2.
    OnEnterKey(Edit3, [this] {
        for (QPushButton *button : {BitBtn1, BitBtn2, BitBtn3})
            if (button->isEnabled() && button->isVisible()) {
                button->setFocus();
                return;
            }
    });
    // Lets eventFilter see when the name or the mnemonic code loses the focus.
    Edit1->installEventFilter(this);
    Edit5->installEventFilter(this);
    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        // 0 inserts even when an existing department was opened, so its fields can serve as the
        // start of a new one.
        SaveMode = 0;
        StartDepartmentSave();
    });
    connect(BitBtn2, &QPushButton::clicked, this, [this] {
        // EditMode 0 gives 1, insert and close; EditMode 1 gives 2, change and close.
        SaveMode = EditMode + 1;
        StartDepartmentSave();
    });
    connect(BitBtn3, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrm_Clt_DepartmentEdit1::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A dialog hidden and shown again gets another show event; a second load would overwrite what
    // has been typed.
    if (shown_)
        return;
    shown_ = true;
    BitBtn1->setEnabled(HasRight(QStringLiteral("0100203")));
    BitBtn2->setEnabled(HasRight(QStringLiteral("0100204")));
    DepartmentId = 0;
    if (EditMode != 0 && CallerView != nullptr && CallerView->RowCount() > 0) {
        // Without a current row the index is -1, and the first row is taken.
        const int row = std::max(CallerView->currentIndex().row(), 0);
        DepartmentId = CallerView->Value(row, Key).toInt();
    }
    // readRecord fills this table and showRecord swaps it into FDM_Edit1. The shared pointer keeps
    // it alive for both steps, whichever is released last.
    auto loaded = std::make_shared<db::MemTable>();
    EditDialogLoad load;
    load.dialog = this;
    load.mode = EditMode;
    load.readRecord = [loaded, id = DepartmentId] {
        QueryToMemTable(*loaded, QStringLiteral("aa_department"), QStringLiteral("*"),
                        Key + QStringLiteral(" asc"), Key, Key + u'=' + QString::number(id));
    };
    load.showRecord = [loaded](QWidget *dialog, int mode) {
        Editor(dialog)->FDM_Edit1.Swap(*loaded);
        Editor(dialog)->ShowDepartment(mode);
        emit Editor(dialog)->DepartmentLoaded();
    };
    StartLoaderThread([load] { RunEditDialogLoad(load); });
}

void TFrm_Clt_DepartmentEdit1::ShowDepartment(int mode)
{
    DepartmentFields fields;
    if (mode == 0) {
        // The preset name is used once; the next blank form starts without it.
        fields.name = PresetName;
        PresetName.clear();
    } else {
        fields = DepartmentFieldsOf(FDM_Edit1);
    }
    Edit1->setText(fields.name);
    Edit5->setText(fields.namecode);
    Edit2->setText(fields.controller);
    Edit4->setText(fields.billmark);
    Edit3->setText(fields.remark);
    CheckBox1->setChecked(fields.stopped);
}

void TFrm_Clt_DepartmentEdit1::StartDepartmentSave()
{
    const QString name = Edit1->text().trimmed();
    if (name.isEmpty()) {
        ShowInfoMessage(this, QStringLiteral("名称不能为空，请重新输入！"));
        Edit1->setFocus();
        return;
    }
    Edit1->setText(name);
    // Has to run before `fields` is read, so that a code filled in here is saved too.
    FillEmptyInitials(Edit1, Edit5);
    const DepartmentFields fields{name,          Edit5->text(), Edit2->text(),
                                  Edit4->text(), Edit3->text(), CheckBox1->isChecked()};
    // The record as last loaded or saved, not the form's text; UpdateDepartment gets both states.
    const DepartmentFields before = DepartmentFieldsOf(FDM_Edit1);
    const bool change = SaveMode > 1;
    const int key = DepartmentId;
    // The save works on a copy, and FDM_Edit1 takes it over only in writeListRow.
    auto saved = std::make_shared<db::MemTable>(FDM_Edit1);

    EditDialogSave save;
    save.dialog = this;
    save.closeAfterSave = SaveMode != 0;
    // Captures local copies only, so the save body does not touch the dialog or its widgets.
    save.saveBody = [=] {
        return change ? UpdateDepartment(key, before, fields, *saved) : InsertDepartment(fields, *saved);
    };
    save.writeListRow = [saved, change](QWidget *dialog) {
        TFrm_Clt_DepartmentEdit1 *editor = Editor(dialog);
        editor->FDM_Edit1.CopyFrom(*saved);
        // The dialog may have been opened without a list, or the list may have no table; then only
        // FDM_Edit1 is updated.
        if (editor->CallerView != nullptr && editor->CallerView->Table() != nullptr)
            WriteRowInto(*editor->CallerView->Table(), *saved, Key, change);
    };
    save.showRecord = [](QWidget *dialog, int mode) { Editor(dialog)->ShowDepartment(mode); };
    // Forgets the loaded record: with EditMode 0 and no key, the next save from either button
    // inserts instead of changing. The QPointer covers a dialog destroyed in the meantime.
    save.dropCurrentRow = [dialog = QPointer<TFrm_Clt_DepartmentEdit1>(this)] {
        QueueSync(dialog, [](TFrm_Clt_DepartmentEdit1 *d) {
            d->FDM_Edit1.Close();
            d->EditMode = 0;
            d->DepartmentId = 0;
        });
    };
    StartLoaderThread([save] { RunEditDialogSave(save); });
}

bool TFrm_Clt_DepartmentEdit1::eventFilter(QObject *watched, QEvent *event)
{
    // Fills the code on leaving either edit, then passes the event on, so the edit still handles
    // its loss of focus.
    if ((watched == Edit1 || watched == Edit5) && event->type() == QEvent::FocusOut)
        FillEmptyInitials(Edit1, Edit5);
    return QDialog::eventFilter(watched, event);
}
