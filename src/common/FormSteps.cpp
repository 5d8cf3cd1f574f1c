/*
 * Closes edit dialogs, returns the operator to the name field and checks required fields.
 */
#include "common/FormSteps.h"

#include "base/TextTrim.h"
#include "uikit/Messages.h"

#include <QLabel>
#include <QLineEdit>
#include <QWidget>

void CloseFormSync(QWidget *form)
{
    if (form != nullptr)
        form->close();
}

void ShowHintAndRefocus(QWidget *editor, const QString &text)
{
    ShowInfoMessage(editor, text);
    RefocusNameEdit(editor, 0);
}

void RefocusNameEdit(QWidget *editor, int mode)
{
    // A null editor is accepted, as is one without an Edit1 below.
    if (editor == nullptr || mode != 0)
        return;
    auto *nameEdit = editor->findChild<QLineEdit *>(QStringLiteral("Edit1"));
    if (nameEdit == nullptr)
        return;
    nameEdit->setFocus();
    nameEdit->deselect();
    // The caret goes to the end, so typing continues the name instead of replacing it.
    nameEdit->setCursorPosition(nameEdit->text().size());
}

bool RefuseEmptyField(QWidget *editor, const QLabel *label, QLineEdit *field)
{
    if (!TrimControls(field->text()).isEmpty())
        return false;
    QString caption = label->text();
    // The label must end in one colon character: "名称：" gives "名称不能为空，请重新输入！".
    caption.chop(1);
    ShowInfoMessage(editor, caption + QStringLiteral("不能为空，请重新输入！"));
    field->setFocus();
    return true;
}
