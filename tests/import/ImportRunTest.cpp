// The import row worker over real workbooks (openpyxl's xlsx, our own xls) into fresh database files.
#include "import/ImportRun.h"
#include "DatabaseRows.h"
#include "ErrorLogLines.h"
#include "ImportWorkbooks.h"
#include "TestFiles.h"
#include "TestProgramFolder.h"
#include "WorkCounters.h"
#include "WorkbookParts.h"
#include "base/Globals.h"
#include "import/ColumnMatching.h"
#include "import/ImportRowInsert.h"
#include "import/ImportSheet.h"
#include "platform/db/Connection.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>

#include <functional>
#include <tuple>

#include <gtest/gtest.h>

#include "QtPrinters.h"

namespace
{

using importtest::DateCell;
using testsupport::CountRows;
using testsupport::RowTexts;
using testsupport::ScalarText;

class ImportRunTest : public ::testing::Test
{
  protected:
    ImportRunTest() { OperatorName = QStringLiteral("王 O'Brien"); }

    void Exec(const QString &sql)
    {
        db::Connection connection(DbPoolName);
        connection.ExecSql(sql);
    }

    QString Path(const QString &name) const { return folder_.filePath(name); }

    QString MakeXlsx(const QString &name, const QJsonArray &rows, int generate = 0)
    {
        const QString path = Path(name);
        const QString error = importtest::WriteXlsx(path, {{QStringLiteral("导入"), rows, generate}});
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        return path;
    }

    // The sheet's columns matched by the naming rules, as the wizard preselects them.
    static std::vector<FieldMapping> RuleMapping(ImportKind kind, const ImportSheet &sheet)
    {
        std::vector<int> columns;
        for (const QString &caption : ImportFieldCaptions(kind))
            columns.push_back(MatchByNamingRules(caption, sheet.columns).value_or(-1));
        return MappingFor(kind, columns);
    }

    ImportSummary Import(ImportKind kind, const QString &path, const std::atomic<bool> *cancel = nullptr)
    {
        ImportSheet sheet;
        const QString error = ReadImportSheet(path, 0, &sheet);
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        lines_.clear();
        observer_.rowDone = [this](bool failed, int row, const QString &text) {
            lines_ << ImportResultLine(failed, row, text);
        };
        return RunImport(kind, RuleMapping(kind, sheet), sheet, observer_, cancel);
    }

    // The error-log entries without their time.
    QStringList LogEntries() const
    {
        QStringList entries;
        for (const QString &line : testsupport::ErrorLogLines(AppPath))
            entries << line.mid(QStringLiteral("[2024-05-06 10:00:00] ").size());
        return entries;
    }

