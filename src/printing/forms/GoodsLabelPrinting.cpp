#include "printing/forms/GoodsLabelPrinting.h"

#include "base/ErrorLog.h"
#include "base/Globals.h"
#include "base/LogCodes.h"
#include "base/Workers.h"
#include "common/ListForm.h"
#include "common/RightPrompts.h"
#include "platform/db/MemTable.h"
#include "platform/report/Report.h"
#include "platform/report/ui/ReportWindows.h"
#include "printing/GoodsFilter.h"
#include "printing/LabelPrintEngine.h"
#include "printing/LabelPrintRecord.h"
#include "records/RecordQuery.h"
#include "startup/DataModule.h"
#include "uikit/BusyState.h"
#include "uikit/Messages.h"

#include <QMenu>
#include <QPointer>

namespace printing
{

namespace
{

const QString printWaitText = QStringLiteral("正在加载打印报表，请稍候......");

struct PreparedRun {
    LabelRunResult run;
    bool prepared = false;                 // the pages are laid out (a print without preview)
    LabelDelivery delivery;                // of the print without preview, made on the worker
    Outcome recorded = Outcome::Success(); // of its print counts and log rows
};

bool PreviewFirst(const LabelOutput &output)
{
    return output.kind == LabelOutput::Kind::OperatorSetting && PrintPreviewFlag;
}

// The list's own busy display when the form is a list (the grid keeps its position), else the busy state.
void SetPrintBusy(QWidget *form, bool busy)
{
    if (auto *list = qobject_cast<TListForm *>(form))
        list->SetListBusy(busy, busy ? printWaitText : QString(), 1);
    else
        SetBusy(form, busy, printWaitText);
}

PreparedRun RunEngine(const GoodsLabelPrintRequest &request)
{
    PreparedRun result;
    const LabelPrintTables tables = DataModuleLabelTables();
    result.run = PrintGoodsLabels(GoodsIdFilter(request.goodsIds), request.styleId, LabelRunMode::Print,
                                  tables, request.copies);
    if (result.run.outcome && result.run.labelRows > 0 && !PreviewFirst(request.output)) {
        result.prepared = tables.report.PrepareReport(true);
        if (!result.prepared) {
            result.run.outcome =
                Outcome::Failure(QStringLiteral("打印失败！\r\n") + tables.report.LastError());
            tables.report.Clear();
            WriteErrorLog(result.run.outcome.error, logcode::LabelPrint);
        }
    }
    return result;
}

// Worker: a print without preview goes to its printer or file here, with the busy state still shown, and
// a delivered print is recorded; the UI thread then only reports.
void DeliverOnWorker(const GoodsLabelPrintRequest &request, PreparedRun &prepared)
{
    if (!prepared.prepared)
        return;
    prepared.delivery = DeliverPreparedLabels(Clt_DM1->rptReport1, request.output);
    if (!prepared.delivery.outcome) {
        WriteErrorLog(prepared.delivery.outcome.error, logcode::LabelPrint);
        return;
    }
    prepared.recorded = RecordLabelPrint(request.goodsIds, prepared.run.style.styleName);
}

// Writes the print counts and log rows of one output from the preview (a failure is shown).
void RecordDelivery(QWidget *form, const GoodsLabelPrintRequest &request, const LabelRunResult &run,
                    GoodsLabelPrintResult &result)
{
    const Outcome recorded = RecordLabelPrint(request.goodsIds, run.style.styleName);
    result.delivered = true;
    if (recorded) {
        ++result.recordedOutputs;
    } else {
        result.outcome = recorded;
        ShowInfoMessage(form, recorded.error);
    }
}

// UI thread: the preview, or what became of the print made on the worker.
GoodsLabelPrintResult ShowOrPrintReport(QWidget *form, const GoodsLabelPrintRequest &request,
                                        const PreparedRun &prepared)
{
    GoodsLabelPrintResult result;
    result.outcome = prepared.run.outcome;
    result.labels = prepared.run.labelRows;
    if (!result.outcome) {
        ShowInfoMessage(form, result.outcome.error);
        return result;
    }
    if (result.labels == 0) {
        ShowInfoMessage(form, QStringLiteral("没有可打印的标签：所选产品的打印份数都是0！"));
        return result;
    }
    report::Report &report = Clt_DM1->rptReport1;
    if (PreviewFirst(request.output)) {
        // Every print and every export from the preview is an output of its own, recorded as such; a
        // failed print is logged as one without preview is.
        report::ShowReport(report, form, true,
                           {[&] { RecordDelivery(form, request, prepared.run, result); },
                            [](const QString &error) {
                                WriteErrorLog(QStringLiteral("打印失败！\r\n") + error, logcode::LabelPrint);
                            }});
        return result;
    }
    if (!prepared.delivery.outcome) {
        result.outcome = prepared.delivery.outcome;
        ShowInfoMessage(form, result.outcome.error);
        return result;
    }
    result.delivered = true;
    if (prepared.recorded) {
        result.recordedOutputs = 1;
    } else {
        result.outcome = prepared.recorded;
        ShowInfoMessage(form, prepared.recorded.error);
    }
    if (!prepared.delivery.notice.isEmpty())
        ShowInfoMessage(form, prepared.delivery.notice);
    return result;
}

} // namespace

bool FillPrintStyleMenu(QWidget *form, QMenu *menu, const std::function<void(int styleId)> &chosen)
{
    if (!CheckRight(form, GoodsPrintRight))
        return false;
    menu->clear();
    db::MemTable &styles = Clt_DM1->FDM_PrintFile;
    QueryToMemTable(styles, QStringLiteral("pr_printcfg"), QStringLiteral("printcfgid,stylename"),
                    QStringLiteral("defaultstyle desc,flag,curno asc"), QString(), QString());
    // A failed read is in the error log and leaves the table closed: the menu then offers no style.
    if (!styles.Active())
        return true;
    if (styles.IsEmpty()) {
        ShowInfoMessage(form, NoPrintStyleText);
        return false;
    }
    for (styles.First(); !styles.Eof(); styles.Next()) {
        const int styleId = styles.FieldByName(u"printcfgid").AsInteger();
        QString caption = styles.FieldByName(u"stylename").AsString();
        QAction *item = menu->addAction(caption.replace(QLatin1Char('&'), QStringLiteral("&&")));
        item->setObjectName(QStringLiteral("DefaultName_") + QString::number(styleId));
        item->setData(styleId);
        QObject::connect(item, &QAction::triggered, menu, [chosen, styleId] { chosen(styleId); });
    }
    return true;
}

bool PrintSelectedGoods(QWidget *form, GoodsLabelPrintRequest request, GoodsLabelPrintDone done)
{
    if (!CheckRight(form, GoodsPrintRight) || request.goodsIds.empty())
        return false;
    StartLoaderThread([target = QPointer<QWidget>(form), request = std::move(request),
                       done = std::move(done)] {
        QueueSync(target, [](QWidget *f) { SetPrintBusy(f, true); });
        PreparedRun prepared;
        try {
            prepared = RunEngine(request);
        } catch (const std::exception &failure) {
            Clt_DM1->rptReport1.Clear();
            prepared.run.outcome =
                Outcome::Failure(QStringLiteral("打印失败！\r\n") + QString::fromStdString(failure.what()));
            WriteErrorLog(prepared.run.outcome.error, logcode::LabelPrint);
        }
        DeliverOnWorker(request, prepared);
        QueueSync(target, [](QWidget *f) { SetPrintBusy(f, false); });
        QueueSync(target, [&](QWidget *f) {
            const GoodsLabelPrintResult result = ShowOrPrintReport(f, request, prepared);
            if (done)
                done(result);
        });
    });
    return true;
}

} // namespace printing
