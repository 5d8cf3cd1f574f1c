// What the operator sees, opened from the main window: the print-style list from the command "打印配置",
// the designer over the sample from its "编辑样式", and the preview of printed labels; written to
// <build>/screenshots.

#include "base/Workers.h"
#include "mainwin/Commands.h"
#include "mainwin/MainWindow.h"
#include "mainwin/WaitLoadingForm.h"
#include "platform/report/ui/DesignerWindow.h"
#include "platform/report/ui/PreviewWindow.h"
#include "platform/ui/GridView.h"
#include "printing/forms/GoodsLabelPrinting.h"
#include "printing/forms/PrintStyleEditDialog.h"
#include "printing/forms/PrintStyleListForm.h"

#include "ModalScript.h"
#include "PrintFormsFixture.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace printingtest
{
namespace
{

// Owns the main window the pictures are taken from; the fixture base supplies the database, the
// template folder and the logged-in administrator, and outlives the window.
class PrintScreenshotsTest : public ::testing::Test, public PrintFormsFixture
{
  protected:
    // The order matters: stop the lock timer, let the workers finish, destroy the window, then
    // drop the command registrations. gtest calls this before the fixture's destructor, so the
    // data module still exists while the window goes down.
    void TearDown() override
    {
        if (main)
            main->LockTM.stop();
        // WaitFor keeps the event loop turning, so whatever the workers post back can still be
        // delivered while the window exists.
        EXPECT_TRUE(WaitFor([] { return RunningWorkerCount() == 0; }));
        main.reset();
        mainwin::ClearRegistrations();
    }

    std::unique_ptr<TFrm_Main> main;
};

TEST_F(PrintScreenshotsTest, TheListTheDesignerAndThePreviewOpenedFromTheMainWindow)
{
    const QString out = qEnvironmentVariable("VORLA_BINARY_DIR") + QStringLiteral("/screenshots");
    // Saving a picture does not create folders, so the folder must exist first; mkpath also
    // succeeds when it is already there.
    QDir().mkpath(out);
    AddStyle(1, QStringLiteral("货架标签"), QStringLiteral("aa_barcode1.lbt"), QStringLiteral("价格标签"));
    AddStyle(2, QStringLiteral("吊牌"), QStringLiteral("aa_barcode2.lbt"));
    Exec(QStringLiteral("update pr_printcfg set remark='一楼货架用',defaultstyle=1 where printcfgid=1"));
    AddProduct(1, QStringLiteral("690123456001"), 2, QStringLiteral("矿泉水 550ml"));
    AddProduct(2, QStringLiteral("690123456002"), 1, QStringLiteral("绿茶 500ml"));
    InstallWaitForm();
    mainwin::RegisterCommandForm(QStringLiteral("B_T_Dypz"),
                                 [](QWidget *owner) { return new TFrm_PR_PrintCfgList(owner); });
    main = std::make_unique<TFrm_Main>();
    main->resize(1280, 800);
    main->show();
    // Both conditions are needed: a worker count of zero alone could also hold before the window
    // has begun its start-up work.
    ASSERT_TRUE(WaitFor([&] { return main->LockTM.isActive() && RunningWorkerCount() == 0; }));

    // The designer and the preview open inside the list's own modal loop, where the script cannot run.
    QStringList shots;
    QTimer windows;
    // Each tick looks at the active modal window and handles an editor, a designer or a preview.
    // Anything else, such as the list itself, is left alone until a later tick.
    QObject::connect(&windows, &QTimer::timeout, [&] {
        QWidget *w = QApplication::activeModalWidget();
        if (auto *editor = qobject_cast<TFrm_PR_PrintCfgEdit1 *>(w)) {
            if (editor->Edit3->text().isEmpty())
                return; // still loading
            editor->Edit1->setText(QStringLiteral("冷柜价签"));
            EXPECT_TRUE(editor->grab().save(out + QStringLiteral("/print_style_editor.png")));
            shots << QStringLiteral("print_style_editor.png");
            // Rejecting drops the name typed for the picture, so no third style is stored.
            editor->reject();
            return;
        }
        const bool designer = qobject_cast<report::DesignerWindow *>(w) != nullptr;
        if (!designer && !qobject_cast<report::PreviewWindow *>(w))
            return;
        w->resize(1100, 700);
        // Lets the new size reach the window's layout before the page is fitted to it and the
        // picture is taken.
        QCoreApplication::processEvents();
        if (designer)
            static_cast<report::DesignerWindow *>(w)->FitPage();
        const QString name =
            designer ? QStringLiteral("print_style_designer.png") : QStringLiteral("print_preview.png");
        EXPECT_TRUE(w->grab().save(out + QLatin1Char('/') + name));
        shots << name;
        // Closing ends the window's modal loop, which lets the blocked call in the script step go
        // on.
        w->close();
    });
    testsupport::ModalScript script;
    script.Then([&](QWidget *w) {
        auto *list = qobject_cast<TFrm_PR_PrintCfgList *>(w);
        ASSERT_NE(list, nullptr);
        // The two styles added above must be in the grid and the workers idle, or the picture
        // would show a half-loaded list.
        ASSERT_TRUE(WaitFor([&] { return list->cxGDBTV_M->RowCount() == 2 && RunningWorkerCount() == 0; }));
        list->resize(1000, 560);
        QCoreApplication::processEvents();
        EXPECT_TRUE(list->grab().save(out + QStringLiteral("/print_style_list.png")));
        shots << QStringLiteral("print_style_list.png");
        // Must run before the clicks: each one blocks in a modal loop until this timer's handler
        // has dealt with the window it opened.
        windows.start(10);
        list->BitBtn2->click();
        list->BitBtn1->click();
        // Sends the labels to the preview window instead of a printer. The flag is global; the
        // fixture's constructor sets it back to false for the next test.
        PrintPreviewFlag = true;
        bool printed = false;
        ASSERT_TRUE(
            printing::PrintSelectedGoods(list, {{2, 1}, 1, {}, {}}, [&](const auto &) { printed = true; }));
        ASSERT_TRUE(WaitFor([&] { return printed; }));
        // Ends the list's modal loop, so that RunCommand below returns.
        list->reject();
    });
    main->RunCommand(QStringLiteral("B_T_Dypz"));

    EXPECT_TRUE(script.Done());
    // The order is checked too: the list is saved by the script step, the other three by the timer
    // as their windows open.
    EXPECT_EQ(shots, QStringList({"print_style_list.png", "print_style_editor.png",
                                  "print_style_designer.png", "print_preview.png"}));
}

} // namespace
} // namespace printingtest