    testsupport::TestProgramFolder folder_{QDateTime(QDate(2024, 5, 6), QTime(10, 0))};
    ImportObserver observer_;
    QStringList lines_;
};

TEST_F(ImportRunTest, ProductsOfEveryFieldTypeAreStoredAndBadRowsFailWithTheirReason)
{
    Exec(QStringLiteral("insert into aa_goodstype(goodstypeid,name,levelcode) values(7,'饮料','0001')"));
    const QJsonArray header{"编号(产品编号)", "*产品名称", "类别",    "单位", "客户名称", "进货价",
                            "打印份数",       "生产日期",  "日期型1", "备注", "条码"};
    const QJsonArray rows{
        header,
        QJsonArray{"A'01", "可乐 Cola", "饮料", "瓶", "甲公司", 12.5, 2, DateCell("2024-05-01"),
                   "2024-06-01 13:45", "=1+1", 6901234567892.0},
        QJsonArray{1002, " 雪碧 ", "", "", "", "3", QJsonValue(), QJsonValue(), QJsonValue(), "", "0012"},
        QJsonArray{"A'01", "重复编号"},                            // row 4: duplicate of row 2
        QJsonArray{QJsonValue(), "自动编号"},                      // row 5: automatic number
        QJsonArray{"B1", "坏价格", QJsonValue(), "", "", "1,200"}, // row 6
        QJsonArray{"B2", "坏类别", "没有此类"},                    // row 7
        QJsonArray{"B3", "坏日期", "", "", "", "", "", "明天"},    // row 8
        QJsonArray{QJsonValue(), "再自动"},                        // row 9: empty code again
        // row 10: a time alone; row 11: a number past what a double holds
        QJsonArray{"B4", "只有时间", "", "", "", "", "", QJsonObject{{"time", "12:00:00"}}},
        QJsonArray{"B5", "超大数", "", "", "", QJsonObject{{"number text", "1.8e308"}}},
        // row 12: NUL characters (written "_x0000_" in the sheet) inside texts, a category among them;
        // one at a cell's end is trimmed like a blank
        QJsonArray{"B6", "空_x0000_字符", "饮_x0000_料", "", "", "", "", "", "", "备_x0000_注_x0000_",
                   "690_x0000_"},
        // row 13: NUL in an unknown category and the code
        QJsonArray{"B_x0000_7", "无类别", "没_x0000_有"},
    };
    const ImportSummary summary = Import(ImportKind::Products, MakeXlsx("products.xlsx", rows));

    EXPECT_EQ(lines_,
              (QStringList{
                  "导入成功！行(2)",
                  "导入成功！行(3)",
                  "导入失败！行(4)产品编号重复！",
                  "导入成功！行(5)",
                  "导入失败！行(6)进货价不是数字：1,200！",
                  // a category that names none leaves the product without one
                  "导入成功！行(7)类别不存在：没有此类，未设类别",
                  "导入失败！行(8)生产日期不是日期：明天！",
                  "导入成功！行(9)",
                  "导入失败！行(10)生产日期不是日期：0.5！",
                  "导入失败！行(11)进货价不是数字：#NUM!！",
                  "导入成功！行(12)产品名称、类别、备注含有空字符（NUL），已删除",
                  "导入成功！行(13)类别不存在：没有，未设类别；产品编号、类别含有空字符（NUL），已删除",
              }));
    EXPECT_EQ(summary.imported, 7);
    EXPECT_EQ(summary.failed, 5);
    EXPECT_EQ(
        RowTexts("select tablecode,name,namecode,goodstypeid,unit_name,company_name,inprice,printcnt,pdate,"
                 "duserdef1,remark,barcode,startdate,updatetime,updateop from aa_goods order by goodsid"),
        (QStringList{
            "A'01|可乐 Cola|KL Cola|7|瓶|甲公司|12.5|2|2024-05-01|2024-06-01|=1+1|6901234567892|2024-05-06|"
            "2024-05-06 10:00:00|王 O'Brien",
            "1002|雪碧|XB|0|||3|0||||0012|2024-05-06|2024-05-06 10:00:00|王 O'Brien",
            "CP00001|自动编号|ZDBH|0|||0|0|||||2024-05-06|2024-05-06 10:00:00|王 O'Brien",
            "B2|坏类别|HLB|0|||0|0|||||2024-05-06|2024-05-06 10:00:00|王 O'Brien",
            // matched cells past a short row's end are empty: category 0, numbers 0, no dates;
            // the second empty code is no duplicate, the first one was stored with its number
            "CP00002|再自动|ZZD|0|||0|0|||||2024-05-06|2024-05-06 10:00:00|王 O'Brien",
            "B6|空字符|KZF|7|||0|0|||备注|690|2024-05-06|2024-05-06 10:00:00|王 O'Brien",
            "B7|无类别|WLB|0|||0|0|||||2024-05-06|2024-05-06 10:00:00|王 O'Brien",
        }));
    // One log row per stored product; the named customer and unit were added.
    EXPECT_EQ(RowTexts("select billcode,opcontent,op_name from xt_log order by logid"),
              (QStringList{"A'01|【新增】产品资料|王 O'Brien", "1002|【新增】产品资料|王 O'Brien",
                           "CP00001|【新增】产品资料|王 O'Brien", "B2|【新增】产品资料|王 O'Brien",
                           "CP00002|【新增】产品资料|王 O'Brien", "B6|【新增】产品资料|王 O'Brien",
                           "B7|【新增】产品资料|王 O'Brien"}));
    EXPECT_EQ(RowTexts("select name,remark from aa_company"), QStringList{"甲公司|[系统自动新增]"});
    EXPECT_EQ(CountRows("aa_unit", "name='瓶'"), 1);
    // The failed lines went to the error log, in list order.
    EXPECT_EQ(LogEntries(), (QStringList{"[C_10000] [0_-1_-1] 导入失败！行(4)产品编号重复！",
                                         "[C_10000] [0_-1_-1] 导入失败！行(6)进货价不是数字：1,200！",
                                         "[C_10000] [0_-1_-1] 导入失败！行(8)生产日期不是日期：明天！",
                                         "[C_10000] [0_-1_-1] 导入失败！行(10)生产日期不是日期：0.5！",
                                         "[C_10000] [0_-1_-1] 导入失败！行(11)进货价不是数字：#NUM!！"}));
}

TEST_F(ImportRunTest, CustomersFromOurOwnXlsGetCapitalNamesCategoriesAndNoLogRows)
{
    Exec(QStringLiteral("insert into aa_companytype(companytypeid,name,levelcode) values(3,'批发','0001')"));
    sheet::SheetData data;
    for (const char *caption : {"客户编号", "客户名称", "类别", "QQ", "qq", "联系电话"})
        data.columns.push_back({QString::fromUtf8(caption)});
    using sheet::Cell;
    data.rows = {
        // a NUL in the phone (U+0001 here, made NUL in the file below: our own writer never writes one)
        {Cell::Text("K1"), Cell::Text("abc 公司"), Cell::Text("批发"), Cell::Number(12345), Cell::Text("x"),
         Cell::Text(QStringLiteral("0755-\u00011"))},
        {{}, Cell::Text("d'e"), {}, {}, {}, {}},
        {Cell::Text("K2"), Cell::Text("f"), Cell::Text("零售"), {}, {}, {}}, // no such category
    };
    const QString path = Path("customers.xls");
    ASSERT_EQ(importtest::WriteXls(path, data), QString());
    QByteArray bytes = testsupport::ReadFileBytes(path);
    ASSERT_EQ(bytes.count("0755-\x01"
                          "1"),
              1);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes.replace("0755-\x01"
                             "1",
                             QByteArray("0755-\0"
                                        "1",
                                        7)));
    file.close();
    const ImportSummary summary = Import(ImportKind::Customers, path);

