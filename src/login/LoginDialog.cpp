/*
 * Runs the modal login for three cases chosen by LoginMode: start-up, change of operator and lock.
 * The constructor builds the controls, and the first show fills them, with a worker thread doing
 * the slow preparation outside lock mode. A login attempt copies the controls' values to a second
 * worker, which checks the password and reads the operator's session; the UI thread then stores
 * that session and closes the dialog, or shows the reason for the refusal. While a busy overlay
 * covers the dialog its main commands are refused. RunLoginDialog ties this together and must set
 * LoginMode before exec(), because the show already depends on it.
 */
#include "login/LoginDialog.h"

#include "base/ErrorLog.h"
#include "base/Globals.h"
#include "base/LogCodes.h"
#include "base/Version.h"
#include "base/Workers.h"
#include "dictionaries/PopupEdit.h"
#include "dictionaries/TwoQuery.h"
#include "login/DesktopShortcut.h"
#include "login/LoginCheck.h"
#include "login/LoginThrottle.h"
#include "login/RememberedLogin.h"
#include "login/SessionBuild.h"
#include "platform/ui/GridView.h"
#include "records/FailureText.h"
#include "startup/DatabaseUpgrade.h"
#include "uikit/BusyState.h"
#include "uikit/DesktopOpen.h"
#include "uikit/EnterKey.h"
#include "uikit/Messages.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QWindow>

#include <optional>
#include <thread>

namespace
{

// The picture of the left part: the product's colours with its name.
QPixmap LoginPicture(QSize size)
{
    QPixmap picture(size);
    QPainter painter(&picture);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, QColor(0x1f, 0x5f, 0xa8));
    gradient.setColorAt(1, QColor(0x0b, 0x2a, 0x4f));
    painter.fillRect(picture.rect(), gradient);
    painter.setPen(QColor(255, 255, 255, 60));
    // A row of bars as a barcode hint.
    const int barsTop = size.height() / 2 + 40;
    // Widths run through 1 to 4 pixels and gaps through 1 to 3, so the pattern repeats every 12
    // bars. From x = 40 the first bar is 1 wide with a gap of 1, the second starts at 42, is 4
    // wide with a gap of 3, and the third starts at 49.
    for (int x = 40, i = 0; x < size.width() - 40; ++i) {
        const int width = 1 + (i * 7 % 4);
        painter.fillRect(x, barsTop, width, 70, QColor(255, 255, 255, 70));
        x += width + 1 + (i * 5 % 3);
    }
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(26);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRect(0, size.height() / 2 - 60, size.width(), 40), Qt::AlignCenter, ProductTitle);
    font.setPixelSize(16);
    font.setBold(false);
    painter.setFont(font);
    painter.drawText(QRect(0, size.height() / 2 - 15, size.width(), 30), Qt::AlignCenter,
                     QStringLiteral("标签设计 · 批量打印 · 数据管理"));
    return picture;
}

// Makes a label that acts as a link. The dialog itself becomes its event filter, and stays so when
// the constructor later moves the label into a panel; eventFilter then tells the links apart by
// their pointers.
QLabel *LinkLabel(QWidget *parent, const char *name, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setCursor(Qt::PointingHandCursor);
    label->installEventFilter(parent->window());
    return label;
}

// A pixelSize of 0 keeps the widget's present size and changes only the weight.
void MakeBold(QWidget *widget, int pixelSize = 0)
{
    QFont font = widget->font();
    font.setBold(true);
    if (pixelSize > 0)
        font.setPixelSize(pixelSize);
    widget->setFont(font);
}

} // namespace

