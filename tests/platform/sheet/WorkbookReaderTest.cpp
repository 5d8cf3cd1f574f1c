#include "platform/sheet/WorkbookReader.h"
#include "platform/sheet/CompoundFile.h"
#include "platform/sheet/NumberFormats.h"
#include "platform/sheet/SheetExport.h"

#include <gtest/gtest.h>

#include "LibreOffice.h"
#include "ToolRunner.h"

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
    const char *label;
    const char *type; // as make_workbooks.py takes it
    QVariant written;
    Cell expected;
};

std::vector<TableCell> ProductCells()
{
    const QString longLatin = QStringLiteral("0123456789").repeated(3277).left(32767);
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

constexpr int ExtraSheets = 10; // many sheets: "表3" ... "表12"

QStringList SheetNames()
{
    QStringList names{QStringLiteral("商品"), QStringLiteral("公式")};
    for (int i = 3; i < 3 + ExtraSheets; ++i)
        names << QStringLiteral("表%1").arg(i);
    return names;
}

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

QString Describe(const Cell &cell)
{
    const QString text = sheet::CellText(cell);
    return QStringLiteral("kind %1: %2 (%3 characters)")
        .arg(int(cell.kind))
        .arg(text.left(30))
        .arg(text.size());
}

void ExpectSameCell(const Cell &actual, const Cell &expected, const std::string &where)
{
    EXPECT_EQ(actual.kind, expected.kind) << where << ": " << Describe(actual).toStdString();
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
        const QDir dir(path);
        QFile tableFile(dir.filePath(QStringLiteral("table.json")));
        tableFile.open(QIODevice::WriteOnly);
        tableFile.write(table);
        tableFile.close();
        const testsupport::ToolResult made = testsupport::RunTool(
            QStringLiteral("/usr/bin/python3"), {MakerScript(), tableFile.fileName(), dir.path()});
        if (made.exitCode != 0)
            return QStringLiteral("make_workbooks.py: ") + QString::fromUtf8(made.standardError);
        QFile csv(dir.filePath(QStringLiteral("csv-table.csv")));
        csv.open(QIODevice::WriteOnly);
        csv.write(csvText);
        csv.close();

        dir.mkdir(QStringLiteral("lo-xls"));
        dir.mkdir(QStringLiteral("lo-xlsx"));
        const QString openpyxl = dir.filePath(QStringLiteral("openpyxl.xlsx"));
        for (const auto &[format, out, files, filter] :
             {std::tuple{QStringLiteral("xls"), QStringLiteral("lo-xls"),
                         QStringList{openpyxl, csv.fileName()},
                         QStringLiteral("CSV:44,34,76,1,1/2/2/2/3/1/4/5")},
              std::tuple{QStringLiteral("xlsx"), QStringLiteral("lo-xlsx"), QStringList{openpyxl},
                         QString()}}) {
            // The text filter applies to the csv file only; LibreOffice tells the xlsx file by its content.
            for (const QString &file : files) {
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
        return qEnvironmentVariable("VORLA_SOURCE_DIR") + QStringLiteral("/tests/support/make_workbooks.py");
    }

    // ctest runs every case in a process of its own: the workbooks are made once, into a folder of the
    // build tree named after what they are made from, and the cases that start meanwhile wait on a lock.
    static void SetUpTestSuite()
    {
        QJsonArray sheets{QJsonObject{{"name", SheetNames()[0]}, {"cells", JsonCells(ProductCells(), 1)}},
                          QJsonObject{{"name", SheetNames()[1]}, {"cells", JsonCells(FormulaCells(), 1)}}};
        for (int i = 2; i < SheetNames().size(); ++i)
            sheets.append(QJsonObject{{"name", SheetNames()[i]},
                                      {"cells", QJsonArray{QJsonArray{0, 0, "text", SheetNames()[i]}}}});
        const QByteArray table = QJsonDocument(QJsonObject{{"sheets", sheets}}).toJson();
        // A comma-separated table for LibreOffice's text import: codes as text (column 1), Chinese names and
        // a 5 000-character text, prices and dates as LibreOffice detects them.
        const QByteArray csv = QStringLiteral("编号,名称,价格,日期\n000123,张三,12.5,9999-12-31\n00042,%1,-3,"
                                              "2024-02-29\n007,,0,1900-03-01\n")
                                   .arg(QStringLiteral("长").repeated(5000))
                                   .toUtf8();
        QFile script(MakerScript());
        script.open(QIODevice::ReadOnly);
        const QString key = QString::fromLatin1(
            QCryptographicHash::hash(table + csv + script.readAll(), QCryptographicHash::Sha1)
                .toHex()
                .left(16));

        scratch = std::make_unique<QTemporaryDir>();
        const QString builds = qEnvironmentVariable("VORLA_BINARY_DIR");
        if (builds.isEmpty()) {
            folder = scratch->path();
            setupError = MakeWorkbooks(folder, table, csv);
            return;
        }
        const QString shared = builds + QStringLiteral("/test-workbooks");
        QDir().mkpath(shared);
        folder = shared + u'/' + key;
        QLockFile lock(folder + QStringLiteral(".lock"));
        lock.setStaleLockTime(10 * 60 * 1000);
        if (!lock.lock()) {
            setupError = QStringLiteral("cannot lock %1").arg(lock.fileName());
            return;
        }
        if (QFileInfo::exists(folder + QStringLiteral("/done")))
            return;
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        setupError = MakeWorkbooks(folder, table, csv);
        if (setupError.isEmpty()) {
            QFile done(folder + QStringLiteral("/done"));
            done.open(QIODevice::WriteOnly);
        }
    }
    static void TearDownTestSuite() { scratch.reset(); }

    void SetUp() override { ASSERT_EQ(setupError, QString()); }

    // A workbook made for all cases, and a file of this case's own.
    static QString File(const QString &name) { return QDir(folder).filePath(name); }
    static QString Scratch(const QString &name) { return QDir(scratch->path()).filePath(name); }

    // In the 1904 date system days before 1904-01-01 have negative numbers, which no reader takes for
    // dates: 1900-03-01 stays the number the writer stored.
    static Cell Expected(const TableCell &cell, bool date1904)
    {
        if (date1904 && cell.expected.kind == CellKind::Date && cell.expected.value.toDate().year() < 1904)
            return Cell::Number(double(QDate(1904, 1, 1).daysTo(cell.expected.value.toDate())));
        return cell.expected;
    }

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
            ASSERT_EQ(reader->ReadSheet(index,
                                        [&sheet](int row, const std::vector<sheet::RowCell> &cells) {
                                            sheet.rows.resize(size_t(row) + 1);
                                            sheet.rows[size_t(row)] = cells;
                                            return true;
                                        }),
                      QString());
            for (size_t i = 0; i < cells.size(); ++i) {
                ExpectSameCell(sheet.At(i, 0), Cell::Text(QString::fromUtf8(cells[i].label)),
                               cells[i].label);
                if (index == 0 || formulasCalculated)
                    ExpectSameCell(sheet.At(i, 1), Expected(cells[i], date1904), cells[i].label);
            }
        }
        sheet::SheetRows last;
        ASSERT_EQ(sheet::ReadWholeSheet(file, int(SheetNames().size()) - 1, &last), QString());
        ExpectSameCell(last.At(0, 0), Cell::Text(SheetNames().back()), "last sheet");
    }

    static QString folder;
    static std::unique_ptr<QTemporaryDir> scratch;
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
    const std::vector<std::vector<Cell>> expected{
        {Cell::Text(QStringLiteral("编号")), Cell::Text(QStringLiteral("名称")),
         Cell::Text(QStringLiteral("价格")), Cell::Text(QStringLiteral("日期"))},
        {Cell::Text(QStringLiteral("000123")), Cell::Text(QStringLiteral("张三")), Cell::Number(12.5),
         Cell::Date(QDate(9999, 12, 31))},
        {Cell::Text(QStringLiteral("00042")), Cell::Text(QStringLiteral("长").repeated(5000)),
         Cell::Number(-3), Cell::Date(QDate(2024, 2, 29))},
        {Cell::Text(QStringLiteral("007")), Cell{}, Cell::Number(0), Cell::Date(QDate(1900, 3, 1))},
    };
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
    sheet::SheetData data;
    data.title = QStringLiteral("导出");
    data.columns = {{QStringLiteral("用例"), 80}, {QStringLiteral("值"), 80}};
    std::vector<TableCell> cells = ProductCells();
    for (const TableCell &cell : cells)
        data.rows.push_back({Cell::Text(QString::fromUtf8(cell.label)), cell.expected});
    data.rows.push_back({Cell::Text(QStringLiteral("1900-01-01")), Cell::Date(QDate(1900, 1, 1))});
    for (const sheet::ExportFormat format : {sheet::ExportFormat::Xls, sheet::ExportFormat::Xlsx}) {
        const QString path = Scratch(QStringLiteral("ours.") + sheet::ExportExtension(format));
        const std::vector<sheet::CellNotice> notices = sheet::WriteSheetFile(format, path, data);
        sheet::SheetRows sheet;
        ASSERT_EQ(sheet::ReadWholeSheet(path, 0, &sheet), QString());
        EXPECT_EQ(sheet.name, data.title);
        for (size_t r = 0; r < data.rows.size(); ++r) {
            Cell expected = data.rows[r][1];
            const bool cut = std::any_of(notices.begin(), notices.end(),
                                         [&](const sheet::CellNotice &n) { return n.row == int(r) + 1; });
            if (cut) // the long Chinese text in xls
                expected = sheet.At(r + 1, 1).kind == CellKind::Text ? sheet.At(r + 1, 1) : Cell{};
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

void WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray ReadBytes(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

QByteArray BiffRecord(quint16 type, const QByteArray &body)
{
    QByteArray record(4, '\0');
    record[0] = char(type & 0xFF);
    record[1] = char(type >> 8);
    record[2] = char(body.size() & 0xFF);
    record[3] = char(body.size() >> 8);
    return record + body;
}

TEST_F(WorkbookFiles, FilesThatAreNoWorkbookGiveAClearError)
{
    const QByteArray bof = QByteArray::fromHex("00060500bb0dcc07000000000600000000");
    const QByteArray encryptedXls =
        sheet::BuildCompoundFile({{QStringLiteral("Workbook"), BiffRecord(0x0809, bof.left(16)) +
                                                                   BiffRecord(0x002F, QByteArray(54, '\1')) +
                                                                   BiffRecord(0x000A, {})}});
    const QByteArray encryptedXlsx =
        sheet::BuildCompoundFile({{QStringLiteral("EncryptionInfo"), QByteArray(200, '\1')},
                                  {QStringLiteral("EncryptedPackage"), QByteArray(5000, '\2')}});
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
        const QString path = Scratch(QStringLiteral("bad.xls"));
        if (QByteArray(c.name) == "zip of something else") {
            QFile::remove(path);
            ASSERT_TRUE(QFile::copy(File(QStringLiteral("openpyxl.xlsx")), path));
            QByteArray bytes = ReadBytes(path);
            bytes.replace("xl/workbook.xml", "xl/workbook.xmX");
            WriteBytes(path, bytes);
        } else {
            WriteBytes(path, c.bytes);
        }
        const QString error = ReadEverything(path);
        EXPECT_TRUE(error.contains(c.says)) << c.name << ": " << error.toStdString();
    }
}

TEST_F(WorkbookFiles, ZipBombsStopAtTheLimits)
{
    const QString error = ReadEverything(File(QStringLiteral("bomb.xlsx")));
    EXPECT_TRUE(error.contains(QStringLiteral("过大"))) << error.toStdString();
    sheet::ReadLimits small;
    small.maxPartBytes = 4096;
    const QString tooLarge = ReadEverything(File(QStringLiteral("openpyxl.xlsx")), small);
    EXPECT_TRUE(tooLarge.contains(QStringLiteral("过大"))) << tooLarge.toStdString();
}

// Cut and damaged copies of real workbooks: each read ends with cells or an error text, never a crash
// (the sanitizer build checks every access) or a hang.
TEST_F(WorkbookFiles, TruncatedAndDamagedFilesNeverCrash)
{
    const QString sources[] = {File(QStringLiteral("lo-xls/openpyxl.xls")),
                               File(QStringLiteral("lo-xlsx/openpyxl.xlsx")),
                               File(QStringLiteral("xlwt.xls")), File(QStringLiteral("openpyxl.xlsx"))};
    QRandomGenerator random(27);
    for (const QString &source : sources) {
        const QByteArray original = ReadBytes(source);
        const QString path = Scratch(QStringLiteral("damaged.bin"));
        for (const qsizetype length : {qsizetype(7), qsizetype(100), qsizetype(512), qsizetype(1500),
                                       original.size() / 2, original.size() * 9 / 10}) {
            WriteBytes(path, original.left(length));
            EXPECT_FALSE(ReadEverything(path).isEmpty()) << source.toStdString() << " cut to " << length;
        }
        for (int round = 0; round < 150; ++round) {
            QByteArray bytes = original;
            for (int flips = 1 + int(random.bounded(8)); flips > 0; --flips)
                bytes[qsizetype(random.bounded(quint32(bytes.size())))] = char(random.bounded(256));
            WriteBytes(path, bytes);
            ReadEverything(path);
        }
    }
}

// Which number formats make a number a date, as Excel and LibreOffice show them.
TEST(WorkbookReader, DateFormatsAreToldFromNumberFormats)
{
    const struct {
        int id;
        const char *code;
        bool date;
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
        double serial;
        bool date1904;
        Cell expected;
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
    ASSERT_FALSE(inputs.isEmpty());
    for (const QString &input : inputs) {
        QString error;
        const std::unique_ptr<sheet::WorkbookReader> reader =
            sheet::OpenWorkbook(kept.filePath(input), &error);
        EXPECT_TRUE(reader || !error.isEmpty()) << input.toStdString();
        for (int i = 0; reader && i < reader->SheetNames().size(); ++i)
            reader->ReadSheet(i, [](int, const std::vector<sheet::RowCell> &) { return true; });
    }
}

} // namespace
