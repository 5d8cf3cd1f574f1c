#include "platform/sheet/SheetError.h"
#include "platform/sheet/SheetExport.h"
#include "platform/sheet/XlsWorkbook.h"

#include <gtest/gtest.h>

#include "SheetReadBack.h"

#include <QFile>
#include <QTemporaryDir>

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
    sheet::SheetData data;
    data.title = QStringLiteral("客户目录");
    for (const char *caption : {"客户编号", "客户名称", "数量", "建档日期", "更新时间", "停用", "备注"})
        data.columns.push_back({QString::fromUtf8(caption), 90});
    data.rows.push_back({Cell::Text(QStringLiteral("0012")), Cell::Text(QStringLiteral("红色,大号 \"特价\"")),
                         Cell::Number(-5.25), Cell::Date(QDate(2024, 2, 29)),
                         Cell::DateTime(QDateTime(QDate(2024, 3, 1), QTime(8, 5, 9))), Cell::Boolean(true),
                         Cell::Text(QStringLiteral("=SUM(A1:A2)"))});
    data.rows.push_back({Cell::Text(QStringLiteral("A-1")), Cell::Text(QStringLiteral("第一行\n第二行")),
                         Cell::Number(1234567.5), Cell{}, Cell{}, Cell::Boolean(false),
                         Cell::Text(QStringLiteral("@cmd|' /C calc'!A0"))});
    return data;
}

QString Write(const QTemporaryDir &dir, ExportFormat format, const sheet::SheetData &data)
{
    const QString path = dir.filePath(QStringLiteral("导出.") + sheet::ExportExtension(format));
    sheet::WriteSheetFile(format, path, data);
    return path;
}

void ExpectCell(const ReadSheet &read, size_t row, size_t column, const QString &type, const QVariant &value)
{
    ASSERT_LT(row, read.rows.size());
    ASSERT_LT(column, read.rows[row].size()) << "row " << row;
    const ReadCell &cell = read.rows[row][column];
    EXPECT_EQ(cell.type, type) << "cell " << row << "," << column;
    if (type == QStringLiteral("number")) {
        EXPECT_DOUBLE_EQ(cell.value.toDouble(), value.toDouble()) << "cell " << row << "," << column;
    } else if (type != QStringLiteral("empty")) {
        EXPECT_EQ(cell.value.toString(), value.toString()) << "cell " << row << "," << column;
    }
}

// The fixture as a typed reader must see it.
void ExpectTypedFixture(const ReadSheet &read)
{
    ASSERT_TRUE(read.error.isEmpty()) << read.error.toStdString();
    ASSERT_EQ(read.rows.size(), 3u);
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
    ExpectCell(read, 2, 3, "empty", {});
}

TEST(SheetWriters, WorkbooksKeepTypesForEveryReader)
{
    QTemporaryDir dir;
    const sheet::SheetData data = Fixture();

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

    const ReadSheet freexl = testsupport::ReadXlsWithFreeXl(xlsPath);
    ExpectTypedFixture(freexl);
    EXPECT_EQ(freexl.sheetName, QStringLiteral("客户目录"));
}

