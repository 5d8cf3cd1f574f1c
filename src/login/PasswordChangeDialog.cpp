/*
 * Lets the logged-in operator save a new password or reset it to empty. Both commands set
 * ChangeMode and go through RunPasswordChange, which does the database work on a worker and hands
 * the result text back to the dialog. While the write runs, Busy blocks further commands and
 * closing. An empty result closes the dialog; any other text is shown and the dialog stays open
 * for another try.
 */
#include "login/PasswordChangeDialog.h"

#include "base/Globals.h"
#include "base/Workers.h"
#include "login/PasswordChange.h"
#include "uikit/BusyState.h"
#include "uikit/EnterKey.h"
#include "uikit/Messages.h"

#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace
{

QLineEdit *PasswordBox(QWidget *parent, const char *name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setEchoMode(QLineEdit::Password);
    // QLineEdit cuts longer input to this length. BitBtn1Click tests against the same 50, so the
    // two numbers have to change together.
    edit->setMaxLength(50);
    return edit;
}

} // namespace

TFrm_Clt_UserChangePWD::TFrm_Clt_UserChangePWD(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("TFrm_Clt_UserChangePWD"));
    setWindowTitle(QStringLiteral("更改登录密码"));

    auto *Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::StyledPanel);
    ComboBox1 = new QLineEdit(Panel1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setReadOnly(true);
    ComboBox1->setMaxLength(50);
    MaskEdit1 = PasswordBox(Panel1, "MaskEdit1");
    MaskEdit2 = PasswordBox(Panel1, "MaskEdit2");
    MaskEdit3 = PasswordBox(Panel1, "MaskEdit3");
    auto *form = new QFormLayout(Panel1);
    auto *Label4 = new QLabel(QStringLiteral("操作员："), Panel1);
    Label4->setStyleSheet(QStringLiteral("color:gray;"));
    form->addRow(Label4, ComboBox1);
    form->addRow(QStringLiteral("旧密码："), MaskEdit1);
    form->addRow(QStringLiteral("新密码："), MaskEdit2);
    form->addRow(QStringLiteral("重复新密码："), MaskEdit3);

    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("重置密码为空"));
    SpeedButton1->setAutoRaise(true);
    BitBtn1 = new QPushButton(QStringLiteral("保存(&S)"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("退出(&C)"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    // Enter in a box only moves on (below).
    for (QAbstractButton *button : std::initializer_list<QAbstractButton *>{SpeedButton1, BitBtn1, BitBtn2})
        PressOnlyWhenFocused(button);

    auto *side = new QVBoxLayout;
    side->addWidget(SpeedButton1);
    side->addStretch();
    side->addWidget(BitBtn1);
    side->addWidget(BitBtn2);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(Panel1, 1);
    layout->addLayout(side);
    // The hint comes from the finished layout, so this has to follow the addWidget calls. Each
    // dimension takes the larger value: a hint of 380 by 230 gives 420 by 230.
    setFixedSize(sizeHint().expandedTo(QSize(420, 200)));

    // Tab goes on from the repeat to 保存 and 退出, as Enter does; the reset comes after them.
    setTabOrder(BitBtn2, SpeedButton1);
    // Enter moves along the boxes and, after the repeat, to the save button (a second Enter saves).
    connect(ComboBox1, &QLineEdit::returnPressed, MaskEdit1, qOverload<>(&QWidget::setFocus));
    connect(MaskEdit1, &QLineEdit::returnPressed, MaskEdit2, qOverload<>(&QWidget::setFocus));
    connect(MaskEdit2, &QLineEdit::returnPressed, MaskEdit3, qOverload<>(&QWidget::setFocus));
    connect(MaskEdit3, &QLineEdit::returnPressed, BitBtn1, qOverload<>(&QWidget::setFocus));
    connect(BitBtn1, &QPushButton::clicked, this, &TFrm_Clt_UserChangePWD::BitBtn1Click);
    connect(SpeedButton1, &QToolButton::clicked, this, &TFrm_Clt_UserChangePWD::SpeedButton1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFrm_Clt_UserChangePWD::reject);
}

void TFrm_Clt_UserChangePWD::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The name is taken from the session at each show, not at construction. The focus then skips
    // this read-only box and goes to the old password.
    ComboBox1->setText(OperatorName);
    MaskEdit1->setFocus();
}

bool TFrm_Clt_UserChangePWD::Busy() const
{
    // The busy state is not kept in a flag; it is read from the presence of the overlay on this
    // dialog. The const_cast lets this const method pass the dialog as a non-const widget.
    return BusyOverlayFor(const_cast<TFrm_Clt_UserChangePWD *>(this)) != nullptr;
}

void TFrm_Clt_UserChangePWD::BitBtn1Click()
{
    if (Busy())
        return;
    // These checks need no database and run before the worker starts. Two empty boxes match, so
    // saving them sets an empty password; a wrong old password is found later, in
    // ChangeOwnPassword.
    if (MaskEdit2->text() != MaskEdit3->text()) {
        ShowInfoMessage(this, QStringLiteral("两次新密码不一致，请重新输入！"));
        MaskEdit2->setFocus();
        return;
    }
    if (MaskEdit2->text().size() > 50) {
        ShowInfoMessage(this, QStringLiteral("新密码内容太长，请重新输入！"));
        MaskEdit2->setFocus();
        return;
    }
    ChangeMode = PasswordChangeMode;
    RunPasswordChange(MaskEdit1->text(), MaskEdit2->text());
}

void TFrm_Clt_UserChangePWD::SpeedButton1Click()
{
    // Busy is tested first, so the question does not appear while a write is running. The reset
    // asks for this confirmation instead of the old password.
    if (Busy() || !AskQuestion(this, QStringLiteral("是否确定重置登录密码为空？")))
        return;
    ChangeMode = PasswordResetMode;
    RunPasswordChange(QString(), QString());
}

void TFrm_Clt_UserChangePWD::RunPasswordChange(const QString &oldPassword, const QString &newPassword)
{
    // Mode and operator id are copied here on the calling thread, so the worker uses the values of
    // this click even if the members or the session change later.
    const int mode = ChangeMode;
    const int staffId = StaffId;
    StartLoaderThread(
        [form = QPointer<TFrm_Clt_UserChangePWD>(this), mode, oldPassword, newPassword, staffId] {
            QString result;
            {
                // The inner block ends the busy scope before the result is handed over, so the
                // dialog is not held busy while the message waits for the user.
                BusyScope busy(QPointer<QWidget>(form.data()), WaitSavingText);
                result = ChangeOwnPassword(mode, oldPassword, newPassword, staffId);
            }
            // result is captured by reference from the worker's stack, so it has to stay alive
            // until the callback has run.
            QueueSync(form, [&result](TFrm_Clt_UserChangePWD *dialog) {
                if (!result.isEmpty()) {
                    ShowInfoMessage(dialog, result);
                    emit dialog->WorkDone(false);
                    return;
                }
                // Listeners are told before accept, while the dialog is still open.
                emit dialog->WorkDone(true);
                dialog->accept();
            });
        });
}

// The exit button, Escape and the title bar's close button all arrive here, so this one check
// keeps the dialog open during a write.
void TFrm_Clt_UserChangePWD::reject()
{
    if (Busy())
        return;
    QDialog::reject();
}

void RunPasswordChangeDialog(QWidget *mainWindow)
{
    // The dialog lives on the stack and is destroyed when exec returns, which is why closing is
    // refused while a worker is still writing for it.
    TFrm_Clt_UserChangePWD dialog(mainWindow);
    dialog.exec();
}
