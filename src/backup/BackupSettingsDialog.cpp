/*
 * Builds the backup settings form in code and moves its values between the widgets, config.ini and
 * the workers. FirstShow loads them; Fields and ShowFields translate between the numbered controls
 * and the named members of BackupSettingsFields. Saving and testing both take a snapshot on the UI
 * thread, let the checks tidy and validate it, show the tidied numbers and only then start a
 * worker, whose result comes back to the dialog. Workers.Idle() keeps a second action from
 * starting beside a running one. testStop_ is shared with a test's worker and also marks that a
 * test is under way.
 */
#include "backup/BackupSettingsDialog.h"

#include "backup/BackupChannelVerification.h"
#include "backup/BackupSettingsFile.h"
#include "base/Globals.h"
#include "platform/os/Clock.h"
#include "platform/ui/ShellOpen.h"
#include "startup/DataModule.h"
#include "uikit/BusyState.h"
#include "uikit/EnterKey.h"
#include "uikit/Messages.h"

#include <QAction>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTimer>

namespace
{

constexpr int RowHeight = 30;
constexpr int FieldHeight = 24;

// Vertical centring is added to whatever horizontal alignment is passed, so a caption lines up
// with the field beside it.
QLabel *Caption(QWidget *parent, const QString &text, Qt::Alignment alignment = Qt::AlignRight)
{
    auto *label = new QLabel(text, parent);
    label->setAlignment(alignment | Qt::AlignVCenter);
    return label;
}

// The parent owns the edit, so the pointers kept in the dialog's members need no delete.
QLineEdit *Field(QWidget *parent, const char *name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setFixedHeight(FieldHeight);
    return edit;
}

// Password echo hides the characters on the screen only; text() still returns the real value,
// which Fields() depends on.
QLineEdit *SecretField(QWidget *parent, const char *name)
{
    QLineEdit *edit = Field(parent, name);
    edit->setEchoMode(QLineEdit::Password);
    return edit;
}

QCheckBox *Box(QWidget *parent, const char *name, const QString &text)
{
    auto *box = new QCheckBox(text, parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

QPushButton *Button(QWidget *parent, const char *name, const QString &text, int height)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setFixedHeight(height);
    PressOnlyWhenFocused(button);
    return button;
}

// A label that opens a page when clicked: link-coloured text, hand cursor, the hint.
QLabel *Link(QWidget *parent, const char *name, const QString &text, const QString &hint)
{
    // The href is a mere token that makes the label emit linkActivated; the connected slot decides
    // which page opens. The text is escaped because the label reads it as rich text, where a "&"
    // or "<" would otherwise be taken as markup.
    auto *label = new QLabel(
        QStringLiteral("<a href=\"open\" style=\"color:#1a5fd0\">%1</a>").arg(text.toHtmlEscaped()), parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setToolTip(hint);
    label->setCursor(Qt::PointingHandCursor);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace

// CustomizeWindowHint switches off the default title bar decorations, so the hints listed with it
// name the ones the window keeps: title, system menu and close button.
TFrm_Clt_BakCfg::TFrm_Clt_BakCfg(QWidget *owner)
    : TSettingsDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint |
                                 Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("TFrm_Clt_BakCfg"));
    setWindowTitle(QStringLiteral("备份配置"));
    setFixedSize(494, 641);

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(0);
    // Two narrow margin columns and five equal ones between them; the shares add up to 100 and can
    // be read as percentages of the width.
    const int columnShares[] = {5, 18, 18, 18, 18, 18, 5};
    for (int column = 0; column < 7; ++column)
        grid->setColumnStretch(column, columnShares[column]);
    for (int row = 0; row <= 21; ++row)
        grid->setRowMinimumHeight(row, RowHeight);
    // These lines override what the loop has just set and must stay after it: row 18 is a small
    // gap, row 19 has room for the 36-pixel buttons, and row 20 has no minimum. Row 22 lies beyond
    // the loop and takes up the spare height.
    grid->setRowMinimumHeight(18, 10);
    grid->setRowMinimumHeight(19, 50);
    grid->setRowMinimumHeight(20, 0);
    grid->setRowStretch(22, 1);

    auto *kinds = Caption(this, QStringLiteral("备份方式："), Qt::AlignLeft);
    QFont bold = kinds->font();
    bold.setBold(true);
    kinds->setFont(bold);
    grid->addWidget(kinds, 0, 1, 1, 2);

    CheckBox0 = Box(this, "CheckBox0", QStringLiteral("退出备份"));
    CheckBox5 = Box(this, "CheckBox5", QStringLiteral("含打印样式"));
    CheckBox1 = Box(this, "CheckBox1", QStringLiteral("软件定时备份"));
    CheckBox2 = Box(this, "CheckBox2", QStringLiteral("数据库定时备份"));
    // Both boxes are hidden but still carry B_flag1 and B_flag2 from ShowFields to Fields, so
    // loaded values survive a save. A hidden box that is ticked also counts in the save's check
    // and makes the folder a required field.
    CheckBox1->setEnabled(false);
    CheckBox1->setVisible(false);
    CheckBox2->setVisible(false);
    grid->addWidget(CheckBox0, 1, 1);
    grid->addWidget(CheckBox5, 1, 2);
    grid->addWidget(CheckBox1, 1, 3);
    grid->addWidget(CheckBox2, 1, 4);

    // The schedule: shown, but nothing in the program runs scheduled backups.
    auto *every = Caption(this, QStringLiteral("备份时间：每"));
    Edit12 = Field(this, "Edit12");
    auto *days = Caption(this, QStringLiteral("天的"), Qt::AlignCenter);
    DateTimePicker1 = new QDateTimeEdit(this);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    // Only the time is displayed; the widget still holds the date given to setDateTime, and
    // Fields() returns both.
    DateTimePicker1->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    DateTimePicker1->setFixedHeight(FieldHeight);
    DateTimePicker1->setToolTip(QStringLiteral("*每天什么时间数据自动备份到服务器电脑上"));
    auto *run = Caption(this, QStringLiteral("进行备份"), Qt::AlignLeft);
    // The captions are disabled along with the inputs, so the whole line is greyed. The casts give
    // the braced list one element type, without which the loop could not deduce it from pointers
    // to different classes.
    for (QWidget *widget :
         {static_cast<QWidget *>(every), static_cast<QWidget *>(Edit12), static_cast<QWidget *>(days),
          static_cast<QWidget *>(DateTimePicker1), static_cast<QWidget *>(run)})
        widget->setEnabled(false);
    grid->addWidget(every, 2, 1);
    grid->addWidget(Edit12, 2, 2);
    grid->addWidget(days, 2, 3);
    grid->addWidget(DateTimePicker1, 2, 4);
    grid->addWidget(run, 2, 5);

    Edit_OldPath = Field(this, "Edit_OldPath");
    // The operator can change the path only through the folder browser, so each new choice passes
    // the checks of TakeChosenBackupFolder. The field can still take the focus and receive key
    // presses.
    Edit_OldPath->setReadOnly(true);
    Edit_OldPath->setToolTip(QStringLiteral("*本机电脑路径"));
    Edit_OldPath->setPlaceholderText(QStringLiteral("*本机电脑路径"));
    QAction *browse =
        Edit_OldPath->addAction(style()->standardIcon(QStyle::SP_DirOpenIcon), QLineEdit::TrailingPosition);
    browse->setObjectName(QStringLiteral("Edit_OldPathButton"));
    browse->setToolTip(QStringLiteral("请选择本地备份路径"));
    grid->addWidget(Caption(this, QStringLiteral("本地备份路径：")), 3, 1);
    grid->addWidget(Edit_OldPath, 3, 2, 1, 4);

    Edit6 = Field(this, "Edit6");
    grid->addWidget(Caption(this, QStringLiteral("保留最近：")), 4, 1);
    grid->addWidget(Edit6, 4, 2);
    grid->addWidget(Caption(this, QStringLiteral("天备份数据"), Qt::AlignLeft), 4, 3);

    CheckBox3 = Box(this, "CheckBox3", QStringLiteral("备份后发到邮箱"));
    BitBtn3 = Button(this, "BitBtn3", QStringLiteral("验证发件邮箱"), FieldHeight + 2);
    grid->addWidget(CheckBox3, 5, 1, 1, 2);
    grid->addWidget(BitBtn3, 5, 4, 1, 2);
    Edit1 = Field(this, "Edit1");
    Edit7 = Field(this, "Edit7");
    grid->addWidget(Caption(this, QStringLiteral("邮件服务器：")), 6, 1);
    grid->addWidget(Edit1, 6, 2, 1, 2);
    grid->addWidget(Caption(this, QStringLiteral("端口号：")), 6, 4);
    grid->addWidget(Edit7, 6, 5);
    Edit2 = Field(this, "Edit2");
    grid->addWidget(Caption(this, QStringLiteral("发件邮箱：")), 7, 1);
    grid->addWidget(Edit2, 7, 2, 1, 4);
    Edit3 = SecretField(this, "Edit3");
    Label19 = Link(this, "Label19", QStringLiteral("？"), QStringLiteral("点击查看如何获取QQ邮箱SMTP授权码"));
    grid->addWidget(Caption(this, QStringLiteral("授权码/密码：")), 8, 1);
    grid->addWidget(Edit3, 8, 2, 1, 4);
    grid->addWidget(Label19, 8, 6);
    Edit4 = Field(this, "Edit4");
    grid->addWidget(Caption(this, QStringLiteral("收件邮箱：")), 9, 1);
    grid->addWidget(Edit4, 9, 2, 1, 4);

    CheckBox4 = Box(this, "CheckBox4", QStringLiteral("备份后发到ftp服务器"));
    BitBtn4 = Button(this, "BitBtn4", QStringLiteral("验证ftp服务器"), FieldHeight + 2);
    grid->addWidget(CheckBox4, 10, 1, 1, 2);
    grid->addWidget(BitBtn4, 10, 4, 1, 2);
    // The control numbers do not follow the groups: Edit6 is the retention and Edit7 the mail
    // port, so the FTP group has Edit5 and Edit8 to Edit11. Go by Fields() when matching a control
    // to a setting.
    Edit5 = Field(this, "Edit5");
    Edit8 = Field(this, "Edit8");
    grid->addWidget(Caption(this, QStringLiteral("ftp服务器：")), 11, 1);
    grid->addWidget(Edit5, 11, 2, 1, 2);
    grid->addWidget(Caption(this, QStringLiteral("端口号：")), 11, 4);
    grid->addWidget(Edit8, 11, 5);
    Edit9 = Field(this, "Edit9");
    grid->addWidget(Caption(this, QStringLiteral("用户名：")), 12, 1);
    grid->addWidget(Edit9, 12, 2, 1, 4);
    Edit10 = SecretField(this, "Edit10");
    grid->addWidget(Caption(this, QStringLiteral("密码：")), 13, 1);
    grid->addWidget(Edit10, 13, 2, 1, 4);
    Edit11 = Field(this, "Edit11");
    Edit11->setPlaceholderText(QStringLiteral("完整的ftp目录"));
    grid->addWidget(Caption(this, QStringLiteral("ftp存放目录：")), 14, 1);
    grid->addWidget(Edit11, 14, 2, 1, 4);

    CheckBox6 = Box(this, "CheckBox6", QStringLiteral("备份后发到百度网盘"));
    BitBtn5 = Button(this, "BitBtn5", QStringLiteral("验证百度网盘"), FieldHeight + 2);
    grid->addWidget(CheckBox6, 15, 1, 1, 2);
    grid->addWidget(BitBtn5, 15, 4, 1, 2);
    Label20 = Link(this, "Label20", QStringLiteral("获取授权码："), QStringLiteral("点击获取授权码"));
    // This link stands where the other rows have a caption, so Link's centring is replaced by the
    // alignment of Caption.
    Label20->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Edit13 = SecretField(this, "Edit13");
    Edit13->setPlaceholderText(QStringLiteral("请先获取授权码"));
    Edit13->setToolTip(QStringLiteral("请先获取授权码"));
    Label21 = Link(this, "Label21", QStringLiteral("？"), QStringLiteral("点击获取授权码"));
    grid->addWidget(Label20, 16, 1);
    grid->addWidget(Edit13, 16, 2, 1, 4);
    grid->addWidget(Label21, 16, 6);
    Edit14 = Field(this, "Edit14");
    Edit14->setPlaceholderText(QStringLiteral("网盘目录"));
    Label23 = Link(this, "Label23", QStringLiteral("？"), QStringLiteral("点击查看如何设置网盘存放目录"));
    grid->addWidget(Caption(this, QStringLiteral("网盘存放目录：")), 17, 1);
    grid->addWidget(Edit14, 17, 2, 1, 4);
    grid->addWidget(Label23, 17, 6);

    // The "&" in a button text makes the letter after it a shortcut: Alt+S here and Alt+C on the
    // next button.
    BitBtn1 = Button(this, "BitBtn1", QStringLiteral("保存(&S)"), 36);
    BitBtn2 = Button(this, "BitBtn2", QStringLiteral("退出(&C)"), 36);
    grid->addWidget(BitBtn1, 19, 2);
    grid->addWidget(BitBtn2, 19, 4);

    LB_WebSite = Link(this, "LB_WebSite", UpdateSiteUrl, QStringLiteral("点击打开官方网站"));
    grid->addWidget(LB_WebSite, 21, 1, 1, 5);

    // Maps the key of a BackupFieldProblem to the control that gets the focus. The number fields
    // are absent because the checks correct them instead of refusing them. A key added to the
    // required-field tables needs an entry here, otherwise its message appears but the focus stays
    // where it was.
    editOfKey_ = {{QStringLiteral("B_path"), Edit_OldPath}, {QStringLiteral("E_host"), Edit1},
                  {QStringLiteral("E_username"), Edit2},    {QStringLiteral("E_password"), Edit3},
                  {QStringLiteral("E_rcvname"), Edit4},     {QStringLiteral("F_host"), Edit5},
                  {QStringLiteral("F_username"), Edit9},    {QStringLiteral("F_password"), Edit10},
                  {QStringLiteral("F_folder"), Edit11},     {QStringLiteral("B_N_code"), Edit13},
                  {QStringLiteral("B_N_folder"), Edit14}};

    // Enter moves along the fields to the save button.
    const std::pair<QWidget *, QWidget *> enterChain[] = {{Edit12, DateTimePicker1},
                                                          {DateTimePicker1, Edit_OldPath},
                                                          {Edit_OldPath, Edit6},
                                                          {Edit6, Edit1},
                                                          {Edit1, Edit7},
                                                          {Edit7, Edit2},
                                                          {Edit2, Edit3},
                                                          {Edit3, Edit4},
                                                          {Edit4, Edit5},
                                                          {Edit5, Edit8},
                                                          {Edit8, Edit9},
                                                          {Edit9, Edit10},
                                                          {Edit10, Edit11},
                                                          {Edit11, Edit13},
                                                          {Edit13, Edit14},
                                                          {Edit14, BitBtn1}};
    // The lambda takes the pointer by value, since it runs long after the loop variable is gone.
    // With the tab reason a line edit selects its text on arrival, just as after the Tab key, so
    // typing replaces the old value.
    for (const auto &[from, to] : enterChain)
        OnEnterKey(from, [to] { to->setFocus(Qt::TabFocusReason); });
    // The filter corrects these four when they lose the focus, so the operator sees the value that
    // will be used before saving.
    for (QLineEdit *number : {Edit6, Edit7, Edit8, Edit12})
        number->installEventFilter(this);
    // Ctrl+Enter in the folder field presses its folder button (eventFilter); installed after the Enter
    // chain, so it sees the key first.
    Edit_OldPath->installEventFilter(this);

    connect(browse, &QAction::triggered, this, &TFrm_Clt_BakCfg::Edit_OldPathPropertiesButtonClick);
    connect(BitBtn1, &QPushButton::clicked, this, &TFrm_Clt_BakCfg::BitBtn1Click);
    // QDialog's own handling of Esc ends in reject() as well, so the override below also covers
    // leaving by the keyboard during a test.
    connect(BitBtn2, &QPushButton::clicked, this, &TFrm_Clt_BakCfg::reject);
    connect(BitBtn3, &QPushButton::clicked, this, &TFrm_Clt_BakCfg::BitBtn3Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TFrm_Clt_BakCfg::BitBtn4Click);
    connect(BitBtn5, &QPushButton::clicked, this, &TFrm_Clt_BakCfg::BitBtn5Click);
    connect(Label19, &QLabel::linkActivated, this, &TFrm_Clt_BakCfg::Label19Click);
    connect(Label20, &QLabel::linkActivated, this, &TFrm_Clt_BakCfg::Label20Click);
    // The caption link and the question mark beside the field open the same page.
    connect(Label21, &QLabel::linkActivated, this, &TFrm_Clt_BakCfg::Label20Click);
    connect(Label23, &QLabel::linkActivated, this, &TFrm_Clt_BakCfg::Label23Click);
    connect(LB_WebSite, &QLabel::linkActivated, this, [] { ui::ShellOpen(UpdateSiteUrl); });
}

TFrm_Clt_BakCfg::~TFrm_Clt_BakCfg() = default;

// Takes the widgets as they stand and checks nothing; the number fields stay raw text, so the
// checks can judge what was typed. It reads widgets and therefore belongs on the UI thread. A
// member added to BackupSettingsFields needs a line here and in ShowFields, or a save passes on
// its default value.
BackupSettingsFields TFrm_Clt_BakCfg::Fields() const
{
    BackupSettingsFields fields;
    fields.B_flag0 = CheckBox0->isChecked();
    fields.B_flag1 = CheckBox1->isChecked();
    fields.B_flag2 = CheckBox2->isChecked();
    fields.B_print0 = CheckBox5->isChecked();
    fields.B_intervaldays = Edit12->text();
    fields.B_cfgdate = DateTimePicker1->dateTime();
    fields.B_path = Edit_OldPath->text();
    fields.B_retentiondays = Edit6->text();
    fields.E_flag = CheckBox3->isChecked();
    fields.E_host = Edit1->text();
    fields.E_port = Edit7->text();
    fields.E_username = Edit2->text();
    fields.E_password = Edit3->text();
    fields.E_rcvname = Edit4->text();
    fields.F_flag = CheckBox4->isChecked();
    fields.F_host = Edit5->text();
    fields.F_port = Edit8->text();
    fields.F_username = Edit9->text();
    fields.F_password = Edit10->text();
    fields.F_folder = Edit11->text();
    fields.B_N_flag = CheckBox6->isChecked();
    fields.B_N_code = Edit13->text();
    fields.B_N_folder = Edit14->text();
    return fields;
}

// The counterpart of Fields(): each value goes to the control it is read from there. The four
// number texts are left to ShowNumberTexts, which is also needed alone after a check.
void TFrm_Clt_BakCfg::ShowFields(const BackupSettingsFields &fields)
{
    CheckBox0->setChecked(fields.B_flag0);
    CheckBox1->setChecked(fields.B_flag1);
    CheckBox2->setChecked(fields.B_flag2);
    CheckBox5->setChecked(fields.B_print0);
    DateTimePicker1->setDateTime(fields.B_cfgdate);
    Edit_OldPath->setText(fields.B_path);
    CheckBox3->setChecked(fields.E_flag);
    Edit1->setText(fields.E_host);
    Edit2->setText(fields.E_username);
    Edit3->setText(fields.E_password);
    Edit4->setText(fields.E_rcvname);
    CheckBox4->setChecked(fields.F_flag);
    Edit5->setText(fields.F_host);
    Edit9->setText(fields.F_username);
    Edit10->setText(fields.F_password);
    Edit11->setText(fields.F_folder);
    CheckBox6->setChecked(fields.B_N_flag);
    Edit13->setText(fields.B_N_code);
    Edit14->setText(fields.B_N_folder);
    ShowNumberTexts(fields);
}

// The checks rewrite only these four texts. Setting just them leaves the other fields alone, whose
// cursor and undo history a setText would reset.
void TFrm_Clt_BakCfg::ShowNumberTexts(const BackupSettingsFields &fields)
{
    Edit12->setText(fields.B_intervaldays);
    Edit6->setText(fields.B_retentiondays);
    Edit7->setText(fields.E_port);
    Edit8->setText(fields.F_port);
}

void TFrm_Clt_BakCfg::FirstShow()
{
    const BackupSettingsForm form = ReadBackupSettingsForm(ConfigIniPath(), os::CurrentDateTime());
    ShowFields(form.fields);
    // No control shows this date, so it is kept beside the form and handed to TrySaveBackupConfig
    // together with the fields.
    StoredNextDate = form.storedNextDate;
    FocusAtEnd(Edit_OldPath);
    // Showing the dialog gives the focus field a tab focus, which selects its whole text: the caret goes
    // back to the end once that has happened.
    QTimer::singleShot(0, this, [this] { FocusAtEnd(Edit_OldPath); });
}

// The selection is removed after the focus has moved, and the cursor goes behind the last
// character, so the next key adds to the text instead of replacing it.
void TFrm_Clt_BakCfg::FocusAtEnd(QLineEdit *edit)
{
    edit->setFocus();
    edit->deselect();
    edit->setCursorPosition(int(edit->text().size()));
}

bool TFrm_Clt_BakCfg::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Edit_OldPath && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // The main key reports Key_Return and the keypad Key_Enter, so both are tested. The "&"
        // binds tighter than "&&", and Ctrl held together with Shift passes too.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            key->modifiers() & Qt::ControlModifier) {
            Edit_OldPathPropertiesButtonClick();
            // Consuming the key keeps it from the Enter chain, which would otherwise move the
            // focus on to Edit6 as well.
            return true;
        }
    }
    // Leaving a number field applies the same rule as the save: "007" turns into "7", and an
    // emptied mail port shows "25" at once.
    if (event->type() == QEvent::FocusOut) {
        const std::pair<QLineEdit *, BackupNumberField> numbers[] = {
            {Edit6, BackupNumberField::RetentionDays},
            {Edit7, BackupNumberField::MailPort},
            {Edit8, BackupNumberField::FtpPort},
            {Edit12, BackupNumberField::IntervalDays}};
        for (const auto &[edit, field] : numbers)
            if (watched == edit) {
                const QString normal = NormalNumberText(field, edit->text());
                // An unchanged text is not set again, because setText would clear the undo history
                // of the field.
                if (normal != edit->text())
                    edit->setText(normal);
            }
    }
    // The focus event is passed on and not consumed, since the edit itself must still learn that
    // it has lost the focus.
    return TSettingsDialog::eventFilter(watched, event);
}

