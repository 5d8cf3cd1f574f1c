/*
 * Checks the xls and xlsx readers in two ways: against workbooks from several writers, and against
 * small files built or damaged on purpose. One table of typed cells is the source for the first
 * part: it goes as JSON to a Python script, LibreOffice converts the result, and the cells read
 * back are compared with the same table. The WorkbookFiles fixture makes those workbooks before
 * its tests run and shares them between test processes under a lock. The WorkbookReader tests do
 * without the fixture and mostly write their own parts, records or day numbers. Helpers report
 * failure as a text that is empty on success, so a test compares that text with an empty string or
 * looks for the words of a refusal.
 */
#include "platform/sheet/WorkbookReader.h"
#include "platform/sheet/CompoundFile.h"
#include "platform/sheet/NumberFormats.h"
#include "platform/sheet/SheetExport.h"

#include <gtest/gtest.h>

#include "LibreOffice.h"
#include "ToolRunner.h"
#include "WorkbookParts.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <memory>

using sheet::Cell;
using sheet::CellKind;

namespace
{

// A cell of the table the other programs write: how it is handed to them and what must be read back.
struct TableCell {
    // Written into column 0 beside the value and repeated in failure messages, so a shifted row
    // shows up as a wrong label.
    const char *label;
    const char *type; // as make_workbooks.py takes it
    // Travels through JSON, so dates and times are ISO texts here and the script turns them into
    // real cells according to the type.
    QVariant written;
    // Holds for the 1900 date system; the fixture's Expected() adjusts it for workbooks that count
    // from 1904.
    Cell expected;
};

// The position in this list is the row number in the workbooks and in the comparison, so entries
// can be added anywhere without touching the checks. The texts that look like formulas or numbers
// must come back as texts, with their zeros and equals signs.
std::vector<TableCell> ProductCells()
{
    // 3277 repeats give 32 770 characters, cut to 32 767, the most an Excel cell holds.
    const QString longLatin = QStringLiteral("0123456789").repeated(3277).left(32767);
    // Four characters times 5000 make 20 000, none of which fits in one byte, so in xls the text
    // takes 40 000 bytes and must be spread over several records.
    const QString longChinese = QStringLiteral("条码标签").repeated(5000);
    return {
        {"chinese", "text", QStringLiteral("张三的小店"), Cell::Text(QStringLiteral("张三的小店"))},
        {"leading zeros", "text", QStringLiteral("000123"), Cell::Text(QStringLiteral("000123"))},
        {"formula text", "text", QStringLiteral("=1+1"), Cell::Text(QStringLiteral("=1+1"))},
        {"hyperlink text", "text", QStringLiteral("=HYPERLINK(\"http://x.cn\",\"y\")"),
         Cell::Text(QStringLiteral("=HYPERLINK(\"http://x.cn\",\"y\")"))},
        {"empty text", "text", QString(), Cell{}},
        {"line break", "text", QStringLiteral("一\n二"), Cell::Text(QStringLiteral("一\n二"))},
        {"longest latin", "text", longLatin, Cell::Text(longLatin)},
        {"long chinese", "text", longChinese, Cell::Text(longChinese)},
        {"integer", "number", 42, Cell::Number(42)},
        {"fraction", "number", 0.1, Cell::Number(0.1)},
        {"negative", "number", -5.25, Cell::Number(-5.25)},
        {"large", "number", 123456789012.125, Cell::Number(123456789012.125)},
        {"tiny", "number", 1.5e-10, Cell::Number(1.5e-10)},
        {"leap day", "date", QStringLiteral("2024-02-29"), Cell::Date(QDate(2024, 2, 29))},
        {"first serial date", "date", QStringLiteral("1900-03-01"), Cell::Date(QDate(1900, 3, 1))},
        {"last date", "date", QStringLiteral("9999-12-31"), Cell::Date(QDate(9999, 12, 31))},
        {"date and time", "datetime", QStringLiteral("2024-03-01T08:05:09"),
         Cell::DateTime(QDateTime(QDate(2024, 3, 1), QTime(8, 5, 9)))},
        // A time alone holds no date in either date system: it stays the part of a day it is.
        {"time alone", "time", QStringLiteral("12:00:00"), Cell::Number(0.5)},
        {"true", "boolean", true, Cell::Boolean(true)},
        {"false", "boolean", false, Cell::Boolean(false)},
    };
}

// Formulas and the results a writer that calculates (LibreOffice) stores with them.
std::vector<TableCell> FormulaCells()
{
    // The last entry expects a number although DATE() computes it: 45293 is the day number of
    // 2024-01-02, and the reader makes a date from a number only where the cell's format shows
    // one.
    return {
        {"sum", "formula", QStringLiteral("=1+2"), Cell::Number(3)},
        {"text", "formula", QStringLiteral("=\"ab\"&\"cd\""), Cell::Text(QStringLiteral("abcd"))},
        {"flag", "formula", QStringLiteral("=1<2"), Cell::Boolean(true)},
        {"error", "formula", QStringLiteral("=1/0"), Cell::ErrorValue(QStringLiteral("#DIV/0!"))},
        // A result longer than one record: STRING and CONTINUE records in xls.
        {"long text", "formula", QStringLiteral("=REPT(\"长\",5000)"),
         Cell::Text(QStringLiteral("长").repeated(5000))},
        {"date number", "formula", QStringLiteral("=DATE(2024,1,2)"), Cell::Number(45293)},
    };
}

// With the two table sheets this makes twelve, so the last sheet has index 11 and the name "表12".
constexpr int ExtraSheets = 10; // many sheets: "表3" ... "表12"

// Gives the names in workbook order. The index in this list is the sheet index the tests read by,
// so the products must stay first and the formulas second.
QStringList SheetNames()
{
    QStringList names{QStringLiteral("商品"), QStringLiteral("公式")};
    for (int i = 3; i < 3 + ExtraSheets; ++i)
        names << QStringLiteral("表%1").arg(i);
    return names;
}

// Turns the table into entries of row, column, type and value, two for each table cell: the label
// as text in column 0 and the value in valueColumn. The second cell of the list gives [1, 0,
// "text", "leading zeros"] and, with valueColumn 1, [1, 1, "text", "000123"].
QJsonArray JsonCells(const std::vector<TableCell> &cells, int valueColumn)
{
    QJsonArray out;
    for (size_t i = 0; i < cells.size(); ++i) {
        out.append(QJsonArray{int(i), 0, QStringLiteral("text"), QString::fromUtf8(cells[i].label)});
        out.append(QJsonArray{int(i), valueColumn, QString::fromUtf8(cells[i].type),
                              QJsonValue::fromVariant(cells[i].written)});
    }
    return out;
}

// Cuts the text to 30 characters and adds its full length, so a mismatch in a text of 32 767
// characters stays readable and a lost tail can still be seen.
QString Describe(const Cell &cell)
{
    const QString text = sheet::CellText(cell);
    return QStringLiteral("kind %1: %2 (%3 characters)")
        .arg(int(cell.kind))
        .arg(text.left(30))
        .arg(text.size());
}

// Compares the kind first and then the value. Numbers go through EXPECT_DOUBLE_EQ, which allows a
// few units in the last place, as a decimal value may be rounded differently on its way through a
// writer; texts, dates and booleans must be equal.
void ExpectSameCell(const Cell &actual, const Cell &expected, const std::string &where)
{
    EXPECT_EQ(actual.kind, expected.kind) << where << ": " << Describe(actual).toStdString();
    // Values of different kinds cannot be compared in a useful way, so one failure about the kind
    // is enough.
    if (actual.kind != expected.kind)
        return;
    if (expected.kind == CellKind::Number)
        EXPECT_DOUBLE_EQ(actual.value.toDouble(), expected.value.toDouble()) << where;
    else
        EXPECT_TRUE(actual.value == expected.value)
            << where << ": " << Describe(actual).toStdString() << " for " << Describe(expected).toStdString();
}

// The workbooks written once for all tests: by openpyxl and xlwt, by LibreOffice from openpyxl's file and
// from a comma-separated file, and by our own writers.
class WorkbookFiles : public ::testing::Test
{
  protected:
    // Makes the workbooks into `path`; empty text on success.
    static QString MakeWorkbooks(const QString &path, const QByteArray &table, const QByteArray &csvText)
    {
        // Runs in steps that build on each other: the script needs the JSON table, and LibreOffice
        // needs the script's openpyxl.xlsx and the csv file. The first step that reports an error
        // ends the work, and its text goes back to the caller.
        const QDir dir(path);
        QFile tableFile(dir.filePath(QStringLiteral("table.json")));
        tableFile.open(QIODevice::WriteOnly);
        tableFile.write(table);
        // Closing writes out what Qt still buffers; the script runs in another process and would
        // otherwise find an incomplete table.
        tableFile.close();
        const testsupport::ToolResult made = testsupport::RunTool(
            QStringLiteral("/usr/bin/python3"), {MakerScript(), tableFile.fileName(), dir.path()});
        if (made.exitCode != 0)
            return QStringLiteral("make_workbooks.py: ") + QString::fromUtf8(made.standardError);
        QFile csv(dir.filePath(QStringLiteral("csv-table.csv")));
        csv.open(QIODevice::WriteOnly);
        csv.write(csvText);
        // Closed before LibreOffice opens it, for the same reason as the table.
        csv.close();

        // Two folders keep the results apart from the openpyxl.xlsx that LibreOffice reads, as the
        // xlsx conversion produces a file of the same name.
        dir.mkdir(QStringLiteral("lo-xls"));
        dir.mkdir(QStringLiteral("lo-xlsx"));
        const QString openpyxl = dir.filePath(QStringLiteral("openpyxl.xlsx"));
        // The xls round converts both inputs and the xlsx round openpyxl's file alone. In the
        // filter, 44 and 34 are the character codes of comma and quote, 76 selects UTF-8 and 1 is
        // the first line to read; column and format pairs follow. 1/2 and 2/2 import the first two
        // columns as text, which keeps the zeros of 000123, 3/1 leaves the prices to detection and
        // 4/5 reads the dates as year, month, day.
        for (const auto &[format, out, files, filter] :
             {std::tuple{QStringLiteral("xls"), QStringLiteral("lo-xls"),
                         QStringList{openpyxl, csv.fileName()},
                         QStringLiteral("CSV:44,34,76,1,1/2/2/2/3/1/4/5")},
              std::tuple{QStringLiteral("xlsx"), QStringLiteral("lo-xlsx"), QStringList{openpyxl},
                         QString()}}) {
            // The text filter applies to the csv file only; LibreOffice tells the xlsx file by its content.
            for (const QString &file : files) {
                // One file is passed per call because the filter belongs to the call, not to the
                // file.
                const QString error = testsupport::ConvertWithLibreOffice(
                    {file}, format, dir.filePath(out),
                    file.endsWith(QLatin1String(".csv")) ? filter : QString());
                if (!error.isEmpty())
                    return error;
            }
        }
        return {};
    }

