/*
 * Drives the list export from the operator's side: a script answers the save dialog and message
 * boxes, and the written file is read back and compared. ExportFixture prepares customers with
 * awkward values and a loaded first page; SaveAs supplies the dialog step. A script needs all its
 * steps before Export runs, because the dialogs are answered while ExportRows is still executing.
 * The tests cover row choice, cell types, overwriting, failures and refusals, and the last one
 * checks the path and name rules without a dialog.
 */
#include "ListFixture.h"

#include "common/GridExport.h"

#include "ErrorLogLines.h"
#include "ModalScript.h"
#include "SheetReadBack.h"

#include <QDir>
#include <QFileDialog>
#include <QTemporaryDir>

namespace
{

// The order must match the file types of the save dialog: filter index 1 is xlsx and 5 is xml. The
// entries also serve as file extensions.
const char *const formats[] = {"xlsx", "xls", "txt", "html", "xml"};

// Chooses the file type and types the name into the save dialog, then saves.
testsupport::ModalScript::Step SaveAs(int filterIndex, const QString &typed, QString *suggested = nullptr)
{
    // The lambda runs later, inside the export, so it copies its arguments. Only the pointer in
    // suggested is copied, and the string behind it must live until the dialog has run.
    return [=](QWidget *widget) {
        auto *dialog = qobject_cast<QFileDialog *>(widget);
        ASSERT_NE(dialog, nullptr);
        // Read before the filter and name are changed below, otherwise the test would see its own
        // input and not the proposal.
        if (suggested != nullptr)
            *suggested =
                QFileInfo(dialog->selectedFiles().value(0)).fileName() + u'|' + dialog->selectedNameFilter();
        // Filter indexes start at 1, the entry list at 0.
        dialog->selectNameFilter(ExportFilterEntries().at(filterIndex - 1));
        dialog->selectFile(typed);
        // accept() is protected in QFileDialog but public in QDialog. The cast makes it callable,
        // and the virtual call still reaches QFileDialog's version.
        static_cast<QDialog *>(dialog)->accept();
    };
}

struct ExportFixture : ListFixture {
    ExportFixture()
    {
        // More customers than one page holds, so an export of the page can be told from one of the
        // whole table.
        AddCustomers(40);
        db::Connection connection(DbPoolName);
        // Starts like a formula and contains a comma; the code 0012 below would lose its zeros if
        // written as a number. Both updates must precede the load, which reads the rows into the
        // grid.
        connection.ExecSql(QStringLiteral("update aa_company set name='=1+2,特价' where companyid=2"));
        connection.ExecSql(QStringLiteral("update aa_company set tablecode='0012' where companyid=3"));
        list.show();
        EXPECT_TRUE(list.Load(&TListForm::LoadFirstPage));
    }

    // Runs the export through its dialogs; returns the messages shown.
    QStringList Export(testsupport::ModalScript &script, const QString &right = QStringLiteral("0100506"))
    {
        // Returns once the dialogs are closed, so afterwards the script can tell whether a step
        // was left over or an unplanned dialog appeared.
        list.ExportRows(right);
        EXPECT_TRUE(script.Done());
        EXPECT_TRUE(script.Unexpected().isEmpty()) << script.Unexpected().join(u',').toStdString();
        return script.Messages();
    }

