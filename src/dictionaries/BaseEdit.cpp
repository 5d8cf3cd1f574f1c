/*
 * Edits one dictionary item and carries it between the form, a worker and the caller's grid. The
 * first showEvent reads the caller's settings and starts the load, which fills FDM_Edit1 and then
 * the boxes. A save button sets SaveAction; StartItemSave checks the name, copies what the worker
 * needs and starts the save, and the saved row comes back through FDM_Edit1 into the caller's
 * table. The caller must therefore set the public fields before exec().
 */
#include "dictionaries/BaseEdit.h"

#include "base/Workers.h"
#include "common/EditDialogFrames.h"
#include "common/RightCodes.h"
#include "common/RowWriteBack.h"
#include "dictionaries/DictionaryItemSave.h"
#include "dictionaries/FormParts.h"
#include "platform/ui/GridView.h"
#include "records/RecordQuery.h"
#include "uikit/EnterKey.h"
#include "uikit/Messages.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace
{

// The worker steps get the dialog as a plain QWidget. The cast is unchecked and holds because
// load.dialog and save.dialog are both set to this class.
TFrm_AA_BaseEdit1 *Editor(QWidget *dialog)
{
    return static_cast<TFrm_AA_BaseEdit1 *>(dialog);
}

} // namespace

TFrm_AA_BaseEdit1::TFrm_AA_BaseEdit1(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("TFrm_AA_BaseEdit1"));
    BitBtn1 = MakeDialogButton(this, "BitBtn1", "保存新增(&S)");
    BitBtn2 = MakeDialogButton(this, "BitBtn2", "保存退出(&A)");
    BitBtn3 = MakeDialogButton(this, "BitBtn3", "取消退出(&C)");
    const EditDialogFrame frame = LayOutEditDialog(this, 352, 163, {BitBtn1, BitBtn2, BitBtn3});
    QFrame *panel = frame.panel;
    Label4 = new QLabel(QStringLiteral("单位："), panel);
    Label4->setObjectName(QStringLiteral("Label4"));
    Edit1 = new QLineEdit(panel);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    // A first limit only; showEvent sets the final one, since the kind is not known during
    // construction.
    Edit1->setMaxLength(50);
    Label1 = new QLabel(QStringLiteral("助记码："), panel);
    Label1->setObjectName(QStringLiteral("Label1"));
    Edit2 = new QLineEdit(panel);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setMaxLength(50);
    CheckBox2 = new QCheckBox(QStringLiteral("默认标志"), panel);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    CheckBox1 = new QCheckBox(QStringLiteral("停用标志"), panel);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    frame.fields->addWidget(Label4);
    frame.fields->addWidget(Edit1);
    frame.fields->addWidget(Label1);
    frame.fields->addWidget(Edit2);
    auto *flags = new QHBoxLayout;
    flags->addWidget(CheckBox2);
    flags->addWidget(CheckBox1);
    flags->addStretch();
    frame.fields->addLayout(flags);

    setTabOrder(Edit1, Edit2);
    setTabOrder(Edit2, CheckBox2);
    setTabOrder(CheckBox2, CheckBox1);
    setTabOrder(CheckBox1, BitBtn1);
    setTabOrder(BitBtn1, BitBtn2);
    setTabOrder(BitBtn2, BitBtn3);

    OnEnterKey(Edit1, [this] { Edit2->setFocus(); });
    // Passes over buttons that showEvent disabled for lack of a right, as they could not take the
    // focus.
    OnEnterKey(Edit2, [this] {
        for (QPushButton *button : {BitBtn1, BitBtn2, BitBtn3})
            if (button->isEnabled()) {
                button->setFocus();
                return;
            }
    });
    Edit1->installEventFilter(this);
    Edit2->installEventFilter(this);
    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        SaveAction = 0;
        StartItemSave();
    });
    connect(BitBtn2, &QPushButton::clicked, this, [this] {
        // Gives 1 when adding and 2 when changing; 2 is the one value that makes StartItemSave
        // update a row instead of inserting.
        SaveAction = unsigned(EditMode + 1);
        StartItemSave();
    });
    connect(BitBtn3, &QPushButton::clicked, this, &QDialog::reject);
}