    static QString MakerScript()
    {
        // If the variable is not set, the path starts at "/tests"; the script is then not found
        // there and the run ends in a setup error.
        return qEnvironmentVariable("VORLA_SOURCE_DIR") + QStringLiteral("/tests/support/make_workbooks.py");
    }

    // ctest runs every case in a process of its own: the workbooks are made once, into a folder of the
    // build tree named after what they are made from, and the cases that start meanwhile wait on a lock.
    static void SetUpTestSuite()
    {
        // The values go into column 1 of both sheets, the column in which the tests look for them.
        QJsonArray sheets{QJsonObject{{"name", SheetNames()[0]}, {"cells", JsonCells(ProductCells(), 1)}},
                          QJsonObject{{"name", SheetNames()[1]}, {"cells", JsonCells(FormulaCells(), 1)}}};
        // Each further sheet holds its own name in its first cell, so reading a wrong sheet by
        // index shows in the text.
        for (int i = 2; i < SheetNames().size(); ++i)
            sheets.append(QJsonObject{{"name", SheetNames()[i]},
                                      {"cells", QJsonArray{QJsonArray{0, 0, "text", SheetNames()[i]}}}});
        // QJsonObject keeps its keys sorted, so the same table gives the same bytes each time. The
        // folder key below relies on that.
        const QByteArray table = QJsonDocument(QJsonObject{{"sheets", sheets}}).toJson();
        // A comma-separated table for LibreOffice's text import: codes as text (column 1), Chinese names and
        // a 5 000-character text, prices and dates as LibreOffice detects them.
        const QByteArray csv = QStringLiteral("编号,名称,价格,日期\n000123,张三,12.5,9999-12-31\n00042,%1,-3,"
                                              "2024-02-29\n007,,0,1900-03-01\n")
                                   .arg(QStringLiteral("长").repeated(5000))
                                   .toUtf8();
        // The script's content goes into the key as well, so an edited script leads to a new
        // folder and not to workbooks made by the old one.
        QFile script(MakerScript());
        script.open(QIODevice::ReadOnly);
        // 16 hex digits of the hash, 64 bits, name the folder: equal input finds the existing
        // workbooks, changed input gets a folder of its own.
        const QString key = QString::fromLatin1(
            QCryptographicHash::hash(table + csv + script.readAll(), QCryptographicHash::Sha1)
                .toHex()
                .left(16));

        // Created before any return below, since Scratch() needs it in both cases: it belongs to
        // this process, while the shared folder is used by others too.
        scratch = std::make_unique<QTemporaryDir>();
        const QString builds = qEnvironmentVariable("VORLA_BINARY_DIR");
        // Without a build tree there is nothing to share: the workbooks are made in the temporary
        // folder and go away with it.
        if (builds.isEmpty()) {
            folder = scratch->path();
            setupError = MakeWorkbooks(folder, table, csv);
            return;
        }
        const QString shared = builds + QStringLiteral("/test-workbooks");
        QDir().mkpath(shared);
        folder = shared + u'/' + key;
        // The lock file lies beside the folder, not in it, because removeRecursively() below would
        // delete it while it is held. The destructor releases the lock on each way out of this
        // function.
        QLockFile lock(folder + QStringLiteral(".lock"));
        // Ten minutes, where QLockFile by default calls a lock stale after 30 seconds: a waiting
        // process must not take over while the script and LibreOffice are still at work.
        lock.setStaleLockTime(10 * 60 * 1000);
        if (!lock.lock()) {
            setupError = QStringLiteral("cannot lock %1").arg(lock.fileName());
            return;
        }
        // Looked up only once the lock is held, so a process that waited finds the marker written
        // by the one before it and skips the work.
        if (QFileInfo::exists(folder + QStringLiteral("/done")))
            return;
        // A folder without the marker is left from a run that failed or was stopped. It is removed
        // whole, so no half-written workbook is taken over.
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        setupError = MakeWorkbooks(folder, table, csv);
        // The marker comes last and only after success. After a failure it stays absent, and the
        // next process tries again.
        if (setupError.isEmpty()) {
            QFile done(folder + QStringLiteral("/done"));
            done.open(QIODevice::WriteOnly);
        }
    }
    // Deletes the temporary folder with the files this process wrote; the shared folder stays for
    // later runs.
    static void TearDownTestSuite() { scratch.reset(); }

