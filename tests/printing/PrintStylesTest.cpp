/*
 * Covers the life of a print style, which is a row in pr_printcfg plus a template file in the
 * Print folder: numbering, creating, changing the header, deleting, exporting and restoring. The
 * row and the file have to stay in step, so the tests look at both after each operation, above all
 * after a refused one. File names come from a type and a number, and they must never lead out of
 * the folder.
 */
#include "printing/PrintStyles.h"
#include "platform/db/MemTable.h"
#include "printing/StyleFiles.h"
#include "records/RecordQuery.h"

#include "ErrorLogLines.h"
#include "LabelPrintFixture.h"
#include "QtPrinters.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace printingtest
{
namespace
{

using testsupport::CountRows;
using testsupport::RowTexts;

// Holds the two tables the style functions work with and builds the save requests, so a test
// states only what is special about its case.
class PrintStylesTest : public ::testing::Test, public LabelPrintFixture
{
  protected:
    // The number goes into the file name as well as the row: number 2 means aa_barcode2.lbt. The
    // template to copy is the sample unless the test changes it.
    printing::PrintStyleSave NewStyle(const QString &name, int number)
    {
        printing::PrintStyleSave save;
        save.styleName = name;
        save.typeName = printing::ProductLabelTypeName;
        save.title = QStringLiteral("产品标签");
        save.printFile = printing::StyleFileName(0, number);
        save.number = number;
        save.templatePath = printing::SampleTemplatePath(0);
        return save;
    }

    // Loads the style's present row into row before building the request, since the save compares
    // the new values with it. The style therefore has to exist when this is called.
    printing::PrintStyleSave HeaderChange(int id, const QString &name, const QString &title,
                                          const QString &remark, bool defaultStyle)
    {
        QueryToMemTable(row, QStringLiteral("pr_printcfg"), QStringLiteral("*"),
                        QStringLiteral("printcfgid asc"), QString(),
                        QStringLiteral("printcfgid=") + QString::number(id));
        printing::PrintStyleSave save;
        save.mode = printing::StyleSaveMode::ChangeHeader;
        save.printCfgId = id;
        save.styleName = name;
        save.title = title;
        save.remark = remark;
        save.defaultStyle = defaultStyle;
        return save;
    }

    // Sorted by name, so the result can be compared with a fixed list.
    QStringList PrintFolderFiles() const
    {
        return QDir(folder.filePath(QStringLiteral("Print"))).entryList(QDir::Files, QDir::Name);
    }

    // Holds the row being edited: it supplies the old values for a header change, and after a
    // successful save it shows the stored style.
    db::MemTable row;
    db::MemTable maxNo;
};

TEST(StyleFilesTest, TemplateNamesMustStayInsideThePrintFolder)
{
    // Leading dots are fine as long as the whole name is not one of the two directory names, so
    // ..lbt is an ordinary file.
    for (const char *name : {"aa_barcode1.lbt", "货架 A.lbt", "..lbt"})
        EXPECT_TRUE(printing::IsBareTemplateName(QString::fromUtf8(name))) << name;
    // Both kinds of slash and the drive colon are refused whatever the platform, along with the
    // empty name and the two directory names.
    for (const char *name : {"", ".", "..", "../x.lbt", "sub/x.lbt", "..\\x.lbt", "/etc/passwd", "c:x.lbt"})
        EXPECT_FALSE(printing::IsBareTemplateName(QString::fromUtf8(name))) << name;
    EXPECT_EQ(printing::StyleFileName(0, 12), QStringLiteral("aa_barcode12.lbt"));
    // Only the last suffix is cut off, so the inner dot of Shelf.big stays.
    EXPECT_EQ(printing::StyleNameFromFile(QStringLiteral("/tmp/Shelf.big.lbt")), QStringLiteral("Shelf.big"));
    EXPECT_EQ(printing::StyleNameFromFile(QStringLiteral("/tmp/Shelf")), QStringLiteral("Shelf"));
}

TEST_F(PrintStylesTest, NumbersFollowTheHighestOfTheType)
{
    EXPECT_EQ(printing::NextStyleNumber(maxNo, 0, printing::ProductLabelTypeName), 1);
    for (int number : {1, 2, 5})
        AddStyle(number, QStringLiteral("样式%1").arg(number), printing::StyleFileName(0, number));
    // The gap at 3 and 4 is not filled: the next number is the highest one plus one, 5 + 1 = 6,
    // and with no style of the type it is 1.
    EXPECT_EQ(printing::NextStyleNumber(maxNo, 0, printing::ProductLabelTypeName), 6);
}

TEST_F(PrintStylesTest, ANewStyleStoresItsRowAndItsCopyOfTheTemplate)
{
    EXPECT_EQ(printing::SavePrintStyle(NewStyle(QStringLiteral("O'Neil"), 1), row), QString());

    EXPECT_EQ(RowTexts(QStringLiteral(
                  "select stylename,DefaultName,PrintFile,curno,flag,defaultstyle from pr_printcfg")),
              QStringList({"O'Neil|产品标签|aa_barcode1.lbt|1|0|False"}));
    // The caller's table has been reloaded with the stored style, with the quote in its name
    // intact.
    EXPECT_EQ(row.FieldByName(u"stylename").AsString(), QStringLiteral("O'Neil"));
    EXPECT_EQ(PrintFolderFiles(), QStringList({"aa_barcode1.lbt"}));
    QFile copy(PrintPath(QStringLiteral("aa_barcode1.lbt")));
    QFile sample(SourceSampleTemplate());
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly) && sample.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), sample.readAll());
}