// The setup waits for the first show because the caller sets the kind, EditMode and CallerView
// after the constructor. shown_ keeps a later show event from loading again over what was typed.
void TFrm_AA_BaseEdit1::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (shown_)
        return;
    shown_ = true;
    BitBtn1->setEnabled(HasRight(QStringLiteral("0100103")));
    BitBtn2->setEnabled(HasRight(QStringLiteral("0100104")));
    const int longest = ReceiptTypeFlag(KindCaption) >= 0 ? 255 : 50;
    Edit1->setMaxLength(longest);
    Edit2->setMaxLength(longest);
    Label4->setText(KindName + QStringLiteral("："));
    setWindowTitle(KindName);
    ItemKey = 0;
    if (EditMode != 0 && CallerView != nullptr && CallerView->RowCount() > 0) {
        // Without a current cell row() is -1, and the first row is taken.
        const int row = std::max(CallerView->currentIndex().row(), 0);
        ItemKey = CallerView->Value(row, KeyField).toInt();
    }

    auto loaded = std::make_shared<db::MemTable>();
    EditDialogLoad load;
    load.dialog = this;
    load.mode = EditMode;
    // The names and the key are captured as copies, so the read uses no member of the dialog from
    // the worker.
    load.readRecord = [loaded, table = TableName, key = KeyField, itemKey = ItemKey] {
        QueryToMemTable(*loaded, table, QStringLiteral("*"), key + QStringLiteral(" asc"), key,
                        key + u'=' + QString::number(itemKey));
    };
    load.showRecord = [loaded](QWidget *dialog, int mode) {
        Editor(dialog)->FDM_Edit1.Swap(*loaded);
        Editor(dialog)->ShowItemFields(mode);
    };
    StartLoaderThread([load] { RunEditDialogLoad(load); });
}

void TFrm_AA_BaseEdit1::ShowItemFields(int mode)
{
    if (mode == 0) {
        // InitialName serves once: cleared here, it leaves the name empty for the next item added.
        Edit1->setText(InitialName);
        InitialName.clear();
        Edit2->clear();
        CheckBox2->setChecked(false);
        CheckBox1->setChecked(false);
        return;
    }
    const DictionaryItemFields item = ItemFieldsOf(FDM_Edit1);
    Edit1->setText(item.name);
    Edit2->setText(item.code);
    CheckBox2->setChecked(item.isDefault);
    CheckBox1->setChecked(item.stopped);
}

void TFrm_AA_BaseEdit1::StartItemSave()
{
    const QString name = Edit1->text().trimmed();
    if (name.isEmpty()) {
        ShowInfoMessage(this, KindName + QStringLiteral("不能为空，请重新输入！"));
        Edit1->setFocus();
        return;
    }
    Edit1->setText(name);
    // Done here as well as on leaving a box, since a button's shortcut can click it while an edit
    // box keeps the focus.
    FillEmptyInitials(Edit1, Edit2);

    const DictionaryTarget target{TableName, NameField, KeyField, KindName, KindCaption};
    const DictionaryItemFields item{name, Edit2->text(), CheckBox2->isChecked(), CheckBox1->isChecked()};
    const DictionaryItemFields before = ItemFieldsOf(FDM_Edit1);
    const bool change = SaveAction == 2;
    // The worker fills its own copy, so FDM_Edit1 keeps the old row until writeListRow takes over
    // the result.
    auto saved = std::make_shared<db::MemTable>(FDM_Edit1);
    const int key = ItemKey;

    EditDialogSave save;
    save.dialog = this;
    save.closeAfterSave = SaveAction != 0;
    save.saveBody = [=] {
        return change ? UpdateDictionaryItem(target, key, before, item, *saved)
                      : InsertDictionaryItem(target, item, *saved);
    };
    save.writeListRow = [saved](QWidget *dialog) {
        // FDM_Edit1 has to be refreshed first, because WriteItemToCaller takes the row from it.
        Editor(dialog)->FDM_Edit1.CopyFrom(*saved);
        Editor(dialog)->WriteItemToCaller();
    };
    save.showRecord = [](QWidget *dialog, int mode) { Editor(dialog)->ShowItemFields(mode); };
    // A QPointer instead of this, as it turns null once the dialog is destroyed.
    save.dropCurrentRow = [dialog = QPointer<TFrm_AA_BaseEdit1>(this)] {
        QueueSync(dialog, [](TFrm_AA_BaseEdit1 *d) { d->DropSavedRow(); });
    };
    StartLoaderThread([save] { RunEditDialogSave(save); });
}

// Does nothing when the caller's view is gone or has no table. SaveAction must still be the one
// the save was started with, as it chooses between changing and appending.
void TFrm_AA_BaseEdit1::WriteItemToCaller()
{
    db::MemTable *target = CallerView != nullptr ? CallerView->Table() : nullptr;
    if (target != nullptr)
        WriteRowInto(*target, FDM_Edit1, KeyField, SaveAction == 2);
}

// Turns the dialog into an adding one: with EditMode 0 the next 保存退出 sets SaveAction to 1, an
// insert.
void TFrm_AA_BaseEdit1::DropSavedRow()
{
    FDM_Edit1.Close();
    EditMode = 0;
    ItemKey = 0;
}

bool TFrm_AA_BaseEdit1::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == Edit1 || watched == Edit2) && event->type() == QEvent::FocusOut)
        FillEmptyInitials(Edit1, Edit2);
    // The event is passed on, so the edit box still handles its own loss of focus.
    return QDialog::eventFilter(watched, event);
}