    // An ASSERT that fails in SetUp keeps GoogleTest from running the test body, so a failed setup
    // appears with its own text in each test and not as missing files.
    void SetUp() override { ASSERT_EQ(setupError, QString()); }

    // A workbook made for all cases, and a file of this case's own.
    static QString File(const QString &name) { return QDir(folder).filePath(name); }
    // For files a test writes itself: the folder is private to the process, so tests running in
    // parallel cannot overwrite each other's bad.xls or damaged.bin.
    static QString Scratch(const QString &name) { return QDir(scratch->path()).filePath(name); }

    // In the 1904 date system days before 1904-01-01 have negative numbers, which no reader takes for
    // dates: 1900-03-01 stays the number the writer stored.
    static Cell Expected(const TableCell &cell, bool date1904)
    {
        // 1900-03-01 lies 1401 days before 1904-01-01, so the cell is expected to be the number
        // -1401. Later dates are the same in both systems and pass through unchanged.
        if (date1904 && cell.expected.kind == CellKind::Date && cell.expected.value.toDate().year() < 1904)
            return Cell::Number(double(QDate(1904, 1, 1).daysTo(cell.expected.value.toDate())));
        return cell.expected;
    }

    // Checks labels and values of both table sheets, then the last sheet. A failed ASSERT leaves
    // only this helper, so the test goes on to its next file. With formulasCalculated false the
    // formula sheet is checked by its labels alone, because the file holds no results to compare.
    static void ExpectProductTable(const QString &file, bool formulasCalculated)
    {
        const bool date1904 = file.contains(QLatin1String("1904"));
        SCOPED_TRACE(file.toStdString());
        QString error;
        const std::unique_ptr<sheet::WorkbookReader> reader = sheet::OpenWorkbook(file, &error);
        ASSERT_TRUE(reader) << error.toStdString();
        EXPECT_EQ(reader->SheetNames(), SheetNames());
        for (const auto &[index, cells] : {std::pair{0, ProductCells()}, std::pair{1, FormulaCells()}}) {
            // Through the reader opened above, as the import reads: the reader keeps what it needs.
            sheet::SheetRows sheet;
            // ReadSheet hands over the rows through the callback and returns the error text, empty
            // when the sheet was read.
            ASSERT_EQ(reader->ReadSheet(index,
                                        [&sheet](int row, const std::vector<sheet::RowCell> &cells) {
                                            // Growing to row + 1 leaves empty rows for numbers
                                            // that were skipped, so an index in rows is the row
                                            // number in the sheet. This depends on ascending rows:
                                            // a smaller number would shrink the vector and drop
                                            // rows already stored.
                                            sheet.rows.resize(size_t(row) + 1);
                                            sheet.rows[size_t(row)] = cells;
                                            return true;
                                        }),
                      QString());
            for (size_t i = 0; i < cells.size(); ++i) {
                ExpectSameCell(sheet.At(i, 0), Cell::Text(QString::fromUtf8(cells[i].label)), cells[i].label);
                if (index == 0 || formulasCalculated)
                    ExpectSameCell(sheet.At(i, 1), Expected(cells[i], date1904), cells[i].label);
            }
        }
        // Index 11, read by opening the file anew through ReadWholeSheet, so the second way of
        // reading is covered too.
        sheet::SheetRows last;
        ASSERT_EQ(sheet::ReadWholeSheet(file, int(SheetNames().size()) - 1, &last), QString());
        ExpectSameCell(last.At(0, 0), Cell::Text(SheetNames().back()), "last sheet");
    }

