/*
 * Builds small tables in memory, writes them as xls, xlsx, text, HTML and XML files into a
 * temporary directory, and reads the files back to compare cell types, values and sheet names with
 * what went in. The reading goes through readers such as xlrd, FreeXL, openpyxl and LibreOffice,
 * so a workbook has to make sense outside the writer's own code. One fixture serves the general
 * format tests, and one table of difficult cells drives both round-trip tests. Row 0 of a sheet
 * read back holds the captions, so data row i is found at i + 1 throughout. The remaining tests
 * take the xls size limits, sheet names, file modes and targets that cannot be written.
 */
#include "platform/sheet/SheetError.h"
#include "platform/sheet/SheetExport.h"
#include "platform/sheet/WorkbookReader.h"
#include "platform/sheet/XlsWorkbook.h"

#include <gtest/gtest.h>

#include "LibreOffice.h"
#include "SheetReadBack.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <cmath>
#include <limits>

using sheet::Cell;
using sheet::ExportFormat;
using testsupport::ReadCell;
using testsupport::ReadSheet;

namespace
{

// Values that each format must carry over: codes with leading zeros stay text, numbers and dates
// stay typed where the format has types, and text with separators, quotes, line breaks and
// formula-like starts survives.
sheet::SheetData Fixture()
{
    // The expectations below address these cells by position, so a caption or cell that is added,
    // removed or moved shifts the indexes in ExpectTypedFixture and in the text format test.
    sheet::SheetData data;
    data.title = QStringLiteral("客户目录");
    for (const char *caption : {"客户编号", "客户名称", "数量", "建档日期", "更新时间", "停用", "备注"})
        data.columns.push_back({QString::fromUtf8(caption), 90});
    // -5.25 and 1234567.5 are exact in binary, so the text formats can be compared with the plain
    // string "-5.25" without any rounding to allow for.
    data.rows.push_back({Cell::Text(QStringLiteral("0012")), Cell::Text(QStringLiteral("红色,大号 \"特价\"")),
                         Cell::Number(-5.25), Cell::Date(QDate(2024, 2, 29)),
                         Cell::DateTime(QDateTime(QDate(2024, 3, 1), QTime(8, 5, 9))), Cell::Boolean(true),
                         Cell::Text(QStringLiteral("=SUM(A1:A2)"))});
    // The two default cells stand under the date captions: typed readers must report the first as
    // empty, and the text file must give it as an empty string.
    data.rows.push_back({Cell::Text(QStringLiteral("A-1")), Cell::Text(QStringLiteral("第一行\n第二行")),
                         Cell::Number(1234567.5), Cell{}, Cell{}, Cell::Boolean(false),
                         Cell::Text(QStringLiteral("@cmd|' /C calc'!A0"))});
    return data;
}

// Returns the path so that a call can be passed straight to a reader. The name depends on the
// format alone, so a second write of the same format in one directory goes to the same file.
// Notices returned by the writer are dropped here; a sheet::Error passes through and fails the
// test.
QString Write(const QTemporaryDir &dir, ExportFormat format, const sheet::SheetData &data)
{
    const QString path = dir.filePath(QStringLiteral("导出.") + sheet::ExportExtension(format));
    sheet::WriteSheetFile(format, path, data);
    return path;
}

// Checks one cell by zero-based row and column, row 0 being the captions. The ASSERT lines leave
// only this helper, not the calling test, so later checks still run. A cell missing from its row
// fails even where "empty" is expected.
void ExpectCell(const ReadSheet &read, size_t row, size_t column, const QString &type, const QVariant &value)
{
    ASSERT_LT(row, read.rows.size());
    ASSERT_LT(column, read.rows[row].size()) << "row " << row;
    const ReadCell &cell = read.rows[row][column];
    EXPECT_EQ(cell.type, type) << "cell " << row << "," << column;
    // Numbers may differ by the few last-place units EXPECT_DOUBLE_EQ allows. Other types are
    // compared as strings, so a flag given as true is matched as "true". For "empty" the type
    // alone counts and the value passed in is ignored.
    if (type == QStringLiteral("number")) {
        EXPECT_DOUBLE_EQ(cell.value.toDouble(), value.toDouble()) << "cell " << row << "," << column;
    } else if (type != QStringLiteral("empty")) {
        EXPECT_EQ(cell.value.toString(), value.toString()) << "cell " << row << "," << column;
    }
}

// The fixture as a typed reader must see it.
void ExpectTypedFixture(const ReadSheet &read)
{
    // A failed read stops the checks here, before any row is looked at.
    ASSERT_TRUE(read.error.isEmpty()) << read.error.toStdString();
    // One caption row and the two data rows.
    ASSERT_EQ(read.rows.size(), 3u);
    // Column 5, the flags, is left out of this list because FreeXL returns flags as numbers; the
    // callers check it for the readers that know the type.
    ExpectCell(read, 0, 0, "text", QStringLiteral("客户编号"));
    ExpectCell(read, 0, 6, "text", QStringLiteral("备注"));
    ExpectCell(read, 1, 0, "text", QStringLiteral("0012"));
    ExpectCell(read, 1, 1, "text", QStringLiteral("红色,大号 \"特价\""));
    ExpectCell(read, 1, 2, "number", -5.25);
    ExpectCell(read, 1, 3, "date", QStringLiteral("2024-02-29"));
    ExpectCell(read, 1, 4, "date", QStringLiteral("2024-03-01 08:05:09"));
    ExpectCell(read, 1, 6, "text", QStringLiteral("=SUM(A1:A2)"));
    ExpectCell(read, 2, 1, "text", QStringLiteral("第一行\n第二行"));
    ExpectCell(read, 2, 2, "number", 1234567.5);
    // Row 2 has further cells to the right of this one, so the empty cell must keep its place and
    // not pull them to the left.
    ExpectCell(read, 2, 3, "empty", {});
}

TEST(SheetWriters, WorkbooksKeepTypesForEveryReader)
{
    QTemporaryDir dir;
    const sheet::SheetData data = Fixture();

    // The xlsx file has one reader here and the xls file two, which must agree on the same bytes.
    const ReadSheet xlsx = testsupport::ReadBackSheet("xlsx", Write(dir, ExportFormat::Xlsx, data));
    ExpectTypedFixture(xlsx);
    EXPECT_EQ(xlsx.sheetName, QStringLiteral("客户目录"));
    ExpectCell(xlsx, 1, 5, "boolean", true);
    ExpectCell(xlsx, 2, 5, "boolean", false);

    const QString xlsPath = Write(dir, ExportFormat::Xls, data);
    const ReadSheet xlrd = testsupport::ReadBackSheet("xls", xlsPath);
    ExpectTypedFixture(xlrd);
    EXPECT_EQ(xlrd.sheetName, QStringLiteral("客户目录"));
    ExpectCell(xlrd, 1, 5, "boolean", true);

    // No flag is checked for this reader: it has no boolean type and would report the number 1 or
    // 0.
    const ReadSheet freexl = testsupport::ReadXlsWithFreeXl(xlsPath);
    ExpectTypedFixture(freexl);
    EXPECT_EQ(freexl.sheetName, QStringLiteral("客户目录"));
}

TEST(SheetWriters, TextFormatsCarryEveryValue)
{
    QTemporaryDir dir;
    const sheet::SheetData data = Fixture();

    // The text file has no types, so each cell comes back as "text", and what is tested is the
    // exact spelling of numbers, dates and flags.
    const ReadSheet csv = testsupport::ReadBackSheet("txt", Write(dir, ExportFormat::Text, data));
    ASSERT_TRUE(csv.error.isEmpty()) << csv.error.toStdString();
    ASSERT_EQ(csv.rows.size(), 3u);
    ExpectCell(csv, 1, 0, "text", QStringLiteral("0012"));
    // The comma and the double quotes belong to the value: without proper quoting this cell would
    // split in two and shift the rest of its row.
    ExpectCell(csv, 1, 1, "text", QStringLiteral("红色,大号 \"特价\""));
    ExpectCell(csv, 1, 2, "text", QStringLiteral("-5.25")); // a number is data, not a formula
    ExpectCell(csv, 1, 3, "text", QStringLiteral("2024-02-29"));
    ExpectCell(csv, 1, 4, "text", QStringLiteral("2024-03-01 08:05:09"));
    ExpectCell(csv, 1, 5, "text", QStringLiteral("True"));
    // The line break must stay inside the quoted cell. If it ended the record, the count of 3 rows
    // above would fail as well.
    ExpectCell(csv, 2, 1, "text", QStringLiteral("第一行\n第二行"));
    ExpectCell(csv, 2, 3, "text", QString());
    // Text a spreadsheet would run as a formula is written so that it stays text.
    ExpectCell(csv, 1, 6, "text", QStringLiteral("'=SUM(A1:A2)"));
    // The added apostrophe is part of what the reader gets back, so in this format such text does
    // not return unchanged, unlike in HTML and XML below.
    ExpectCell(csv, 2, 6, "text", QStringLiteral("'@cmd|' /C calc'!A0"));
    // The hyphen is not at the start, so the text gets no apostrophe.
    ExpectCell(csv, 2, 0, "text", QStringLiteral("A-1"));

    // HTML and XML are compared by string value only, without the type. The formula-like text is
    // expected here as it was entered, with no apostrophe in front.
    for (const auto &[format, name] :
         {std::pair{ExportFormat::Html, "html"}, std::pair{ExportFormat::Xml, "xml"}}) {
        const ReadSheet read = testsupport::ReadBackSheet(name, Write(dir, format, data));
        // The format name goes into each message because both formats run through the same lines.
        ASSERT_TRUE(read.error.isEmpty()) << name << ": " << read.error.toStdString();
        ASSERT_EQ(read.rows.size(), 3u) << name;
        EXPECT_EQ(read.rows[0][1].value.toString(), QStringLiteral("客户名称")) << name;
        EXPECT_EQ(read.rows[1][0].value.toString(), QStringLiteral("0012")) << name;
        EXPECT_EQ(read.rows[1][1].value.toString(), QStringLiteral("红色,大号 \"特价\"")) << name;
        EXPECT_EQ(read.rows[1][2].value.toString(), QStringLiteral("-5.25")) << name;
        EXPECT_EQ(read.rows[1][4].value.toString(), QStringLiteral("2024-03-01 08:05:09")) << name;
        EXPECT_EQ(read.rows[1][6].value.toString(), QStringLiteral("=SUM(A1:A2)")) << name;
        EXPECT_EQ(read.rows[2][1].value.toString(), QStringLiteral("第一行\n第二行")) << name;
    }
}

TEST(SheetWriters, XmlDropsCharactersItCannotHold)
{
    QTemporaryDir dir;
    sheet::SheetData data;
    // The title holds markup characters too, as it has to be escaped in the file just like
    // captions and cells.
    data.title = QStringLiteral("a<b>&\"c\"");
    data.columns.push_back({QStringLiteral("x&y"), 80});
    // U+0007 is not allowed in XML 1.0 even as a character reference, so it has to go, while the
    // markup characters and the emoji stay. The space after \x07 also ends the escape; a hex digit
    // there would be read as part of it.
    data.rows.push_back({Cell::Text(QStringLiteral("bell\x07 <tag> & 😀"))});
    const ReadSheet read = testsupport::ReadBackSheet("xml", Write(dir, ExportFormat::Xml, data));
    ASSERT_TRUE(read.error.isEmpty()) << read.error.toStdString();
    EXPECT_EQ(read.sheetName, data.title);
    EXPECT_EQ(read.rows[0][0].value.toString(), QStringLiteral("x&y"));
    EXPECT_EQ(read.rows[1][0].value.toString(), QStringLiteral("bell <tag> & 😀"));
}

// Long and many strings run the shared string table over several CONTINUE records, with strings cut
// at record ends, and the workbook stream over the compound file's small-stream limit; FreeXL and xlrd
// read every string back.
TEST(SheetWriters, XlsSharedStringsAcrossRecords)
{
    QTemporaryDir dir;
    sheet::SheetData data;
    data.title = QStringLiteral("长文本");
    data.columns = {{QStringLiteral("编号"), 60}, {QStringLiteral("文本"), 200}};
    std::vector<QString> texts;
    for (int i = 0; i < 1500; ++i) {
        // Odd rows hold wide text and even rows Latin-1 text, so both kinds of string alternate in
        // the table. The repeat count varies the lengths from 1 to 7 copies: i = 9 gives 1 + 9 % 7
        // = 3 copies of "产品名称9", and i = 8 gives "item-8".
        QString text = i % 2 ? QStringLiteral("产品名称%1").arg(i).repeated(1 + i % 7)
                             : QStringLiteral("item-%1").arg(i);
        texts.push_back(text);
        data.rows.push_back({Cell::Text(QString::number(i)), Cell::Text(text)});
    }
    texts.push_back(QStringLiteral("条码").repeated(3000)); // 12000 bytes: cut once
    texts.push_back(QStringLiteral("A").repeated(8000));
    // Only the two long texts added after the loop still need rows. Keeping rows and texts in step
    // lets the check below compare row i + 1 with texts[i].
    for (size_t i = texts.size() - 2; i < texts.size(); ++i)
        data.rows.push_back({Cell::Text(QStringLiteral("long")), Cell::Text(texts[i])});

    const QString path = Write(dir, ExportFormat::Xls, data);
    for (const ReadSheet &read :
         {testsupport::ReadBackSheet("xls", path), testsupport::ReadXlsWithFreeXl(path)}) {
        ASSERT_TRUE(read.error.isEmpty()) << read.error.toStdString();
        // 1500 short texts, 2 long ones and the caption row make 1503 rows. The loop below indexes
        // by this count, so it must hold first.
        ASSERT_EQ(read.rows.size(), texts.size() + 1);
        for (size_t i = 0; i < texts.size(); ++i)
            if (read.rows[i + 1][1].value.toString() != texts[i]) {
                // Reports the first wrong row and stops, since one bad cut can shift all strings
                // after it and would give hundreds of failures. The text is shortened to 40
                // characters, with its full length beside it.
                ADD_FAILURE() << "row " << i + 1 << " reads "
                              << read.rows[i + 1][1].value.toString().left(40).toStdString() << " ("
                              << read.rows[i + 1][1].value.toString().size() << " characters)";
                break;
            }
    }
}

// A workbook large enough that the compound file needs more allocation sectors than its header lists.
TEST(SheetWriters, XlsAtTheRowLimit)
{
    QTemporaryDir dir;
    sheet::SheetData data;
    data.title = QStringLiteral("big");
    for (int c = 0; c < 8; ++c)
        data.columns.push_back({QStringLiteral("c%1").arg(c), 60});
    // The captions take one of the sheet's rows, so MaxRows - 1 data rows fill it exactly.
    data.rows.resize(sheet::XlsWorkbook::MaxRows - 1);
    // Each cell gets its own value, so one read from the wrong place would show: row 0 runs from
    // 0.5 to 7.5, row 1 from 8.5 to 15.5.
    for (size_t r = 0; r < data.rows.size(); ++r)
        for (int c = 0; c < 8; ++c)
            data.rows[r].push_back(Cell::Number(double(r) * 8 + c + 0.5));
    const QString path = Write(dir, ExportFormat::Xls, data);
    // A compound file header lists 109 allocation sectors. With 512-byte sectors each has 128
    // entries, and an entry stands for one sector, so the header alone covers 109 * 128 * 512 =
    // 7143424 bytes. The file must be larger, or this test would not reach the extra sectors.
    EXPECT_GT(QFile(path).size(), 109LL * 128 * 512);

    const ReadSheet read = testsupport::ReadXlsWithFreeXl(path);
    ASSERT_TRUE(read.error.isEmpty()) << read.error.toStdString();
    ASSERT_EQ(read.rows.size(), size_t(sheet::XlsWorkbook::MaxRows));
    EXPECT_DOUBLE_EQ(read.rows[1][0].value.toDouble(), 0.5);
    // The last data row has r = MaxRows - 2, and its last cell c = 7 adds 7 + 0.5.
    EXPECT_DOUBLE_EQ(read.rows.back()[7].value.toDouble(), (sheet::XlsWorkbook::MaxRows - 2) * 8.0 + 7.5);

    // One row more does not fit: the write fails and the file already there stays as it was.
    const QByteArray before = [&] {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    // The size alone must cause the refusal, so a row with a single cell is enough.
    data.rows.push_back({Cell::Number(1)});
    // A try block is used instead of EXPECT_THROW because the message is checked too: it must name
    // the number of data rows that fit, without the caption row.
    try {
        sheet::WriteSheetFile(ExportFormat::Xls, path, data);
        ADD_FAILURE() << "65536 rows below the captions were written";
    } catch (const sheet::Error &error) {
        EXPECT_TRUE(error.Message().contains(QStringLiteral("65535 rows"))) << error.Message().toStdString();
    }
    QFile after(path);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    // Compared inside EXPECT_TRUE so that a difference does not print two files of several
    // megabytes.
    EXPECT_TRUE(after.readAll() == before);
    // Hidden files are counted as well, because a temporary file left beside the target may have a
    // name that starts with a dot.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1)
        << "no temporary file is left";
}

// The cells that real clients misread: each written to xls and xlsx and read back by xlrd and FreeXL
// (xls) and openpyxl (xlsx). A cut or dropped cell is reported in the export's notices.
struct RoundTrip {
    // Also written to column 0 of the sheet and shown in the failure trace, so a case can be found
    // in the file by its name.
    const char *name;
    Cell written;
    // One type serves both formats; only the values and the notices may differ between xls and
    // xlsx. For "empty" the two values stay unset.
    const char *type; // what the readers see
    QVariant xls;     // the value read back from the xls file
    QVariant xlsx;    // ... from the xlsx file
    // Set where WriteSheetFile must name this cell in the notices it returns for the xls file. The
    // test compares the full list, so a notice for a case without the flag fails too.
    bool xlsNotice = false;
    bool xlsxNotice = false;
    // The round-trip test skips such a case for FreeXL only; xlrd must still read the date
    // correctly.
    bool freeXlMiscounts = false; // FreeXL counts 2100, 2200 ... as leap years
};

// The position in this list matters: case i becomes data row i, is read back from row i + 1, and
// is matched to its notice by the same number. New cases may go anywhere, as the tests derive the
// indexes from the list.
std::vector<RoundTrip> RoundTripCases()
{
    // Longer than both limits: xls cuts it at MaxLatin1Text and xlsx at 32767 characters.
    const QString digits = QStringLiteral("0123456789").repeated(4000); // 40 000 characters
    // Too long for wide text in xls but well under 32767, so only the xls file cuts it and gives a
    // notice.
    const QString chinese = QStringLiteral("条码标签").repeated(2500);  // 10 000 characters
    // Each emoji is a surrogate pair that starts at an even index, so a cut after an odd number of
    // units would split one. For xlsx, 32767 units become 32766, which is 16383 whole emoji.
    const QString emoji = QStringLiteral("😀").repeated(20000);          // 40 000 UTF-16 units
    // é is outside ASCII but within Latin-1, so this also checks that the longer limit applies to
    // all of Latin-1. Text of exactly the limit must come back whole and without a notice, as must
    // the wide text below.
    const QString latin1Whole = QStringLiteral("é").repeated(sheet::XlsWorkbook::MaxLatin1Text);
    const QString wideWhole = QStringLiteral("码").repeated(sheet::XlsWorkbook::MaxWideText);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    // Days before 1 March 1900 are expected as text. The 1900 date system gives serial 60 to a 29
    // February 1900 that never existed, so programs differ by a day on the serials below it. From
    // 1900-03-01, serial 61, they agree and the cell is a real date.
    return {
        {"chinese name", Cell::Text(QStringLiteral("张三的小店")), "text", QStringLiteral("张三的小店"),
         QStringLiteral("张三的小店")},
        {"leading zeros", Cell::Text(QStringLiteral("000123")), "text", QStringLiteral("000123"),
         QStringLiteral("000123")},
        {"formula text", Cell::Text(QStringLiteral("=1+1")), "text", QStringLiteral("=1+1"),
         QStringLiteral("=1+1")},
        {"hyperlink text", Cell::Text(QStringLiteral("=HYPERLINK(\"http://x.cn\",\"y\")")), "text",
         QStringLiteral("=HYPERLINK(\"http://x.cn\",\"y\")"),
         QStringLiteral("=HYPERLINK(\"http://x.cn\",\"y\")")},
        {"empty text", Cell::Text(QString()), "empty", {}, {}},
        {"line breaks", Cell::Text(QStringLiteral("一\r\n二\n三")), "text", QStringLiteral("一\r\n二\n三"),
         QStringLiteral("一\r\n二\n三")},
        {"latin-1 text at the xls limit", Cell::Text(latin1Whole), "text", latin1Whole, latin1Whole},
        {"wide text at the xls limit", Cell::Text(wideWhole), "text", wideWhole, wideWhole},
        {"long text", Cell::Text(digits), "text", digits.left(sheet::XlsWorkbook::MaxLatin1Text),
         digits.left(32767), true, true},
        {"long chinese text", Cell::Text(chinese), "text", chinese.left(sheet::XlsWorkbook::MaxWideText),
         chinese, true, false},
        // Both limits fall inside a surrogate pair: the cut keeps whole characters.
        {"long emoji text", Cell::Text(emoji), "text", emoji.left(sheet::XlsWorkbook::MaxWideText - 1),
         emoji.left(32766), true, true},
        // Cut where the first wide character would halve the xls limit: the Latin-1 part stays whole.
        {"latin-1 then wide", Cell::Text(QStringLiteral("x").repeated(9000) + QStringLiteral("码")), "text",
         QStringLiteral("x").repeated(9000), QStringLiteral("x").repeated(9000) + QStringLiteral("码"), true,
         false},
        // Characters a workbook cannot carry (XML 1.0 forbids U+FFFE and U+FFFF, no reader decodes a lone
        // surrogate, NUL ends the text for FreeXL and libxlsxwriter) are replaced and the cell is named.
        {"noncharacters", Cell::Text(QStringLiteral("a\uFFFEb\uFFFFc")), "text",
         QStringLiteral("a\uFFFDb\uFFFDc"), QStringLiteral("a\uFFFDb\uFFFDc"), true, true},
        {"NUL", Cell::Text(QStringLiteral("a") + QChar(0) + QStringLiteral("b")), "text",
         QStringLiteral("a\uFFFDb"), QStringLiteral("a\uFFFDb"), true, true},
        {"lone surrogates",
         Cell::Text(QStringLiteral("x") + QChar(0xD83D) + QStringLiteral("y") + QChar(0xDE00)), "text",
         QStringLiteral("x\uFFFDy\uFFFD"), QStringLiteral("x\uFFFDy\uFFFD"), true, true},
        {"number", Cell::Number(-5.25), "number", -5.25, -5.25},
        // Numbers that need 17 significant digits.
        {"seventeen digits", Cell::Number(0.1 + 0.2), "number", 0.1 + 0.2, 0.1 + 0.2},
        {"largest double", Cell::Number(std::numeric_limits<double>::max()), "number",
         std::numeric_limits<double>::max(), std::numeric_limits<double>::max()},
        {"large number", Cell::Number(123456789012.125), "number", 123456789012.125, 123456789012.125},
        {"not a number", Cell::Number(nan), "empty", {}, {}, true, true},
        {"infinity", Cell::Number(infinity), "empty", {}, {}, true, true},
        {"1899-12-31", Cell::Date(QDate(1899, 12, 31)), "text", QStringLiteral("1899-12-31"),
         QStringLiteral("1899-12-31")},
        {"1900-01-01", Cell::Date(QDate(1900, 1, 1)), "text", QStringLiteral("1900-01-01"),
         QStringLiteral("1900-01-01")},
        {"1900-02-28 08:00", Cell::DateTime(QDateTime(QDate(1900, 2, 28), QTime(8, 0))), "text",
         QStringLiteral("1900-02-28 08:00:00"), QStringLiteral("1900-02-28 08:00:00")},
        {"1900-03-01", Cell::Date(QDate(1900, 3, 1)), "date", QStringLiteral("1900-03-01"),
         QStringLiteral("1900-03-01")},
        {"leap day", Cell::Date(QDate(2024, 2, 29)), "date", QStringLiteral("2024-02-29"),
         QStringLiteral("2024-02-29")},
        {"date and time", Cell::DateTime(QDateTime(QDate(2024, 3, 1), QTime(8, 5, 9))), "date",
         QStringLiteral("2024-03-01 08:05:09"), QStringLiteral("2024-03-01 08:05:09")},
        {"9999-12-31", Cell::Date(QDate(9999, 12, 31)), "date", QStringLiteral("9999-12-31"),
         QStringLiteral("9999-12-31"), false, false, true},
        {"flag", Cell::Boolean(true), "boolean", true, true},
    };
}

// The cases as a sheet: each row its name and the cell written.
sheet::SheetData RoundTripSheet(const std::vector<RoundTrip> &cases)
{
    // The tested cell is in column 1 of each row; the readers' checks and the notice check both
    // rely on that.
    sheet::SheetData data;
    data.title = QStringLiteral("往返");
    data.columns = {{QStringLiteral("用例"), 80}, {QStringLiteral("值"), 200}};
    for (const RoundTrip &c : cases)
        data.rows.push_back({Cell::Text(QString::fromUtf8(c.name)), c.written});
    return data;
}

TEST(SheetWriters, WorkbookCellsRoundTripInEveryReader)
{
    QTemporaryDir dir;
    const std::vector<RoundTrip> cases = RoundTripCases();
    const sheet::SheetData data = RoundTripSheet(cases);

    for (const ExportFormat format : {ExportFormat::Xls, ExportFormat::Xlsx}) {
        const bool xls = format == ExportFormat::Xls;
        const QString path = dir.filePath(QStringLiteral("往返.") + sheet::ExportExtension(format));
        // Calls the writer directly, not through Write, because the notices are needed below.
        const std::vector<sheet::CellNotice> notices = sheet::WriteSheetFile(format, path, data);
        // Index 0 is the reader chosen by file extension. Index 1 exists only for xls and is
        // FreeXL, which is why reader == 1 is enough to pick out FreeXL below.
        std::vector<ReadSheet> reads{testsupport::ReadBackSheet(sheet::ExportExtension(format), path)};
        if (xls)
            reads.push_back(testsupport::ReadXlsWithFreeXl(path));
        for (size_t reader = 0; reader < reads.size(); ++reader) {
            const ReadSheet &read = reads[reader];
            const char *readerName = !xls ? "openpyxl" : reader == 0 ? "xlrd" : "FreeXL";
            ASSERT_TRUE(read.error.isEmpty()) << readerName << ": " << read.error.toStdString();
            ASSERT_EQ(read.rows.size(), cases.size() + 1) << readerName;
            for (size_t i = 0; i < cases.size(); ++i) {
                const RoundTrip &c = cases[i];
                if (reader == 1 && c.freeXlMiscounts)
                    continue;
                SCOPED_TRACE(std::string(readerName) + ": " + c.name);
                const auto &row = read.rows[i + 1];
                // A reader may leave out empty cells at the end of a row, so a missing cell counts
                // as empty here.
                const ReadCell cell = row.size() > 1 ? row[1] : ReadCell{QStringLiteral("empty"), {}};
                const QVariant expected = xls ? c.xls : c.xlsx;
                // FreeXL has no flags: it reads them as the numbers 0 and 1.
                const bool freeXlFlag = reader == 1 && QByteArray(c.type) == "boolean";
                EXPECT_EQ(cell.type, freeXlFlag ? QStringLiteral("number") : QString::fromUtf8(c.type));
                // Exact equality, unlike in ExpectCell: 0.1 + 0.2 is 0.30000000000000004, and a
                // writer that kept only 15 digits would give 0.3 and fail. Flags pass through the
                // same line as 1 and 0, which also suits FreeXL's numbers.
                if (cell.type == QStringLiteral("number") || cell.type == QStringLiteral("boolean"))
                    EXPECT_EQ(cell.value.toDouble(), expected.toDouble()); // every digit
                else if (cell.type != QStringLiteral("empty")) {
                    // The lengths are compared first, so a cut at the wrong place shows as two
                    // numbers. The texts are compared inside EXPECT_TRUE to keep up to 32767
                    // characters out of the output.
                    const QString got = cell.value.toString();
                    EXPECT_EQ(got.size(), expected.toString().size());
                    EXPECT_TRUE(got == expected.toString()) << got.left(40).toStdString();
                }
            }
        }
        std::vector<int> noticed;
        // A notice counts rows from the captions as 0 and columns from 0. "long text" is case 8,
        // so its notice has row 9 and column 1.
        for (const sheet::CellNotice &notice : notices) {
            EXPECT_EQ(notice.column, 1);
            noticed.push_back(notice.row - 1);
        }
        std::vector<int> expectedNotices;
        for (size_t i = 0; i < cases.size(); ++i)
            if (xls ? cases[i].xlsNotice : cases[i].xlsxNotice)
                expectedNotices.push_back(int(i));
        // Comparing whole lists catches missing, extra and repeated notices as well as a wrong
        // order. "long chinese text", case 9, belongs in the xls list but not in the xlsx list.
        EXPECT_EQ(noticed, expectedNotices) << sheet::ExportExtension(format).toStdString();
    }
}

// LibreOffice reads the cells of both workbooks as the other readers do (it once read 1900-01-01 a day
// early): each file is saved again by LibreOffice as xlsx and that file read with our reader.
TEST(SheetWriters, WorkbookCellsRoundTripInLibreOffice)
{
    QTemporaryDir dir;
    const std::vector<RoundTrip> cases = RoundTripCases();
    const sheet::SheetData data = RoundTripSheet(cases);
    // The converted files go to a directory of their own, so that resaving an xlsx file as xlsx
    // cannot write over its source.
    const QString resaved = dir.filePath(QStringLiteral("resaved"));
    QDir().mkpath(resaved);
    for (const ExportFormat format : {ExportFormat::Xls, ExportFormat::Xlsx}) {
        const bool xls = format == ExportFormat::Xls;
        // The format is part of the base name because both files are converted to xlsx in the same
        // directory and would otherwise get the same name.
        const QString name = QStringLiteral("from-") + sheet::ExportExtension(format);
        const QString path = dir.filePath(name + u'.' + sheet::ExportExtension(format));
        sheet::WriteSheetFile(format, path, data);
        // The helper returns its error as text, so an empty string means the conversion worked;
        // ReadWholeSheet below is checked the same way.
        ASSERT_EQ(testsupport::ConvertWithLibreOffice({path}, QStringLiteral("xlsx"), resaved), QString());
        sheet::SheetRows read;
        ASSERT_EQ(sheet::ReadWholeSheet(resaved + u'/' + name + QStringLiteral(".xlsx"), 0, &read),
                  QString());
        for (size_t i = 0; i < cases.size(); ++i) {
            const RoundTrip &c = cases[i];
            SCOPED_TRACE(std::string(xls ? "xls: " : "xlsx: ") + c.name);
            const QVariant value = xls ? c.xls : c.xlsx;
            const QByteArray type(c.type);
            // Stays a default cell for the "empty" cases, which no branch below handles; the kind
            // and value read back must then match that.
            Cell expected;
            // The expected value is built as a Cell so that kind and value can be compared
            // directly. For dates the length of the string decides: "2024-02-29" has 10 characters
            // and is a date, while "2024-03-01 08:05:09" has 19 and becomes a date with a time.
            if (type == "text") // LibreOffice keeps a line break as LF alone
                expected = Cell::Text(value.toString().replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
            else if (type == "number")
                expected = Cell::Number(value.toDouble());
            else if (type == "boolean")
                expected = Cell::Boolean(value.toBool());
            else if (type == "date" && value.toString().size() == 10)
                expected = Cell::Date(QDate::fromString(value.toString(), Qt::ISODate));
            else if (type == "date")
                expected = Cell::DateTime(
                    QDateTime::fromString(value.toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss")));
            // Checked for each case before the row is accessed, as the number of rows is not
            // compared beforehand.
            ASSERT_LT(i + 1, read.rows.size());
            const Cell &cell = read.At(i + 1, 1);
            EXPECT_EQ(cell.kind, expected.kind);
            if (expected.kind == sheet::CellKind::Number) // LibreOffice's own save drops a 17th digit
                EXPECT_DOUBLE_EQ(cell.value.toDouble(), expected.value.toDouble());
            else
                EXPECT_TRUE(cell.value == expected.value) << sheet::CellText(cell).left(40).toStdString()
                                                          << " (" << sheet::CellText(cell).size() << ")";
        }
    }
}

// Sheet names as spreadsheet programs accept them, the same in xls and xlsx.
TEST(SheetWriters, SheetNamesSpreadsheetsAccept)
{
    QTemporaryDir dir;
    // Each pair is a title and the name expected from it. In " '[a]:b*?/\c' " the forbidden
    // characters go, then the outer spaces and apostrophes, leaving "abc"; the apostrophes inside
    // "O'Brien's" stay. Names end at 31 UTF-16 units, so 33 characters lose 2, and 30 letters plus
    // an emoji (32 units) lose the whole emoji. A title with nothing left becomes "Sheet1".
    const std::pair<QString, QString> names[] = {
        {QStringLiteral("'报表'"), QStringLiteral("报表")},
        {QStringLiteral("O'Brien's"), QStringLiteral("O'Brien's")},
        {QStringLiteral(" '[a]:b*?/\\c' "), QStringLiteral("abc")},
        {QStringLiteral("一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二三"),
         QStringLiteral("一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一")},
        {QStringLiteral("a").repeated(30) + QStringLiteral("😀"), QStringLiteral("a").repeated(30)},
        {QStringLiteral("''"), QStringLiteral("Sheet1")},
        {QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b\uFFFE"), QStringLiteral("a\uFFFDb\uFFFD")},
    };
    for (const auto &[title, expected] : names) {
        sheet::SheetData data;
        data.title = title;
        data.columns = {{QStringLiteral("x"), 80}};
        for (const ExportFormat format : {ExportFormat::Xls, ExportFormat::Xlsx}) {
            const QString extension = sheet::ExportExtension(format);
            const QString path = dir.filePath(QStringLiteral("names.") + extension);
            sheet::WriteSheetFile(format, path, data);
            const ReadSheet read = testsupport::ReadBackSheet(extension, path);
            ASSERT_TRUE(read.error.isEmpty()) << read.error.toStdString();
            EXPECT_EQ(read.sheetName, expected) << title.toStdString() << " in " << extension.toStdString();
        }
    }
}

// LibreOffice's HTML import runs "=1+1" and makes "000123" a number unless the cell says it is text.
TEST(SheetWriters, HtmlTextStaysTextInLibreOffice)
{
    QTemporaryDir dir;
    sheet::SheetData data;
    data.title = QStringLiteral("html");
    // The first caption looks like a formula, so header cells are tested as well as data cells.
    data.columns = {{QStringLiteral("=2+2"), 80}, {QStringLiteral("数量"), 80}};
    // A line break stays inside its cell: the rows below are not moved down.
    const QString texts[] = {QStringLiteral("=1+1"),   QStringLiteral("=HYPERLINK(\"http://x.cn\",\"y\")"),
                             QStringLiteral("000123"), QStringLiteral("第一行\n第二行"),
                             QStringLiteral("-5"),     QStringLiteral("张三")};
    // The number beside each text shows whether its row stayed in place, and that marking the
    // texts as text does not turn real numbers into text.
    for (const QString &text : texts)
        data.rows.push_back({Cell::Text(text), Cell::Number(7.5)});
    const QString html = dir.filePath(QStringLiteral("page.html"));
    sheet::WriteSheetFile(ExportFormat::Html, html, data);
    // The filter name makes LibreOffice open the page as a spreadsheet; without it an HTML file
    // may be opened as a text document, which cannot be saved as xlsx.
    ASSERT_EQ(testsupport::ConvertWithLibreOffice({html}, QStringLiteral("xlsx"), dir.path(),
                                                  QStringLiteral("HTML (StarCalc)")),
              QString());
    const ReadSheet read =
        testsupport::ReadBackSheet(QStringLiteral("xlsx"), dir.filePath(QStringLiteral("page.xlsx")));
    ASSERT_TRUE(read.error.isEmpty()) << read.error.toStdString();
    // Six texts and the caption row make 7 rows; a line break that opened a new row would make 8.
    ASSERT_EQ(read.rows.size(), std::size(texts) + 1);
    ExpectCell(read, 0, 0, "text", QStringLiteral("=2+2"));
    for (size_t i = 0; i < std::size(texts); ++i) {
        ExpectCell(read, i + 1, 0, "text", texts[i]);
        ExpectCell(read, i + 1, 1, "number", 7.5);
    }
}

TEST(SheetWriters, XmlKeepsCarriageReturns)
{
    QTemporaryDir dir;
    sheet::SheetData data;
    data.title = QStringLiteral("xml");
    data.columns = {{QStringLiteral("备\r\n注"), 80}};
    // An XML parser turns a literal CR LF or a lone CR into LF, so a carriage return comes back
    // only if it was written as a character reference. The cell has all three forms of line end,
    // one of them at the very end, where trimming would lose it.
    data.rows.push_back({Cell::Text(QStringLiteral("一\r\n二\r三\n"))});
    const ReadSheet read = testsupport::ReadBackSheet("xml", Write(dir, ExportFormat::Xml, data));
    ASSERT_TRUE(read.error.isEmpty()) << read.error.toStdString();
    EXPECT_EQ(read.rows[0][0].value.toString(), QStringLiteral("备\r\n注"));
    EXPECT_EQ(read.rows[1][0].value.toString(), QStringLiteral("一\r\n二\r三\n"));
}

// Exported files get the mode of any file the operator saves: what the umask leaves of 0666.
TEST(SheetWriters, NewFilesFollowTheUmask)
{
    QTemporaryDir dir;
    // 0666 without the bits of 027 is 0640: the owner keeps 6, the group loses write and has 4,
    // others have 0. A file made with a fixed private mode such as 0600 would not match.
    const mode_t saved = ::umask(027);
    for (ExportFormat format :
         {ExportFormat::Xlsx, ExportFormat::Xls, ExportFormat::Text, ExportFormat::Html, ExportFormat::Xml}) {
        const QString path = Write(dir, format, Fixture());
        // The struct keyword is required, as the plain name stat refers to the function called
        // below.
        struct stat info {
        };
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
        // The mask removes the file type bits, which st_mode holds next to the permissions.
        EXPECT_EQ(info.st_mode & 0777, 0640u) << path.toStdString();
    }
    ::umask(saved);
}

// The widest sheet xls holds, as FreeXL and xlrd read it; one column more is refused.
TEST(SheetWriters, XlsAtTheColumnLimit)
{
    QTemporaryDir dir;
    sheet::SheetData data;
    data.title = QStringLiteral("wide");
    data.rows.resize(1);
    // Caption and number both carry the column index, so a column that is lost or moved shows in
    // the last one.
    for (int c = 0; c < sheet::XlsWorkbook::MaxColumns; ++c) {
        data.columns.push_back({QStringLiteral("列%1").arg(c), 40});
        data.rows[0].push_back(Cell::Number(c));
    }
    const QString path = Write(dir, ExportFormat::Xls, data);
    for (const ReadSheet &read :
         {testsupport::ReadBackSheet("xls", path), testsupport::ReadXlsWithFreeXl(path)}) {
        ASSERT_TRUE(read.error.isEmpty()) << read.error.toStdString();
        ASSERT_EQ(read.rows.size(), 2u);
        ASSERT_EQ(read.rows[1].size(), size_t(sheet::XlsWorkbook::MaxColumns));
        // Index 255 is the last of the 256 columns, the highest that still fits into one byte.
        ExpectCell(read, 0, 255, "text", QStringLiteral("列255"));
        ExpectCell(read, 1, 255, "number", 255.0);
    }
    // Only the captions grow here; the data row keeps its old length, so the number of captions
    // alone must be enough for the refusal.
    data.columns.push_back({QStringLiteral("one too many"), 40});
    EXPECT_THROW(sheet::WriteSheetFile(ExportFormat::Xls, path, data), sheet::Error);
}

TEST(SheetWriters, UnwritableTargetFails)
{
    QTemporaryDir dir;
    const sheet::SheetData data = Fixture();
    for (ExportFormat format :
         {ExportFormat::Xlsx, ExportFormat::Xls, ExportFormat::Text, ExportFormat::Html, ExportFormat::Xml}) {
        // The parent directory "missing" is never created, so the writer must report the failure
        // and not create the directory itself.
        EXPECT_THROW(sheet::WriteSheetFile(format, dir.filePath(QStringLiteral("missing/out.x")), data),
                     sheet::Error);
        // Here the target is an existing directory, which a file cannot replace. Both failures
        // must arrive as sheet::Error in all five formats, whichever library does the writing.
        EXPECT_THROW(sheet::WriteSheetFile(format, dir.path(), data), sheet::Error);
    }
}

} // namespace
