/*
 * Runs goods label printing against a small test database and checks what comes out: PDF pages,
 * print counts, log rows, messages and the busy state. A print is asynchronous: the call reports
 * whether it started, and the outcome arrives later through a callback, so the tests keep events
 * running until a result is there. The output goes straight to a PDF or, when the request names
 * none and the preview setting is on, through a preview window. Modal windows would block a test,
 * so a script is set up before the call that opens them. The last tests fill the menu of print
 * styles from its table.
 */
#include "printing/forms/GoodsLabelPrinting.h"
#include "common/ListForm.h"
#include "platform/report/ReportExport.h"
#include "platform/report/ui/PreviewWindow.h"
#include "platform/ui/GridView.h"
#include "uikit/BusyState.h"
#include "uikit/Messages.h"

#include "DatabaseRows.h"
#include "ErrorLogLines.h"
#include "ModalScript.h"
#include "PrintFormsFixture.h"
#include "QtPrinters.h"

#include <QApplication>
#include <QMenu>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <optional>

namespace printingtest
{
namespace
{

using testsupport::CountRows;
using testsupport::RowTexts;

class GoodsLabelPrintingTest : public ::testing::Test, public PrintFormsFixture
{
  protected:
    // The members are already initialised when this body runs, so the form exists before it is
    // resized and shown.
    GoodsLabelPrintingTest()
    {
        AddThreeProductsAndTheShelfStyle();
        form.resize(400, 300);
        form.show();
    }

    // Prints and waits for the end; nullopt when no print started.
    std::optional<printing::GoodsLabelPrintResult> Print(printing::GoodsLabelPrintRequest request)
    {
        // The callback writes into this local by reference, so the function has to stay here until
        // the run has ended. If the wait times out, the expectation fails and the caller gets
        // nullopt, the same value as for a print that never started.
        std::optional<printing::GoodsLabelPrintResult> result;
        bool started = printing::PrintSelectedGoods(
            &form, std::move(request), [&](const printing::GoodsLabelPrintResult &r) { result = r; });
        if (!started)
            return std::nullopt;
        // EXPECT rather than ASSERT, because a fatal GoogleTest assertion can stand only in a
        // function that returns void.
        EXPECT_TRUE(WaitFor([&] { return result.has_value(); }));
        return result;
    }

    printing::GoodsLabelPrintRequest ToPdf(std::vector<int> ids, int styleId = 1)
    {
        return {std::move(ids), styleId, {}, {printing::LabelOutput::Kind::PdfFile, pdf}};
    }

    QStringList PrintCounts()
    {
        return RowTexts(QStringLiteral("select goodsid,printqty from aa_goods order by goodsid"));
    }