// A refused or failed new style leaves no file behind and never replaces a file another style uses.
TEST_F(PrintStylesTest, ARefusedNewStyleLeavesTheFilesAsTheyWere)
{
    AddStyle(1, QStringLiteral("货架"), QStringLiteral("aa_barcode1.lbt"));
    // Cut to 10 bytes, which marks the file: a copy of the sample over it would change its size.
    QFile::resize(PrintPath(QStringLiteral("aa_barcode1.lbt")), 10);

    EXPECT_EQ(printing::SavePrintStyle(NewStyle(QStringLiteral("货架"), 2), row),
              QStringLiteral("样式名称重复！"));
    // The name is new, but number 1 leads to a file that the first style still uses, so the save
    // is refused instead of overwriting it.
    EXPECT_EQ(printing::SavePrintStyle(NewStyle(QStringLiteral("新的"), 1), row),
              QStringLiteral("保存失败！"));
    auto missingTemplate = NewStyle(QStringLiteral("新的"), 3);
    missingTemplate.templatePath = folder.filePath(QStringLiteral("none.lbt"));
    EXPECT_EQ(printing::SavePrintStyle(missingTemplate, row),
              QStringLiteral("保存失败！详细信息：无法读取模板文件 %1：No such file or directory")
                  .arg(missingTemplate.templatePath));
    // An imported template that does not load (cut off, another program's file) is refused with its cause.
    const struct {
        const char *name;
        QByteArray bytes;
        QString cause;
    } unreadable[] = {
        {"cut.lbt", R"(<VorlaLabelTemplate format="vorla-lbt" version="1"><Page><MasterData name="M">)",
         QStringLiteral("Premature end of document.")},
        {"other.lbt", "<Report/>", QStringLiteral("不是标签模板")},
    };
    // Each imported file exists and can be opened, so the refusal has to come from loading it as a
    // template; the first is cut off in the middle, the second is well-formed XML with a foreign
    // root.
    for (const auto &c : unreadable) {
        auto imported = NewStyle(QStringLiteral("新的"), 3);
        imported.templatePath = folder.filePath(QLatin1String(c.name));
        QFile file(imported.templatePath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        file.close();
        EXPECT_EQ(printing::SavePrintStyle(imported, row),
                  QStringLiteral("保存失败！详细信息：模板文件 %1 无法读取：%2")
                      .arg(imported.templatePath, c.cause))
            << c.name;
    }

    // After all these refusals there is still one file at its marked size and one row. Number 3
    // was tried several times and has left no half-made copy.
    EXPECT_EQ(PrintFolderFiles(), QStringList({"aa_barcode1.lbt"}));
    EXPECT_EQ(QFileInfo(PrintPath(QStringLiteral("aa_barcode1.lbt"))).size(), 10);
    EXPECT_EQ(CountRows(QStringLiteral("pr_printcfg")), 1);
}

TEST_F(PrintStylesTest, ANumberFreedByADeleteIsReusedOverTheLeftFile)
{
    AddStyle(1, QStringLiteral("货架"), QStringLiteral("aa_barcode1.lbt"));
    AddStyle(2, QStringLiteral("吊牌"), QStringLiteral("aa_barcode2.lbt"));
    QFile::copy(PrintPath(QStringLiteral("aa_barcode1.lbt")), PrintPath(QStringLiteral("aa_barcode2.lbt")));
    ASSERT_TRUE(printing::DeletePrintStyle(2, QStringLiteral("aa_barcode2.lbt")).ok);
    EXPECT_EQ(PrintFolderFiles(), QStringList({"aa_barcode1.lbt"}));
    QFile::resize(PrintPath(QStringLiteral("aa_barcode1.lbt")), 0);
    // An empty file under a name that no row refers to any more, as opposed to one that a style
    // still uses.
    QFile(PrintPath(QStringLiteral("aa_barcode2.lbt"))).open(QIODevice::WriteOnly); // left by hand

    const int number = printing::NextStyleNumber(maxNo, 0, printing::ProductLabelTypeName);
    // Deleting style 2 leaves 1 as the highest number, so 2 is handed out again and the new style
    // meets the file left there.
    EXPECT_EQ(number, 2);
    EXPECT_EQ(printing::SavePrintStyle(NewStyle(QStringLiteral("新的"), number), row), QString());
    // No style owns the leftover, so it is replaced by the whole sample; keeping it would give the
    // new style an empty template.
    EXPECT_EQ(QFileInfo(PrintPath(QStringLiteral("aa_barcode2.lbt"))).size(),
              QFileInfo(SourceSampleTemplate()).size());
}

// The operator and the error log learn which file operation failed and why.
TEST_F(PrintStylesTest, WithoutThePrintFolderNoStyleIsStoredAndTheCauseIsTold)
{
    const QString printFolder = folder.filePath(QStringLiteral("Print"));
    QDir(printFolder).removeRecursively();
    const QString cause =
        QStringLiteral("无法在 %1 中建立样式文件：No such file or directory").arg(printFolder);
    EXPECT_EQ(printing::SavePrintStyle(NewStyle(QStringLiteral("货架"), 1), row),
              QStringLiteral("保存失败！详细信息：") + cause);
    // The failed copy must not leave a row behind, as such a style would name a file that was
    // never made.
    EXPECT_EQ(CountRows(QStringLiteral("pr_printcfg")), 0);
    const QStringList log = testsupport::ErrorLogLines(folder.path());
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].endsWith(QStringLiteral("[A_10001] [0_-1_0] ") + cause)) << log[0].toStdString();
}