TEST(SheetWriters, TextFormatsCarryEveryValue)
{
    QTemporaryDir dir;
    const sheet::SheetData data = Fixture();

    const ReadSheet csv = testsupport::ReadBackSheet("txt", Write(dir, ExportFormat::Text, data));
    ASSERT_TRUE(csv.error.isEmpty()) << csv.error.toStdString();
    ASSERT_EQ(csv.rows.size(), 3u);
    ExpectCell(csv, 1, 0, "text", QStringLiteral("0012"));
    ExpectCell(csv, 1, 1, "text", QStringLiteral("红色,大号 \"特价\""));
    ExpectCell(csv, 1, 2, "text", QStringLiteral("-5.25")); // a number is data, not a formula
    ExpectCell(csv, 1, 3, "text", QStringLiteral("2024-02-29"));
    ExpectCell(csv, 1, 4, "text", QStringLiteral("2024-03-01 08:05:09"));
    ExpectCell(csv, 1, 5, "text", QStringLiteral("True"));
    ExpectCell(csv, 2, 1, "text", QStringLiteral("第一行\n第二行"));
    ExpectCell(csv, 2, 3, "text", QString());
    // Text a spreadsheet would run as a formula is written so that it stays text.
    ExpectCell(csv, 1, 6, "text", QStringLiteral("'=SUM(A1:A2)"));
    ExpectCell(csv, 2, 6, "text", QStringLiteral("'@cmd|' /C calc'!A0"));
    ExpectCell(csv, 2, 0, "text", QStringLiteral("A-1"));

    for (const auto &[format, name] :
         {std::pair{ExportFormat::Html, "html"}, std::pair{ExportFormat::Xml, "xml"}}) {
        const ReadSheet read = testsupport::ReadBackSheet(name, Write(dir, format, data));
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
    data.title = QStringLiteral("a<b>&\"c\"");
    data.columns.push_back({QStringLiteral("x&y"), 80});
    data.rows.push_back({Cell::Text(QStringLiteral("bell\x07 <tag> & 😀"))});
    const ReadSheet read = testsupport::ReadBackSheet("xml", Write(dir, ExportFormat::Xml, data));
    ASSERT_TRUE(read.error.isEmpty()) << read.error.toStdString();
    EXPECT_EQ(read.sheetName, data.title);
    EXPECT_EQ(read.rows[0][0].value.toString(), QStringLiteral("x&y"));
    EXPECT_EQ(read.rows[1][0].value.toString(), QStringLiteral("bell <tag> & 😀"));
}

// Long and many strings run the shared string table over several CONTINUE records, with strings cut
// at record ends, and the workbook stream over the compound file's small-stream limit.
TEST(SheetWriters, XlsSharedStringsAcrossRecords)
{
    QTemporaryDir dir;
    sheet::SheetData data;
    data.title = QStringLiteral("长文本");
    data.columns = {{QStringLiteral("编号"), 60}, {QStringLiteral("文本"), 200}};
    std::vector<QString> texts;
    for (int i = 0; i < 1500; ++i) {
        QString text = i % 2 ? QStringLiteral("产品名称%1").arg(i).repeated(1 + i % 7)
                             : QStringLiteral("item-%1").arg(i);
        texts.push_back(text);
        data.rows.push_back({Cell::Text(QString::number(i)), Cell::Text(text)});
    }
    texts.push_back(QStringLiteral("条码").repeated(3000)); // 12000 bytes: cut once
    texts.push_back(QStringLiteral("A").repeated(8000));
    for (size_t i = texts.size() - 2; i < texts.size(); ++i)
        data.rows.push_back({Cell::Text(QStringLiteral("long")), Cell::Text(texts[i])});

    const QString path = Write(dir, ExportFormat::Xls, data);
    for (const ReadSheet &read :
         {testsupport::ReadBackSheet("xls", path), testsupport::ReadXlsWithFreeXl(path)}) {
        ASSERT_TRUE(read.error.isEmpty()) << read.error.toStdString();
        ASSERT_EQ(read.rows.size(), texts.size() + 1);
        for (size_t i = 0; i < texts.size(); ++i)
            if (read.rows[i + 1][1].value.toString() != texts[i]) {
                ADD_FAILURE() << "row " << i + 1 << " reads "
                              << read.rows[i + 1][1].value.toString().left(40).toStdString() << " ("
                              << read.rows[i + 1][1].value.toString().size() << " characters)";
                break;
            }
    }

    // A text longer than two records is cut twice (FreeXL cannot read that back; xlrd can).
    data.rows.push_back(
        {Cell::Text(QStringLiteral("longest")), Cell::Text(QStringLiteral("条码").repeated(6000))});
    const ReadSheet read = testsupport::ReadBackSheet("xls", Write(dir, ExportFormat::Xls, data));
    ASSERT_TRUE(read.error.isEmpty()) << read.error.toStdString();
    EXPECT_EQ(read.rows.back()[1].value.toString(), data.rows.back()[1].value.toString());
}

// A workbook large enough that the compound file needs more allocation sectors than its header lists.
TEST(SheetWriters, XlsAtTheRowLimit)
{
    QTemporaryDir dir;
    sheet::SheetData data;
    data.title = QStringLiteral("big");
    for (int c = 0; c < 8; ++c)
        data.columns.push_back({QStringLiteral("c%1").arg(c), 60});
    data.rows.resize(sheet::XlsWorkbook::MaxRows - 1);
    for (size_t r = 0; r < data.rows.size(); ++r)
        for (int c = 0; c < 8; ++c)
            data.rows[r].push_back(Cell::Number(double(r) * 8 + c + 0.5));
    const QString path = Write(dir, ExportFormat::Xls, data);
    EXPECT_GT(QFile(path).size(), 109LL * 128 * 512);

    const ReadSheet read = testsupport::ReadXlsWithFreeXl(path);
    ASSERT_TRUE(read.error.isEmpty()) << read.error.toStdString();
    ASSERT_EQ(read.rows.size(), size_t(sheet::XlsWorkbook::MaxRows));
    EXPECT_DOUBLE_EQ(read.rows[1][0].value.toDouble(), 0.5);
    EXPECT_DOUBLE_EQ(read.rows.back()[7].value.toDouble(), (sheet::XlsWorkbook::MaxRows - 2) * 8.0 + 7.5);

    // One row more does not fit: the write fails and the file already there stays as it was.
    const QByteArray before = [&] {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    data.rows.push_back({Cell::Number(1)});
    EXPECT_THROW(sheet::WriteSheetFile(ExportFormat::Xls, path, data), sheet::Error);
    QFile after(path);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_TRUE(after.readAll() == before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1)
        << "no temporary file is left";
}

TEST(SheetWriters, UnwritableTargetFails)
{
    QTemporaryDir dir;
    const sheet::SheetData data = Fixture();
    for (ExportFormat format :
         {ExportFormat::Xlsx, ExportFormat::Xls, ExportFormat::Text, ExportFormat::Html, ExportFormat::Xml}) {
        EXPECT_THROW(sheet::WriteSheetFile(format, dir.filePath(QStringLiteral("missing/out.x")), data),
                     sheet::Error);
        EXPECT_THROW(sheet::WriteSheetFile(format, dir.path(), data), sheet::Error);
    }
}

} // namespace