    // Static like the two members below, because GoogleTest makes a new fixture object for each
    // test while the workbooks are made once per suite.
    static QString folder;
    // Owns the temporary folder; TearDownTestSuite() must reset it, as the destructor is what
    // deletes the files.
    static std::unique_ptr<QTemporaryDir> scratch;
    // Carries a failure from SetUpTestSuite() to SetUp(), where it fails the test; empty means
    // that the workbooks are there.
    static QString setupError;
};

QString WorkbookFiles::folder;
std::unique_ptr<QTemporaryDir> WorkbookFiles::scratch;
QString WorkbookFiles::setupError;

TEST_F(WorkbookFiles, EveryCellOfOtherWritersReadsBackExactly)
{
    // openpyxl stores no formula results; LibreOffice calculates them.
    ExpectProductTable(File(QStringLiteral("openpyxl.xlsx")), false);
    ExpectProductTable(File(QStringLiteral("openpyxl-1904.xlsx")), false);
    ExpectProductTable(File(QStringLiteral("openpyxl-iso.xlsx")), false);
    ExpectProductTable(File(QStringLiteral("lo-xls/openpyxl.xls")), true);
    ExpectProductTable(File(QStringLiteral("lo-xlsx/openpyxl.xlsx")), true);
}

// Compares the value column of the first sheet with the same product table. The file name tells
// which date system applies, and Expected() turns the date before 1904 into its negative number.
TEST_F(WorkbookFiles, XlwtWorkbooksInBothDateSystems)
{
    for (const QString &name : {QStringLiteral("xlwt.xls"), QStringLiteral("xlwt-1904.xls")}) {
        SCOPED_TRACE(name.toStdString());
        sheet::SheetRows sheet;
        ASSERT_EQ(sheet::ReadWholeSheet(File(name), 0, &sheet), QString());
        const std::vector<TableCell> cells = ProductCells();
        for (size_t i = 0; i < cells.size(); ++i)
            ExpectSameCell(sheet.At(i, 1), Expected(cells[i], name.contains(QLatin1String("1904"))),
                           cells[i].label);
    }
}

TEST_F(WorkbookFiles, LibreOfficeTextImportSavedAsXls)
{
    sheet::SheetRows sheet;
    ASSERT_EQ(sheet::ReadWholeSheet(File(QStringLiteral("lo-xls/csv-table.xls")), 0, &sheet), QString());
    // The codes keep their zeros because the import filter makes that column text, and the name
    // missing in the last line is expected as an empty cell, not as an empty text.
    const std::vector<std::vector<Cell>> expected{
        {Cell::Text(QStringLiteral("编号")), Cell::Text(QStringLiteral("名称")),
         Cell::Text(QStringLiteral("价格")), Cell::Text(QStringLiteral("日期"))},
        {Cell::Text(QStringLiteral("000123")), Cell::Text(QStringLiteral("张三")), Cell::Number(12.5),
         Cell::Date(QDate(9999, 12, 31))},
        {Cell::Text(QStringLiteral("00042")), Cell::Text(QStringLiteral("长").repeated(5000)),
         Cell::Number(-3), Cell::Date(QDate(2024, 2, 29))},
        {Cell::Text(QStringLiteral("007")), Cell{}, Cell::Number(0), Cell::Date(QDate(1900, 3, 1))},
    };
    // The number of rows must match exactly, so a surplus row at the end fails as well.
    ASSERT_EQ(sheet.rows.size(), expected.size());
    for (size_t r = 0; r < expected.size(); ++r)
        for (size_t c = 0; c < expected[r].size(); ++c)
            ExpectSameCell(sheet.At(r, c), expected[r][c],
                           "row " + std::to_string(r) + " column " + std::to_string(c));
}

// What our own writers write, our readers read back cell for cell (as typed cells; a text is cut only
// past what the format holds).
TEST_F(WorkbookFiles, OurOwnWorkbooksReadBack)
{
    // The writers put the column headings in row 0, so data row r is read back at r + 1 in all
    // checks below.
    sheet::SheetData data;
    data.title = QStringLiteral("导出");
    data.columns = {{QStringLiteral("用例"), 80}, {QStringLiteral("值"), 80}};
    std::vector<TableCell> cells = ProductCells();
    for (const TableCell &cell : cells)
        data.rows.push_back({Cell::Text(QString::fromUtf8(cell.label)), cell.expected});
    // Added to the product table for the special case below: a date before 1900-03-01 is expected
    // back as text.
    data.rows.push_back({Cell::Text(QStringLiteral("1900-01-01")), Cell::Date(QDate(1900, 1, 1))});
    for (const sheet::ExportFormat format : {sheet::ExportFormat::Xls, sheet::ExportFormat::Xlsx}) {
        const QString path = Scratch(QStringLiteral("ours.") + sheet::ExportExtension(format));
        const std::vector<sheet::CellNotice> notices = sheet::WriteSheetFile(format, path, data);
        sheet::SheetRows sheet;
        ASSERT_EQ(sheet::ReadWholeSheet(path, 0, &sheet), QString());
        EXPECT_EQ(sheet.name, data.title);
        for (size_t r = 0; r < data.rows.size(); ++r) {
            Cell expected = data.rows[r][1];
            // Notices count the headings as row 0 too, hence r + 1. Row 7 of the data, the long
            // Chinese text, is matched by a notice for row 8.
            const bool cut = std::any_of(notices.begin(), notices.end(),
                                         [&](const sheet::CellNotice &n) { return n.row == int(r) + 1; });
            // For a row with a notice the text that was read serves as the expected value, so
            // neither its content nor its length is compared here.
            if (cut) // the long Chinese text in xls
                expected = sheet.At(r + 1, 1).kind == CellKind::Text ? sheet.At(r + 1, 1) : Cell{};
            // 1900-01-01 is expected as the text "1900-01-01", because the day numbers before 61
            // do not mean the same date in all programs.
            if (expected.kind == CellKind::Date && expected.value.toDate() < QDate(1900, 3, 1))
                expected = Cell::Text(expected.value.toDate().toString(QStringLiteral("yyyy-MM-dd")));
            ExpectSameCell(sheet.At(r + 1, 1), expected,
                           sheet::ExportExtension(format).toStdString() + " " +
                               data.rows[r][0].value.toString().toStdString());
        }
    }
}

// Opening and reading every sheet, as the import does; the error text when it fails.
QString ReadEverything(const QString &path, const sheet::ReadLimits &limits = {})
{
    // Passes on the text from opening or from the first sheet that fails; rows are read and
    // dropped. An empty result means that all sheets were read to their end.
    QString error;
    const std::unique_ptr<sheet::WorkbookReader> reader =
        sheet::OpenWorkbook(path, &error, sheet::ReadLimits(limits));
    if (!reader)
        return error;
    for (int i = 0; i < reader->SheetNames().size(); ++i) {
        error = reader->ReadSheet(i, [](int, const std::vector<sheet::RowCell> &) { return true; });
        if (!error.isEmpty())
            return error;
    }
    return {};
}

// Opening with WriteOnly empties an existing file, so a short case leaves no tail of a longer one
// before it. The file is closed at the end of the function and can be read right after.
void WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A file that cannot be opened gives empty bytes, not a failure.
QByteArray ReadBytes(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

using testsupport::BiffRecord;

TEST_F(WorkbookFiles, FilesThatAreNoWorkbookGiveAClearError)
{
    // The content of a BOF record, with which an xls stream begins; it is cut to its 16 bytes
    // where the record is built.
    const QByteArray bof = QByteArray::fromHex("00060500bb0dcc07000000000600000000");
    // A FILEPASS record between BOF and EOF marks an xls as protected by a password. Its content
    // is filler, so the refusal has to come from the presence of the record.
    const QByteArray encryptedXls =
        sheet::BuildCompoundFile({{QStringLiteral("Workbook"), BiffRecord(0x0809, bof.left(16)) +
                                                                   BiffRecord(0x002F, QByteArray(54, '\1')) +
                                                                   BiffRecord(0x000A, {})}});
    // An xlsx with a password is no zip but a compound file with these two streams, so it shares
    // its outer format with xls and is told apart by the stream names.
    const QByteArray encryptedXlsx =
        sheet::BuildCompoundFile({{QStringLiteral("EncryptionInfo"), QByteArray(200, '\1')},
                                  {QStringLiteral("EncryptedPackage"), QByteArray(5000, '\2')}});
    // Excel 95 names its stream "Book", later versions "Workbook"; the zero bytes inside are no
    // valid records, so the name has to be enough.
    const QByteArray excel95 = sheet::BuildCompoundFile({{QStringLiteral("Book"), QByteArray(100, '\0')}});
    const struct {
        const char *name;
        QByteArray bytes;
        QString says;
    } cases[] = {
        {"empty", {}, QStringLiteral("空")},
        {"html saved as xls", "<html><table><tr><td>1</td></tr></table></html>",
         QStringLiteral("不是 Excel 工作簿")},
        {"encrypted xls", encryptedXls, QStringLiteral("密码")},
        {"encrypted xlsx", encryptedXlsx, QStringLiteral("密码")},
        {"excel 95", excel95, QStringLiteral("Excel 95")},
        {"zip of something else", {}, QStringLiteral("损坏")},
    };
    for (const auto &c : cases) {
        // All cases go under the same .xls name, also the zip and the encrypted xlsx, so the right
        // message has to come from the content and not from the extension.
        const QString path = Scratch(QStringLiteral("bad.xls"));
        if (QByteArray(c.name) == "zip of something else") {
            // QFile::copy does not overwrite, and the case before has left a file under this name.
            QFile::remove(path);
            ASSERT_TRUE(QFile::copy(File(QStringLiteral("openpyxl.xlsx")), path));
            QByteArray bytes = ReadBytes(path);
            // Zip stores part names unpacked, so they can be replaced in the raw bytes. The new
            // name has the same length, which keeps all offsets of the archive valid; the one
            // thing wrong is that the workbook part is no longer found.
            bytes.replace("xl/workbook.xml", "xl/workbook.xmX");
            WriteBytes(path, bytes);
        } else {
            WriteBytes(path, c.bytes);
        }
        const QString error = ReadEverything(path);
        EXPECT_TRUE(error.contains(c.says)) << c.name << ": " << error.toStdString();
    }
}

// The first file must be refused under the default limits. The second is an ordinary workbook read
// with a low limit, which shows that the limit passed in is the one applied.
TEST_F(WorkbookFiles, ZipBombsStopAtTheLimits)
{
    const QString error = ReadEverything(File(QStringLiteral("bomb.xlsx")));
    EXPECT_TRUE(error.contains(QStringLiteral("过大"))) << error.toStdString();
    sheet::ReadLimits small;
    // The longest Latin text alone unpacks to 32 767 bytes, so the part that holds it goes well
    // past 4096.
    small.maxPartBytes = 4096;
    const QString tooLarge = ReadEverything(File(QStringLiteral("openpyxl.xlsx")), small);
    EXPECT_TRUE(tooLarge.contains(QStringLiteral("过大"))) << tooLarge.toStdString();
}

// Cut and damaged copies of real workbooks: each read ends with cells or an error text, never a crash
// (the sanitizer build checks every access) or a hang.
TEST_F(WorkbookFiles, TruncatedAndDamagedFilesNeverCrash)
{
    // Both formats, each from two writers, because the writers lay out their files differently and
    // damage then reaches different code.
    const QString sources[] = {File(QStringLiteral("lo-xls/openpyxl.xls")),
                               File(QStringLiteral("lo-xlsx/openpyxl.xlsx")),
                               File(QStringLiteral("xlwt.xls")), File(QStringLiteral("openpyxl.xlsx"))};
    // A fixed seed makes each run damage the same bytes, so a failure can be repeated.
    QRandomGenerator random(27);
    for (const QString &source : sources) {
        const QByteArray original = ReadBytes(source);
        const QString path = Scratch(QStringLiteral("damaged.bin"));
        // A cut file must give an error text, not just end. An xlsx loses the zip directory at its
        // end, and an xls loses sectors its tables refer to; 512 bytes are exactly the header of a
        // compound file.
        for (const qsizetype length : {qsizetype(7), qsizetype(100), qsizetype(512), qsizetype(1500),
                                       original.size() / 2, original.size() * 9 / 10}) {
            WriteBytes(path, original.left(length));
            EXPECT_FALSE(ReadEverything(path).isEmpty()) << source.toStdString() << " cut to " << length;
        }
        // Each round starts from the intact bytes and replaces one to eight of them, so the damage
        // does not add up over the 150 rounds.
        for (int round = 0; round < 150; ++round) {
            QByteArray bytes = original;
            for (int flips = 1 + int(random.bounded(8)); flips > 0; --flips)
                bytes[qsizetype(random.bounded(quint32(bytes.size())))] = char(random.bounded(256));
            WriteBytes(path, bytes);
            // The result is not checked: damage may hit a spot that does not matter or merely
            // change a value, so both cells and an error are fine. The test is about the call
            // returning.
            ReadEverything(path);
        }
    }
}

// Rows come in ascending order, each once, and so do the cells of a row: Excel refuses a file whose rows or
// cells repeat or go back, and reading one again would hold its cells again. A row or cell without a
// reference follows the one before.
TEST(WorkbookReader, XlsxRowsAndCellsComeOnceInOrderOrTheFileIsRefused)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("order.xlsx"));
    // The refusals name the row or cell, so a user can find the spot. In the last case the row has
    // no number and counts as row 1, so A1 after C1 goes back within it.
    const struct {
        const char *name;
        QByteArray sheetData;
        const char *refusal;
    } cases[] = {
        {"a row given again", "<row r=\"2\"><c><v>1</v></c></row><row r=\"2\"><c><v>2</v></c></row>",
         "第 2 行重复或不在上一行之后"},
        {"a row going back", "<row r=\"3\"><c><v>1</v></c></row><row r=\"2\"><c><v>2</v></c></row>",
         "第 2 行"},
        {"a cell given again", "<row r=\"1\"><c r=\"B1\"><v>1</v></c><c r=\"B1\"><v>2</v></c></row>",
         "单元格 B1 重复或不在上一单元格之后"},
        {"a cell going back", "<row><c r=\"C1\"><v>1</v></c><c r=\"A1\"><v>2</v></c></row>", "单元格 A1"},
    };
    for (const auto &c : cases) {
        ASSERT_EQ(testsupport::WriteXlsxParts(path, {c.sheetData}), QString());
        const QString error = ReadEverything(path);
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.refusal))) << c.name << ": " << error.toStdString();
    }

    // The opposite case, which must be read: a row without a number becomes row 1 with cells A1
    // and B1, row 3 is given empty, and the next row without a number becomes row 4.
    ASSERT_EQ(testsupport::WriteXlsxParts(path, {"<row><c><v>1</v></c><c><v>2</v></c></row><row r=\"3\"/>"
                                                 "<row><c r=\"XFD4\"><v>3</v></c></row>"}),
              QString());
    sheet::SheetRows read;
    ASSERT_EQ(sheet::ReadWholeSheet(path, 0, &read), QString());
    // Four rows, although the file gives three: row 2 is missing there and has to appear as an
    // empty row.
    ASSERT_EQ(read.rows.size(), 4u);
    ExpectSameCell(read.At(0, 1), Cell::Number(2), "B1");
    EXPECT_TRUE(read.rows[1].empty() && read.rows[2].empty());
    ASSERT_EQ(read.rows[3].size(), 1u); // a cell far to the right is one cell
    // Columns count from 0: XFD is 24 * 676 + 6 * 26 + 4 = 16384 counted from 1, the last column
    // of an xlsx sheet.
    EXPECT_EQ(read.rows[3][0].column, 16383);
}