void TFrm_Clt_BakCfg::SetWorkBusy(bool busy, const QString &text)
{
    SetBusy(this, busy, text);
}

void TFrm_Clt_BakCfg::ShowFieldProblem(const BackupFieldProblem &problem)
{
    ShowInfoMessage(this, problem.message);
    // The focus moves after the message, so the field is ready for typing when the operator
    // returns to the form. A key without an entry gives a null pointer, and then only the message
    // appears.
    if (QLineEdit *edit = editOfKey_.value(problem.key))
        FocusAtEnd(edit);
}

void TFrm_Clt_BakCfg::BitBtn1Click()
{
    // A press that arrives while a worker is still running is ignored, so two saves, or a save and
    // a test, do not overlap.
    if (!Workers.Idle())
        return;
    BackupSettingsFields fields = Fields();
    const std::optional<BackupFieldProblem> problem = CheckBackupSettingsForSave(fields);
    // Done before the problem is looked at: numbers tidied ahead of a refusal are shown even then,
    // and after a pass the form agrees with what the worker writes.
    ShowNumberTexts(fields);
    if (problem) {
        ShowFieldProblem(*problem);
        return;
    }
    // The values are taken here, on the UI thread; the wait layer keeps the operator from changing the
    // fields while the worker writes them.
    RunDialogWorker(
        this, WaitTextBusy<TFrm_Clt_BakCfg>(WaitSavingText),
        [fields, storedNextDate = StoredNextDate] {
            // Runs on the worker thread, where widgets must not be touched; the fields and the
            // date are copies made when the lambda was created.
            return TrySaveBackupConfig(ConfigIniPath(), fields, storedNextDate);
        },
        [](TFrm_Clt_BakCfg *dialog, const QString &result) {
            // An empty result means the settings were written. With any other text the dialog
            // stays open and keeps its entries, so the operator can correct them and save again.
            if (!result.isEmpty()) {
                ShowInfoMessage(dialog, result);
                return;
            }
            ShowInfoMessage(dialog, QStringLiteral("设置成功！"));
            // Set before accept(), so code that reacts to the closing of the dialog already finds
            // the flag.
            dialog->ConfigSaved = 1;
            dialog->accept();
        });
}