TEST_F(PrintStylesTest, AHeaderChangeWritesOnlyWhatChanged)
{
    AddStyle(1, QStringLiteral("货架"), QStringLiteral("aa_barcode1.lbt"));
    AddStyle(2, QStringLiteral("吊牌"), QStringLiteral("aa_barcode2.lbt"));
    const QString before = RowTexts(QStringLiteral("select * from pr_printcfg where printcfgid=1")).join("");

    // The answer no means that nothing differed and nothing was written. It is neither the empty
    // text of a successful save nor a failure message.
    EXPECT_EQ(printing::SavePrintStyle(HeaderChange(1, "货架", "产品标签", "", false), row),
              QStringLiteral("no"));
    EXPECT_EQ(RowTexts(QStringLiteral("select * from pr_printcfg where printcfgid=1")).join(""), before);

    EXPECT_EQ(printing::SavePrintStyle(HeaderChange(1, "货架", "产品标签", "二楼", true), row), QString());
    // Making style 2 a default leaves the mark on style 1, so both rows read True below. File and
    // number are no part of a header change and stay as they were.
    EXPECT_EQ(printing::SavePrintStyle(HeaderChange(2, "吊牌", "产品标签", "", true), row), QString());
    EXPECT_EQ(RowTexts(QStringLiteral("select stylename,remark,defaultstyle,PrintFile,curno from pr_printcfg "
                                      "order by printcfgid")),
              QStringList({"货架|二楼|True|aa_barcode1.lbt|1", "吊牌||True|aa_barcode2.lbt|2"}));
    EXPECT_EQ(row.FieldByName(u"printcfgid").AsInteger(), 2);

    // Style 2 asks for the name that style 1 has, and this message puts the save failure in front,
    // unlike the one for a new style.
    EXPECT_EQ(printing::SavePrintStyle(HeaderChange(2, "货架", "产品标签", "", true), row),
              QStringLiteral("保存失败！样式名称重复！"));
    // Built while the style still exists, because the request needs its row. The delete that
    // follows plays another window removing the style before the save.
    auto gone = HeaderChange(2, "吊牌2", "产品标签", "", true);
    Exec(QStringLiteral("delete from pr_printcfg where printcfgid=2"));
    EXPECT_EQ(printing::SavePrintStyle(gone, row), QStringLiteral("保存失败！该样式不存在！"));
}

