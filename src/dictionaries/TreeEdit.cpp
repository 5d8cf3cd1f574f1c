/*
 * Builds the category dialog and decides when its two fields are saved and when it may close. The
 * caller fills the public members and the fields before running it; showEvent then records the
 * starting name and code, against which SaveCategory and ConfirmCategoryClose detect changes. The
 * save buttons go through SaveCategory, while cancelling, Esc and the close box reach reject,
 * which consults ConfirmCategoryClose first. Saved stays true after one successful save, so the
 * caller can tell that a reload is due even if the dialog is cancelled later.
 */
#include "dictionaries/TreeEdit.h"

#include "common/RightCodes.h"
#include "dictionaries/CategoryRecords.h"
#include "dictionaries/FormParts.h"
#include "uikit/EnterKey.h"
#include "uikit/Messages.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

TFrm_Clt_TreeEdit1::TFrm_Clt_TreeEdit1(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("TFrm_Clt_TreeEdit1"));
    setWindowTitle(QStringLiteral("分类资料"));
    BitBtn1 = MakeDialogButton(this, "BitBtn1", "保存新增(&S)");
    BitBtn2 = MakeDialogButton(this, "BitBtn2", "保存退出(&A)");
    BitBtn3 = MakeDialogButton(this, "BitBtn3", "取消退出(&C)");
    const EditDialogFrame frame = LayOutEditDialog(this, 352, 183, {BitBtn1, BitBtn2, BitBtn3});
    QFrame *panel = frame.panel;
    Label4 = new QLabel(QStringLiteral("名称："), panel);
    Label4->setObjectName(QStringLiteral("Label4"));
    Edit1 = new QLineEdit(panel);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMaxLength(50);
    Label1 = new QLabel(QStringLiteral("编号："), panel);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(QStringLiteral("(新增时留空，系统自动编号)"), panel);
    Label2->setObjectName(QStringLiteral("Label2"));
    Edit2 = new QLineEdit(panel);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setMaxLength(50);
    frame.fields->addWidget(Label4);
    frame.fields->addWidget(Edit1);
    auto *codeLabels = new QHBoxLayout;
    codeLabels->addWidget(Label1);
    codeLabels->addWidget(Label2, 1);
    frame.fields->addLayout(codeLabels);
    frame.fields->addWidget(Edit2);
    frame.fields->addStretch();
    setTabOrder(Edit1, Edit2);

    OnEnterKey(Edit1, [this] { Edit2->setFocus(); });
    OnEnterKey(Edit2, [this] {
        // Enter moves to the first usable save button. When the caller has hidden BitBtn1 for an
        // edit, that is BitBtn2; without the rights it is the cancel button.
        if (BitBtn1->isEnabled() && !BitBtn1->isHidden())
            BitBtn1->setFocus();
        else if (BitBtn2->isEnabled())
            BitBtn2->setFocus();
        else
            BitBtn3->setFocus();
    });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { SaveCategory(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] {
        // done closes the dialog without passing through reject, so no question follows a save.
        if (SaveCategory())
            done(QDialog::Accepted);
    });
    connect(BitBtn3, &QPushButton::clicked, this, [this] {
        // Must be set before reject, because ConfirmCategoryClose reads it to skip the question.
        Cancelled = true;
        reject();
    });
}

void TFrm_Clt_TreeEdit1::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    const bool goods = TableName == QLatin1String("aa_goodstype");
    BitBtn1->setEnabled(HasRight(goods ? QStringLiteral("0100703") : QStringLiteral("0100403")));
    BitBtn2->setEnabled(HasRight(goods ? QStringLiteral("0100704") : QStringLiteral("0100404")));
    if (EditMode == 2) {
        OldName = Edit1->text();
        OldCode = Edit2->text();
    } else {
        OldName.clear();
        OldCode.clear();
    }
    Cancelled = false;
    Edit1->setFocus();
    Edit1->setCursorPosition(Edit1->text().size());
}

bool TFrm_Clt_TreeEdit1::SaveCategory()
{
    const QString name = Edit1->text().trimmed();
    if (name.isEmpty()) {
        ShowInfoMessage(this, QStringLiteral("名称不能为空！"));
        Edit1->setFocus();
        return false;
    }
    const QString code = Edit2->text().trimmed();
    if (EditMode != 2) {
        const Outcome saved = InsertCategory(TableName, KeyField, ParentId, name, code);
        if (!saved) {
            ShowInfoMessage(this, saved.error);
            return false;
        }
        // Only the name is cleared after an insert. The code that stays becomes the old code, so
        // closing now does not ask about it.
        Edit1->clear();
        OldName.clear();
        OldCode = Edit2->text();
        Edit1->setFocus();
        Saved = true;
        return true;
    }
    // Nothing needs writing. The result is true so that the dialog can close, and Saved is left
    // alone so that no needless reload follows.
    if (Edit1->text() == OldName && Edit2->text() == OldCode)
        return true;
    // The flags compare the trimmed values: "A " typed over an old "A" gets past the test above
    // but passes false for the name.
    const Outcome saved =
        UpdateCategory(TableName, KeyField, RecordId, name, code, name != OldName, code != OldCode);
    if (!saved) {
        ShowInfoMessage(this, saved.error);
        return false;
    }
    // The fields take the trimmed text to match the new old values; otherwise closing would ask
    // about the blanks alone.
    Edit1->setText(name);
    Edit2->setText(code);
    OldName = name;
    OldCode = code;
    Saved = true;
    return true;
}

bool TFrm_Clt_TreeEdit1::ConfirmCategoryClose()
{
    if (Edit1->text() == OldName && Edit2->text() == OldCode)
        return true;
    if (Cancelled)
        return true;
    // Changes the operator could not save anyway are dropped without a question.
    const QPushButton *saveButton = EditMode == 0 ? BitBtn1 : BitBtn2;
    if (!saveButton->isEnabled())
        return true;
    const auto answer =
        QMessageBox::question(this, QStringLiteral("询问"), QStringLiteral("当前数据已更改，是否保存？"),
                              QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
    // A failed save returns false and keeps the dialog open, as does Cancel, since only No yields
    // true below.
    if (answer == QMessageBox::Yes)
        return SaveCategory();
    return answer == QMessageBox::No;
}

void TFrm_Clt_TreeEdit1::reject()
{
    if (ConfirmCategoryClose())
        QDialog::reject();
}