// Every count a reader keeps is limited in both formats, and the refusal names the limit.
TEST(WorkbookReader, EveryCountAReaderKeepsIsLimitedAndTheRefusalNamesIt)
{
    // One count limited at a time: the names of an xlsx's parts are texts it keeps too.
    const auto limited = [](qint64 sheet::ReadLimits::*count, qint64 limit) {
        sheet::ReadLimits limits;
        // Switched off so that the number set here is the one the refusal has to name.
        limits.growWithFile = false;
        limits.*count = limit;
        return limits;
    };
    // Builds the same cells for both formats: a row for xlsx and NUMBER records for xls, each cell
    // holding 1. The column fills a single byte of the record and the high byte is fixed at 0, so
    // count must not exceed 256.
    const auto numbers = [](int count) {
        QByteArray row = "<row>";
        QByteArray records;
        for (int column = 0; column < count; ++column) {
            row += "<c><v>1</v></c>";
            records += BiffRecord(0x0203, QByteArray::fromHex("0000") + char(column) +
                                              QByteArray::fromHex("000f00000000000000f03f")); // NUMBER 1.0
        }
        return std::pair{row + "</row>", records};
    };
    // xls: a FORMAT "0.0" of an id, BOUNDSHEET of a sheet that is never read, SST of empty strings, LABEL.
    const auto format = [](char id) {
        // After the id in two bytes come the length 3 and a flag byte, then the three characters
        // of "0.0"; another code needs another length.
        return BiffRecord(0x041E, QByteArray(1, id) + QByteArray::fromHex("00030000") + "0.0");
    };
    // The name has the length 2: 0x58, which is "X", closes the hex text and "S" follows it.
    const QByteArray moreSheet = BiffRecord(0x0085, QByteArray::fromHex("000000000000020058") + "S");
    // Two counts of 3, then three strings of three bytes each: a length of 0 and a flag byte.
    // Empty strings add no characters, so it is their number that meets a limit, not the text.
    const QByteArray threeStrings = BiffRecord(0x00FC, QByteArray::fromHex("0300000003000000") +
                                                           QByteArray::fromHex("000000").repeated(3));
    const QByteArray text = QByteArray("abcdefghijklmnopqrstuvwxy"); // 25 characters
    // 0x19 is 25, the length of the text above; the two must change together.
    const QByteArray label = BiffRecord(0x0204, QByteArray::fromHex("000000000000190000") + text);
    // Each case carries the same excess for both formats: parts for the xlsx, records in the
    // workbook or sheet stream for the xls. The order matters, because the check after the loop
    // takes the limits of "five cells" by its index.
    const struct {
        const char *name;
        sheet::ReadLimits limits;
        testsupport::XlsxParts xlsx;
        QByteArray xlsGlobals, xlsSheet;
        const char *refusal;
    } cases[] = {
        {"three sheets",
         limited(&sheet::ReadLimits::maxSheets, 2),
         {{},
          std::nullopt,
          std::nullopt,
          testsupport::WorkbookRelationship("s2", "worksheet", "worksheets/sheet1.xml") +
              testsupport::WorkbookRelationship("s3", "worksheet", "worksheets/sheet1.xml"),
          "<sheet name=\"二\" sheetId=\"2\" r:id=\"s2\"/><sheet name=\"三\" sheetId=\"3\" r:id=\"s3\"/>"},
         moreSheet + moreSheet,
         {},
         "工作簿的工作表过多（超过 2 个）"},
        {"three number formats",
         limited(&sheet::ReadLimits::maxNumberFormats, 2),
         {{},
          std::nullopt,
          "<numFmts><numFmt numFmtId=\"164\" formatCode=\"0.0\"/><numFmt numFmtId=\"165\" "
          "formatCode=\"0.0\"/>"
          "<numFmt numFmtId=\"166\" formatCode=\"0.0\"/></numFmts>"},
         format(char(164)) + format(char(165)) + format(char(166)),
         {},
         "工作簿的数字格式过多（超过 2 个）"},
        {"three empty shared strings",
         limited(&sheet::ReadLimits::maxSharedStrings, 2),
         {{}, QByteArray("<si><t/></si>").repeated(3)},
         threeStrings,
         {},
         "工作簿的共享文本过多（超过 2 条）"},
        {"two texts of 25 characters",
         limited(&sheet::ReadLimits::maxTextCharacters, 50),
         {"<row><c t=\"inlineStr\"><is><t>" + text + "</t></is></c><c t=\"s\"><v>0</v></c></row>",
          "<si><t>" + text + "</t></si>"},
         {},
         label + label,
         "工作簿的文本过多（超过 50 个字符）"},
        {"five cells",
         limited(&sheet::ReadLimits::maxCells, 4),
         {numbers(5).first},
         {},
         numbers(5).second,
         "工作表的单元格过多（超过 4 个）"},
    };
    QTemporaryDir dir;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString xlsx = dir.filePath(QStringLiteral("limits.xlsx"));
        const QString xls = dir.filePath(QStringLiteral("limits.xls"));
        ASSERT_EQ(testsupport::WriteXlsxParts(xlsx, c.xlsx), QString());
        WriteBytes(xls, testsupport::XlsOfRecords(c.xlsGlobals, c.xlsSheet));
        for (const QString &path : {xlsx, xls}) {
            const QString error = ReadEverything(path, c.limits);
            // Compared as a whole sentence, so both formats have to refuse with the same words and
            // the same number.
            EXPECT_EQ(error, QString::fromUtf8(c.refusal) + QStringLiteral("，无法读取"))
                << path.toStdString();
        }
    }
    // At the limits the same files read.
    ASSERT_EQ(testsupport::WriteXlsxParts(dir.filePath(QStringLiteral("within.xlsx")), {numbers(4).first}),
              QString());
    // cases[4] is "five cells" with a limit of 4: four cells pass and five are refused, so the
    // limit itself is still allowed.
    EXPECT_EQ(ReadEverything(dir.filePath(QStringLiteral("within.xlsx")), cases[4].limits), QString());
}