// Builds what is the same in every mode. LoginMode still has its default here, as RunLoginDialog
// sets it after construction, so whatever depends on the mode has to wait for FormShow.
TFrm_Clt_LoginUser::TFrm_Clt_LoginUser(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("TFrm_Clt_LoginUser"));
    setWindowTitle(QStringLiteral("系统登录"));
    setFixedSize(680, 518);
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral("TFrm_Clt_LoginUser{border:1px solid #8a9bb0;}"));

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedWidth(388);
    Image1->setPixmap(LoginPicture(QSize(388, 518)));
    Image1->installEventFilter(this);

    LB_Ver = LinkLabel(this, "LB_Ver", QString());
    LB_Ver->setParent(Image1);
    LB_Ver->move(8, 8);
    LB_Ver->setStyleSheet(QStringLiteral("color:white;"));

    GridPanel1 = new QWidget(this);
    GridPanel1->setObjectName(QStringLiteral("GridPanel1"));
    GridPanel1->installEventFilter(this);
    auto *grid = new QGridLayout(GridPanel1);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    const int rowHeights[] = {30, 30, 30, 30, 30, 30, 18, 36, 30, 36, 30, 30, 20, 30, 30, 30, 30, 10};
    // The minimum heights add up to 510 of the 516 pixels left between the margins, so a taller
    // row soon no longer fits the fixed window. Rows 7 and 9, the 36 pixel ones, hold the operator
    // and the password.
    for (int row = 0; row < 18; ++row)
        grid->setRowMinimumHeight(row, rowHeights[row]);
    const int columnStretch[] = {5, 18, 18, 18, 18, 18, 5};
    // The shares add up to 100. The panel is 680 - 2 - 388 = 290 pixels wide, so the two input
    // boxes, which span four shares of 18, get about 209 pixels as far as the other widgets'
    // minimum widths allow.
    for (int column = 0; column < 7; ++column)
        grid->setColumnStretch(column, columnStretch[column]);

    LB_UseDoc = LinkLabel(this, "LB_UseDoc", QStringLiteral("使用说明"));
    LB_UseDoc->setToolTip(QStringLiteral("点击查看软件使用说明"));
    LB_UseDoc->setStyleSheet(QStringLiteral("color:green;font-weight:bold;"));
    LB_UseDoc->setParent(GridPanel1);
    grid->addWidget(LB_UseDoc, 0, 4, 1, 2, Qt::AlignRight | Qt::AlignVCenter);

    Image2 = new QLabel(GridPanel1);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setPixmap(QIcon(AppPath + QStringLiteral("/clt_logo.ico")).pixmap(32, 32));
    Image2->installEventFilter(this);
    grid->addWidget(Image2, 2, 3, 2, 1, Qt::AlignCenter);

    Label1 = new QLabel(QStringLiteral("操作员："), GridPanel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    MakeBold(Label1);
    Label1->installEventFilter(this);
    grid->addWidget(Label1, 7, 0, 1, 2, Qt::AlignRight | Qt::AlignVCenter);
    Box_LoginUser = new TPopupEdit(GridPanel1);
    Box_LoginUser->setObjectName(QStringLiteral("Box_LoginUser"));
    Box_LoginUser->Edit()->setReadOnly(true);
    Box_LoginUser->setToolTip(QStringLiteral("请选择操作员"));
    Box_LoginUser->Edit()->setToolTip(QStringLiteral("请选择操作员"));
    Box_LoginUser->Edit()->setPlaceholderText(QStringLiteral("请选择操作员"));
    // Kept apart from the box because the key presses and clicks arrive at the inner field, and
    // eventFilter compares against this pointer. It is set before the filter is installed, so that
    // no event of the field is taken for another widget's.
    operatorField_ = Box_LoginUser->Edit();
    operatorField_->installEventFilter(this);
    MakeBold(Box_LoginUser->Edit(), 15);
    grid->addWidget(Box_LoginUser, 7, 2, 1, 4);

    Label2 = new QLabel(QStringLiteral("密   码："), GridPanel1);
    Label2->setObjectName(QStringLiteral("Label2"));
    MakeBold(Label2);
    Label2->installEventFilter(this);
    grid->addWidget(Label2, 9, 0, 1, 2, Qt::AlignRight | Qt::AlignVCenter);
    MaskEdit1 = new QLineEdit(GridPanel1);
    MaskEdit1->setObjectName(QStringLiteral("MaskEdit1"));
    MaskEdit1->setToolTip(QStringLiteral("请输入密码"));
    MaskEdit1->setEchoMode(QLineEdit::Password);
    MakeBold(MaskEdit1, 15);
    grid->addWidget(MaskEdit1, 9, 2, 1, 4);

    BitBtn1 = new QPushButton(QStringLiteral("登录(&O)"), GridPanel1);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("退出(&C)"), GridPanel1);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    for (QPushButton *button : {BitBtn1, BitBtn2}) {
        // Enter in a box does what that box says.
        PressOnlyWhenFocused(button);
        button->setMinimumHeight(44);
    }
    grid->addWidget(BitBtn1, 11, 1, 2, 2);
    grid->addWidget(BitBtn2, 11, 4, 2, 2);

    CheckBox1 = new QCheckBox(QStringLiteral("记住密码"), GridPanel1);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setStyleSheet(QStringLiteral("color:gray;"));
    grid->addWidget(CheckBox1, 14, 1, 1, 2);

    LB_CreateShortCut = LinkLabel(this, "LB_CreateShortCut", QStringLiteral("创建快捷方式"));
    LB_CreateShortCut->setParent(GridPanel1);
    LB_CreateShortCut->setToolTip(QStringLiteral("创建桌面快捷方式"));
    MakeBold(LB_CreateShortCut);
    LB_CreateShortCut->hide();
    grid->addWidget(LB_CreateShortCut, 14, 4, 1, 2, Qt::AlignRight | Qt::AlignVCenter);

    // The two bottom lines share the panel's width and never widen it.
    LB_Notice = LinkLabel(this, "LB_Notice", NoticeText);
    LB_Notice->setParent(GridPanel1);
    LB_Notice->setStyleSheet(QStringLiteral("color:gray;"));
    grid->addWidget(LB_Notice, 16, 0, 1, 3, Qt::AlignCenter);
    LB_WebAddress = LinkLabel(this, "LB_WebAddress", UpdateSiteUrl);
    LB_WebAddress->setParent(GridPanel1);
    LB_WebAddress->setStyleSheet(QStringLiteral("color:#1f5fa8;"));
    grid->addWidget(LB_WebAddress, 16, 3, 1, 4, Qt::AlignCenter);
    for (QLabel *label : {LB_Notice, LB_WebAddress}) {
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        QFont small = label->font();
        small.setPixelSize(11);
        label->setFont(small);
        // The wrapped text may be cut off in its narrow cell; the tooltip still shows it whole.
        label->setToolTip(label->text());
    }

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    layout->addWidget(Image1);
    layout->addWidget(GridPanel1, 1);

    PL_TwoQuery = new QWidget(this);
    PL_TwoQuery->setObjectName(QStringLiteral("PL_TwoQuery"));
    PL_TwoQuery->resize(300, 260);
    // A click on the box while the list is open only closes the list.
    PL_TwoQuery->setAttribute(Qt::WA_NoMouseReplay);
    Frm_AA_TwoQuery1 = new TFrm_AA_TwoQuery(PL_TwoQuery);
    Frm_AA_TwoQuery1->setObjectName(QStringLiteral("Frm_AA_TwoQuery1"));
    Frm_AA_TwoQuery1->cxGDBTV_Q->SetIndicatorWidth(25);
    Box_LoginUser->SetPopupControl(PL_TwoQuery);

    setTabOrder(Box_LoginUser, MaskEdit1);
    setTabOrder(MaskEdit1, BitBtn1);
    setTabOrder(BitBtn1, BitBtn2);
    setTabOrder(BitBtn2, CheckBox1);

    // The button and Enter in the password field both lead to BitBtn1Click, so the checks for a
    // login attempt belong in that method and not in the button's state.
    connect(BitBtn1, &QPushButton::clicked, this, &TFrm_Clt_LoginUser::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFrm_Clt_LoginUser::BitBtn2Click);
    connect(Box_LoginUser, &TPopupEdit::InitPopup, this,
            &TFrm_Clt_LoginUser::Box_LoginUserPropertiesInitPopup);
    // Enter in the operator box only moves on to the password. The empty qOverload picks the
    // setFocus without arguments, as QWidget also has one that takes a focus reason.
    connect(Box_LoginUser->Edit(), &QLineEdit::returnPressed, MaskEdit1, qOverload<>(&QWidget::setFocus));
    connect(MaskEdit1, &QLineEdit::returnPressed, this, &TFrm_Clt_LoginUser::BitBtn1Click);
    // A picked operator goes on to the password.
    connect(Frm_AA_TwoQuery1, &TLookupFrame::RowPicked, this, [this](int staffId) {
        // A pick with the key 0 names no operator, so the focus stays where it is.
        if (staffId != 0)
            MaskEdit1->setFocus();
    });

    LB_UseDoc->setVisible(!UserManualPath().isEmpty());
    // Placed now, where the show would move it (over the owner or in the middle of the screen), so that its
    // window is made there. A window without a frame that is made and then moved can keep, as far as Qt
    // knows, the place it was made at: the window manager reports no move of it. Its message boxes, centred
    // on that place, would stand near the screen's top left corner.
    adjustPosition(parentWidget());
}