// The three test buttons differ only in their channel; the checks, the question and the worker are
// in TestChannel.
void TFrm_Clt_BakCfg::BitBtn3Click()
{
    TestChannel(BackupChannel::Mail);
}

void TFrm_Clt_BakCfg::BitBtn4Click()
{
    TestChannel(BackupChannel::Ftp);
}

void TFrm_Clt_BakCfg::BitBtn5Click()
{
    TestChannel(BackupChannel::Netdisk);
}

// Tests the values on the form, saved or not, and works on a snapshot of them as the save does.
void TFrm_Clt_BakCfg::TestChannel(BackupChannel channel)
{
    if (!Workers.Idle())
        return;
    BackupSettingsFields fields = Fields();
    const std::optional<BackupFieldProblem> problem = CheckBackupChannelForTest(channel, fields);
    ShowNumberTexts(fields);
    if (problem) {
        ShowFieldProblem(*problem);
        return;
    }
    // The question comes after the checks, so nobody is asked to confirm a test that could not
    // start for want of a field.
    if (!AskQuestion(this, BackupChannelQuestion(channel)))
        return;
    // Relies on the numbers fixed in the enum: a netdisk test stores 2 here.
    TestKind = static_cast<int>(channel);
    // Each test gets a new flag, so the stop of an earlier one cannot carry over. The shared
    // pointer keeps the flag alive for the worker even if the dialog is destroyed first, and it is
    // atomic because the UI thread sets it while the worker may be reading it.
    testStop_ = std::make_shared<std::atomic<bool>>(false);
    RunDialogWorker(
        this, WaitTextBusy<TFrm_Clt_BakCfg>(QStringLiteral("正在验证，请稍候......")),
        [channel, fields, stop = testStop_] {
            // The reference passed below needs an existing data module; without one the test ends
            // with an ordinary failure text that is shown like any other result.
            if (Clt_DM1 == nullptr)
                return QStringLiteral("验证失败！详细信息：数据模块尚未创建");
            return VerifyBackupChannel(channel, fields, *Clt_DM1, *stop);
        },
        [](TFrm_Clt_BakCfg *dialog, const QString &result) {
            // The flag is read before the dialog gives up its share. After the reset testStop_ is
            // null again, and reject() takes its usual path.
            const bool closed = dialog->testStop_->load();
            dialog->testStop_.reset();
            if (!closed) // a dialog closed during its test has nothing more to show
                ShowInfoMessage(dialog, result);
        });
}

