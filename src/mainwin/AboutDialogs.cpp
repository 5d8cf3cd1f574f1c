/*
 * Builds two fixed-size dialogs that show contact details taken from LoadToolSettings, and reacts
 * to clicks on them. Clicks arrive by two routes: ClickLabel handles its own mouse release and
 * runs a stored function, while the big pictures of the second dialog are plain labels whose
 * events pass through the dialog's eventFilter to the Img_ handlers. Both routes put the text on
 * the clipboard first, then open a page where the contact has one. Widgets get the dialog as
 * parent, so Qt deletes them with it.
 */
#include "mainwin/AboutDialogs.h"

#include "base/Globals.h"
#include "base/Version.h"
#include "mainwin/ToolSettings.h"
#include "platform/ui/Ribbon.h"
#include "platform/ui/ShellOpen.h"
#include "uikit/Messages.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <functional>

namespace
{

// A plain label that runs an action when clicked: its text stays the bare contact or address.
class ClickLabel : public QLabel
{
  public:
    // onClick is called without a test for emptiness, so it must hold a callable. It runs long
    // after construction, so whatever it captures must live as long as the label.
    ClickLabel(const QString &text, const QString &hint, QWidget *parent, std::function<void()> onClick)
        : QLabel(text, parent), onClick_(std::move(onClick))
    {
        setToolTip(hint);
        setCursor(Qt::PointingHandCursor);
    }

  protected:
    // The action runs on release, not on press. Qt delivers the release to the widget that got the
    // press, so a user who presses here and drags off the label before letting go cancels the
    // click: the position then lies outside rect().
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        QLabel::mouseReleaseEvent(event);
        // Both sides of the test use the label's own coordinates, so no mapping to the window is
        // needed.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            onClick_();
    }

  private:
    std::function<void()> onClick_;
};

// Shared by both dialogs, which differ in the point size they pass: 9 and 16. The parent owns the
// returned label.
QLabel *SiteLabel(QWidget *parent, int pointSize)
{
    auto *site = new ClickLabel(UpdateSiteUrl, QStringLiteral("访问官方网站"), parent, [] {
        // The address is copied before the page is opened, so it can still be pasted by hand if no
        // browser comes up.
        QApplication::clipboard()->setText(UpdateSiteUrl);
        ui::ShellOpen(UpdateSiteUrl);
    });
    site->setObjectName(QStringLiteral("LB_Site"));
    site->setStyleSheet(QStringLiteral("color: #1a5fd0; text-decoration: underline;"));
    // Starts from the label's current font and changes its size alone. The style sheet above sets
    // no font, so it does not compete with this size.
    QFont font = site->font();
    font.setPointSize(pointSize);
    site->setFont(font);
    return site;
}

// The name is read as Latin-1, so it must stay plain ASCII. The text is aligned right to sit close
// to the value in the next grid column.
QLabel *Caption(const char *name, const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

} // namespace

TFrm_About::TFrm_About(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("TFrm_About"));
    setWindowTitle(QStringLiteral("关于我们"));
    setFixedSize(546, 358);
    // The labels show the values as they were when the dialog was built; an open dialog does not
    // follow later changes.
    const ToolSettingsValues settings = LoadToolSettings();

    auto *banner = new QLabel(this);
    banner->setObjectName(QStringLiteral("Image1"));
    banner->setFixedHeight(150);
    banner->setAlignment(Qt::AlignCenter);
    banner->setText(ProductTitle);
    banner->setStyleSheet(
        QStringLiteral("background: qlineargradient(x1:0,y1:0,x2:1,y2:1, stop:0 #2b66b8, stop:1 #1890ff);"
                       "color: white; font-size: 24px; font-weight: bold;"));
    auto *notice = new QLabel(MessageDisplayText(NoticeLongText), this);
    notice->setObjectName(QStringLiteral("LB_Notice"));
    notice->setWordWrap(true);
    notice->setAlignment(Qt::AlignCenter);
    LB_Ver = new QLabel(VersionLine(), this);
    LB_Ver->setObjectName(QStringLiteral("LB_Ver"));
    LB_Phone = new QLabel(settings.contactPhones, this);
    LB_Phone->setObjectName(QStringLiteral("LB_Phone"));
    // The lambda keeps its own copy of the settings, because the local variable is gone by the
    // time of a click. LB_QQ is reached through this and read at the click, when the assignment
    // made here has long been done.
    LB_QQ = new ClickLabel(settings.contactQQ, QStringLiteral("点击联系我们"), this, [this, settings] {
        QApplication::clipboard()->setText(LB_QQ->text());
        ui::ShellOpen(settings.qqChatAddress);
    });
    LB_QQ->setObjectName(QStringLiteral("LB_QQ"));
    LB_Site = SiteLabel(this, 9);

    // Captions go in column 0 and values in column 1, one contact per row. The grid has no parent
    // yet; adding it to the body layout below hands it over.
    auto *grid = new QGridLayout;
    grid->addWidget(Caption("Label5", QStringLiteral("版本："), this), 0, 0);
    grid->addWidget(LB_Ver, 0, 1);
    grid->addWidget(Caption("Label8", QStringLiteral("联系电话："), this), 1, 0);
    grid->addWidget(LB_Phone, 1, 1);
    grid->addWidget(Caption("Label1", QStringLiteral("QQ："), this), 2, 0);
    grid->addWidget(LB_QQ, 2, 1);
    grid->addWidget(Caption("Label6", QStringLiteral("官方网站："), this), 3, 0);
    grid->addWidget(LB_Site, 3, 1);
    // Column 1 takes the spare width, so the captions stay narrow and the values start right
    // beside them.
    grid->setColumnStretch(1, 1);
    // The banner spans the whole width; the texts under it keep off the sides.
    auto *body = new QVBoxLayout;
    // With the dialog fixed at 546 wide, 16 on either side leaves 546 - 32 = 514 for the notice
    // and the grid.
    body->setContentsMargins(16, 0, 16, 0);
    body->addWidget(notice);
    body->addLayout(grid);
    auto *layout = new QVBoxLayout(this);
    // Zero margins at the top and sides let the banner touch the dialog's edges; 12 is kept free
    // at the bottom.
    layout->setContentsMargins(0, 0, 0, 12);
    layout->addWidget(banner);
    layout->addLayout(body);
}

