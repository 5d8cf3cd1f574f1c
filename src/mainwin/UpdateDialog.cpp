/*
 * Runs the online update from version check to finished upgrader download. The first show starts a
 * check on a worker thread, and its result lands in CheckState, which decides whether the main
 * button checks again or downloads. Both workers get a copied request and report back through
 * lambdas given to QueueSync. They hold only a QPointer and shared atomic flags, so they can
 * outlive the dialog and learn that it has gone. NoUpgraderWaiting is shared with the rest of the
 * program and also governs whether the window may be closed.
 */
#include "mainwin/UpdateDialog.h"

#include "base/Globals.h"
#include "base/Version.h"
#include "base/Workers.h"
#include "mainwin/ReleaseNotes.h"
#include "mainwin/ToolSettings.h"
#include "mainwin/UpdateCheck.h"
#include "mainwin/UpgraderDownload.h"
#include "platform/ui/ShellOpen.h"
#include "uikit/BusyState.h"
#include "uikit/EnterKey.h"
#include "uikit/Messages.h"

#include <QCloseEvent>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>

namespace
{

// Milliseconds since the first call, because the static timer starts only once. A single reading
// means nothing; callers subtract two of them.
qint64 Ticks()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return clock.elapsed();
}

QString VersionPart()
{
    return QStringLiteral("V") + VersionText();
}

} // namespace

QString DownloadProgressText(qint64 total, qint64 received, qint64 elapsedMs)
{
    // Division truncates toward zero, so an unknown length of -1 already becomes 0 here; the clamp
    // below catches totals of -1024 and less.
    const qint64 totalKb = total / 1024;
    const qint64 receivedKb = received / 1024;
    // Multiplying before dividing keeps the precision: 300 KB after 1500 ms gives 300000 / 1500 =
    // 200. With no time elapsed the speed is 0, which avoids a division by zero.
    const qint64 speed = elapsedMs > 0 ? receivedKb * 1000 / elapsedMs : 0;
    return QStringLiteral("%1K/s[%2K/%3K]").arg(speed).arg(receivedKb).arg(totalKb < 0 ? 0 : totalKb);
}