TFrm_Clt_LoginUser::~TFrm_Clt_LoginUser() = default;

// A window can get more than one show event, for example when it is restored after being
// minimized. The flag keeps the upgrade and the loading of the remembered login to the first one.
void TFrm_Clt_LoginUser::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

// Sets up what depends on LoginMode. Lock mode is finished within this call: it starts no worker
// and emits no ShowWorkDone. The other two modes go on in a worker and end with FocusAfterShow and
// that signal.
void TFrm_Clt_LoginUser::FormShow()
{
    LB_CreateShortCut->setVisible(LoginMode == LoginModeStartup);
    LB_Ver->setText(VersionLine());
    LB_Ver->adjustSize();
    // Unlocking is for the operator already logged in: the box gets the name and key of the
    // running session and is disabled, which also makes OpenOperatorList return without opening
    // the list.
    if (LoginMode == LoginModeLock) {
        setWindowTitle(QStringLiteral("离开锁定"));
        Box_LoginUser->SetText(OperatorName);
        Box_LoginUser->Tag = StaffId;
        Box_LoginUser->setEnabled(false);
        CheckBox1->setEnabled(false);
        CheckBox1->hide();
        MaskEdit1->setFocus();
        return;
    }
    const bool upgrade = LoginMode == LoginModeStartup;
    // The worker gets a QPointer and not the bare dialog, since the dialog may be gone before the
    // work ends. The mode is read beforehand, on the UI thread.
    StartLoaderThread([form = QPointer<TFrm_Clt_LoginUser>(this), upgrade] {
        try {
            // The inner block ends the upgrade's busy text before the loading text begins. An
            // exception from the upgrade leaves the whole try block, so the remembered login is
            // then not loaded either.
            if (upgrade) {
                BusyScope busy(QPointer<QWidget>(form.data()), QStringLiteral("正在升级数据，请稍候......"));
                RunDatabaseUpgrade();
            }
            BusyScope busy(QPointer<QWidget>(form.data()), WaitLoadingText);
            const std::optional<RememberedLogin> remembered = LoadRememberedLogin();
            if (remembered) {
                // The lambda refers to a local value of the worker, so this relies on QueueSync
                // returning only after the lambda has run. Without that wait the values would have
                // to be captured by copy.
                QueueSync(form, [&remembered](TFrm_Clt_LoginUser *dialog) {
                    dialog->FillRememberedLogin(remembered->name, remembered->password, remembered->staffId);
                });
            }
        } catch (const std::exception &failure) {
            // The dialog stays usable: the operator picks from the list.
            WriteErrorLog(FailureText(failure), logcode::Query);
        }
        // Placed after the catch, so that a failed upgrade or load still ends with the focus set
        // and the signal sent. Both busy scopes have ended by then.
        QueueSync(form, [](TFrm_Clt_LoginUser *dialog) {
            dialog->FocusAfterShow();
            emit dialog->ShowWorkDone();
        });
    });
}

