/*
 * Exercises a tab host that holds whole forms: tabs are looked up by caption, activated, removed
 * and closed through the signal a close button sends. Both tests fill a host with throwaway forms
 * and watch some through QPointer, because removing a tab spares its form while closing one ends
 * it.
 */
#include "platform/ui/TabHost.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QTabBar>
#include <QTest>

namespace
{

QWidget *Form(const char *caption)
{
    auto *form = new QWidget;
    form->setWindowTitle(QString::fromUtf8(caption));
    form->setAttribute(Qt::WA_DeleteOnClose);
    return form;
}

TEST(TabHost, TabsAreFoundByTheirExactCaption)
{
    ui::TabHost host;
    host.AddForm(Form("导航窗口"));
    host.AddForm(Form("客户目录"));
    host.AddForm(Form("Staff"));
    host.AddForm(Form("客户目录"));
    EXPECT_EQ(host.currentIndex(), 3);
    // Two tabs share this caption and the search returns the leftmost, 1 rather than 3; a
    // different case or a trailing blank is no match.
    EXPECT_EQ(host.FindTab(QStringLiteral("客户目录")), 1);
    EXPECT_EQ(host.FindTab(QStringLiteral("staff")), -1);
    EXPECT_EQ(host.FindTab(QStringLiteral("Staff ")), -1);

    EXPECT_TRUE(host.ActivateTab(QStringLiteral("客户目录")));
    EXPECT_EQ(host.currentIndex(), 1);
    EXPECT_FALSE(host.ActivateTab(QStringLiteral("产品目录")));
    EXPECT_EQ(host.currentIndex(), 1);

    QPointer<QWidget> first = host.FormAt(1);
    EXPECT_TRUE(host.RemoveTab(QStringLiteral("客户目录")));
    EXPECT_EQ(host.Captions(),
              (QStringList{QStringLiteral("导航窗口"), QStringLiteral("Staff"), QStringLiteral("客户目录")}));
    EXPECT_FALSE(first.isNull()) << "removing the tab leaves the form alone";
    delete first;
}

TEST(TabHost, CloseButtonsCloseFormsButNotTheNavigator)
{
    ui::TabHost host;
    host.AddForm(Form("导航窗口"));
    host.AddForm(Form("产品目录"));
    QPointer<QWidget> navigator = host.FormAt(0);
    QPointer<QWidget> products = host.FormAt(1);

    emit host.tabCloseRequested(0);
    EXPECT_FALSE(navigator.isNull());
    emit host.tabCloseRequested(1);
    // Closing a WA_DeleteOnClose form only schedules its deletion, so the deferred delete is
    // delivered by hand before the pointer is checked.
    QTest::qWait(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(products.isNull());
    // The form's end takes its tab with it.
    EXPECT_EQ(host.Captions(), QStringList{QStringLiteral("导航窗口")});

    // A title changed after adding still reaches the tab.
    navigator->setWindowTitle(QStringLiteral("首页"));
    EXPECT_EQ(host.tabText(0), QStringLiteral("首页"));
}

} // namespace
