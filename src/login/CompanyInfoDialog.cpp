/*
 * Shows the company record for editing and runs its load and its save on worker threads. The first
 * showEvent starts the load, whose rows go into FDM_Edit1 and from there into the boxes;
 * SubmitCompanyInfo checks the name, copies the boxes and the loaded key, and hands them to a
 * worker. Workers reach the dialog through a QPointer and pass results back with QueueSync. While
 * the busy overlay exists, saving and rejecting are ignored. OpenMode separates the start-up
 * prompt from the main window's command.
 */
#include "login/CompanyInfoDialog.h"

#include "base/Globals.h"
#include "base/Workers.h"
#include "login/CompanyInfo.h"
#include "uikit/BusyState.h"
#include "uikit/EnterKey.h"
#include "uikit/Messages.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>

namespace
{

QLineEdit *Box(QWidget *parent, const char *name, int maxLength)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    // The limit holds for setText as well as for typing, so it also applies to texts filled in
    // from the database.
    edit->setMaxLength(maxLength);
    return edit;
}

QLabel *Caption(QWidget *parent, const char *name, const char *text)
{
    auto *label = new QLabel(QString::fromUtf8(text), parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

} // namespace

TFrm_Clt_UserInfo::TFrm_Clt_UserInfo(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("TFrm_Clt_UserInfo"));
    setWindowTitle(QStringLiteral("公司信息"));
    setFixedSize(654, 421);

    Edit3 = Box(this, "Edit3", 200);
    Edit3->setStyleSheet(QStringLiteral("color:red;font-weight:bold;"));
    Edit1 = Box(this, "Edit1", 50);
    Edit2 = Box(this, "Edit2", 100);
    Edit4 = Box(this, "Edit4", 50);
    Edit5 = Box(this, "Edit5", 10);
    Edit6 = Box(this, "Edit6", 100);
    Memo1 = new QTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setAcceptRichText(false);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setTabChangesFocus(true); // Enter breaks the line, Tab goes on to the buttons

    QLabel *Label4 = Caption(this, "Label4", "公司名称：");
    Label4->setStyleSheet(QStringLiteral("color:red;font-weight:bold;"));
    auto *grid = new QGridLayout;
    // The two box columns share the spare width; the caption columns keep the size of their texts.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    grid->addWidget(Label4, 0, 0);
    grid->addWidget(Edit3, 0, 1, 1, 3);
    grid->addWidget(Caption(this, "Label1", "联系人："), 1, 0);
    grid->addWidget(Edit1, 1, 1);
    grid->addWidget(Caption(this, "Label2", "联系电话："), 1, 2);
    grid->addWidget(Edit2, 1, 3);
    grid->addWidget(Caption(this, "Label3", "传真："), 2, 0);
    grid->addWidget(Edit4, 2, 1);
    grid->addWidget(Caption(this, "Label5", "邮编："), 2, 2);
    grid->addWidget(Edit5, 2, 3);
    grid->addWidget(Caption(this, "Label6", "地址："), 3, 0);
    grid->addWidget(Edit6, 3, 1, 1, 3);
    QLabel *Label8 = Caption(this, "Label8", "公司简介：");
    // Replaces the centred alignment set by Caption, so the text stands beside the first line of
    // the tall profile box.
    Label8->setAlignment(Qt::AlignRight | Qt::AlignTop);
    grid->addWidget(Label8, 4, 0);
    Memo1->setFixedHeight(180);
    grid->addWidget(Memo1, 4, 1, 1, 3);

    BitBtn2 = new QPushButton(QStringLiteral("保存(&S)"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn1 = new QPushButton(QStringLiteral("退出(&C)"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *button : {BitBtn2, BitBtn1}) {
        button->setFixedSize(140, 40);
        PressOnlyWhenFocused(button);
        buttons->addWidget(button);
    }
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addLayout(buttons);

    // Enter moves along the boxes; in the profile it adds a line.
    const std::pair<QLineEdit *, QWidget *> chain[] = {{Edit3, Edit1}, {Edit1, Edit2}, {Edit2, Edit4},
                                                       {Edit4, Edit5}, {Edit5, Edit6}, {Edit6, Memo1}};
    for (const auto &[from, to] : chain)
        connect(from, &QLineEdit::returnPressed, to, qOverload<>(&QWidget::setFocus));
    connect(BitBtn2, &QPushButton::clicked, this, &TFrm_Clt_UserInfo::SubmitCompanyInfo);
    connect(BitBtn1, &QPushButton::clicked, this, &TFrm_Clt_UserInfo::reject);
}

TFrm_Clt_UserInfo::~TFrm_Clt_UserInfo() = default;

void TFrm_Clt_UserInfo::MakeStartupPrompt()
{
    // Mode 0 leaves out the success message after a save.
    OpenMode = 0;
    setWindowTitle(QStringLiteral("请填写您的公司或个人信息"));
    BitBtn1->setText(QStringLiteral("下次再说(&C)"));
    // CustomizeWindowHint drops the default title bar buttons, so the window is left by its own
    // buttons or Esc. Call this before the dialog is shown, since setWindowFlags hides a visible
    // window.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
}

// The overlay itself is the busy state; no separate flag has to be kept in step with it. The cast
// is needed because BusyOverlayFor takes a non-const pointer.
bool TFrm_Clt_UserInfo::Busy() const
{
    return BusyOverlayFor(const_cast<TFrm_Clt_UserInfo *>(this)) != nullptr;
}

void TFrm_Clt_UserInfo::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Show events can come again, for example when the window is restored. A second load would
    // overwrite what the operator has typed.
    if (shown_)
        return;
    shown_ = true;
    StartLoaderThread([form = QPointer<TFrm_Clt_UserInfo>(this)] {
        {
            // The inner block ends the busy scope before the focus is set and Loaded is emitted.
            BusyScope busy(QPointer<QWidget>(form.data()), WaitLoadingText);
            db::MemTable rows;
            LoadCompanyInfo(rows);
            // The lambda holds the worker's local table by reference, so this relies on QueueSync
            // returning only after the lambda has run.
            QueueSync(form, [&rows](TFrm_Clt_UserInfo *dialog) {
                // The dialog keeps the rows because SubmitCompanyInfo later reads the key from
                // them. After a failed load the table is closed, the boxes become empty and no key
                // is found.
                dialog->FDM_Edit1.Swap(rows);
                dialog->FillCompanyFields();
            });
        }
        QueueSync(form, [](TFrm_Clt_UserInfo *dialog) {
            dialog->FocusCompanyName();
            emit dialog->Loaded();
        });
    });
}

void TFrm_Clt_UserInfo::FillCompanyFields()
{
    const CompanyFields fields = CompanyFieldsOf(FDM_Edit1);
    Edit3->setText(fields.username);
    Edit1->setText(fields.linkman);
    Edit2->setText(fields.phone);
    Edit4->setText(fields.fax);
    Edit5->setText(fields.zip);
    Edit6->setText(fields.adr);
    Memo1->setPlainText(fields.remark);
}

void TFrm_Clt_UserInfo::FocusCompanyName()
{
    Edit3->setFocus();
    // With nothing selected and the cursor at the end, typing adds to the name instead of
    // replacing it.
    Edit3->deselect();
    Edit3->setCursorPosition(int(Edit3->text().size()));
}

void TFrm_Clt_UserInfo::SubmitCompanyInfo()
{
    if (Busy())
        return;
    const QString problem = CompanyNameProblem(Edit3->text());
    if (!problem.isEmpty()) {
        ShowInfoMessage(this, problem);
        FocusCompanyName();
        return;
    }
    // What the boxes show now is what is saved.
    const CompanyFields fields{Edit3->text(), Edit1->text(), Edit2->text(),       Edit4->text(),
                               Edit5->text(), Edit6->text(), Memo1->toPlainText()};
    const std::optional<qint64> key = LoadedCompanyKey(FDM_Edit1);
    // Fields and key are captured by value, so the worker reads no widget and no dialog table
    // while saving.
    StartLoaderThread([form = QPointer<TFrm_Clt_UserInfo>(this), fields, key] {
        QString result;
        {
            BusyScope busy(QPointer<QWidget>(form.data()), WaitSavingText);
            result = SaveCompanyInfo(key, fields);
        }
        QueueSync(form, [&result](TFrm_Clt_UserInfo *dialog) {
            if (!result.isEmpty()) {
                // After a failure the dialog stays open with its texts and its loaded key
                // unchanged, so the operator can save again.
                dialog->FocusCompanyName();
                ShowInfoMessage(dialog, result);
                emit dialog->SaveDone(false);
                return;
            }
            if (dialog->OpenMode != 0)
                ShowInfoMessage(dialog, QStringLiteral("保存成功！"));
            // Set before accept() ends exec(), because RunCompanyInfoDialog reads the flag right
            // after exec() returns.
            dialog->SavedFlag = 1;
            emit dialog->SaveDone(true);
            dialog->accept();
        });
    });
}

// The exit button, Esc and the title bar's close button all arrive here, so this one check covers
// them.
void TFrm_Clt_UserInfo::reject()
{
    // A worker still refers to the dialog while it is busy.
    if (Busy())
        return;
    QDialog::reject();
}

// QDialog's accept() and reject() both pass through done(), so the flag is cleared however the
// dialog closes, and a later RunCompanyInfoDialog uses the main window as parent.
void TFrm_Clt_UserInfo::done(int result)
{
    UserInfoFirstShow = false;
    QDialog::done(result);
}

bool RunCompanyInfoDialog(QWidget *mainWindow)
{
    // The flag is read here, before done() clears it.
    TFrm_Clt_UserInfo dialog(UserInfoFirstShow ? nullptr : mainWindow);
    dialog.OpenMode = 1;
    dialog.exec();
    return dialog.SavedFlag != 0;
}

void RunStartupCompanyPrompt(const QString &companyName)
{
    if (!CompanyPromptNeeded(RightsLabel, companyName))
        return;
    TFrm_Clt_UserInfo dialog;
    dialog.MakeStartupPrompt();
    // Blocks until the prompt is closed; its result isn't used.
    dialog.exec();
}