TEST_F(PrintStylesTest, DeleteKeepsAFileThatAnotherStyleStillUses)
{
    AddStyle(1, QStringLiteral("货架"), QStringLiteral("aa_barcode1.lbt"));
    // Shares the first style's file; copying the template again would fail, as the target is
    // already there.
    AddStyle(2, QStringLiteral("吊牌"), QStringLiteral("aa_barcode1.lbt"), QStringLiteral("产品标签"), false);

    // The first delete removes only the row because style 1 still names the file. The second takes
    // the last user away, and the file goes with it.
    ASSERT_TRUE(printing::DeletePrintStyle(2, QStringLiteral("aa_barcode1.lbt")).ok);
    EXPECT_TRUE(QFile::exists(PrintPath(QStringLiteral("aa_barcode1.lbt"))));
    ASSERT_TRUE(printing::DeletePrintStyle(1, QStringLiteral("aa_barcode1.lbt")).ok);
    EXPECT_FALSE(QFile::exists(PrintPath(QStringLiteral("aa_barcode1.lbt"))));
    // A style that is already gone (deleted in another window) is gone as asked: no failure.
    EXPECT_TRUE(printing::DeletePrintStyle(3, QStringLiteral("aa_barcode3.lbt")).ok);
}

TEST_F(PrintStylesTest, ExportAndRestoreCopyWholeFiles)
{
    AddStyle(1, QStringLiteral("货架"), QStringLiteral("aa_barcode1.lbt"));
    const QString exported = folder.filePath(QStringLiteral("货架.lbt"));
    QFile(exported).open(QIODevice::WriteOnly); // replaced without a question
    EXPECT_TRUE(printing::ExportStyleFile(QStringLiteral("aa_barcode1.lbt"), exported));
    EXPECT_EQ(QFileInfo(exported).size(), QFileInfo(SourceSampleTemplate()).size());
    // A missing source and an empty name both give a plain false; exporting reports no cause,
    // while restoring returns a message.
    EXPECT_FALSE(printing::ExportStyleFile(QStringLiteral("aa_barcode9.lbt"), exported));
    EXPECT_FALSE(printing::ExportStyleFile(QString(), exported));

    QFile::remove(PrintPath(QStringLiteral("aa_barcode1.lbt")));
    // Restoring copies the sample from Print_bak back under the style's own file name, so edits
    // made to the style since are not recovered.
    EXPECT_EQ(printing::RestoreStyleFile(QStringLiteral("aa_barcode1.lbt"), 0), QString());
    EXPECT_EQ(QFileInfo(PrintPath(QStringLiteral("aa_barcode1.lbt"))).size(),
              QFileInfo(SourceSampleTemplate()).size());
    // The target name passes the same check as a style's file name, so a restore cannot write
    // outside Print.
    EXPECT_EQ(printing::RestoreStyleFile(QStringLiteral("../x.lbt"), 0), QStringLiteral("恢复失败！"));
    // With the sample gone there is nothing to restore from, even though the style's own file is
    // still in place.
    QFile::remove(folder.filePath(QStringLiteral("Print_bak/Sample_barcode.lbt")));
    EXPECT_EQ(printing::RestoreStyleFile(QStringLiteral("aa_barcode1.lbt"), 0),
              QStringLiteral("样式文件不存在或丢失！"));
}

} // namespace
} // namespace printingtest
