/*
 * Lets the operator choose one value for a batch update and leaves it in ChosenId and ChosenText,
 * with Confirmed set. PatchKind must be set before the first show, because showEvent reads it once
 * to decide what the box offers: two fixed states, a typed print count, or dictionary entries
 * loaded on a worker. For the last, FillPatchCombo turns the loaded rows into entries. The update
 * itself is not made here.
 */
#include "dictionaries/PatchEdit.h"

#include "base/Globals.h"
#include "base/Workers.h"
#include "dictionaries/FormParts.h"
#include "dictionaries/PatchKinds.h"
#include "records/RecordQuery.h"
#include "uikit/BusyState.h"
#include "uikit/EnterKey.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

TFrm_AA_PatchEdit1::TFrm_AA_PatchEdit1(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("TFrm_AA_PatchEdit1"));
    setWindowTitle(QStringLiteral("批量更新"));
    BitBtn2 = MakeDialogButton(this, "BitBtn2", "确定(&O)");
    BitBtn3 = MakeDialogButton(this, "BitBtn3", "退出(&C)");
    const EditDialogFrame frame = LayOutEditDialog(this, 352, 165, {BitBtn2, BitBtn3});
    Label4 = new QLabel(QStringLiteral("名称："), frame.panel);
    Label4->setObjectName(QStringLiteral("Label4"));
    BoxGoodsFlag = new QComboBox(frame.panel);
    BoxGoodsFlag->setObjectName(QStringLiteral("BoxGoodsFlag"));
    BoxGoodsFlag->setMaxVisibleItems(20);
    frame.fields->addStretch();
    frame.fields->addWidget(Label4);
    frame.fields->addWidget(BoxGoodsFlag);
    frame.fields->addStretch();
    setTabOrder(BoxGoodsFlag, BitBtn2);
    setTabOrder(BitBtn2, BitBtn3);

    OnEnterKey(BoxGoodsFlag, [this] { BitBtn2->setFocus(); });
    connect(BitBtn2, &QPushButton::clicked, this, &TFrm_AA_PatchEdit1::Confirm);
    connect(BitBtn3, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrm_AA_PatchEdit1::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The box is filled on the first show alone; showing the dialog again keeps the operator's
    // choice.
    if (shown_)
        return;
    shown_ = true;
    const PatchKindInfo kind = PatchKindOf(PatchKind);
    Label4->setText(kind.prompt);
    // The operator starts in the choice box: Enter there goes on to 确定(&O), a second Enter confirms.
    BoxGoodsFlag->setFocus();
    // 启用 carries 0 and 停用 carries 1, in the same sense as the "useflag=0" condition below. 停用 is
    // preselected.
    if (PatchKind < 0) {
        BoxGoodsFlag->clear();
        BoxGoodsFlag->addItem(QStringLiteral("启用"), 0);
        BoxGoodsFlag->addItem(QStringLiteral("停用"), 1);
        BoxGoodsFlag->setCurrentIndex(1);
        return;
    }
    if (PatchKind == PatchPrintCount) {
        BoxGoodsFlag->clear();
        BoxGoodsFlag->setEditable(true);
        // The line edit exists only once the box is editable, so it is named and given its Enter
        // handler here and not in the constructor.
        BoxGoodsFlag->lineEdit()->setObjectName(QStringLiteral("BoxGoodsFlagEdit"));
        OnEnterKey(BoxGoodsFlag->lineEdit(), [this] { BitBtn2->setFocus(); });
        BoxGoodsFlag->setFocus();
        return;
    }
    // Without a table the box stays empty with no current entry, so Confirm rejects.
    if (kind.table.isEmpty())
        return;
    DictTable = kind.table;
    DictKeyField = kind.keyField;
    GoodsNameField = kind.goodsField;
    DictCondition = QStringLiteral("useflag=0");
    // Table, key and condition are copied into the lambda, so the worker does not read the
    // dialog's members.
    StartLoaderThread([dialog = QPointer<TFrm_AA_PatchEdit1>(this), table = DictTable, key = DictKeyField,
                       condition = DictCondition] {
        {
            // The inner block ends the busy state before ChoicesLoaded is queued.
            BusyScope busy(QPointer<QWidget>(dialog.data()), WaitLoadingText);
            try {
                auto rows = std::make_shared<db::MemTable>();
                QueryToMemTable(*rows, table, QStringLiteral("name,") + key, QStringLiteral(" name asc"), key,
                                condition);
                // The lambda shares ownership of the rows, so they stay alive until it has used
                // them.
                QueueSync(dialog, [rows](TFrm_AA_PatchEdit1 *d) {
                    d->FDM_Master1.Swap(*rows);
                    d->FillPatchCombo();
                });
            } catch (...) {
                // A failed load leaves the blank entry alone (the query has logged its cause).
            }
        }
        // Queued after success and failure alike, so a listener learns that loading is over, not
        // that it worked.
        QueueSync(dialog, [](TFrm_AA_PatchEdit1 *d) { emit d->ChoicesLoaded(); });
    });
}

void TFrm_AA_PatchEdit1::FillPatchCombo()
{
    BoxGoodsFlag->clear();
    // The blank entry is a real choice: confirming it gives ChosenId 0 and an empty text. That
    // differs from index -1, where Confirm rejects.
    BoxGoodsFlag->addItem(QString(), 0);
    if (!FDM_Master1.Active()) {
        // The choices could not be read: none is chosen, so OK confirms nothing.
        BoxGoodsFlag->setCurrentIndex(-1);
        return;
    }
    const int name = FDM_Master1.FindField(u"name");
    const int key = FDM_Master1.FindField(DictKeyField);
    for (int row = 0; row < FDM_Master1.RecordCount(); ++row)
        BoxGoodsFlag->addItem(db::ValueAsString(FDM_Master1.Value(row, name)),
                              int(db::ValueAsLargeInt(FDM_Master1.Value(row, key))));
    // The box now has its own copies of the names and keys. A further call needs freshly swapped
    // rows, or it finds the table closed and leaves nothing chosen.
    FDM_Master1.Close();
    BoxGoodsFlag->setCurrentIndex(0);
}

void TFrm_AA_PatchEdit1::Confirm()
{
    if (PatchKind == PatchPrintCount) {
        ChosenId = NormalisedPrintCount(BoxGoodsFlag->currentText());
        // The normalised number replaces what was typed before ChosenText is read below, so text
        // and ChosenId agree.
        BoxGoodsFlag->setEditText(QString::number(ChosenId));
    } else {
        // No entry chosen (the choices could not be read): nothing is confirmed.
        if (BoxGoodsFlag->currentIndex() < 0) {
            reject();
            return;
        }
        ChosenId = BoxGoodsFlag->currentData().toInt();
    }
    ChosenText = BoxGoodsFlag->currentText();
    // Set before accept, so code that runs when the dialog closes already sees it.
    Confirmed = true;
    accept();
}
