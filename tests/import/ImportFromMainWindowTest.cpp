// The import wizard as the operator meets it: opened by the main window's import command, walked through
// its steps. Screenshots of each step go into <build>/screenshots/ (the whole screen when the test runs
// on a display, e.g. under Xvfb with QT_QPA_PLATFORM=xcb; the window otherwise).
#include "DatabaseRows.h"
#include "ImportWorkbooks.h"
#include "ModalScript.h"
#include "TestProgramFolder.h"
#include "base/Globals.h"
#include "base/Workers.h"
#include "import/ImportWizard.h"
#include "mainwin/Commands.h"
#include "mainwin/MainWindow.h"
#include "mainwin/WaitLoadingForm.h"
#include "platform/ui/Ribbon.h"
#include "platform/ui/ShellOpen.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QJsonArray>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "QtPrinters.h"

namespace
{

void Screenshot(QWidget *window, const QString &name)
{
    const QString folder = qEnvironmentVariable("VORLA_BINARY_DIR") + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    // Runs the event loop briefly so that pending layout and painting are done before the picture
    // is taken.
    QTest::qWait(100);
    // Window 0 means the whole screen to grabWindow; on other platforms the widget renders itself.
    const QPixmap picture = QGuiApplication::platformName() == QLatin1String("xcb")
                                ? window->screen()->grabWindow(0)
                                : window->grab();
    EXPECT_TRUE(picture.save(folder + QStringLiteral("/import_from_main_") + name + QStringLiteral(".png")));
}

TEST(ImportFromMainWindow, TheImportCommandOpensTheWizardForProductsAndItImports)
{
    testsupport::TestProgramFolder folder;
    // Registrations are global to the process, so they are cleared here and again at the end to
    // keep tests independent.
    mainwin::ClearRegistrations();
    SetMainWindowServices({});
    InstallWaitForm();
    // A do-nothing opener keeps the test from starting outside programs.
    ui::SetShellOpener([](const QString &) {});
    // No login form runs here, so the login state is set by hand before the main window is made.
    LoggedIn = true;
    OperatorName = QStringLiteral("管理员");
    RightsLabel = QStringLiteral("管理员权限");
    // The name must equal the one passed to FindButton below, as it links the ribbon command to
    // this factory.
    mainwin::RegisterCommandForm(QStringLiteral("B_B_Input_GoodsInfo"), [](QWidget *owner) {
        return MakeImportWizard(owner, ImportKind::Products);
    });

    const QString workbook = folder.filePath(QStringLiteral("products.xlsx"));
    // A1 is a good record, while A2 has the text 贵 where a price is expected, so one row is stored
    // and one fails.
    ASSERT_EQ(importtest::WriteXlsx(
                  workbook,
                  {{QStringLiteral("产品"),
                    QJsonArray{QJsonArray{"产品编号", "产品名称", "单位", "进货价"},
                               QJsonArray{"A1", "可乐", "瓶", 2.5}, QJsonArray{"A2", "雪碧", "瓶", "贵"}}}}),
              QString());

    auto main = std::make_unique<TFrm_Main>();
    main->resize(1280, 800);
    main->show();
    // Waits until startup work is over and the idle lock runs; otherwise finding the lock stopped
    // inside the wizard would prove nothing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return main->LockTM.isActive() && RunningWorkerCount() == 0; }, 10000));

    // A failed ASSERT inside the lambda leaves only the lambda, so this flag shows whether the
    // walk reached its end.
    bool walked = false;
    testsupport::ModalScript script;
    script.Then([&](QWidget *dialog) {
        auto *wizard = qobject_cast<TFrm_AA_InputData1 *>(dialog);
        ASSERT_NE(wizard, nullptr);
        EXPECT_EQ(wizard->windowTitle(), QStringLiteral("导入产品资料"));
        EXPECT_FALSE(main->LockTM.isActive()); // no idle lock while the wizard is open
        // Centred over the main window at its shown size.
        EXPECT_LE((wizard->frameGeometry().center() - main->frameGeometry().center()).manhattanLength(), 2);
        // Widgets are found by object name, and the static_casts below do not check the type, so
        // each name must belong to the class it is cast to.
        const auto child = [&](const char *name) {
            return wizard->findChild<QWidget *>(QLatin1String(name));
        };
        auto *pages = static_cast<QTabWidget *>(child("PageControl1"));
        // Answers the file question with the prepared workbook, so it has to be set before
        // SpeedButton1 is clicked.
        wizard->chooseWorkbook = [&](QWidget *) { return workbook; };
        static_cast<QPushButton *>(child("SpeedButton1"))->click();
        Screenshot(wizard, QStringLiteral("step1"));
        static_cast<QPushButton *>(child("BitBtn2"))->click();
        // Both conditions are needed: the page may have turned while the wizard is still working,
        // and the next click must wait for that work.
        ASSERT_TRUE(QTest::qWaitFor([&] { return pages->currentIndex() == 1 && !wizard->Running(); }, 10000));
        Screenshot(wizard, QStringLiteral("step2"));
        static_cast<QPushButton *>(child("BitBtn2"))->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return pages->currentIndex() == 2 && !wizard->Running(); }, 10000));
        // One entry in each list: the stored record and the refused one.
        EXPECT_EQ(static_cast<QTreeWidget *>(child("ListView3"))->topLevelItemCount(), 1);
        EXPECT_EQ(static_cast<QTreeWidget *>(child("ListView2"))->topLevelItemCount(), 1);
        Screenshot(wizard, QStringLiteral("step3"));
        pages->setCurrentIndex(3);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !wizard->Running(); }, 10000));
        Screenshot(wizard, QStringLiteral("rules"));
        walked = true;
        static_cast<QPushButton *>(child("BitBtn4"))->click();
    });
    QAbstractButton *command = main->dxRibbon1->FindButton(QStringLiteral("B_B_Input_GoodsInfo"));
    ASSERT_NE(command, nullptr);
    // The scripted steps run inside this call, since walked must already be true when it returns.
    command->click();
    EXPECT_TRUE(walked);
    EXPECT_TRUE(script.Done());
    EXPECT_TRUE(main->LockTM.isActive());
    EXPECT_EQ(testsupport::RowTexts(QStringLiteral("select tablecode,name from aa_goods")),
              QStringList{"A1|可乐"});

    // The order matters: the lock timer stops and the workers finish before the window is
    // destroyed, so none is still running when the window and then the program folder go away.
    main->LockTM.stop();
    EXPECT_TRUE(QTest::qWaitFor([] { return RunningWorkerCount() == 0; }, 10000));
    main.reset();
    ui::SetShellOpener({});
    mainwin::ClearRegistrations();
}

} // namespace
