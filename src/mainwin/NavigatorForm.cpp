/*
 * Fills a browser view with the navigator page and turns link clicks into command names. The
 * constructor builds the view and a loading label, then has a loader thread queue
 * ShowNavigatorPage between showing and hiding that label. The page is written to disk and read
 * back before it is displayed. A click reaches RouteLink, which looks the name up and emits
 * CommandRequested; no command is run here.
 */
#include "mainwin/NavigatorForm.h"

#include "base/Globals.h"
#include "base/Workers.h"
#include "mainwin/NavigatorLinks.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTextBrowser>
#include <QVBoxLayout>

TFrm_XT_Welcome::TFrm_XT_Welcome(QWidget *owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("TFrm_XT_Welcome"));
    setWindowTitle(QStringLiteral("导航窗口"));
    if (MainClientWidth > 0 && MainClientHeight > 0)
        resize(MainClientWidth, MainClientHeight);
    CppWebBrowser1 = new QTextBrowser(this);
    CppWebBrowser1->setObjectName(QStringLiteral("CppWebBrowser1"));
    // With link opening off the view still emits anchorClicked but does not navigate; otherwise a
    // click would try to load "ShowForm_KHML" as a document.
    CppWebBrowser1->setOpenLinks(false);
    CppWebBrowser1->setFrameShape(QFrame::NoFrame);
    CppWebBrowser1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    CppWebBrowser1->setStyleSheet(QStringLiteral("QTextBrowser { background: white; }"));
    connect(CppWebBrowser1, &QTextBrowser::anchorClicked, this, &TFrm_XT_Welcome::RouteLink);
    AID_Tree = new QLabel(QStringLiteral("正在加载……"), this);
    AID_Tree->setObjectName(QStringLiteral("AID_Tree"));
    AID_Tree->move(8, 8);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(CppWebBrowser1);
    AID_Tree->raise();

    // The page is written and shown once the form is on screen, from the event loop.
    QPointer<TFrm_XT_Welcome> self(this);
    StartLoaderThread([self] {
        QueueSync(self, [](TFrm_XT_Welcome *form) { form->AID_Tree->setVisible(true); });
        try {
            QueueSync(self, [](TFrm_XT_Welcome *form) { form->ShowNavigatorPage(); });
        } catch (...) {
        }
        QueueSync(self, [](TFrm_XT_Welcome *form) { form->AID_Tree->setVisible(false); });
    });
}

bool TFrm_XT_Welcome::ShowNavigatorPage()
{
    const QString folder = AppPath + QStringLiteral("/Navigator");
    const QString path = folder + QStringLiteral("/index.html");
    QStringList lines = NavigatorPageHtml().split(QLatin1Char('\n'));
    QStringEncoder encoder("GBK");
    // An empty array marks a missing GBK codec and fails the check below before the file is
    // opened.
    QByteArray bytes = encoder.isValid()
                           ? QByteArray(encoder(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")))
                           : QByteArray();
    // QSaveFile replaces index.html only at commit, so a failed write leaves the previous page on
    // disk. The folder must exist already; it is not created.
    QSaveFile file(path);
    if (bytes.isEmpty() || !QDir(folder).exists() || !file.open(QIODevice::WriteOnly) ||
        file.write(bytes) != bytes.size() || !file.commit()) {
        CppWebBrowser1->clear();
        return false;
    }
    QFile written(path);
    if (!written.open(QIODevice::ReadOnly)) {
        CppWebBrowser1->clear();
        return false;
    }
    QStringDecoder decoder("GBK");
    const QString html = decoder(written.readAll());
    // Relative picture addresses such as "images/khml.png" are looked up in this folder.
    CppWebBrowser1->setSearchPaths({folder});
    QFile style(folder + QStringLiteral("/navigator.css"));
    // A default style sheet affects only HTML set afterwards, so this has to precede setHtml.
    if (style.open(QIODevice::ReadOnly))
        CppWebBrowser1->document()->setDefaultStyleSheet(QString::fromUtf8(style.readAll()));
    CppWebBrowser1->setHtml(html);
    return true;
}

void TFrm_XT_Welcome::RouteLink(const QUrl &address)
{
    const QString text = address.toString();
    if (!NavigatorRequestCancelled(text))
        return;
    // "ShowForm_KHML" yields "B_B_CustomerList"; a name that is not in the table yields an empty
    // command and no signal.
    const QString command = NavigatorLinkCommand(NavigatorLinkName(text));
    if (!command.isEmpty())
        emit CommandRequested(command);
}