    EXPECT_EQ(lines_, (QStringList{"导入成功！行(2)联系电话含有空字符（NUL），已删除", "导入成功！行(3)",
                                   "导入成功！行(4)类别不存在：零售，未设类别"}));
    EXPECT_EQ(summary.failed, 0);
    EXPECT_EQ(
        RowTexts("select tablecode,name,namecode,companytypeid,qq,phone from aa_company order by companyid"),
        (QStringList{"K1|ABC 公司|ABC GS|3|12345|0755-1", "KH00001|D'E|D'E|0||", "K2|F|F|0||"}));
    EXPECT_EQ(CountRows("xt_log"), 0);
    EXPECT_TRUE(LogEntries().isEmpty());
}

TEST_F(ImportRunTest, TenThousandRowsReportProgressAndACancelKeepsWhatWasStored)
{
    const QString path =
        MakeXlsx("many.xlsx", QJsonArray{QJsonArray{"*产品编号", "*产品名称", "单位", "进货价"}}, 10000);
    int started = -1;
    int steps = 0;
    bool finished = false;
    observer_.started = [&](int count) { started = count; };
    observer_.stepped = [&] { ++steps; };
    observer_.finished = [&] { finished = true; };
    std::atomic<bool> cancel = false;
    // The operator cancels once 9000 records are done.
    observer_.stepped = [&] {
        if (++steps == 9000)
            cancel = true;
    };
    const ImportSummary summary = Import(ImportKind::Products, path, &cancel);

    EXPECT_EQ(started, 10000);
    EXPECT_EQ(steps, 9000);
    EXPECT_TRUE(finished);
    EXPECT_TRUE(summary.cancelled);
    EXPECT_EQ(summary.imported, 9000);
    EXPECT_EQ(CountRows("aa_goods"), 9000);
    EXPECT_EQ(ScalarText("select inprice from aa_goods where tablecode='P009000'"), "90");
    ASSERT_EQ(lines_.size(), 9001);
    EXPECT_EQ(lines_.last(), "导入失败！行(9002)导入已取消，此行起共1000行未导入！");
}