void TFrm_Clt_BakCfg::reject()
{
    // A non-null flag means that a test was started and its result has not come back yet.
    if (testStop_) {
        // The worker's later hand-backs find the dialog closed or gone.
        testStop_->store(true);
        // Calls QDialog directly and passes over TSettingsDialog::reject(), so the dialog closes
        // at once while the worker may still be running.
        QDialog::reject();
        return;
    }
    // With no test under way, and so during a save as well, the base class decides how the dialog
    // closes.
    TSettingsDialog::reject();
}

void TFrm_Clt_BakCfg::Edit_OldPathPropertiesButtonClick()
{
    QFileDialog browser(this, QStringLiteral("请选择本地备份路径："));
    browser.setObjectName(QStringLiteral("FolderBrowser"));
    browser.setFileMode(QFileDialog::Directory);
    browser.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    // An empty path, or one whose folder no longer exists, leaves the browser at its own starting
    // folder.
    if (QFileInfo(Edit_OldPath->text()).isDir())
        browser.setDirectory(Edit_OldPath->text());
    // Cancelling gives an empty path, which TakeChosenBackupFolder answers with its message, and
    // the field keeps its old text. value(0) returns an empty string for an empty list, where
    // plain indexing would be out of range.
    const QString path = browser.exec() == QDialog::Accepted ? browser.selectedFiles().value(0) : QString();
    const ChosenBackupFolder chosen = TakeChosenBackupFolder(path);
    if (!chosen.problem.isEmpty()) {
        ShowInfoMessage(this, chosen.problem);
        return;
    }
    // The text taken has its final slash: choosing "D:/backup" puts "D:/backup/" in the field.
    Edit_OldPath->setText(chosen.text);
    FocusAtEnd(Edit_OldPath);
}

void TFrm_Clt_BakCfg::Label19Click()
{
    ui::ShellOpen(MailCodeHelpPage());
}

void TFrm_Clt_BakCfg::Label20Click()
{
    // The address is built from the data module's Credentials, so a click does nothing while that
    // module does not exist.
    if (Clt_DM1 != nullptr)
        ui::ShellOpen(NetdiskAuthorizationPage(Clt_DM1->Credentials));
}

void TFrm_Clt_BakCfg::Label23Click()
{
    ui::ShellOpen(NetdiskFolderHelpPage());
}