// PickOperator puts the focus into the password field; FocusAfterShow, queued later by the same
// worker, moves it to the login button because RememberedName is now set.
void TFrm_Clt_LoginUser::FillRememberedLogin(const QString &name, const QString &password, int staffId)
{
    RememberedName = name;
    RememberedPassword = password;
    PickOperator(staffId, name);
    MaskEdit1->setText(password);
    CheckBox1->setChecked(true);
}

// With a remembered login everything is filled in, so the login button gets the focus; otherwise
// the operator has to be chosen first.
void TFrm_Clt_LoginUser::FocusAfterShow()
{
    if (!RememberedName.isEmpty())
        BitBtn1->setFocus();
    else
        Box_LoginUser->setFocus();
}

// The key and the name are set together, because BitBtn1Click tests the text for being empty but
// sends only the key to the password check.
void TFrm_Clt_LoginUser::PickOperator(int staffId, const QString &name)
{
    Box_LoginUser->Tag = staffId;
    Box_LoginUser->SetText(name);
    MaskEdit1->setFocus();
}

// Reached from eventFilter and open to other callers, so it checks for itself that the box is
// enabled, which it is not in lock mode, and that no work is running.
void TFrm_Clt_LoginUser::OpenOperatorList()
{
    if (!Box_LoginUser->isEnabled() || Busy())
        return;
    Box_LoginUser->DropDown();
}

void TFrm_Clt_LoginUser::Box_LoginUserPropertiesInitPopup()
{
    // The list is limited to staff rows with loginflag 1; 9=9 is true for every row and leaves
    // none out.
    Frm_AA_TwoQuery1->OpenTwoQuery(PL_TwoQuery, Box_LoginUser, {}, QStringLiteral("aa_staff"),
                                   QStringLiteral("staffid"),
                                   QStringLiteral("staffid,tablecode,name,namecode,department_name,gly_flag"),
                                   QStringLiteral("staffid"), QStringLiteral("loginflag=1 and 9=9"));
}