// The two flags start differently: no download is wanted yet, while the check that the first show
// starts needs open_ to be true already.
TFrm_PC_UpdateVer::TFrm_PC_UpdateVer(QWidget *owner)
    : QDialog(owner), wanted_(std::make_shared<std::atomic<bool>>(false)),
      open_(std::make_shared<std::atomic<bool>>(true))
{
    setObjectName(QStringLiteral("TFrm_PC_UpdateVer"));
    setWindowTitle(QStringLiteral("在线升级"));
    // Qt::CustomizeWindowHint drops the default title bar controls and only the title is asked for
    // again, so leaving goes through the dialog's own button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(394, 481);
    // Lets closeEvent accept a close until StartDownload clears the flag.
    NoUpgraderWaiting = true;

    LB_Msg = new QLabel(QStringLiteral("    发现新版本，请您及时升级......"), this);
    LB_Msg->setObjectName(QStringLiteral("LB_Msg"));
    LB_Msg->setWordWrap(true);
    LB_Msg->setStyleSheet(QStringLiteral("font-weight: bold; background: white; padding: 8px;"));
    LB_Msg->setMinimumHeight(80);
    LB_OldVer = new QLabel(QStringLiteral("当前版本："), this);
    LB_OldVer->setObjectName(QStringLiteral("LB_OldVer"));
    LB_OldVer->setAlignment(Qt::AlignCenter);
    LB_OldVer->setStyleSheet(QStringLiteral("font-weight: bold;"));
    LB_NewVer = new QLabel(QStringLiteral("最新版本："), this);
    LB_NewVer->setObjectName(QStringLiteral("LB_NewVer"));
    LB_NewVer->setAlignment(Qt::AlignCenter);
    LB_NewVer->setStyleSheet(QStringLiteral("font-weight: bold; color: red;"));
    LB_Title = new QLabel(QStringLiteral("升级内容："), this);
    LB_Title->setObjectName(QStringLiteral("LB_Title"));
    LB_Title->setStyleSheet(QStringLiteral("font-weight: bold; color: red;"));
    LB_Content = new QTextBrowser(this);
    LB_Content->setObjectName(QStringLiteral("LB_Content"));
    // Without this the browser would follow a clicked link itself and replace the notes.
    // anchorClicked is still emitted, and the handler decides what to open.
    LB_Content->setOpenLinks(false);
    connect(LB_Content, &QTextBrowser::anchorClicked, this, [](const QUrl &link) {
        // Notes come from the web: only web addresses are opened.
        if (ui::IsWebAddress(link.toString()))
            ui::ShellOpen(link.toString());
    });
    PB_Progress = new QProgressBar(this);
    PB_Progress->setObjectName(QStringLiteral("PB_Progress"));
    PB_Progress->hide();
    LB_Progress = new QLabel(this);
    LB_Progress->setObjectName(QStringLiteral("LB_Progress"));
    LB_Progress->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LB_Progress->setStyleSheet(QStringLiteral("color: green;"));
    BitBtn1 = new QPushButton(QStringLiteral("立即升级(&U)"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setStyleSheet(QStringLiteral("font-weight: bold; color: red;"));
    PressOnlyWhenFocused(BitBtn1);
    BitBtn2 = new QPushButton(QStringLiteral("退出(&C)"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    PressOnlyWhenFocused(BitBtn2);
    auto *notice = new QLabel(NoticeText, this);
    notice->setObjectName(QStringLiteral("LB_Notice"));
    notice->setWordWrap(true);
    notice->setStyleSheet(QStringLiteral("color: grey;"));
    notice->setCursor(Qt::PointingHandCursor);
    // The href is a mere token that makes the text clickable. The handler ignores it and opens
    // UpdateSiteUrl, which is escaped here because the label shows rich text.
    auto *site =
        new QLabel(QStringLiteral("<a href=\"site\">%1</a>").arg(UpdateSiteUrl.toHtmlEscaped()), this);
    site->setObjectName(QStringLiteral("LB_Site"));
    site->setToolTip(QStringLiteral("点击打开官方网站"));
    site->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    connect(site, &QLabel::linkActivated, this, [] { ui::ShellOpen(UpdateSiteUrl); });

    auto *grid = new QGridLayout;
    grid->addWidget(LB_OldVer, 0, 0, 1, 2);
    grid->addWidget(LB_NewVer, 1, 0, 1, 2);
    grid->addWidget(LB_Title, 2, 0, 1, 2);
    grid->addWidget(LB_Content, 3, 0, 1, 2);
    grid->addWidget(PB_Progress, 4, 0);
    grid->addWidget(LB_Progress, 4, 1);
    grid->addWidget(BitBtn1, 5, 0);
    grid->addWidget(BitBtn2, 5, 1);
    // The notice takes what the site's address leaves of the width, not half of it.
    auto *foot = new QHBoxLayout;
    foot->addWidget(notice, 1);
    foot->addWidget(site);
    grid->addLayout(foot, 6, 0, 1, 2);
    grid->setContentsMargins(20, 8, 20, 8);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(LB_Msg);
    layout->addLayout(grid, 1);

    // One button serves both jobs. While a check runs CheckState is 0, so a click goes to
    // StartCheck, which returns at once because checking_ is set.
    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        if (CheckState != 2)
            StartCheck();
        else
            StartDownload();
    });
    connect(BitBtn2, &QPushButton::clicked, this, &TFrm_PC_UpdateVer::LeaveDialog);
}

// The workers own shares in both flags, so storing false still reaches them after the dialog's
// members are destroyed.
TFrm_PC_UpdateVer::~TFrm_PC_UpdateVer()
{
    wanted_->store(false);
    open_->store(false);
}

void TFrm_PC_UpdateVer::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A dialog gets a show event each time it is shown again; only the first one starts a check by
    // itself.
    if (!shown_) {
        shown_ = true;
        StartCheck();
    }
}

void TFrm_PC_UpdateVer::StartCheck()
{
    // A check and a download exclude each other, as both use the same button and CheckState must
    // not change under a download.
    if (checking_ || downloading_)
        return;
    checking_ = true;
    CheckState = 0;
    const ToolSettingsValues settings = LoadToolSettings();
    UpdateCheckRequest request;
    request.url = UpdateIniUrl;
    request.userAgent = settings.updateUserAgent;
    request.caFile = settings.updateCaFile;
    // Captures the shared flag, not the dialog, so the callback stays valid on the worker after
    // the dialog is deleted.
    request.stillWanted = [open = open_] { return open->load(); };
    QPointer<TFrm_PC_UpdateVer> self(this);
    StartLoaderThread([self, request] {
        UpdateCheckState state = CheckFailed;
        {
            // The inner block ends the busy scope before the result is queued, so the wait state
            // covers the request alone.
            BusyScope busy(QPointer<QWidget>(self.data()), QStringLiteral("正在检测新版本，请稍候......"));
            state = CheckForNewerBuild(request);
        }
        QueueSync(self, [state](TFrm_PC_UpdateVer *dialog) {
            // CheckState has to be stored first, because ShowCheckResult reads it to choose the
            // texts.
            dialog->CheckState = state;
            dialog->checking_ = false;
            dialog->ShowCheckResult();
        });
    });
}

// Turns CheckState and the globals UpdateTitle and UpdateContent into labels, notes and button
// state, so all three must be set before the call. The two globals are read only when the check
// succeeded.
void TFrm_PC_UpdateVer::ShowCheckResult()
{
    const QString current = QStringLiteral("当前版本：") + VersionPart() + QStringLiteral("(Build") +
                            QString::number(BuildNumber) + QLatin1Char(')');
    LB_OldVer->setText(current);
    if (CheckState == 1 || CheckState == 2) {
        const QString title = ShownReleaseTitle(UpdateTitle);
        LB_NewVer->setText(QStringLiteral("最新版本：") + VersionPart() + QStringLiteral("(Build") + title +
                           QLatin1Char(')'));
        LB_Title->setText(title + QStringLiteral("升级内容："));
        ShowNotes(UpdateContent);
        if (CheckState == 1) {
            // With no newer build the button has nothing to do. The failure branch leaves the
            // enabled state alone and only changes the caption, so the operator can try the check
            // again.
            BitBtn1->setEnabled(false);
            LB_Msg->setText(QStringLiteral("    当前已经是最新版本！"));
        } else {
            LB_Msg->setText(QStringLiteral("    发现新版本，请您及时升级......"));
        }
        BitBtn1->setText(QStringLiteral("立即升级(&U)"));
    } else {
        LB_NewVer->setText(QStringLiteral("最新版本：未知"));
        LB_Title->setText(QString::number(BuildNumber) + QStringLiteral("升级内容："));
        ShowNotes(QStringLiteral("未知"));
        LB_Msg->setText(QStringLiteral("    网络错误或更新文件不存在！"));
        BitBtn1->setText(QStringLiteral("立即检测(&U)"));
    }
    // Puts the view back at the top of the notes just set.
    LB_Content->moveCursor(QTextCursor::Start);
}

void TFrm_PC_UpdateVer::ShowNotes(const QString &notes)
{
    // Built whole and set once: a change to a document on show would lay the whole box out again.
    QTextDocument *document = ReleaseNotesDocument(notes, LB_Content);
    // A document carries its own default font, so the box's font is handed over before the
    // document goes on show.
    document->setDefaultFont(LB_Content->font());
    LB_Content->setDocument(document); // the document shown before, the box's child too, goes
}

// Step 0 begins a download, 1 ends the transfer and 2 makes the button ready for another try. A
// failure runs through 0, 1, 2; a success stops at 1, where the button stays disabled from step 0
// because the dialog is about to close.
void TFrm_PC_UpdateVer::ShowDownloadStep(int step)
{
    if (step == 0) {
        LB_Progress->clear();
        LB_Progress->show();
        PB_Progress->setRange(0, 100);
        PB_Progress->setValue(0);
        PB_Progress->show();
        BitBtn1->setEnabled(false);
        BitBtn1->setText(QStringLiteral("正在下载(&U)"));
    } else if (step == 1) {
        LB_Progress->clear();
        LB_Progress->hide();
        PB_Progress->hide();
        BitBtn1->setText(QStringLiteral("开始升级(&U)"));
    } else {
        LB_Progress->clear();
        LB_Progress->hide();
        PB_Progress->hide();
        BitBtn1->setEnabled(true);
        BitBtn1->setText(QStringLiteral("立即升级(&U)"));
    }
}

// Switches the bar between a measured and a busy one on each report, so a length that becomes
// known later still takes effect.
void TFrm_PC_UpdateVer::ShowDownloadProgress(qint64 total, qint64 received)
{
    LB_Progress->setText(DownloadProgressText(total, received, Ticks() - downloadStart_));
    if (total > 0) {
        PB_Progress->setRange(0, 1000);
        // Counts in thousandths for smoother movement: 524288 of 2097152 bytes gives 250 of 1000.
        // The product is formed in 64 bits and only the small quotient is narrowed to int.
        PB_Progress->setValue(int(received * 1000 / total));
    } else {
        PB_Progress->setRange(0, 0); // no length announced: a busy bar
    }
}

void TFrm_PC_UpdateVer::StartDownload()
{
    if (downloading_ || checking_)
        return;
    downloading_ = true;
    downloadStart_ = Ticks();
    // Set before the worker starts, since both its callbacks and its final test read this flag.
    wanted_->store(true);
    NoUpgraderWaiting = false; // an upgrade is under way until the operator leaves the dialog
    const ToolSettingsValues settings = LoadToolSettings();
    UpgraderDownloadRequest request;
    request.exeUrl = UpdateExeUrl;
    request.targetPath = UpgraderPath;
    request.publicKeyBase64 = settings.upgraderPublicKey;
    request.caFile = settings.updateCaFile;
    request.announcedSize = UpgraderSize;
    // A local share for the lambdas, which then need no access to the dialog to read the flag.
    std::shared_ptr<std::atomic<bool>> wanted = wanted_;
    QPointer<TFrm_PC_UpdateVer> self(this);
    request.stillWanted = [wanted] { return wanted->load(); };
    request.progress = [self, wanted](qint64 total, qint64 received) {
        // Once the operator has left, no further reports are queued.
        if (wanted->load())
            QueueSync(self, [total, received](TFrm_PC_UpdateVer *dialog) {
                dialog->ShowDownloadProgress(total, received);
            });
    };
    // Done before the thread starts, so that no progress report can be wiped by the reset of the
    // bar and text.
    ShowDownloadStep(0);
    StartLoaderThread([self, wanted, request] {
        const QString result = DownloadUpgrader(request);
        // A stopped download answers with an empty text just as a successful one does. Without
        // this test, leaving the dialog would look like success and accept it.
        if (!wanted->load())
            return;
        QueueSync(self, [result](TFrm_PC_UpdateVer *dialog) {
            dialog->ShowDownloadStep(1);
            // Cleared before the message, so that StartDownload is no longer blocked when step 2
            // enables the button again.
            dialog->downloading_ = false;
            if (!result.isEmpty()) {
                ShowInfoMessage(dialog, result);
                dialog->ShowDownloadStep(2);
                return;
            }
            // The upgrader waits: the dialog is accepted, and its opener closes the main window, which
            // now asks nothing and starts it at the end.
            dialog->leaving_ = true;
            dialog->accept();
        });
    });
}

// Gives up a check or download under way. The flags are cleared before reject() so the workers
// stop, and NoUpgraderWaiting goes back to true because no upgrade will follow.
void TFrm_PC_UpdateVer::LeaveDialog()
{
    wanted_->store(false);
    open_->store(false);
    NoUpgraderWaiting = true;
    leaving_ = true;
    reject();
}

void TFrm_PC_UpdateVer::closeEvent(QCloseEvent *event)
{
    // Alt+F4 and the close box are refused from the start of a download until "退出(&C)".
    if (!leaving_ && !NoUpgraderWaiting) {
        event->ignore();
        return;
    }
    // A permitted close ends a running check too, just as the exit button does.
    wanted_->store(false);
    open_->store(false);
    QDialog::closeEvent(event);
}

// QDialog answers Esc with reject(), which would get round the refusal in closeEvent during a
// download, so the key is swallowed before the base class sees it.
void TFrm_PC_UpdateVer::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape)
        return; // Esc never closes the dialog
    QDialog::keyPressEvent(event);
}
