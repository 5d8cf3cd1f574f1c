/*
 * Opens the staff and department lists and their editors by clicking commands of a shown main
 * window, and saves a screenshot of each stage. The fixture seeds the database, registers both
 * forms under their command ids and waits until the window has settled. Dialog steps are queued in
 * a ModalScript before the click that opens the dialog, since that click returns after the dialog
 * has closed. A second test swaps the operator's rights and expects a message in place of each
 * list.
 */
#include "base/Workers.h"
#include "mainwin/Commands.h"
#include "mainwin/MainWindow.h"
#include "mainwin/WaitLoadingForm.h"
#include "platform/ui/GridView.h"
#include "platform/ui/Ribbon.h"
#include "staff/DepartmentEdit.h"
#include "staff/DepartmentList.h"
#include "staff/StaffEdit.h"
#include "staff/StaffList.h"
#include "uikit/Messages.h"

#include <gtest/gtest.h>

#include "MainWindowCommands.h"
#include "ModalScript.h"
#include "Screenshots.h"
#include "StaffFixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>

namespace
{

using testsupport::SaveScreenshot;

using testsupport::ModalScript;

using testsupport::ClickCommand;

// The base class prepares the program folder and login before main is constructed, and main is
// destroyed before the base is torn down.
struct MainWindowFixture : StaffFixture {
    MainWindowFixture()
    {
        // The new members start at staffid 2 because 1 is the shipped administrator; together they
        // make the three rows awaited below.
        StaffFixture::Exec(QStringLiteral(
            "insert into aa_department(departmentid,name,namecode,controller,billmark,useflag) values"
            "(1,'销售部','XSB','王经理','XS',0),(2,'生产部','SCB','李主任','SC',0);"
            "insert into "
            "aa_staff(staffid,tablecode,name,namecode,phone,department_name,job,useflag,loginflag)"
            " values(2,'YG0002','张三','ZS','13800000001','销售部','业务员',0,1),"
            "(3,'YG0003','李四','LS','13800000002','生产部','组长',0,1);"
            "insert into xt_authoritydetail(authoritydetailid,staffid,tablecode) values"
            "(1,2,'0100302'),(2,2,'0100303'),(3,2,'0100802')"));
        mainwin::ClearRegistrations();
        SetMainWindowServices({});
        InstallWaitForm();
        mainwin::RegisterCommandForm(QStringLiteral("B_B_StaffList"),
                                     [](QWidget *owner) { return new TFrm_Clt_StaffList(owner); });
        mainwin::RegisterCommandForm(QStringLiteral("B_B_DepartmentList"),
                                     [](QWidget *owner) { return new TFrm_Clt_DepartmentList(owner); });
        main.resize(1280, 800);
        main.show();
        // A constructor cannot use ASSERT_*, which returns from the function. Both conditions must
        // hold in the same poll.
        EXPECT_TRUE(
            QTest::qWaitFor([this] { return main.LockTM.isActive() && RunningWorkerCount() == 0; }, 10000));
    }
    ~MainWindowFixture()
    {
        // Workers have to finish while main still exists, because it is destroyed right after this
        // body.
        EXPECT_TRUE(QTest::qWaitFor([] { return RunningWorkerCount() == 0; }, 10000));
        main.LockTM.stop();
        mainwin::ClearRegistrations();
    }
    TFrm_Main main;
};

TEST(StaffCommands, ListsAndEditorsOpenFromTheMainWindow)
{
    MainWindowFixture fixture;
    TFrm_Main &main = fixture.main;

    ClickCommand(main, "B_B_StaffList");
    TFrm_Clt_StaffList *list = main.findChild<TFrm_Clt_StaffList *>();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(QTest::qWaitFor(
        [list] { return list->cxGDBTV_M->RowCount() == 3 && RunningWorkerCount() == 0; }, 10000));
    SaveScreenshot(main, nullptr, QStringLiteral("staff_list"));

    // The editor of a stored member, on both tabs.
    list->cxGDBTV_M->selectRow(1);
    ModalScript script;
    script.Then([&](QWidget *widget) {
        auto *editor = qobject_cast<TFrm_AA_StaffEdit1 *>(widget);
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(WaitForIdleWorkers());
        EXPECT_EQ(editor->Edit1->text(), QStringLiteral("张三"));
        SaveScreenshot(main, editor, QStringLiteral("staff_editor"));
        editor->PageControl1->setCurrentIndex(1);
        SaveScreenshot(main, editor, QStringLiteral("staff_editor_rights"));
        // Rejecting ends the modal loop, so that SpBtEditClick below can return.
        editor->reject();
    });
    list->SpBtEditClick();
    EXPECT_TRUE(script.Done());

    // The department list (modal) and its editor.
    script.Then([&](QWidget *widget) {
        auto *departments = qobject_cast<TFrm_Clt_DepartmentList *>(widget);
        ASSERT_NE(departments, nullptr);
        ASSERT_TRUE(
            QTest::qWaitFor([departments] { return departments->cxGDBTV_M->RowCount() == 2; }, 10000));
        ASSERT_TRUE(WaitForIdleWorkers());
        SaveScreenshot(main, departments, QStringLiteral("department_list"));
        departments->cxGDBTV_M->selectRow(0);
        // Queued, so this step returns before the editor opens and the script is free to run the
        // next step on it.
        QMetaObject::invokeMethod(departments, &TFrm_Clt_DepartmentList::SpBtEditClick, Qt::QueuedConnection);
    });
    script.Then([&](QWidget *widget) {
        auto *editor = qobject_cast<TFrm_Clt_DepartmentEdit1 *>(widget);
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(WaitForIdleWorkers());
        EXPECT_EQ(editor->Edit1->text(), QStringLiteral("生产部"));
        SaveScreenshot(main, editor, QStringLiteral("department_editor"));
        editor->reject();
        // The zero timer closes the department list from the event loop, after reject() has
        // finished with the editor. Without it ClickCommand below would stay inside the modal
        // list.
        QTimer::singleShot(0, editor->parentWidget(), &QWidget::close);
    });
    ClickCommand(main, "B_B_DepartmentList");
    EXPECT_TRUE(script.Done());

    // Esc closes the list and takes its tab away.
    QPointer<TFrm_Clt_StaffList> open(list);
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    list->cxGDBTV_M->setFocus();
    QTest::keyClick(list->cxGDBTV_M, Qt::Key_Escape);
    // The QPointer turns null when the form is destroyed, so merely hiding the list would not
    // pass.
    EXPECT_TRUE(QTest::qWaitFor([&] { return open.isNull(); }, 30000));
    EXPECT_FALSE(main.OpenChildTab(QStringLiteral("员工目录")));
}

TEST(StaffCommands, WithoutTheBrowseRightNeitherListOpens)
{
    MainWindowFixture fixture;
    StaffFixture::LoginWithRights(QStringLiteral("0100102"));
    ModalScript script;
    script.ThenMessage(QMessageBox::Ok).ThenMessage(QMessageBox::Ok);
    ClickCommand(fixture.main, "B_B_StaffList");
    ClickCommand(fixture.main, "B_B_DepartmentList");
    // An ASSERT, as the lines below index both messages.
    ASSERT_EQ(script.Messages().size(), 2);
    EXPECT_TRUE(script.Messages()[0].contains(QStringLiteral("员工目录")))
        << script.Messages()[0].toStdString();
    EXPECT_TRUE(script.Messages()[1].contains(QStringLiteral("部门目录")))
        << script.Messages()[1].toStdString();
    EXPECT_EQ(fixture.main.findChild<TFrm_Clt_StaffList *>(), nullptr);
}

} // namespace
