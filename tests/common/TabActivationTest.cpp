/*
 * Checks that tabs are found by their exact caption and that closing a hosted list form takes its
 * tab along. ActivateOrCloseTab is given no host, so the main window holding it is registered
 * first, and is unregistered before the local window is destroyed.
 */
#include "ListFixture.h"

#include "common/TabActivation.h"
#include "platform/ui/TabHost.h"

#include <QMainWindow>

namespace
{

TEST(TabActivation, ListFormsBringTheirTabForwardAndTakeItWithThemWhenClosed)
{
    ListFixture fixture;
    QMainWindow main;
    auto *host = new ui::TabHost(&main);
    host->setObjectName(QStringLiteral("cxPageControl1"));
    main.setCentralWidget(host);
    ui::SetApplicationMainWindow(&main);

    auto *navigator = new QWidget;
    navigator->setWindowTitle(QStringLiteral("导航窗口"));
    host->AddForm(navigator);
    QPointer<CustomerList> list = new CustomerList;
    host->AddForm(list);
    auto *other = new QWidget;
    other->setWindowTitle(QStringLiteral("产品目录"));
    host->AddForm(other);
    main.show();

    ActivateOrCloseTab(true, QStringLiteral("客户目录"));
    EXPECT_EQ(host->currentIndex(), 1);
    ActivateOrCloseTab(true, QStringLiteral("客户目录 ")); // a trailing blank does not match
    ActivateOrCloseTab(true, QStringLiteral("导航窗口"));
    EXPECT_EQ(host->currentIndex(), 0);

    // Closing the list removes its tab; the others keep their order.
    list->close();
    // Carries out the pending deletion now, because the test never returns to an event loop; the
    // guarded pointer is checked only afterwards.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(list.isNull());
    EXPECT_EQ(host->Captions(), (QStringList{QStringLiteral("导航窗口"), QStringLiteral("产品目录")}));

    // A caption without a tab leaves both remaining tabs alone.
    ActivateOrCloseTab(false, QStringLiteral("没有"));
    EXPECT_EQ(host->count(), 2);
    ui::SetApplicationMainWindow(nullptr);
}

} // namespace