// A part is read once however often the workbook names it, and the shared strings and cell formats only with
// a sheet, not to list the sheets; all the parts a reader unpacks count against one limit.
TEST(WorkbookReader, XlsxPartsAreReadOnceAndOnlyWhenASheetNeedsThem)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("parts.xlsx"));
    // Twenty more relationships that all lead to the same shared strings part; unpacking it for
    // each of them would pass the limit set below many times over.
    QByteArray namedAgain;
    for (int i = 0; i < 20; ++i)
        namedAgain += testsupport::WorkbookRelationship("again" + QByteArray::number(i), "sharedStrings",
                                                        "sharedStrings.xml");
    // The cell refers to string 1999, the last of the 2000 counted from 0, so the part must be
    // read to its end to answer.
    testsupport::XlsxParts parts{"<row><c t=\"s\"><v>1999</v></c></row>",
                                 QByteArray("<si><t>abcdefghij</t></si>").repeated(2000)}; // 48 000 bytes
    parts.moreRelationships = namedAgain;
    ASSERT_EQ(testsupport::WriteXlsxParts(path, parts), QString());

    sheet::ReadLimits limits;
    limits.growWithFile = false;
    // One string with its tags takes 26 bytes, 2000 of them 52 000. The limit leaves room for
    // reading that part once but not twice.
    limits.maxUnpackedBytes = 60000;
    sheet::SheetRows read;
    ASSERT_EQ(sheet::ReadWholeSheet(path, 0, &read, limits), QString());
    ExpectSameCell(read.At(0, 0), Cell::Text(QStringLiteral("abcdefghij")), "A1");
    // Less than the shared strings part alone, so reading it once must already be refused.
    limits.maxUnpackedBytes = 40000;
    EXPECT_TRUE(sheet::ReadWholeSheet(path, 0, &read, limits).contains(QStringLiteral("工作簿解压后超过")));

    limits.maxUnpackedBytes = 60000;
    // Now the shared strings cannot be read at all. Opening and listing the sheets must still
    // succeed, and the refusal may come only from ReadSheet, which shows when the part is read.
    limits.maxSharedStrings = 10;
    QString error;
    const std::unique_ptr<sheet::WorkbookReader> reader = sheet::OpenWorkbook(path, &error, limits);
    ASSERT_TRUE(reader) << error.toStdString();
    EXPECT_EQ(reader->SheetNames(), QStringList{QStringLiteral("数据")});
    EXPECT_EQ(reader->ReadSheet(0, [](int, const std::vector<sheet::RowCell> &) { return true; }),
              QStringLiteral("工作簿的共享文本过多（超过 10 条），无法读取"));
}