TFrm_Clt_BuyInfo::TFrm_Clt_BuyInfo(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("TFrm_Clt_BuyInfo"));
    setWindowTitle(QStringLiteral("购买咨询"));
    setFixedSize(942, 413);
    const ToolSettingsValues settings = LoadToolSettings();

    // Makes one clickable picture. The glyph is drawn at 240 and fetched at 240 by 240, so it is
    // not scaled, and three of them take 720 of the dialog's 942 width.
    const auto picture = [this](const char *name, const QString &caption, const QColor &color,
                                const QString &hint) {
        auto *image = new QLabel(this);
        image->setObjectName(QLatin1String(name));
        image->setPixmap(ui::CaptionGlyph(caption, color, 240).pixmap(240, 240));
        image->setAlignment(Qt::AlignCenter);
        image->setToolTip(hint);
        image->setCursor(Qt::PointingHandCursor);
        // A plain QLabel has no click signal, so the dialog watches its events. Without this line
        // the picture would still show the hand cursor but do nothing.
        image->installEventFilter(this);
        return image;
    };
    // eventFilter tells the pictures apart by comparing these pointers, so a new picture needs its
    // own member and its own branch there.
    Img_QQ = picture("Img_QQ", QStringLiteral("QQ"), QColor(18, 150, 219), QStringLiteral("点击复制QQ"));
    Img_WX = picture("Img_WX", QStringLiteral("微信"), QColor(9, 187, 7), QStringLiteral("点击复制微信"));
    Img_WW = picture("Img_WW", QStringLiteral("旺旺"), QColor(255, 106, 0), QStringLiteral("点击复制旺旺"));
    auto *phoneCaption = new QLabel(QStringLiteral("联系电话："), this);
    phoneCaption->setObjectName(QStringLiteral("Label8"));
    LB_Phone = new QLabel(settings.contactPhones, this);
    LB_Phone->setObjectName(QStringLiteral("LB_Phone"));
    for (QLabel *label : {phoneCaption, LB_Phone})
        label->setStyleSheet(QStringLiteral("color: #d9480f; font-size: 20px; font-weight: bold;"));
    LB_Site = SiteLabel(this, 16);

    auto *grid = new QGridLayout(this);
    grid->addWidget(Img_QQ, 0, 0);
    grid->addWidget(Img_WX, 0, 1);
    grid->addWidget(Img_WW, 0, 2);
    auto *phonePanel = new QHBoxLayout;
    phonePanel->addWidget(phoneCaption);
    phonePanel->addWidget(LB_Phone);
    // The arguments mean row 1, column 0, one row high and two columns wide: the telephone sits
    // centred under the first two pictures, which leaves column 2 for the site.
    grid->addLayout(phonePanel, 1, 0, 1, 2, Qt::AlignCenter);
    auto *siteCaption = new QLabel(QStringLiteral("官方网站："), this);
    siteCaption->setObjectName(QStringLiteral("Label1"));
    auto *sitePanel = new QHBoxLayout;
    sitePanel->addWidget(siteCaption);
    sitePanel->addWidget(LB_Site);
    grid->addLayout(sitePanel, 1, 2, Qt::AlignCenter);
}

// Reads the settings again at the click instead of using the constructor's values. The clipboard
// is filled before the message reports it; for a contact of 12345 the message reads 复制QQ【12345】成功！
void TFrm_Clt_BuyInfo::Img_QQClick()
{
    const ToolSettingsValues settings = LoadToolSettings();
    QApplication::clipboard()->setText(settings.contactQQ);
    ShowInfoMessage(this, QStringLiteral("复制QQ【") + settings.contactQQ + QStringLiteral("】成功！"));
    ui::ShellOpen(settings.qqChatAddress);
}

// Follows the same order as Img_QQClick but ends with the message, as no chat page is opened for
// this contact.
void TFrm_Clt_BuyInfo::Img_WXClick()
{
    const ToolSettingsValues settings = LoadToolSettings();
    QApplication::clipboard()->setText(settings.contactWeChat);
    ShowInfoMessage(this, QStringLiteral("复制微信【") + settings.contactWeChat + QStringLiteral("】成功！"));
}

// Copies, confirms and then opens the chat page, in the same order as Img_QQClick.
void TFrm_Clt_BuyInfo::Img_WWClick()
{
    const ToolSettingsValues settings = LoadToolSettings();
    QApplication::clipboard()->setText(settings.contactWangWang);
    ShowInfoMessage(this,
                    QStringLiteral("复制旺旺【") + settings.contactWangWang + QStringLiteral("】成功！"));
    ui::ShellOpen(settings.wangWangChatAddress);
}

// Sees events of the watched pictures before the pictures do. The handler runs first, then the
// base class decides on the result, so the click is not swallowed here.
bool TFrm_Clt_BuyInfo::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == Img_QQ)
            Img_QQClick();
        else if (watched == Img_WX)
            Img_WXClick();
        else if (watched == Img_WW)
            Img_WWClick();
    }
    return QDialog::eventFilter(watched, event);
}