    QWidget form;
    // The folder belongs to the fixture base class, which is constructed before this member, so
    // its path can be used here.
    QString pdf = folder.filePath(QStringLiteral("labels.pdf"));
};

// Copies 3, 0 and 1, selected as 1, 2, 3 (the list hands them over last selected first): four labels,
// the higher key first and each product's copies together; every selected product counted once.
TEST_F(GoodsLabelPrintingTest, PrintsTheSelectionToPdfAndRecordsIt)
{
    const auto result = Print(ToPdf({3, 2, 1}));

    ASSERT_TRUE(result && result->outcome.ok)
        << (result ? result->outcome.error.toStdString() : "not started");
    // Product 3 gives 1 label, product 2 gives 0 and product 1 gives 3, which makes 4.
    EXPECT_EQ(result->labels, 4);
    EXPECT_TRUE(result->delivered);
    EXPECT_EQ(PageBarcodes(pdf),
              QStringList({"5901234123457", "6901234567892", "6901234567892", "6901234567892"}));
    // At 254 dots per inch a millimetre is 10 pixels, so 60 x 40 mm comes out as 600 x 400, with 2
    // pixels allowed for rounding.
    const std::vector<QImage> pages = testsupport::PdfPageImages(pdf, 254);
    ASSERT_FALSE(pages.empty());
    EXPECT_NEAR(pages[0].width(), 600, 2); // 60 x 40 mm label stock
    EXPECT_NEAR(pages[0].height(), 400, 2);
    // The count rises by one per selected product and run, not per label: product 1 with three
    // labels and product 2 with none both end at 1.
    EXPECT_EQ(PrintCounts(), QStringList({"1|1", "2|1", "3|1"}));
    EXPECT_EQ(RowTexts(QStringLiteral("select billid,opcontent,logflag from xt_log order by logid")),
              QStringList({"3|【打印】产品标签【货架】|0", "2|【打印】产品标签【货架】|0",
                           "1|【打印】产品标签【货架】|0"}));
    EXPECT_EQ(BusyOverlayFor(&form), nullptr); // the busy state has ended
}

TEST_F(GoodsLabelPrintingTest, WithoutTheRightOrASelectionNothingPrints)
{
    RightsLabel = QStringLiteral("其他权限");
    RightsList = QStringLiteral("0100802");
    testsupport::ModalScript script;
    script.ThenMessage(QMessageBox::Ok);
    EXPECT_FALSE(Print(ToPdf({1})).has_value());
    EXPECT_EQ(script.Messages(),
              QStringList({MessageDisplayText(
                  "操作被阻止！\r\n原因：您没有此项权限！\r\n建议：请联系管理员在基础数据->"
                  "员工资料->产品目录中添加【打印】权限！")}));

    // With 0100807 in the list, the case tested is the empty selection. It too must end without a
    // started print, a file or a log row.
    RightsList = QStringLiteral("0100802-0100807");
    EXPECT_FALSE(Print(ToPdf({})).has_value());
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_EQ(CountRows(QStringLiteral("xt_log")), 0);
}

// A run that fails, or has nothing to print, says so, prints nothing (not even what the report held
// before) and records nothing.
TEST_F(GoodsLabelPrintingTest, AFailedOrEmptyRunSaysSoAndRecordsNothing)
{
    // This good run leaves prepared pages in the report, one log row and a file. The file is
    // removed so that its absence at the end shows that neither later run wrote one.
    ASSERT_TRUE(Print(ToPdf({1}))->outcome.ok);
    QFile::remove(pdf);
    AddStyle(2, QStringLiteral("丢失"), QStringLiteral("aa_barcode2.lbt"), QStringLiteral("产品标签"), false);
    const QStringList countsBefore = PrintCounts();

    testsupport::ModalScript script;
    // One answer for each of the two runs below, used in that order.
    script.ThenMessage(QMessageBox::Ok).ThenMessage(QMessageBox::Ok);
    const auto failed = Print(ToPdf({3, 1}, 2));
    // Product 2 has 0 copies. The run still starts and ends through the callback, so the result
    // has a value with 0 labels, unlike a refused print.
    const auto empty = Print(ToPdf({2}));

    ASSERT_TRUE(failed && empty);
    EXPECT_FALSE(failed->outcome.ok);
    EXPECT_FALSE(failed->delivered);
    EXPECT_EQ(empty->labels, 0);
    EXPECT_FALSE(empty->delivered);
    EXPECT_EQ(script.Messages(), QStringList({MessageDisplayText("打印失败！\r\n样式文件不存在或丢失！"),
                                              "没有可打印的标签：所选产品的打印份数都是0！"}));
    EXPECT_TRUE(module->rptReport1.Prepared().IsEmpty());
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_EQ(PrintCounts(), countsBefore);
    // The single row comes from the good run at the top.
    EXPECT_EQ(CountRows(QStringLiteral("xt_log")), 1);
}

// With the preview setting the preview opens; only an export or a print from it records the print, and
// each output from the same preview is recorded.
TEST_F(GoodsLabelPrintingTest, APreviewRecordsEachExportOrPrintOfItsLabels)
{
    PrintPreviewFlag = true;
    const QString exported = folder.filePath(QStringLiteral("from-preview.pdf"));
    const QString exportedAgain = folder.filePath(QStringLiteral("again-from-preview.pdf"));
    testsupport::ModalScript script;
    int previewPages = 0;
    QString exportMessage;
    // The two steps serve the two prints below in turn: the first closes its preview without any
    // output, the second exports twice and then closes.
    script
        .Then([&](QWidget *w) {
            auto *preview = qobject_cast<report::PreviewWindow *>(w);
            ASSERT_NE(preview, nullptr);
            previewPages = preview->PageCount();
            preview->reject();
        })
        .Then([&](QWidget *w) {
            auto *preview = qobject_cast<report::PreviewWindow *>(w);
            ASSERT_NE(preview, nullptr);
            // The export's own message opens inside this step, where the script's timer cannot run.
            QTimer answer;
            // The export does not return until its message box is closed, so this timer looks for
            // the box every 10 ms, keeps its text and accepts it.
            QObject::connect(&answer, &QTimer::timeout, [&] {
                if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                    exportMessage = box->text();
                    box->accept();
                }
            });
            answer.start(10);
            preview->ExportTo(report::ExportFormat::Pdf, exported);
            preview->ExportTo(report::ExportFormat::Pdf, exportedAgain);
            preview->reject();
        });

    const auto closed = Print({{3, 1}, 1, {}, {}});
    EXPECT_EQ(previewPages, 4);
    EXPECT_FALSE(closed->delivered);
    EXPECT_EQ(CountRows(QStringLiteral("xt_log")), 0);

