#pragma once
// The navigator page "导航窗口": picture links to the most used commands in a browser view. The page is
// written to <program folder>/Navigator/index.html (GBK, as it declares) every time the form is made and
// shown from there; the stylesheet and pictures beside it ship with the program. A link click asks for
// the main window's command of the same meaning (CommandRequested; the main window connects it).

#include <QWidget>

class QLabel;
class QTextBrowser;
class QUrl;

class TFrm_XT_Welcome : public QWidget
{
    Q_OBJECT
  public:
    explicit TFrm_XT_Welcome(QWidget *owner);

    QTextBrowser *CppWebBrowser1;
    QLabel *AID_Tree;

    // Writes index.html and shows it; false (and an empty page) when it cannot be written or read.
    bool ShowNavigatorPage();
    // The link router: asks for the link's command; every request but the page itself is cancelled.
    void RouteLink(const QUrl &address);

  signals:
    void CommandRequested(const QString &command);
};