    QTemporaryDir dir;
    // Built after the ListFixture base has set the operator, whose StaffId decides the columns
    // loaded in the list's constructor, and destroyed before the folders.
    CustomerList list;
};

std::vector<QString> Codes(const testsupport::ReadSheet &read)
{
    std::vector<QString> codes;
    // Starts at 1 to skip the header row; the code is the first column.
    for (size_t r = 1; r < read.rows.size(); ++r)
        codes.push_back(read.rows[r].at(0).value.toString());
    return codes;
}

TEST(ListExport, CheckedRowsOrEveryRowInEachFormat)
{
    ExportFixture fixture;
    ui::GridView &view = *fixture.list.cxGDBTV_M;
    for (int filter = 1; filter <= 5; ++filter) {
        SCOPED_TRACE(formats[filter - 1]);
        const QString extension = QString::fromLatin1(formats[filter - 1]);

        // Two rows ticked: only they are written, in the grid's order. The typed name keeps its blanks
        // and a wrong extension; the file written is trimmed and takes the chosen type's extension.
        view.clearSelection();
        // Ticked in reverse, so KH00002 ahead of 0012 in the file shows that the grid's order
        // counts and not the order of ticking.
        view.SetRowSelected(2, true);
        view.SetRowSelected(1, true);
        testsupport::ModalScript ticked;
        ticked.Then(SaveAs(filter, fixture.dir.filePath(QStringLiteral("  勾选.abc "))))
            .ThenMessage(QMessageBox::Ok);
        // Each round has its own extension and so a new path, which is why no overwrite question
        // is scripted.
        const QString checkedPath = fixture.dir.filePath(QStringLiteral("勾选.") + extension);
        EXPECT_EQ(fixture.Export(ticked),
                  QStringList{QStringLiteral("导出成功！已保存到本机电脑上：") + checkedPath});
        const testsupport::ReadSheet checked = testsupport::ReadBackSheet(extension, checkedPath);
        ASSERT_TRUE(checked.error.isEmpty()) << checked.error.toStdString();
        EXPECT_EQ(checked.rows.at(0).at(0).value.toString(), QStringLiteral("客户编号"));
        EXPECT_EQ(Codes(checked), (std::vector<QString>{QStringLiteral("KH00002"), QStringLiteral("0012")}));
        // In the text format a value beginning with an equals sign gets an apostrophe in front;
        // the other four keep it unchanged.
        EXPECT_EQ(checked.rows.at(1).at(1).value.toString(), extension == QStringLiteral("txt")
                                                                 ? QStringLiteral("'=1+2,特价")
                                                                 : QStringLiteral("=1+2,特价"));

        // None ticked: every row of the page.
        view.clearSelection();
        testsupport::ModalScript none;
        none.Then(SaveAs(filter, fixture.dir.filePath(QStringLiteral("全部")))).ThenMessage(QMessageBox::Ok);
        fixture.Export(none);
        const testsupport::ReadSheet all =
            testsupport::ReadBackSheet(extension, fixture.dir.filePath(QStringLiteral("全部.") + extension));
        ASSERT_TRUE(all.error.isEmpty()) << all.error.toStdString();
        // The header plus a page of 30 rows out of 40 customers, ending with KH00030.
        ASSERT_EQ(all.rows.size(), 31u);
        EXPECT_EQ(Codes(all).back(), QStringLiteral("KH00030"));
    }
}

TEST(ListExport, WorkbooksKeepFlagsAndDatesTyped)
{
    ExportFixture fixture;
    fixture.list.cxGDBTV_M->clearSelection();
    testsupport::ModalScript script;
    script.Then(SaveAs(1, fixture.dir.filePath(QStringLiteral("typed")))).ThenMessage(QMessageBox::Ok);
    fixture.Export(script);
    const testsupport::ReadSheet read = testsupport::ReadBackSheet(
        QStringLiteral("xlsx"), fixture.dir.filePath(QStringLiteral("typed.xlsx")));
    ASSERT_TRUE(read.error.isEmpty()) << read.error.toStdString();
    // The sheet takes its name from the window title of the list.
    EXPECT_EQ(read.sheetName, QStringLiteral("客户目录"));
    const auto &header = read.rows.at(0);
    // Finds a column by its caption, so the checks do not depend on column order. A missing
    // caption fails the test and yields 0, which keeps the index usable.
    const auto column = [&](const char *caption) {
        for (size_t c = 0; c < header.size(); ++c)
            if (header[c].value.toString() == QString::fromUtf8(caption))
                return c;
        ADD_FAILURE() << caption;
        return size_t(0);
    };
    // Customer 1 by the fixture's rules: flag 1 % 2 = 1, day 1 % 28 + 1 = 2, second 1 % 60 = 1.
    // The phone number is all digits and must still be text.
    const auto &customer1 = read.rows.at(1);
    EXPECT_EQ(customer1.at(column("停用标志")).type, QStringLiteral("boolean"));
    EXPECT_EQ(customer1.at(column("建档日期")).type, QStringLiteral("date"));
    EXPECT_EQ(customer1.at(column("建档日期")).value.toString(), QStringLiteral("2024-01-02"));
    EXPECT_EQ(customer1.at(column("更新时间")).value.toString(), QStringLiteral("2024-05-02 08:00:01"));
    EXPECT_EQ(customer1.at(column("联系电话")).type, QStringLiteral("text"));
}

TEST(ListExport, DialogSuggestsTheCaptionAndTimeAndAsksBeforeOverwriting)
{
    ExportFixture fixture;
    QString suggested;
    const QString path = fixture.dir.filePath(QStringLiteral("客户.xls"));
    testsupport::ModalScript first;
    first.Then(SaveAs(2, path, &suggested)).ThenMessage(QMessageBox::Ok);
    fixture.Export(first);
    // The time is the fixture's clock, 2024-06-01 09:30:15. The filter is still the xlsx one,
    // since it was noted before the step chose xls.
    EXPECT_EQ(suggested, QStringLiteral("客户目录_20240601093015|Excel2007 文件(*.xlsx)"));
    const QDateTime written = QFileInfo(path).lastModified();

    // No: the file stays as it was and nothing more is said.
    testsupport::ModalScript no;
    no.Then(SaveAs(2, path)).ThenMessage(QMessageBox::No);
    EXPECT_EQ(fixture.Export(no), QStringList{QStringLiteral("文件名已存在，是否覆盖？")});
    EXPECT_EQ(no.Captions(), QStringList{QStringLiteral("询问")});

    // Yes: written again.
    fixture.list.cxGDBTV_M->clearSelection();
    // One ticked row makes the new file differ from the first: that had the whole page, this has a
    // header and one row, so a count of 2 proves the content was replaced.
    fixture.list.cxGDBTV_M->SetRowSelected(0, true);
    testsupport::ModalScript yes;
    yes.Then(SaveAs(2, path)).ThenMessage(QMessageBox::Yes).ThenMessage(QMessageBox::Ok);
    EXPECT_EQ(fixture.Export(yes).last(), QStringLiteral("导出成功！已保存到本机电脑上：") + path);
    EXPECT_EQ(testsupport::ReadBackSheet(QStringLiteral("xls"), path).rows.size(), 2u);
    // Hidden files are counted too, so a leftover whose name starts with a dot would be noticed.
    EXPECT_EQ(QDir(fixture.dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1)
        << "no temporary file is left";

    // Cancel: nothing.
    testsupport::ModalScript cancel;
    cancel.Then([](QWidget *dialog) { static_cast<QDialog *>(dialog)->reject(); });
    EXPECT_TRUE(fixture.Export(cancel).isEmpty());
}

TEST(ListExport, FailuresAndRefusals)
{
    ExportFixture fixture;
    // The target is a folder: the write fails, the operator reads "导出失败！", the log has the cause.
    ASSERT_TRUE(QDir(fixture.dir.path()).mkdir(QStringLiteral("busy.xlsx")));
    testsupport::ModalScript failing;
    failing.Then(SaveAs(1, fixture.dir.filePath(QStringLiteral("busy.abc"))))
        .ThenMessage(QMessageBox::Yes)
        .ThenMessage(QMessageBox::Ok);
    EXPECT_EQ(fixture.Export(failing).last(), QStringLiteral("导出失败！"));
    const QString log = testsupport::ErrorLogLines(fixture.folder.path()).join(u'\n');
    EXPECT_TRUE(log.contains(QStringLiteral("[gridtofile_10000] [0_0_0] "))) << log.toStdString();

    // Without the export right: the refusal, no dialog.
    RightsLabel = QStringLiteral("其他权限");
    // Holds a different right from the 0100506 that Export asks for by default.
    RightsList = QStringLiteral("0100502");
    testsupport::ModalScript refused;
    // No save step is scripted, so a file dialog would be reported as unexpected.
    refused.ThenMessage(QMessageBox::Ok);
    EXPECT_EQ(fixture.Export(refused),
              QStringList{QStringLiteral("操作被阻止！\n原因：您没有此项权限！\n建议：请联系管理员在基础数据-"
                                         ">员工资料->客户目录中添加【导出】权限！")});

    // An empty list: "当前无数据！".
    RightsLabel = QStringLiteral("管理员权限");
    // With administrator rights back, the export gets as far as the row check. The condition is
    // read during a load, so the list has to be loaded again to become empty.
    fixture.list.condition = QStringLiteral("1=0");
    ASSERT_TRUE(fixture.list.Load(&TListForm::LoadFirstPage));
    testsupport::ModalScript empty;
    empty.ThenMessage(QMessageBox::Ok);
    EXPECT_EQ(fixture.Export(empty), QStringList{QStringLiteral("当前无数据！")});
}

TEST(ListExport, ListsWithoutCheckBoxesWriteEveryRow)
{
    ExportFixture fixture;
    ui::GridView &view = *fixture.list.cxGDBTV_M;
    view.SetCheckBoxSelection(false);
    // Without check boxes a selected row is no choice of rows to export: the file still has the
    // header and all 30 rows.
    view.SetRowSelected(4, true);
    testsupport::ModalScript script;
    script.Then(SaveAs(3, fixture.dir.filePath(QStringLiteral("日志")))).ThenMessage(QMessageBox::Ok);
    fixture.Export(script, QString());
    EXPECT_EQ(
        testsupport::ReadBackSheet(QStringLiteral("txt"), fixture.dir.filePath(QStringLiteral("日志.txt")))
            .rows.size(),
        31u);
}

TEST(ListExport, TargetPaths)
{
    struct Case {
        const char *chosen;
        sheet::ExportFormat format;
        const char *written;
    };
    // Blanks around the name go, then only the last suffix is replaced: v1.2.data becomes
    // v1.2.xml. A dot in a folder name or at the start of the file name does not begin a suffix,
    // so a.b/report and .hidden just gain one.
    const Case cases[] = {
        {"/tmp/a/客户目录_20240601093015", sheet::ExportFormat::Xlsx, "/tmp/a/客户目录_20240601093015.xlsx"},
        {"/tmp/a/ name.XLSX \t", sheet::ExportFormat::Text, "/tmp/a/name.txt"},
        {"/tmp/a/v1.2.data", sheet::ExportFormat::Xml, "/tmp/a/v1.2.xml"},
        {"/tmp/a.b/report", sheet::ExportFormat::Html, "/tmp/a.b/report.html"},
        {"/tmp/a/.hidden", sheet::ExportFormat::Xls, "/tmp/a/.hidden.xls"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ExportTargetPath(QString::fromUtf8(c.chosen), c.format), QString::fromUtf8(c.written))
            << c.chosen;
    // Single digits are padded: 23:05:09 becomes 230509, which keeps the stamp at 14 digits.
    EXPECT_EQ(
        ExportSuggestedName(QStringLiteral("系统字典"), QDateTime(QDate(2024, 12, 31), QTime(23, 5, 9))),
        QStringLiteral("系统字典_20241231230509"));
}

} // namespace