TEST_F(ImportRunTest, ASheetWithoutRecordsShowsAndHidesTheProgressOnly)
{
    int started = -1;
    bool finished = false;
    observer_.started = [&](int count) { started = count; };
    observer_.finished = [&] { finished = true; };
    const ImportSummary summary = Import(
        ImportKind::Products, MakeXlsx("empty.xlsx", QJsonArray{QJsonArray{"*产品编号", "*产品名称"}}));
    EXPECT_EQ(started, 0);
    EXPECT_TRUE(finished);
    EXPECT_TRUE(lines_.isEmpty());
    EXPECT_EQ(summary.imported + summary.failed, 0);
    EXPECT_TRUE(LogEntries().isEmpty());
}

TEST_F(ImportRunTest, MalformedAndTruncatedWorkbooksGiveAReasonAndNoSheet)
{
    const QString good = MakeXlsx("good.xlsx", QJsonArray{QJsonArray{"*产品编号"}, QJsonArray{"A1"}}, 200);
    QFile source(good);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray bytes = source.readAll();
    sheet::SheetData xlsData;
    xlsData.columns.push_back({QStringLiteral("*产品编号")});
    xlsData.rows.push_back({sheet::Cell::Text(QStringLiteral("A1"))});
    ASSERT_EQ(importtest::WriteXls(Path("good.xls"), xlsData), QString());
    QFile xlsFile(Path("good.xls"));
    ASSERT_TRUE(xlsFile.open(QIODevice::ReadOnly));
    const QByteArray xlsBytes = xlsFile.readAll();

    const std::vector<std::pair<const char *, QByteArray>> files{
        {"cut.xlsx", bytes.left(bytes.size() / 2)},
        {"cut.xls", xlsBytes.left(xlsBytes.size() / 2)},
        {"empty.xls", QByteArray()},
        {"text.xlsx", QByteArray("产品编号,产品名称\nA1,可乐\n")},
    };
    for (const auto &[name, content] : files) {
        QFile file(Path(QString::fromUtf8(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        ImportSheet sheet;
        QStringList names;
        const QString opened = ReadSheetNames(file.fileName(), &names);
        const QString read = ReadImportSheet(file.fileName(), 0, &sheet);
        EXPECT_FALSE(read.isEmpty()) << name;
        EXPECT_TRUE(sheet.records.empty() && sheet.columns.isEmpty()) << name;
        EXPECT_TRUE(!opened.isEmpty() || !names.isEmpty()) << name;
    }
}

// A workbook costs what it holds, not the extent it claims: a value far to the right on every row costs one
// cell in either format (each record used to hold every column up to it: 1.9 GB for 3 000 such xlsx rows,
// 895 MB for a LibreOffice xls of 45 000), a row given again is refused (each repeat was one more record),
// and shared strings are counted by number (33 million empty ones passed a limit on their characters).
TEST_F(ImportRunTest, AWorkbookCostsWhatItHoldsNotTheExtentItClaims)
{
    // xlsx: codes and names, and a number in XFD, the last column, on each row.
    QByteArray xlsxRows = "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>*产品编号</t></is></c>"
                          "<c r=\"B1\" t=\"inlineStr\"><is><t>*产品名称</t></is></c></row>";
    for (int row = 2; row <= 101; ++row)
        xlsxRows += QStringLiteral("<row r=\"%1\"><c r=\"A%1\" t=\"inlineStr\"><is><t>P%1</t></is></c>"
                                   "<c r=\"B%1\" t=\"inlineStr\"><is><t>产品%1</t></is></c>"
                                   "<c r=\"XFD%1\"><v>%1</v></c></row>")
                        .arg(row)
                        .toUtf8();
    ASSERT_EQ(testsupport::WriteXlsxParts(Path("xfd.xlsx"), {xlsxRows}), QString());
    // xls: the same with the number in IV, its last column, on more rows (a record held 256 cells).
    sheet::SheetData xls;
    xls.columns.resize(256);
    xls.columns[0].caption = QStringLiteral("*产品编号");
    xls.columns[1].caption = QStringLiteral("*产品名称");
    for (int row = 2; row <= 2001; ++row) {
        std::vector<sheet::Cell> cells(256);
        cells[0] = sheet::Cell::Text(QStringLiteral("P%1").arg(row));
        cells[1] = sheet::Cell::Text(QStringLiteral("产品%1").arg(row));
        cells[255] = sheet::Cell::Number(row);
        xls.rows.push_back(std::move(cells));
    }
    ASSERT_EQ(importtest::WriteXls(Path("iv.xls"), xls), QString());

    for (const auto &[name, records, columns] :
         {std::tuple{"xfd.xlsx", 100, 16384}, std::tuple{"iv.xls", 2000, 256}}) {
        SCOPED_TRACE(name);
        testsupport::TestProgramFolder folder{QDateTime(QDate(2024, 5, 6), QTime(10, 0))};
        ImportSheet sheet;
        const qint64 before = testsupport::HeapInUse();
        ASSERT_EQ(ReadImportSheet(Path(QString::fromUtf8(name)), 0, &sheet), QString());
        // The column names (about 1 MB for the xlsx) and about 200 bytes a record.
        EXPECT_LT(testsupport::HeapInUse() - before, 4 << 20);
        ASSERT_EQ(sheet.records.size(), size_t(records));
        ASSERT_EQ(sheet.columns.size(), columns);
        EXPECT_EQ(sheet.columns.last(), QStringLiteral("F%1").arg(columns));
        const ImportSummary summary =
            RunImport(ImportKind::Products, RuleMapping(ImportKind::Products, sheet), sheet, observer_);
        EXPECT_EQ(summary.imported, records);
        EXPECT_EQ(
            ScalarText(QStringLiteral("select name from aa_goods where tablecode='P%1'").arg(records + 1)),
            QStringLiteral("产品%1").arg(records + 1));
    }

    const QByteArray repeatedRow = "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>" +
                                   QByteArray("<row r=\"2\"><c r=\"XFD2\"><v>2</v></c></row>").repeated(50);
    ASSERT_EQ(testsupport::WriteXlsxParts(Path("repeated.xlsx"), {repeatedRow}), QString());
    // One more empty shared string than a workbook may hold, a few kilobytes packed.
    ASSERT_EQ(testsupport::WriteXlsxParts(Path("strings.xlsx"),
                                          {"<row><c t=\"s\"><v>0</v></c></row>",
                                           QByteArray("<si><t/></si>").repeated((1 << 20) + 1)}),
              QString());
    for (const auto &[name, says] : {std::pair{"repeated.xlsx", "第 2 行重复"},
                                     std::pair{"strings.xlsx", "共享文本过多（超过 1048576 条）"}}) {
        ImportSheet sheet;
        const QString error = ReadImportSheet(Path(QString::fromUtf8(name)), 0, &sheet);
        EXPECT_TRUE(error.contains(QString::fromUtf8(says))) << name << ": " << error.toStdString();
        EXPECT_TRUE(sheet.records.empty()) << name;
    }
}

TEST_F(ImportRunTest, ARowTheDatabaseRefusesIsUndoneAloneAndItsNeighboursAreStored)
{
    Exec(QStringLiteral("create trigger refuse before insert on aa_goods when new.name='坏' "
                        "begin select raise(abort,'refused'); end"));
    const ImportSummary summary =
        Import(ImportKind::Products,
               MakeXlsx("refused.xlsx",
                        QJsonArray{QJsonArray{"*产品编号", "*产品名称", "单位"}, QJsonArray{"G1", "好", "箱"},
                                   QJsonArray{"G2", "坏", "桶"}, QJsonArray{"G3", "好", "袋"}}));
    EXPECT_EQ(lines_, (QStringList{"导入成功！行(2)", "导入失败！行(3)保存失败！", "导入成功！行(4)"}));
    EXPECT_EQ(summary.imported, 2);
    // Nothing of the refused row remains: no unit, no key, no log row.
    EXPECT_EQ(RowTexts("select goodsid,tablecode from aa_goods order by goodsid"),
              (QStringList{"1|G1", "2|G3"}));
    EXPECT_EQ(RowTexts("select name from aa_unit where name in ('箱','桶','袋') order by name"),
              (QStringList{"箱", "袋"}));
    EXPECT_EQ(RowTexts("select billcode from xt_log order by logid"), (QStringList{"G1", "G3"}));
    EXPECT_EQ(LogEntries(),
              (QStringList{"[A_10001] [0_-1_0] refused", "[C_10000] [0_-1_-1] 导入失败！行(3)保存失败！"}));
}

// What a whole sheet stores in one run, with its rows batched into shared transactions, written in groups
// that a failing row makes undo and write again, and the keys, dictionary items and customers it has met
// remembered, must equal what its records store when each is imported on its own (one transaction,
// nothing remembered): rows, keys, counters, log rows, dictionaries, customers, result lines and
// error-log entries. Records refused by the database fall in the first, second and third group.
TEST_F(ImportRunTest, ASheetStoresWhatItsRecordsStoreOneByOne)
{
    const QJsonArray header{"*产品编号", "*产品名称", "单位",   "品牌",
                            "颜色",      "客户名称",  "进货价", "生产日期"};
    QJsonArray rows{header};
    const QStringList units{"箱", "瓶", "桶", "袋"};
    const QStringList brands{"甲牌", "乙牌", "", "坏牌"};
    const QStringList customers{"甲公司", "", "乙公司", "老客户"};
    for (int n = 0; n < 150; ++n) {
        const QJsonValue code = n % 7 == 3 ? QJsonValue() : QJsonValue(QStringLiteral("C%1").arg(n % 120));
        const QString name = n == 5 || n == 41 || n == 100 || n == 130 ? QStringLiteral("坏")
                                                                       : QStringLiteral("产品%1").arg(n);
        rows.append(QJsonArray{code, name, units[n % 4], brands[n % 4], n % 3 ? "红" : "", customers[n % 4],
                               n % 11 == 10 ? "abc" : QString::number(n * 1.5),
                               n % 13 == 12 ? "不是日期" : "2024-05-01"});
    }
    // The first refused record brings the only 桶 of its batch so far and draws the first keys; a
    // refused brand fails alone; the old customer, a stopped unit and an old product code are present.
    rows.replace(6, QJsonArray{"C5", "坏", "桶", "甲牌"});
    const QString path = MakeXlsx("mixed.xlsx", rows);
    ImportSheet sheet;
    ASSERT_EQ(ReadImportSheet(path, 0, &sheet), QString());
    const std::vector<FieldMapping> mapping = RuleMapping(ImportKind::Products, sheet);

    const auto prepare = [] {
        testsupport::ExecSql(QStringLiteral(
            "create trigger refuse before insert on aa_goods when new.name='坏' "
            "begin select raise(abort,'refused'); end;"
            "create trigger refuse_brand before insert on aa_brand when new.name='坏牌' "
            "begin select raise(abort,'bad brand'); end;"
            "insert into aa_company(companyid,tablecode,name,useflag) values(40,'KH00040','老客户',0);"
            "update aa_unit set useflag=1 where name='袋';"
            "insert into aa_goods(goodsid,tablecode,name) values(30,'C12','旧产品');"));
    };
    const auto stored = [] {
        QStringList all;
        for (const char *table :
             {"aa_goods", "xt_log", "xt_tablekey", "aa_company", "aa_unit", "aa_brand", "aa_color"})
            all << QString::fromLatin1(table)
                << RowTexts(QStringLiteral("select * from %1 order by 1,2").arg(QString::fromLatin1(table)));
        return all;
    };
    const auto outcome = [&](const std::function<void()> &import) {
        testsupport::TestProgramFolder folder{QDateTime(QDate(2024, 5, 6), QTime(10, 0))};
        prepare();
        lines_.clear();
        observer_.rowDone = [this](bool failed, int row, const QString &text) {
            lines_ << ImportResultLine(failed, row, text);
        };
        import();
        QStringList entries = LogEntries();
        entries.removeIf([](const QString &entry) { return entry.startsWith(QStringLiteral("[C_10000]")); });
        return std::tuple{stored(), lines_, entries};
    };

    const auto whole = outcome([&] { RunImport(ImportKind::Products, mapping, sheet, observer_); });
    const auto oneByOne = outcome([&] {
        for (const ImportRecord &record : sheet.records) {
            ImportSheet single{sheet.columns, {record}};
            RunImport(ImportKind::Products, mapping, single, observer_);
        }
    });
    EXPECT_EQ(std::get<0>(whole), std::get<0>(oneByOne));
    EXPECT_EQ(std::get<1>(whole), std::get<1>(oneByOne));
    EXPECT_EQ(std::get<2>(whole), std::get<2>(oneByOne));
    // The sheet holds what the comparison is about.
    for (const char *refused : {"导入失败！行(7)保存失败！", "导入失败！行(43)保存失败！",
                                "导入失败！行(102)保存失败！", "导入失败！行(132)保存失败！"})
        EXPECT_TRUE(std::get<1>(whole).contains(QString::fromUtf8(refused))) << refused;
    EXPECT_TRUE(std::get<1>(whole).contains("导入失败！行(123)产品编号重复！"));
    EXPECT_TRUE(std::get<1>(whole).contains("导入失败！行(12)进货价不是数字：abc！"));
    EXPECT_TRUE(std::get<2>(whole).contains("[B_10009] [0_-1_0] bad brand"));
}

// A failure that makes the database end the whole transaction takes the rows written before it in the
// batch along: they are reported as not stored, never as imported.
TEST_F(ImportRunTest, RowsOfABatchTheDatabaseRolledBackAreReportedAsNotStored)
{
    Exec(QStringLiteral("create trigger refuse before insert on aa_goods when new.name='坏' "
                        "begin select raise(rollback,'all gone'); end"));
    const ImportSummary summary = Import(
        ImportKind::Products,
        MakeXlsx("rolledback.xlsx", QJsonArray{QJsonArray{"*产品编号", "*产品名称"}, QJsonArray{"G1", "好"},
                                               QJsonArray{"G2", "坏"}, QJsonArray{"G3", "好"}}));
    // What is reported as imported is what is stored.
    EXPECT_EQ(CountRows("aa_goods", "tablecode in ('G1','G2','G3')"), summary.imported);
    EXPECT_FALSE(lines_.contains("导入成功！行(2)"));
    EXPECT_TRUE(lines_.contains("导入失败！行(3)保存失败！"));
    EXPECT_EQ(CountRows("xt_log", "billcode in ('G1','G2')"), 0);
}

TEST_F(ImportRunTest, RowWriterRollsBackWholeOnADatabaseFailureAndRefusesADuplicateCode)
{
    // One row through the writer the import uses, committed as a batch of its own.
    const auto writeRow = [](const QString &table, const QString &code, const QString &name,
                             const QString &caption, const QString &keyColumn, int numberingRule) {
        ImportRowWriter writer;
        const QString result =
            writer.Insert(table, {{QStringLiteral("tablecode"), code}, {QStringLiteral("name"), name}},
                          {QStringLiteral("tablecode"), code}, caption, keyColumn, 0, numberingRule);
        const bool committed = writer.Commit();
        return result.isEmpty() && !committed ? QStringLiteral("保存失败！") : result;
    };
    Exec(QStringLiteral(
        "create trigger refuse before insert on aa_goods begin select raise(abort,'kein'); end"));
    EXPECT_EQ(writeRow("aa_goods", "X1", "x", "产品编号", "goodsid", 1), "保存失败！");
    EXPECT_EQ(CountRows("xt_tablekey", "tablename in ('aa_goods','xt_log') and maxkey>0"), 0);
    EXPECT_EQ(LogEntries(), QStringList{"[A_10001] [0_-1_0] kein"});
    Exec(QStringLiteral("drop trigger refuse"));

    EXPECT_EQ(writeRow("aa_company", "K1", "甲", "客户编号", "companyid", 2), QString());
    EXPECT_EQ(writeRow("aa_company", "K1", "乙", "客户编号", "companyid", 2), "客户编号重复！");
    // A table name that only differs in case is not the product table: no log row.
    EXPECT_EQ(writeRow("AA_GOODS", "X2", "x", "产品编号", "goodsid", 1), QString());
    EXPECT_EQ(CountRows("xt_log"), 0);
}

} // namespace