// No flag is kept for this: the dialog counts as busy as long as a busy overlay is found on it,
// whichever worker put it there. The const_cast is needed because the lookup takes a widget that
// is not const.
bool TFrm_Clt_LoginUser::Busy() const
{
    return BusyOverlayFor(const_cast<TFrm_Clt_LoginUser *>(this)) != nullptr;
}

// Makes one login attempt. An empty result string means success all the way through: the password
// check sets it first, a failed session read replaces it, and the last part either shows it or
// takes the session over. Each attempt that reaches the worker ends in LoginAttemptDone while the
// dialog exists.
void TFrm_Clt_LoginUser::BitBtn1Click()
{
    if (Busy())
        return;
    // Only the text is tested here; a name with the key 0 passes and is refused by the password
    // check.
    if (Box_LoginUser->Text().isEmpty()) {
        ShowInfoMessage(this, QStringLiteral("操作员不能为空，请重新选择！"));
        Box_LoginUser->setFocus();
        return;
    }
    // The controls are read here, on the UI thread; the worker gets copies. A remembered name that no
    // operator who may log in has comes with the key 0, which the check refuses.
    const int staffId = Box_LoginUser->Tag;
    const QString password = MaskEdit1->text();
    const bool remember = CheckBox1->isChecked();
    const int mode = LoginMode;
    StartLoaderThread([form = QPointer<TFrm_Clt_LoginUser>(this), staffId, password, remember, mode] {
        QString result;
        // Filled only when the password matched and the session could be read. Thus an empty
        // result below guarantees that it holds a value, and it can be dereferenced without a
        // further test.
        std::optional<OperatorSessionValues> session;
        {
            // The scope covers the check and also the wait after a wrong password, so Busy()
            // refuses another attempt during that time. It ends before the result is queued, so
            // the message does not appear under the overlay.
            BusyScope busy(QPointer<QWidget>(form.data()), QStringLiteral("正在登录系统，请稍候......"));
            db::MemTable staffRow;
            result = CheckOperatorPassword(staffId, password, staffRow);
            if (result.isEmpty()) {
                // A right password is not enough: without the session's values the login fails
                // with the general error. Such an attempt neither resets nor raises the count of
                // failures.
                try {
                    session = ReadOperatorSession(staffRow);
                } catch (const std::exception &failure) {
                    WriteErrorLog(FailureText(failure), logcode::Query);
                    result = LoginErrorText;
                }
            }
            if (result.isEmpty()) {
                RecordLoginSuccess();
                // In lock mode the check box is hidden and not ticked, so without this test each
                // unlocking would take the other branch and erase the remembered login.
                if (mode != LoginModeLock) {
                    if (remember)
                        KeepRememberedLogin(session->OperatorName, password);
                    else
                        ForgetRememberedLogin();
                }
            } else if (result == WrongOperatorOrPasswordText) {
                // Only a wrong operator or password counts as a failure; a database error causes
                // no wait. With the unit of 500 ms the first failure waits 0.5 s, the second 1 s,
                // the third 2 s, and the fifth and later ones 8 s. The worker sleeps, so the UI
                // thread keeps running.
                std::this_thread::sleep_for(RecordLoginFailure());
            }
        }
        // The signal follows the message within one queued call, and the return keeps a refused
        // attempt away from the session below.
        if (!result.isEmpty()) {
            QueueSync(form, [&result](TFrm_Clt_LoginUser *dialog) {
                ShowInfoMessage(dialog, result);
                emit dialog->LoginAttemptDone(false);
            });
            return;
        }
        // The session is taken whole, on the UI thread, and only while the dialog is still there.
        QueueSync(form, [&session](TFrm_Clt_LoginUser *dialog) {
            OperatorSession = *session;
            dialog->CompleteLoginOnUi();
        });
    });
}

// The flag is set before the signal, so that a receiver already finds LoginCompleted() true, and
// accept() comes last because it ends the exec() of the dialog.
void TFrm_Clt_LoginUser::CompleteLoginOnUi()
{
    loginCompleted_ = true;
    emit LoginAttemptDone(true);
    accept();
}

