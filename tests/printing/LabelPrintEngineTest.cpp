/*
 * Runs product labels from selection to recorded print against a real database in a temporary
 * program folder. A run takes a product condition, a style and a mode, fills the work tables,
 * loads the style's template into the report and offers the label rows through the first print
 * dataset. Recording is a separate step that takes the product ids, counts them and writes the
 * log. The tests cover row expansion and order, reading from a snapshot, the differences between
 * design, preview and print, and what a failure leaves behind.
 */
#include "printing/LabelPrintEngine.h"
#include "platform/db/MemTable.h"
#include "platform/report/Expression.h"
#include "platform/report/MemoView.h"
#include "platform/report/PictureView.h"
#include "platform/report/Report.h"
#include "printing/GoodsFilter.h"
#include "printing/LabelPrintRecord.h"
#include "printing/PrintDatasets.h"
#include "printing/ReportUserFunctions.h"

#include "ErrorLogLines.h"
#include "LabelPrintFixture.h"
#include "LabelReports.h"
#include "QtPrinters.h"

#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace printingtest
{
namespace
{

using testsupport::CountRows;
using testsupport::RowTexts;
using testsupport::ScalarText;

// Keeps one report and its tables across all runs of a test, so a test can see what a second run
// does to the state the first one left.
class LabelPrintEngineTest : public ::testing::Test, public LabelPrintFixture
{
  protected:
    LabelPrintEngineTest() { printing::AttachPrintDatasets(report, printData, printData2); }

    // Without copies the count stored with each product decides how many labels it gets; an entry
    // in copies overrides it for that product id.
    printing::LabelRunResult Run(const QString &filter, int styleId, printing::LabelRunMode mode,
                                 const QHash<int, int> &copies = {})
    {
        return printing::PrintGoodsLabels(filter, styleId, mode, {report, printFile, printData}, copies);
    }

    // A field of a label row as the report reads it.
    QString LabelField(int row, const QString &field)
    {
        // Reads through the dataset's source instead of printData, since after a run the print
        // table has the columns but no rows until a sort loads them.
        const report::DataSource *rows = report.FindDataset(printing::PrintDataset1)->Source();
        return report::ValueToText(rows->Value(row, rows->FieldIndex(field)));
    }

    // "<产品编号>#<打印序号>" of every label row, in the order the report reads them.
    QStringList Labels()
    {
        QStringList labels;
        for (int row = 0; row < report.FindDataset(printing::PrintDataset1)->RowCount(); ++row)
            labels << LabelField(row, QStringLiteral("产品编号")) + QLatin1Char('#') +
                          LabelField(row, QStringLiteral("打印序号"));
        return labels;
    }

    report::Report report;
    db::MemTable printFile;
    db::MemTable printData;
    db::MemTable printData2;
};

TEST(GoodsIdFilterTest, ListsTheIdsInOrderInChunks)
{
    // An empty selection yields no condition at all. With a chunk size of 2 the ids 7, 9, 5 become
    // two in lists joined by or, still in the order given.
    EXPECT_EQ(printing::GoodsIdFilter({}), QString());
    EXPECT_EQ(printing::GoodsIdFilter({12}), QStringLiteral(" a.goodsid in (12)"));
    EXPECT_EQ(printing::GoodsIdFilter({7, 9, 5}, 2),
              QStringLiteral(" a.goodsid in (7,9) or a.goodsid in (5)"));
}

TEST_F(LabelPrintEngineTest, ExpandsEachProductIntoItsCopiesInCopyOrderAndWritesNoPrintRecord)
{
    AddProduct(1, QStringLiteral("P001"), 3);
    AddProduct(2, QStringLiteral("P002"), 0);
    AddProduct(3, QStringLiteral("P003"), QVariant());
    AddProduct(4, QStringLiteral("P004"), -2);
    AddProduct(5, QStringLiteral("P005"), 1);
    AddProduct(6, QStringLiteral("P006"), 2); // not selected
    AddStyle(1, QStringLiteral("货架"), QStringLiteral("aa_barcode1.lbt"));

    const auto result = Run(printing::GoodsIdFilter({5, 4, 3, 2, 1}), 1, printing::LabelRunMode::Print);

    ASSERT_TRUE(result.outcome.ok) << result.outcome.error.toStdString();
    EXPECT_EQ(result.labelRows, 4);
    // Of the five selected products only P005 with 1 copy and P001 with 3 yield labels, 1 + 3 = 4
    // rows; a count of zero, NULL or below zero yields none.
    EXPECT_EQ(Labels(), QStringList({"P005#1", "P001#1", "P001#2", "P001#3"}));
    EXPECT_EQ(printData.FieldCount(), 62);
    EXPECT_EQ(LabelField(0, QStringLiteral("类别")), QStringLiteral("饮料"));
    EXPECT_EQ(result.style.styleName, QStringLiteral("货架"));
    // The first work table has a row for each selected product, also for the three without labels,
    // while the second has one for each label.
    EXPECT_EQ(CountRows(QStringLiteral("ls_goodsflag1")), 5);
    EXPECT_EQ(CountRows(QStringLiteral("ls_goodsflag2")), 4);
    // Print counts and log rows wait for the labels to be printed.
    EXPECT_EQ(CountRows(QStringLiteral("xt_log")), 0);
    EXPECT_EQ(ScalarText(QStringLiteral("select sum(printqty) from aa_goods")), QStringLiteral("0"));
}

TEST_F(LabelPrintEngineTest, CopiesGivenWithTheRequestReplaceTheStoredCount)
{
    AddProduct(1, QStringLiteral("P001"), 3);
    AddProduct(2, QStringLiteral("P002"), 1);
    AddStyle(1, QStringLiteral("货架"), QStringLiteral("aa_barcode1.lbt"));

    // The stored counts are 3 and 1. The request sets product 1 to 0, which drops it, and product
    // 2 to 2, which gives it a second label.
    Run(printing::GoodsIdFilter({2, 1}), 1, printing::LabelRunMode::Print, {{1, 0}, {2, 2}});

    EXPECT_EQ(Labels(), QStringList({"P002#1", "P002#2"}));
}

TEST_F(LabelPrintEngineTest, LabelRowsReadInAnyOrderFromOneSnapshotAndASortLoadsThem)
{
    AddProducts(300, 2); // 600 labels: more than two blocks
    AddStyle(1, QStringLiteral("货架"), QStringLiteral("aa_barcode1.lbt"));
    ASSERT_EQ(Run(QStringLiteral("1=1"), 1, printing::LabelRunMode::Print).labelRows, 600);
    // Highest key first, the copies of one product in copy order.
    const auto expected = [](int row) {
        // Two copies a product, so row / 2 steps through the products and row % 2 through the
        // copies: row 0 is P00300#1, row 299 is P00151#2 and row 599 is P00001#2.
        return QStringLiteral("P%1#%2").arg(300 - row / 2, 5, 10, QLatin1Char('0')).arg(row % 2 + 1);
    };
    const auto label = [&](int row) {
        return LabelField(row, QStringLiteral("产品编号")) + QLatin1Char('#') +
               LabelField(row, QStringLiteral("打印序号"));
    };
    EXPECT_EQ(printData.RecordCount(), 0); // the print table holds the columns, not the rows
    // The jumps go backwards as well as forwards, and 255 and 256 are neighbours that belong to
    // different products, so a row served from the wrong place shows up as a wrong label.
    for (int row : {599, 0, 300, 299, 255, 256, 598})
        EXPECT_EQ(label(row), expected(row)) << row;

    // A print reads forward through one statement, also when each label shows the run's last row too:
    // another run emptying the work tables meanwhile changes nothing it prints.
    report.ReleaseReading();
    // Released first, so that this loop opens a fresh reading. Asking for row 599 beside each row
    // imitates a template that shows the last row on each label.
    for (int row = 0; row < 300; ++row)
        ASSERT_EQ(label(row) + label(599), expected(row) + expected(599));
    // The delete falls between rows 299 and 300 while the reading is still open. The remaining
    // rows must come from the state at its start, or the second half of a print would be blank.
    Exec(QStringLiteral("delete from ls_goodsflag2"));
    for (int row = 300; row < 600; ++row)
        ASSERT_EQ(label(row) + label(599), expected(row) + expected(599));
    report.ReleaseReading();
    EXPECT_EQ(label(10), QStringLiteral("#")); // read anew: the rows are gone

    ASSERT_EQ(Run(QStringLiteral("a.goodsid<=3"), 1, printing::LabelRunMode::Print).labelRows, 6);
    // Sorting needs all rows at hand, so the record count goes from 0 to 6. The copy number is the
    // first key here, which puts the first copy of each product before any second copy.
    printing::DefineDataSort(report, 0, QStringLiteral("打印序号;产品编号"));
    EXPECT_EQ(printData.RecordCount(), 6);
    EXPECT_EQ(Labels(),
              QStringList({"P00001#1", "P00002#1", "P00003#1", "P00001#2", "P00002#2", "P00003#2"}));
    // An unknown column in the sort is reported as an expression error, the kind a template's own
    // mistakes raise, instead of being ignored.
    EXPECT_THROW(printing::DefineDataSort(report, 0, QStringLiteral("没有这列")), report::ExpressionError);
}

TEST_F(LabelPrintEngineTest, LabelRowsThatCannotBeReadAreAFailureUntilReadAnew)
{
    AddProducts(3, 1);
    AddStyle(1, QStringLiteral("货架"), QStringLiteral("aa_barcode1.lbt"));
    ASSERT_TRUE(Run(QStringLiteral("1=1"), 1, printing::LabelRunMode::Print).outcome.ok);
    // Renamed after the run has succeeded, so the failure can only come from the later reading of
    // the rows.
    Exec(QStringLiteral("alter table ls_goodsflag2 rename to ls_gone"));

    // Reading a label's field and sorting the rows (a template's DefineDataSort) both fail as the
    // template's error and stop the print.
    const std::function<void()> reads[] = {
        [&] { LabelField(0, QStringLiteral("产品编号")); },
        [&] { printing::DefineDataSort(report, 0, QStringLiteral("产品编号")); },
    };
    for (const auto &read : reads) {
        // Releasing drops the reading together with its remembered failure, so each of the two
        // reads has to fail by itself and not by what the one before it left.
        report.ReleaseReading();
        EXPECT_THROW(read(), report::ExpressionError);
        EXPECT_TRUE(report.ReadFailure().startsWith(QStringLiteral("读取标签数据失败：")))
            << report.ReadFailure().toStdString();
    }
    // Losing the columns here would make the later read fail even with the table back in place.
    EXPECT_EQ(printData.FieldCount(), 62); // the print table keeps its columns

    Exec(QStringLiteral("alter table ls_gone rename to ls_goodsflag2"));
    // Restoring the table is not enough: the failure stays until the reading is released, after
    // which the same report works without another run.
    report.ReleaseReading();
    EXPECT_EQ(report.ReadFailure(), QString());
    EXPECT_EQ(LabelField(0, QStringLiteral("产品编号")), QStringLiteral("P00003"));
}

TEST_F(LabelPrintEngineTest, SelectionsBeyondOneInListPrintWhole)
{
    AddProducts(1200, 1);
    std::vector<int> ids;
    for (int id = 1; id <= 1200; ++id)
        ids.push_back(id);
    AddStyle(1, QStringLiteral("货架"), QStringLiteral("aa_barcode1.lbt"));

    // The ids pass through the default chunk size. No product may be lost or doubled where the
    // list is cut: 1200 ids with one copy each must give exactly 1200 labels.
    const auto result = Run(printing::GoodsIdFilter(ids), 1, printing::LabelRunMode::Print);

    EXPECT_TRUE(result.outcome.ok);
    EXPECT_EQ(result.labelRows, 1200);
}

TEST_F(LabelPrintEngineTest, DesignAndPreviewRunsListEveryColumnWithoutRowsAndTitleOnlyThePreview)
{
    AddProduct(1, QStringLiteral("P001"), 2);
    AddStyle(1, QStringLiteral("货架"), QStringLiteral("aa_barcode1.lbt"), QStringLiteral("【促销】"));
    // This print leaves two label rows behind, so the check after the design run shows that they
    // were really cleared.
    Run(printing::GoodsIdFilter({1}), 1, printing::LabelRunMode::Print);

    const auto design = Run(printing::NoProductFilter, 1, printing::LabelRunMode::Design);
    ASSERT_TRUE(design.outcome.ok);
    EXPECT_EQ(printData.RecordCount(), 0);
    EXPECT_EQ(printData.FieldCount(), 62);
    EXPECT_EQ(CountRows(QStringLiteral("ls_goodsflag2")), 0); // an earlier print's rows are gone
    EXPECT_EQ(report.FileName(), PrintPath(QStringLiteral("aa_barcode1.lbt")));
    // The design run keeps the template's own placeholder in the Title object. If the company name
    // were put in here, saving from the designer would write it into the template.
    EXPECT_EQ(report.FindObjectAs<report::MemoView>(QStringLiteral("Title"))->text,
              QStringLiteral("公司名称"));

    ASSERT_TRUE(Run(printing::NoProductFilter, 1, printing::LabelRunMode::Preview).outcome.ok);
    const auto *title = report.FindObjectAs<report::MemoView>(QStringLiteral("Title"));
    // A preview replaces the placeholder with the company name followed by the style's title, here
    // 示例商店 and 【促销】.
    EXPECT_EQ(title->text, report::LiteralText(QStringLiteral("示例商店【促销】")));
    EXPECT_TRUE(title->visible);
}

TEST_F(LabelPrintEngineTest, AMissingTemplateOpensAnEmptyDesignButFailsAPrint)
{
    AddProduct(1, QStringLiteral("P001"), 1);
    // The last argument stores the style row without copying a template for it, so the database
    // names a file that does not exist.
    AddStyle(1, QStringLiteral("货架"), QStringLiteral("aa_barcode1.lbt"), QStringLiteral("产品标签"), false);

    const auto design = Run(printing::NoProductFilter, 1, printing::LabelRunMode::Design);
    // A missing file is no error for a design run, as this is how a new template gets started; the
    // empty report still carries the path. A print has nothing to put on paper and must fail.
    EXPECT_TRUE(design.outcome.ok);
    EXPECT_TRUE(report.IsEmpty());
    EXPECT_EQ(report.FileName(), PrintPath(QStringLiteral("aa_barcode1.lbt"))); // the designer saves there

    const auto print = Run(printing::GoodsIdFilter({1}), 1, printing::LabelRunMode::Print);
    EXPECT_EQ(print.outcome.error, QStringLiteral("打印失败！\r\n样式文件不存在或丢失！"));
}

// A template file that is there but cannot be read (damaged, or over the template limits) is refused in every
// mode: the designer would show it empty and its save would replace the file, the preview would show no page,
// and neither would tell the operator why. The file stays as it was.
TEST_F(LabelPrintEngineTest, AnUnreadableTemplateIsRefusedInEveryModeAndLeftAsItIs)
{
    AddProduct(1, QStringLiteral("P001"), 1);
    AddStyle(1, QStringLiteral("货架"), QStringLiteral("aa_barcode1.lbt"));
    const QString path = PrintPath(QStringLiteral("aa_barcode1.lbt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The first 900 bytes keep a valid beginning and lose the end, so the file exists and opens
    // but cannot be loaded as a template.
    const QByteArray damaged = file.readAll().left(900);
    file.close();
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(damaged);
    file.close();

    for (const auto mode :
         {printing::LabelRunMode::Design, printing::LabelRunMode::Preview, printing::LabelRunMode::Print}) {
        SCOPED_TRACE(static_cast<int>(mode));
        const auto run = Run(printing::GoodsIdFilter({1}), 1, mode);
        // All three modes give the same message with the file name, and it differs from the one
        // for a missing file, so the operator can tell the two cases apart.
        EXPECT_EQ(run.outcome.error, QStringLiteral("打印失败！\r\n样式文件无法读取：aa_barcode1.lbt"));
        EXPECT_TRUE(report.IsEmpty());
    }
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Compared byte for byte, since even a refused run could have rewritten or repaired the file.
    EXPECT_EQ(file.readAll(), damaged);
}

// A template with two phone photos of 12 megapixels, a shop's logo and its products, opens in every mode: the
// pictures are decoded at the size their boxes print at, not at the size the camera took.
TEST_F(LabelPrintEngineTest, ATemplateWithPhonePhotosOpensInEveryMode)
{
    AddProduct(1, QStringLiteral("P001"), 1);
    AddStyle(1, QStringLiteral("货架"), QStringLiteral("aa_barcode1.lbt"));
    const QString path = PrintPath(QStringLiteral("aa_barcode1.lbt"));
    {
        // A report of its own adds the photos to the style's template and is destroyed at the end
        // of the block, so the runs below get them only by loading the saved file.
        report::Report withPhotos;
        ASSERT_TRUE(withPhotos.LoadFromFile(path));
        for (const QColor &color : {QColor(Qt::red), QColor(Qt::blue)}) {
            auto *photo = withPhotos.CreateObject<report::PictureView>(withPhotos.Pages().front().get());
            // The box is 20 mm square, far smaller than 4000 x 3000 pixels need, which leaves a
            // large gap between the size taken and the size printed.
            photo->width = photo->height = report::MmToUnits(20);
            photo->SetPicture(testsupport::PhotoJpeg(4000, 3000, color));
        }
        ASSERT_EQ(withPhotos.SaveToFile(path), QString());
    }

    for (const auto mode :
         {printing::LabelRunMode::Design, printing::LabelRunMode::Preview, printing::LabelRunMode::Print}) {
        SCOPED_TRACE(static_cast<int>(mode));
        const auto run = Run(printing::GoodsIdFilter({1}), 1, mode);
        EXPECT_TRUE(run.outcome.ok) << run.outcome.error.toStdString();
        int photos = 0;
        // SourceSize still tells the camera's 4000 x 3000 however small the picture was decoded,
        // so it identifies the photos among the template's other objects. Both have to be there:
        // one that was dropped would leave the count at 1.
        for (report::ReportComponent *object : report.AllObjects())
            if (auto *picture = dynamic_cast<report::PictureView *>(object))
                photos += picture->SourceSize() == QSize(4000, 3000) ? 1 : 0;
        EXPECT_EQ(photos, 2);
    }
}

// Every failure clears the report, so nothing of an earlier run can be previewed or printed, leaves the
// work tables as the last good run left them, and is written to the error log.
TEST_F(LabelPrintEngineTest, AFailedRunClearsTheReportLeavesTheDatabaseAndIsLogged)
{
    AddProduct(1, QStringLiteral("P001"), 2);
    AddStyle(1, QStringLiteral("货架"), QStringLiteral("aa_barcode1.lbt"));
    // The path climbs out of Print and ends at the sample, which exists and loads, so only the
    // check of the name can refuse it. No copy is made, because the target would be the sample
    // itself.
    AddStyle(2, QStringLiteral("逃逸"), QStringLiteral("../Print_bak/Sample_barcode.lbt"), QStringLiteral(""),
             false);
    struct Case {
        const char *what;
        QString filter;
        int styleId;
        const char *cause;
    };
    // One case each for the product query, the check of the file name and the lookup of the style,
    // so a run is stopped at different points of its work.
    const Case cases[] = {
        {"condition that is no SQL", QStringLiteral(" a.goodsid in (1) or or"), 1, ""},
        {"file name outside Print", printing::GoodsIdFilter({1}), 2, "打印样式的文件名称无效"},
        {"style without a row", printing::GoodsIdFilter({1}), 99, "样式文件不存在或丢失！"},
    };
    int logged = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A good run comes before each failing one. Without it the report would be empty anyway,
        // and the check that a failure clears it would prove nothing.
        ASSERT_TRUE(Run(printing::GoodsIdFilter({1}), 1, printing::LabelRunMode::Print).outcome.ok);
        ASSERT_FALSE(report.IsEmpty());

        const auto result = Run(c.filter, c.styleId, printing::LabelRunMode::Print);

        EXPECT_FALSE(result.outcome.ok);
        EXPECT_TRUE(result.outcome.error.startsWith(QStringLiteral("打印失败！")));
        EXPECT_TRUE(result.outcome.error.contains(QString::fromUtf8(c.cause)));
        EXPECT_TRUE(report.IsEmpty());
        // Product 1 has two copies, so these are the rows of the good run: the failed one has
        // neither emptied nor refilled the table.
        EXPECT_EQ(CountRows(QStringLiteral("ls_goodsflag2")), 2);
        const QStringList log = testsupport::ErrorLogLines(folder.path());
        // The log grows through the whole loop, so each case has to add exactly one line; the
        // counter is raised here and the newest line then stands at logged - 1.
        EXPECT_EQ(log.size(), ++logged);
        EXPECT_THAT(log.value(logged - 1).toStdString(), ::testing::HasSubstr("[P_10000]"));
    }
}

TEST_F(LabelPrintEngineTest, RecordingAPrintCountsEachProductOnceAndLogsItLastSelectedFirst)
{
    AddProduct(1, QStringLiteral("P001"), 3);
    AddProduct(2, QStringLiteral("P'2"), 0);
    AddProduct(3, QStringLiteral("P003"), 1);

    // Only the ids count, not the labels: product 1 with three copies and product 2 with none both
    // go up by one. The quotes in a product code and in the style name must reach the log
    // unchanged.
    ASSERT_TRUE(printing::RecordLabelPrint({3, 2, 1}, QStringLiteral("O'Neil")).ok);

    EXPECT_EQ(RowTexts(QStringLiteral("select goodsid,printqty from aa_goods order by goodsid")),
              QStringList({"1|1", "2|1", "3|1"}));
    // Log keys are given out in the order of the ids passed, so sorting by logid returns 3, 2, 1.
    // The operator's name is the one the fixture sets.
    EXPECT_EQ(
        RowTexts(
            QStringLiteral("select billid,billcode,opcontent,op_name,logflag from xt_log order by logid")),
        QStringList({"3|P003|【打印】产品标签【O'Neil】|张三|0", "2|P'2|【打印】产品标签【O'Neil】|张三|0",
                     "1|P001|【打印】产品标签【O'Neil】|张三|0"}));
    EXPECT_EQ(CountRows(QStringLiteral("xt_log"), QStringLiteral("opdate<>''")), 3);
}

TEST_F(LabelPrintEngineTest, RecordingALargePrintKeepsTheSelectionOrderAcrossBlocks)
{
    AddProducts(600, 1);
    // An earlier log row above the key counter: the print's keys start past it.
    Exec(QStringLiteral("insert into xt_log(logid,opcontent,billid,logflag) values(40,'更早',0,1)"));
    Exec(QStringLiteral("insert or replace into xt_tablekey(tablename,maxkey) values('xt_log',5)"));
    // Deleted while the labels printed: logged with an empty code, nothing counted.
    const QList<int> deleted{7, 300, 599};
    Exec(QStringLiteral("delete from aa_goods where goodsid in (7,300,599)"));
    // Runs from 600 down to 1, so a log written in key order of the products instead of selection
    // order would not match.
    std::vector<int> selection;
    for (int id = 600; id >= 1; --id)
        selection.push_back(id);
    selection.push_back(250); // named twice: counted and logged twice

    ASSERT_TRUE(printing::RecordLabelPrint(selection, QStringLiteral("货架")).ok);

    QStringList expectedLog;
    QHash<int, int> expectedCounts;
    // The counter says 5 but key 40 is taken, so product 600 gets 41. With 601 entries the last
    // key is 641, and the counter has to end there too.
    int logId = 40;
    for (int id : selection) {
        const QString code =
            deleted.contains(id) ? QString() : QStringLiteral("P%1").arg(id, 5, 10, QLatin1Char('0'));
        expectedLog << QStringLiteral("%1|%2|%3|【打印】产品标签【货架】|0").arg(++logId).arg(id).arg(code);
        // Product 250 ends at 2 and the others at 1. The deleted products also get an entry here,
        // but they are left out of the expected quantities below as they have no row any more.
        ++expectedCounts[id];
    }
    QStringList expectedQty;
    for (int id = 1; id <= 600; ++id)
        if (!deleted.contains(id))
            expectedQty << QStringLiteral("%1|%2").arg(id).arg(expectedCounts.value(id));
    EXPECT_EQ(
        RowTexts(QStringLiteral(
            "select logid,billid,billcode,opcontent,logflag from xt_log where logid>40 order by logid")),
        expectedLog);
    EXPECT_EQ(ScalarText(QStringLiteral("select maxkey from xt_tablekey where tablename='xt_log'")),
              QString::number(logId));
    EXPECT_EQ(RowTexts(QStringLiteral("select goodsid,printqty from aa_goods order by goodsid")),
              expectedQty);
}

TEST_F(LabelPrintEngineTest, AFailedRecordWritesNothing)
{
    AddProduct(1, QStringLiteral("P001"), 1);
    AddProduct(2, QStringLiteral("P002"), 1);
    // The second product's count cannot be written.
    Exec(QStringLiteral("create trigger refuse before update of printqty on aa_goods when new.goodsid=2 "
                        "begin select raise(abort,'refused'); end"));

    // The trigger lets product 1 through and refuses product 2. Everything belongs to one unit of
    // work, so the count already raised for product 1 has to be undone along with the log rows.
    const Outcome recorded = printing::RecordLabelPrint({1, 2}, QStringLiteral("货架"));

    EXPECT_FALSE(recorded.ok);
    EXPECT_EQ(CountRows(QStringLiteral("xt_log")), 0);
    EXPECT_EQ(ScalarText(QStringLiteral("select sum(printqty) from aa_goods")), QStringLiteral("0"));
    // The rollback covers the database only; the cause of the failure still reaches the error log.
    EXPECT_EQ(testsupport::ErrorLogLines(folder.path()).size(), 1);
}

} // namespace
} // namespace printingtest
