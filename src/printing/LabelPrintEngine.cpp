#include "printing/LabelPrintEngine.h"

#include "base/ErrorLog.h"
#include "base/Globals.h"
#include "base/LogCodes.h"
#include "base/SqlText.h"
#include "platform/db/Connection.h"
#include "platform/db/MemTable.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/report/Expression.h"
#include "platform/report/MemoView.h"
#include "platform/report/Report.h"
#include "printing/LabelFieldList.h"
#include "printing/LabelRowSource.h"
#include "printing/ReportTitles.h"
#include "printing/ReportUserFunctions.h"
#include "printing/StyleFiles.h"
#include "records/RecordQuery.h"

#include <QFileInfo>

#include <algorithm>
#include <stdexcept>

namespace printing
{

namespace
{

const QString labelTables = QStringLiteral(
    "((ls_goodsflag2 c left join aa_goods a on c.goodsid=a.goodsid) left join aa_goodstype b on "
    "a.goodstypeid=b.goodstypeid)");

// A failure the run reports in the operator's words; the error log gets the same text.
class RunFailure : public std::runtime_error
{
  public:
    explicit RunFailure(const QString &text) : std::runtime_error(text.toStdString()) {}
};

LabelStyleTexts LoadStyle(int styleId, db::MemTable &printFile)
{
    QueryToMemTable(printFile, QStringLiteral("pr_printcfg"),
                    QStringLiteral("printcfgid,PrintFile,MydefineName,stylename"),
                    QStringLiteral("defaultstyle,curno asc"), QString(),
                    QStringLiteral("printcfgid=") + QString::number(styleId));
    if (!printFile.Active())
        throw RunFailure(QStringLiteral("读取打印样式失败！"));
    printFile.First();
    return {printFile.FieldByName(u"PrintFile").AsString(), printFile.FieldByName(u"MydefineName").AsString(),
            printFile.FieldByName(u"stylename").AsString()};
}

void LoadTemplate(const LabelStyleTexts &style, LabelRunMode mode, report::Report &report)
{
    const QString path = StyleTemplatePath(style.printFile);
    if (path.isEmpty() && !style.printFile.isEmpty())
        throw RunFailure(QStringLiteral("打印样式的文件名称无效：") + style.printFile);
    // A missing file leaves the report empty: the designer then starts a new template under the name.
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        report.Clear();
        report.SetFileName(path);
        if (mode == LabelRunMode::Print)
            throw RunFailure(QStringLiteral("样式文件不存在或丢失！"));
        return;
    }
    // A file that is there but does not load (its cause is in the error log) is refused in every mode: the
    // designer would show it empty and save an empty template over it, the preview would show no page.
    if (!report.LoadFromFile(path))
        throw RunFailure(QStringLiteral("样式文件无法读取：") + style.printFile);
}

// Refills the work tables in one transaction: a row per picked product, then a row per copy. Returns the
// number of copies, the label rows of the run.
int FillWorkTables(const QString &productFilter, const QHash<int, int> &copiesOverride)
{
    db::Connection connection(DbPoolName);
    db::Transaction transaction(connection);
    db::Query reading(connection);
    db::Query command(connection);
    command.SetSql(QStringLiteral("delete from ls_goodsflag1"));
    command.Exec();
    command.SetSql(QStringLiteral("delete from ls_goodsflag2"));
    command.Exec();
    command.SetSql(QStringLiteral("insert into ls_goodsflag1(goodsid,goodscnt) select goodsid,printcnt from "
                                  "aa_goods a where ") +
                   productFilter);
    command.Exec();

    reading.SetSql(QStringLiteral("select goodsid,goodscnt from ls_goodsflag1"));
    reading.Open();
    command.SetSql(QStringLiteral("insert into ls_goodsflag2(goodsindex,goodsid) values(?,?)"));
    db::MemTable &products = reading.Data();
    int labelRows = 0;
    for (products.First(); !products.Eof(); products.Next()) {
        const int goodsId = products.FieldByName(u"goodsid").AsInteger();
        const int copies = copiesOverride.value(goodsId, products.FieldByName(u"goodscnt").AsInteger());
        for (int copy = 1; copy <= copies; ++copy) {
            command.BindInt(1, copy);
            command.BindInt(2, goodsId);
            command.Exec();
        }
        labelRows += std::max(copies, 0);
    }
    transaction.Commit();
    return labelRows;
}

// The label rows in print order: the products' keys descending, each product's copies in copy-number order.
QString LabelRowStatement()
{
    return SelectStatement(labelTables, CurrentLabelFieldList(),
                           QStringLiteral("a.goodsid desc,c.goodsindex asc,c.goodsid desc"), QString());
}

// Gives the print table the label columns and the report a source that reads the committed label rows (as
// many as FillWorkTables wrote) as it prints them.
void AttachLabelRows(int rows, db::MemTable &printData, report::Report &report)
{
    QueryToMemTable(printData, labelTables, CurrentLabelFieldList(), QStringLiteral("a.goodsid desc"),
                    QString(), QStringLiteral("1=0"));
    if (!printData.Active())
        throw RunFailure(QStringLiteral("读取标签数据失败！"));
    auto source = std::make_shared<LabelRowSource>(LabelRowStatement(), rows, printData);
    if (report::Dataset *dataset = report.FindDataset(PrintDataset1))
        dataset->SetSource(std::move(source));
    else
        report.AddDataset(std::make_shared<report::Dataset>(PrintDataset1, std::move(source)));
}

void SetTitles(const LabelStyleTexts &style, report::Report &report)
{
    if (auto *title = report.FindObjectAs<report::MemoView>(QStringLiteral("Title"))) {
        title->visible = true;
        title->text = report::LiteralText(CompanyName + style.title);
    }
    AdjustReportTitles(CompanyName, report, style.title);
}

} // namespace

LabelRunResult PrintGoodsLabels(const QString &productFilter, int styleId, LabelRunMode mode,
                                const LabelPrintTables &tables, const QHash<int, int> &copiesOverride)
{
    LabelRunResult result;
    try {
        result.style = LoadStyle(styleId, tables.printFile);
        LoadTemplate(result.style, mode, tables.report);
        result.labelRows = FillWorkTables(productFilter, copiesOverride);
        AttachLabelRows(result.labelRows, tables.printData, tables.report);
        if (mode != LabelRunMode::Design)
            SetTitles(result.style, tables.report);
    } catch (const std::exception &failure) {
        tables.report.Clear();
        const QString cause = QString::fromStdString(failure.what());
        WriteErrorLog(QStringLiteral("标签打印失败：") + cause, logcode::LabelPrint);
        result.outcome = Outcome::Failure(QStringLiteral("打印失败！\r\n") + cause);
        result.labelRows = 0;
    }
    return result;
}

} // namespace printing
