/*
 * Opens the customer list through the main window's ribbon button, to check that the right 0100502
 * guards it and that a second click reuses the open tab. MainWindowWithCustomers registers the
 * form, shows the window and waits until the start-up work has ended. The fixture is declared
 * before the window in the test, so it is destroyed after it.
 */
#include "base/Workers.h"
#include "common/RightCodes.h"
#include "customers/CompanyList.h"
#include "mainwin/Commands.h"
#include "mainwin/MainWindow.h"
#include "mainwin/WaitLoadingForm.h"
#include "platform/ui/GridView.h"
#include "platform/ui/Ribbon.h"
#include "uikit/Messages.h"

#include <gtest/gtest.h>

#include "CustomerFixture.h"
#include "ModalScript.h"

#include <QAbstractButton>
#include <QTest>

namespace
{

// The main window as the program makes it, with the customer list registered as in the program.
struct MainWindowWithCustomers {
    MainWindowWithCustomers()
    {
        mainwin::ClearRegistrations();
        SetMainWindowServices({});
        InstallWaitForm();
        mainwin::RegisterCommandForm(QStringLiteral("B_B_CustomerList"),
                                     [](QWidget *owner) { return new TFrm_AA_CompanyList(owner); });
        main.resize(1280, 800);
        main.show();
        EXPECT_TRUE(
            QTest::qWaitFor([this] { return main.LockTM.isActive() && RunningWorkerCount() == 0; }, 10000));
    }
    ~MainWindowWithCustomers()
    {
        // Members are destroyed after this body, so the window still exists while its workers
        // finish.
        EXPECT_TRUE(QTest::qWaitFor([] { return RunningWorkerCount() == 0; }, 30000))
            << "a worker still runs as the main window closes";
        main.LockTM.stop();
        mainwin::ClearRegistrations();
    }
    void OpenCustomers() { main.dxRibbon1->FindButton(QStringLiteral("B_B_CustomerList"))->click(); }
    TFrm_Main main;
};

} // namespace

TEST(CustomersFromMainWindow, TheListOpensOnlyWithTheBrowseRight)
{
    CustomerFixture fixture;
    // Neighbouring rights without 0100502, so the refusal must come from that one missing code.
    CustomerFixture::LoginWithRights(QStringLiteral("0100503-0100504-0100505"));
    MainWindowWithCustomers window;
    testsupport::ModalScript refused;
    refused.ThenMessage(QMessageBox::Ok);
    window.OpenCustomers();
    ASSERT_TRUE(refused.Done());
    EXPECT_EQ(refused.Messages(),
              QStringList{MessageDisplayText(RightRefusalText(QStringLiteral("0100502")))});
    EXPECT_EQ(window.main.findChild<TFrm_AA_CompanyList *>(), nullptr);

    CustomerFixture::LoginWithRights(QStringLiteral("0100502"));
    window.OpenCustomers();
    auto *list = window.main.findChild<TFrm_AA_CompanyList *>();
    ASSERT_NE(list, nullptr);
    // The rows arrive from a worker, hence the wait. Three of the fixture's four customers are not
    // stopped, which is the count expected.
    ASSERT_TRUE(QTest::qWaitFor(
        [list] { return RunningWorkerCount() == 0 && list->cxGDBTV_M->RowCount() == 3; }, 10000));
    EXPECT_TRUE(list->isVisible());
    // A second command brings the same tab forward.
    window.OpenCustomers();
    EXPECT_EQ(window.main.findChildren<TFrm_AA_CompanyList *>().size(), 1);
}