    const auto exportedRun = Print({{3, 1}, 1, {}, {}});
    EXPECT_TRUE(exportedRun->delivered);
    EXPECT_EQ(exportedRun->recordedOutputs, 2);
    EXPECT_TRUE(exportMessage.startsWith(QStringLiteral("导出成功！"))) << exportMessage.toStdString();
    EXPECT_EQ(PageBarcodes(exported),
              QStringList({"5901234123457", "6901234567892", "6901234567892", "6901234567892"}));
    EXPECT_EQ(PageBarcodes(exportedAgain), PageBarcodes(exported));
    // Two exports raise products 1 and 3 by 2 each; product 2 was not selected and stays at 0.
    EXPECT_EQ(PrintCounts(), QStringList({"1|2", "2|0", "3|2"}));
    EXPECT_EQ(RowTexts(QStringLiteral("select billid,opcontent from xt_log order by logid")),
              QStringList({"3|【打印】产品标签【货架】", "1|【打印】产品标签【货架】",
                           "3|【打印】产品标签【货架】", "1|【打印】产品标签【货架】"}));
    EXPECT_TRUE(script.Done());
}

// A list form keeps its own busy display during the print: its grid stops repainting and starts again.
TEST_F(GoodsLabelPrintingTest, AListFormIsBusyWithItsGridForTheRun)
{
    struct ProductList : TListForm {
        QString ListFrom() const override { return QStringLiteral("aa_goods"); }
        QString ListFields() const override { return QStringLiteral("goodsid,tablecode,printqty"); }
        QString ListKey() const override { return QStringLiteral("goodsid"); }
    } list;
    list.show();
    bool suspendedDuringRun = false;
    QTimer probe;
    // A zero-interval timer fires on each pass of the event loop, so it samples the grid while the
    // run is under way. The |= keeps a single sighting even though updates are on again by the
    // end.
    QObject::connect(&probe, &QTimer::timeout,
                     [&] { suspendedDuringRun |= list.cxGDBTV_M->UpdatesSuspended(); });
    probe.start(0);
    std::optional<printing::GoodsLabelPrintResult> result;
    ASSERT_TRUE(printing::PrintSelectedGoods(&list, ToPdf({3, 1}), [&](const auto &r) { result = r; }));
    ASSERT_TRUE(WaitFor([&] { return result.has_value(); }));

    EXPECT_TRUE(result->delivered);
    EXPECT_TRUE(suspendedDuringRun);
    EXPECT_FALSE(list.cxGDBTV_M->UpdatesSuspended());
    EXPECT_EQ(BusyOverlayFor(&list), nullptr);
}

TEST_F(GoodsLabelPrintingTest, TheStyleMenuListsEveryStyleInItsOrder)
{
    AddStyle(2, QStringLiteral("A&B"), QStringLiteral("aa_barcode2.lbt"));
    // The default flag moves style 2 ahead of style 1, although its key is higher.
    Exec(QStringLiteral("update pr_printcfg set defaultstyle=1 where printcfgid=2"));
    QMenu menu;
    std::vector<int> chosen;
    ASSERT_TRUE(printing::FillPrintStyleMenu(&form, &menu, [&](int id) { chosen.push_back(id); }));

    ASSERT_EQ(menu.actions().size(), 2);
    QAction *first = menu.actions()[0]; // the default style
    EXPECT_EQ(first->objectName(), QStringLiteral("DefaultName_2"));
    // In a Qt menu text a single & marks the shortcut letter, so the one in the name must be
    // doubled to be shown.
    EXPECT_EQ(first->text(), QStringLiteral("A&&B"));
    EXPECT_EQ(menu.actions()[1]->objectName(), QStringLiteral("DefaultName_1"));
    first->trigger();
    EXPECT_EQ(chosen, std::vector<int>({2}));

    // Without any style the operator is told where to make one, and no empty menu drops down.
    Exec(QStringLiteral("delete from pr_printcfg"));
    testsupport::ModalScript script;
    script.ThenMessage(QMessageBox::Ok);
    // The menu still holds the two items from the first call; this call must clear them as well as
    // return false.
    EXPECT_FALSE(printing::FillPrintStyleMenu(&form, &menu, [](int) {}));
    EXPECT_TRUE(menu.actions().isEmpty());
    EXPECT_EQ(script.Messages(),
              QStringList({MessageDisplayText(
                  "还没有打印样式，不能打印！\r\n请先在【工具】->【打印配置】中新增样式。")}));
}

// Styles that cannot be read leave the menu without items; the failed read is in the error log.
TEST_F(GoodsLabelPrintingTest, AStyleTableThatCannotBeReadGivesAnEmptyMenu)
{
    QMenu menu;
    // Fills one item first, so that the empty menu further down proves that old items are removed.
    ASSERT_TRUE(printing::FillPrintStyleMenu(&form, &menu, [](int) {}));
    ASSERT_EQ(menu.actions().size(), 1);
    Exec(QStringLiteral("alter table pr_printcfg rename to pr_gone"));

    // A failed read returns true, unlike an empty style table, which returns false and shows a
    // message.
    EXPECT_TRUE(printing::FillPrintStyleMenu(&form, &menu, [](int) {}));

    EXPECT_TRUE(menu.actions().isEmpty());
    const QStringList log = testsupport::ErrorLogLines(folder.path());
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].contains(QStringLiteral("[A_10000]"))) << log[0].toStdString();
}

} // namespace
} // namespace printingtest