// Leaves by the operator's own decision, after a question whose text depends on the mode.
void TFrm_Clt_LoginUser::BitBtn2Click()
{
    if (Busy())
        return;
    const QString question = LoginMode == LoginModeChangeOperator ? QStringLiteral("是否确定退出更换操作员？")
                                                                  : QStringLiteral("是否确定退出系统？");
    if (!AskQuestion(this, question))
        return;
    exitConfirmed_ = true;
    // The base class is called directly, because this class's own reject() returns without closing
    // in lock mode and the confirmed exit would have no effect.
    QDialog::reject();
}

void TFrm_Clt_LoginUser::reject()
{
    // Esc never closes the dialog. Closing the window some other way leaves a start-up or change of
    // operator as the exit button would; the lock stays.
    if (Busy() || LoginMode == LoginModeLock)
        return;
    QDialog::reject();
}

// Both accept() and reject() of QDialog end here, so this is the place for what each way of
// closing needs. Clearing LoginFirstShow makes the next RunLoginDialog use the main window as the
// parent; the list is closed so that it does not stay open without its dialog.
void TFrm_Clt_LoginUser::done(int result)
{
    LoginFirstShow = false;
    Box_LoginUser->ClosePopup();
    QDialog::done(result);
}

// QDialog would turn Esc into reject(), which closes the dialog at start-up and on a change of
// operator. The key is dropped here, and all others go on to the base class.
void TFrm_Clt_LoginUser::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(event);
}

void TFrm_Clt_LoginUser::mousePressEvent(QMouseEvent *event)
{
    // The dialog has no title bar: it is dragged by its body.
    if (windowHandle() != nullptr)
        windowHandle()->startSystemMove();
    QDialog::mousePressEvent(event);
}

// Sees the events of the operator field, the pictures, the captions, the panel and the link labels
// before they do. The operator field is handled first and apart from the rest; for the others a
// press may drag the window and a release may run a link's command. A return of true ends the
// event here.
bool TFrm_Clt_LoginUser::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != nullptr && watched == operatorField_) {
        // Down, whatever the modifiers, or a click on the read-only box opens the operator list.
        const bool down =
            event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Down;
        if (down || event->type() == QEvent::MouseButtonRelease) {
            OpenOperatorList();
            // Down is used up by opening the list, while a click still goes on to the field.
            return down;
        }
        return QDialog::eventFilter(watched, event);
    }
    if (event->type() == QEvent::MouseButtonPress) {
        // These widgets cover nearly the whole dialog, so they drag the window as its bare body
        // does. The event is passed on afterwards.
        if (watched == Image1 || watched == Image2 || watched == GridPanel1 || watched == Label1 ||
            watched == Label2) {
            if (windowHandle() != nullptr)
                windowHandle()->startSystemMove();
            return false;
        }
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == LB_Ver)
            LB_VerClick();
        else if (watched == LB_UseDoc)
            LB_UseDocClick();
        else if (watched == LB_CreateShortCut)
            LB_CreateShortCutClick();
        else if (watched == LB_Notice)
            ShowInfoMessage(this, NoticeLongText);
        else if (watched == LB_WebAddress)
            OpenWebAddressForOperator(this, UpdateSiteUrl);
        else
            return QDialog::eventFilter(watched, event);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFrm_Clt_LoginUser::LB_VerClick()
{
    ShowInfoMessage(this, LB_Ver->text());
}

// The path is asked for again, because the manual may have been removed since the constructor
// decided whether to show the link.
void TFrm_Clt_LoginUser::LB_UseDocClick()
{
    const QString manual = UserManualPath();
    if (manual.isEmpty())
        ShowInfoMessage(this, QStringLiteral("使用说明文件不存在！"));
    else
        OpenManualForOperator(this, manual);
}

void TFrm_Clt_LoginUser::LB_CreateShortCutClick()
{
    if (!AskQuestion(this, QStringLiteral("是否确定创建桌面快捷方式？")))
        return;
    ShowInfoMessage(this, CreateDesktopShortcut() ? QStringLiteral("创建快捷方式成功！")
                                                  : QStringLiteral("创建快捷方式失败！"));
}

// The result comes from LoginCompleted(), which is set only after the session has been stored, and
// not from the code exec() returns. The dialog lives on this stack, so it is gone on return;
// workers reach it only through a QPointer.
bool RunLoginDialog(int mode, QWidget *mainWindow)
{
    TFrm_Clt_LoginUser dialog(LoginFirstShow ? nullptr : mainWindow);
    dialog.LoginMode = mode;
    dialog.exec();
    return dialog.LoginCompleted();
}