// Which number formats make a number a date, as Excel and LibreOffice show them.
TEST(WorkbookReader, DateFormatsAreToldFromNumberFormats)
{
    // Where the code is empty, the number of a built-in format has to decide; 164 is the first
    // number for a workbook's own formats, where the code decides. Letters inside quotes, after a
    // backslash or in a colour name must not count, so "\d0" and "[Red]0.00" are no dates. "m" is
    // a month or minutes depending on its neighbours: "mm:ss" is a time, "[Magenta]mm" is not.
    const struct {
        int id;
        const char *code;
        bool date;
        // A pure time still counts as a date format, so such cases expect true from both
        // functions.
        bool timeOfDay = false; // a time and no date
    } cases[] = {
        {14, "", true},
        {20, "", true, true},
        {22, "", true},
        {31, "", true},
        {33, "", true, true},
        {57, "", true},
        {0, "General", false},
        {2, "0.00", false},
        {164, "yyyy\\-mm\\-dd", true},
        {164, "[$-804]yyyy\"年\"m\"月\"d\"日\"", true},
        {164, "yyyy-mm-dd hh:mm", true},
        {164, "[h]:mm:ss", true, true},
        {164, "mm:ss", true, true},
        {164, "hh:mm AM/PM", true, true},
        {164, "[$-804]h\"时\"mm\"分\"", true, true},
        {164, "[Magenta]mm", true}, // a colour, not elapsed minutes: a month
        {164, "\"Date \"0", false},
        {164, "[Red]0.00;[Blue]-0.00", false},
        {164, "[$¥-804]#,##0.00", false},
        {164, "0.00E+00", false},
        {164, "#,##0 \"d\";\"yyyy\"", false},
        {164, "\\d0", false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(sheet::IsDateFormat(c.id, QString::fromUtf8(c.code)), c.date) << c.id << " " << c.code;
        EXPECT_EQ(sheet::IsTimeOfDayFormat(c.id, QString::fromUtf8(c.code)), c.timeOfDay)
            << c.id << " " << c.code;
    }
}

// Day numbers of both date systems, at the edges where readers disagree. Before 1900-03-01 no day number
// reads alike in Excel, LibreOffice and xlrd: they stay numbers, as the exports write no such dates.
TEST(WorkbookReader, DayNumbersBecomeDates)
{
    const struct {
        // Whole days before the point, part of a day after it: 0.336909722222 of 86 400 seconds is
        // 29 109 seconds, which is 08:05:09.
        double serial;
        // The 1904 numbers are 1462 lower for the same day: 2024-02-29 is 45351 in one system and
        // 43889 in the other.
        bool date1904;
        Cell expected;
        // Matters where the number is below one day: 0.5 in the 1904 system is noon of 1904-01-01
        // under a date format but stays 0.5 under a time format. 45352.5 has a day in it and
        // becomes a date and time either way.
        bool timeOfDay = false; // the cell's format shows a time and no date
    } cases[] = {
        {0, false, Cell::Number(0)}, // Excel shows 1900-01-00, xlrd reads 1899-12-31
        {1, false, Cell::Number(1)}, // 1900-01-01 in Excel, 1899-12-31 in LibreOffice
        {59, false, Cell::Number(59)},
        {60, false, Cell::Number(60)}, // Excel's 29 February 1900
        {60.75, false, Cell::Number(60.75)},
        {61, false, Cell::Date(QDate(1900, 3, 1))},
        {0.5, false, Cell::Number(0.5)}, // a time alone holds no date
        {45352.336909722222, false, Cell::DateTime(QDateTime(QDate(2024, 3, 1), QTime(8, 5, 9)))},
        {45351.999999999, false, Cell::Date(QDate(2024, 3, 1))}, // rounds to the next midnight
        {2958465, false, Cell::Date(QDate(9999, 12, 31))},
        {2958466, false, Cell::Number(2958466)},
        {-1, false, Cell::Number(-1)},
        {0, true, Cell::Date(QDate(1904, 1, 1))},
        {0.5, true, Cell::DateTime(QDateTime(QDate(1904, 1, 1), QTime(12, 0)))},
        {0.5, true, Cell::Number(0.5), true},
        {45352.5, false, Cell::DateTime(QDateTime(QDate(2024, 3, 1), QTime(12, 0))), true}, // shown as a time
        {43889, true, Cell::Date(QDate(2024, 2, 29))},
        {2957003, true, Cell::Date(QDate(9999, 12, 31))},
    };
    for (const auto &c : cases)
        ExpectSameCell(sheet::CellFromDayNumber(c.serial, c.date1904, c.timeOfDay), c.expected,
                       std::to_string(c.serial) + (c.date1904 ? " (1904)" : ""));
}

// Inputs the fuzzer (bench/sheet_fuzz) found to crash a reader, read as the import reads them.
TEST(WorkbookReader, KeptFuzzInputsEndCleanly)
{
    const QDir kept(qEnvironmentVariable("VORLA_SOURCE_DIR") + QStringLiteral("/tests/platform/sheet/fuzz"));
    const QStringList inputs = kept.entryList(QDir::Files);
    // A wrong path or an unset variable would give an empty list, and the loop would pass without
    // having read anything.
    ASSERT_FALSE(inputs.isEmpty());
    for (const QString &input : inputs) {
        QString error;
        const std::unique_ptr<sheet::WorkbookReader> reader =
            sheet::OpenWorkbook(kept.filePath(input), &error);
        // Opening must give either a reader or a text that says why not.
        EXPECT_TRUE(reader || !error.isEmpty()) << input.toStdString();
        // Sheets are read only if opening succeeded, and their error texts are ignored: what
        // counts is that each call returns.
        for (int i = 0; reader && i < reader->SheetNames().size(); ++i)
            reader->ReadSheet(i, [](int, const std::vector<sheet::RowCell> &) { return true; });
    }
}

} // namespace
