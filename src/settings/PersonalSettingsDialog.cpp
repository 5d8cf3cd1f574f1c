/*
 * Shows the session's settings, takes the operator's edits and saves them on a worker. The minutes
 * text is normalised when the box loses focus and again at the start of a save, so the number read
 * from it is valid. The save's callback applies the values to the session, shows a message if
 * there is one, and closes the dialog when the row was saved.
 */
#include "settings/PersonalSettingsDialog.h"

#include "base/Globals.h"
#include "settings/PersonalSettings.h"
#include "uikit/BusyState.h"
#include "uikit/Messages.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFrm_Clt_MyCfg::TFrm_Clt_MyCfg(QWidget *parent)
    : TSettingsDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                                  Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("TFrm_Clt_MyCfg"));
    setWindowTitle(QStringLiteral("我的设置"));
    setFixedSize(420, 250);

    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    auto *label = new QLabel(QStringLiteral("离开锁定时间："), panel);
    label->setObjectName(QStringLiteral("Label4"));
    Edit1 = new QLineEdit(panel);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    auto *minutes = new QLabel(QStringLiteral("分钟（0为不锁定）"), panel);
    minutes->setObjectName(QStringLiteral("LB_Fixed1"));
    CheckBox1 = new QCheckBox(QStringLiteral("打印单据前先预览"), panel);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox2 = new QCheckBox(QStringLiteral("保存单据后直接打印预览"), panel);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    CB_RightMemu = new QCheckBox(QStringLiteral("将软件加入右键菜单"), panel);
    CB_RightMemu->setObjectName(QStringLiteral("CB_RightMemu"));
    auto *grid = new QGridLayout(panel);
    grid->addWidget(label, 0, 0);
    grid->addWidget(Edit1, 0, 1);
    grid->addWidget(minutes, 0, 2);
    grid->addWidget(CheckBox1, 1, 1, 1, 2);
    grid->addWidget(CheckBox2, 2, 1, 1, 2);
    grid->addWidget(CB_RightMemu, 3, 1, 1, 2);

    BitBtn1 = DialogButton(this, "BitBtn1", QStringLiteral("保存(&S)"));
    BitBtn2 = DialogButton(this, "BitBtn2", QStringLiteral("退出(&C)"));
    LayOutPanelAndButtons(this, panel, {BitBtn1, BitBtn2});

    // Needed for the focus-out check from the moment the box exists; the base class adds its
    // application-wide filter only at the first show.
    Edit1->installEventFilter(this);
    connect(Edit1, &QLineEdit::returnPressed, this, &TFrm_Clt_MyCfg::StartSave);
    connect(BitBtn1, &QPushButton::clicked, this, &TFrm_Clt_MyCfg::StartSave);
    connect(BitBtn2, &QPushButton::clicked, this, &TFrm_Clt_MyCfg::reject);
}

TFrm_Clt_MyCfg::~TFrm_Clt_MyCfg() = default;

// Runs once, from the base class's first showEvent; a later show of the same dialog keeps what the
// boxes hold.
void TFrm_Clt_MyCfg::FirstShow()
{
    const PersonalSettings shown = CurrentPersonalSettings();
    Edit1->setText(QString::number(shown.idleMinutes));
    CheckBox1->setChecked(shown.printPreview);
    CheckBox2->setChecked(shown.defaultPrint);
    CB_RightMemu->setChecked(shown.contextMenu);
    FocusMinutes();
}

// After the first show this also filters the whole application, so `watched` can be an object
// outside the dialog and must be compared first. The minutes box then passes here twice per event;
// the second pass finds the text already normal. The call to the base must stay: it handles Esc.
bool TFrm_Clt_MyCfg::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Edit1 && event->type() == QEvent::FocusOut)
        NormaliseMinutes();
    return TSettingsDialog::eventFilter(watched, event);
}

void TFrm_Clt_MyCfg::NormaliseMinutes()
{
    const QString normal = NormalIdleMinutesText(Edit1->text());
    // Unchanged text isn't set again, since setText would move the cursor and clear the undo
    // history.
    if (normal != Edit1->text())
        Edit1->setText(normal);
}

// Puts the cursor behind the last digit with nothing selected, so typing adds to the number
// instead of replacing it: with "10" the cursor goes to position 2.
void TFrm_Clt_MyCfg::FocusMinutes()
{
    Edit1->setFocus();
    Edit1->deselect();
    Edit1->setCursorPosition(int(Edit1->text().size()));
}

void TFrm_Clt_MyCfg::SetWorkBusy(bool busy, const QString &text)
{
    SetBusy(this, busy, text);
    if (!busy)
        FocusMinutes();
}

// The button and Enter in the minutes box both lead here; while a worker is active either one is
// ignored.
void TFrm_Clt_MyCfg::StartSave()
{
    if (!Workers.Idle())
        return;
    // Enter saves without leaving the box: what is saved is always a whole number of at least 0.
    NormaliseMinutes();
    // One snapshot serves both the worker and the callback, so the session gets exactly the values
    // that were saved.
    PersonalSettings wanted;
    wanted.idleMinutes = Edit1->text().toInt();
    wanted.printPreview = CheckBox1->isChecked();
    wanted.defaultPrint = CheckBox2->isChecked();
    wanted.contextMenu = CB_RightMemu->isChecked();
    RunDialogWorker(
        this, WaitTextBusy<TFrm_Clt_MyCfg>(WaitSavingText),
        [wanted] {
            PersonalSettingsSaveResult saved = SavePersonalSettings(wanted);
            // Without a text a failed row save would leave the dialog open and tell the operator
            // nothing.
            if (!saved.rowSaved && saved.message.isEmpty())
                saved.message = QStringLiteral("保存失败！");
            return saved;
        },
        [wanted](TFrm_Clt_MyCfg *dialog, const PersonalSettingsSaveResult &saved) {
            // Row and message are judged apart. If only the context-menu step failed, rowSaved is
            // true and a message exists: the values are applied, the message is shown, and the
            // dialog still closes.
            if (saved.rowSaved)
                ApplyPersonalSettingsToSession(wanted);
            if (!saved.message.isEmpty()) {
                ShowInfoMessage(dialog, saved.message);
                dialog->FocusMinutes();
            }
            if (saved.rowSaved)
                dialog->accept();
        });
}
