// Labels reach the printer on the template's paper, page by page, whatever paper the queue defaults to:
// straight from the product list and from the preview's print dialog. One scheduler of the test's own
// has a queue whose driver takes any paper size (a label printer) and one with CUPS's generic PDF driver,
// which has only standard papers and Letter by default. A paper the queue does not have is refused with
// a message before anything prints or counts, and so is a job the queue does not take (it rejects jobs,
// it is gone, its scheduler has stopped); a paused queue takes the job, which waits there, and says so.

#include "platform/report/ui/PreviewWindow.h"
#include "printing/forms/GoodsLabelPrinting.h"

#include "DatabaseRows.h"
#include "ErrorLogLines.h"
#include "LabelReports.h"
#include "ModalScript.h"
#include "PrintFormsFixture.h"
#include "PrivateCups.h"
#include "QtPrinters.h"
#include "Screenshots.h"

#include <QComboBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <utility>

namespace printingtest
{
namespace
{

const QString labelQueue = QStringLiteral("LabelPrinter");
const QString officeQueue = QStringLiteral("OfficePdf");

// A label printer's driver: the document passes on as PDF; A4 and Letter listed, A4 the default, and any
// size from half an inch to 20 inches taken.
const QString labelPrinterPpd = QStringLiteral(R"ppd(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "LABEL.PPD"
*Manufacturer: "Vorla Test"
*Product: "(Label Printer)"
*ModelName: "Label Printer"
*ShortNickName: "Label Printer"
*NickName: "Label Printer, any paper size"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: False
*DefaultColorSpace: Gray
*cupsVersion: 2.4
*cupsFilter: "application/vnd.cups-pdf 0 -"
*OpenUI *PageSize/Media Size: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: A4
*PageSize A4/A4: ""
*PageSize Letter/Letter: ""
*CloseUI: *PageSize
*OpenUI *PageRegion/Media Size: PickOne
*OrderDependency: 10 AnySetup *PageRegion
*DefaultPageRegion: A4
*PageRegion A4/A4: ""
*PageRegion Letter/Letter: ""
*CloseUI: *PageRegion
*DefaultImageableArea: A4
*ImageableArea A4/A4: "0 0 595 842"
*ImageableArea Letter/Letter: "0 0 612 792"
*DefaultPaperDimension: A4
*PaperDimension A4/A4: "595 842"
*PaperDimension Letter/Letter: "612 792"
*HWMargins: 0 0 0 0
*VariablePaperSize: True
*MaxMediaWidth: "1440"
*MaxMediaHeight: "1440"
*NonUIOrderDependency: 100 AnySetup *CustomPageSize
*CustomPageSize True: ""
*ParamCustomPageSize Width: 1 points 36 1440
*ParamCustomPageSize Height: 2 points 36 1440
*ParamCustomPageSize WidthOffset: 3 points 0 0
*ParamCustomPageSize HeightOffset: 4 points 0 0
*ParamCustomPageSize Orientation: 5 int 0 0
)ppd");

struct Printers {
    PrivateCups cups;
    JobListener label;
    JobListener office;
    QString error; // why the scheduler or a queue could not be set up
};

QSize Points(double widthMm, double heightMm)
{
    return QSize(qRound(widthMm / 25.4 * 72), qRound(heightMm / 25.4 * 72));
}

// What has become of the queue, taking jobs when the program first saw it, by the time the labels come:
// before a print without dialog, while the print dialog is open for one from the preview.
enum class QueueState {
    Accepting,
    Rejecting,          // cupsreject
    Paused,             // cupsdisable: it takes the job, which waits there until it is resumed
    PausedAndRejecting, // both
    Deleted,            // lpadmin -x
    SchedulerStopped,
    // A quota of a kilobyte (lpadmin -o job-k-limit=1): the job of the first paper goes, the second paper's
    // is refused.
    QuotaOfOneJob,
};

struct PaperCase {
    const char *name;
    bool fromPreview;                     // printed from the preview's print dialog, else straight away
    bool office;                          // the queue with standard papers only, else the label printer
    std::vector<QSizeF> papers;           // mm, one template page each
    std::vector<std::vector<QSize>> jobs; // the pages of each job the printer receives; none: refused
    QueueState state = QueueState::Accepting;
    // Why a queue that does not take the job refuses it, as the operator reads it.
    const char *refusal = nullptr;
    // The print dialog's job options hold the job in the queue (they go with the job as they are).
    bool heldByTheDialog = false;
    int templateCopies = 1; // what the template asks for
    int dialogCopies = 0;   // the copies the operator sets in the print dialog; 0: as the dialog opens
    // Attributes every job carries in the scheduler, as IPP writes them.
    std::vector<std::pair<const char *, const char *>> jobAttributes = {};
};

void PrintTo(const PaperCase &paperCase, std::ostream *os)
{
    *os << paperCase.name;
}

// Why a queue takes no job, as the operator reads it.
const char *const takesNoJobs = "这台打印机现在不接受新的打印任务";
const char *const queueGone = "打印服务中没有这台打印机";
const char *const noScheduler = "连接不上打印服务";

// Three products with 3, 0 and 1 copies: four labels a template page, the higher key first.
const std::vector<QSize> fourLabels(4, Points(60, 40));

class CupsPaperTest : public ::testing::TestWithParam<PaperCase>, public PrintFormsFixture
{
  public:
    static void SetUpTestSuite()
    {
        printers = std::make_unique<Printers>();
        const QString cupsd = FindTool(QStringLiteral("cupsd"));
        if (cupsd.isEmpty()) {
            printers->error =
                QStringLiteral("cupsd is missing: scripts/install-deps.sh installs Debian's cups");
            return;
        }
        printers->error = printers->cups.Start(cupsd);
        if (!printers->error.isEmpty())
            return;
        // Before the first use of the print system in this process: Qt's CUPS support asks this scheduler.
        qputenv("CUPS_SERVER", printers->cups.SocketPath().toUtf8());
        printers->cups.WriteFile(QStringLiteral("label-printer.ppd"), labelPrinterPpd);
        printers->error =
            AddLabelQueue() +
            printers->cups.AddQueue(
                officeQueue, printers->office,
                {QStringLiteral("-m"), QStringLiteral("lsb/usr/cupsfilters/Generic-PDF_Printer-PDF.ppd")});
    }
    static void TearDownTestSuite() { printers.reset(); }

    static QString AddLabelQueue()
    {
        return printers->cups.AddQueue(
            labelQueue, printers->label,
            {QStringLiteral("-P"), printers->cups.FilePath(QStringLiteral("label-printer.ppd"))});
    }

    // Puts the queue in the state; the next test finds it taking jobs again.
    void SetQueueState(QueueState state, const QString &queue)
    {
        PrivateCups &cups = printers->cups;
        const auto tool = [&cups, queue](const QString &name) {
            EXPECT_EQ(cups.Tool(name, {queue}), QString()) << name.toStdString();
        };
        switch (state) {
        case QueueState::Accepting:
            return;
        case QueueState::Rejecting:
            tool(QStringLiteral("cupsreject"));
            restoreQueue = [tool] { tool(QStringLiteral("cupsaccept")); };
            return;
        case QueueState::Paused:
            tool(QStringLiteral("cupsdisable"));
            restoreQueue = [tool] { tool(QStringLiteral("cupsenable")); };
            return;
        case QueueState::PausedAndRejecting:
            tool(QStringLiteral("cupsdisable"));
            tool(QStringLiteral("cupsreject"));
            restoreQueue = [tool] {
                tool(QStringLiteral("cupsaccept"));
                tool(QStringLiteral("cupsenable"));
            };
            return;
        case QueueState::Deleted:
            EXPECT_EQ(cups.Tool(QStringLiteral("lpadmin"), {QStringLiteral("-x"), queue}), QString());
            restoreQueue = [] { EXPECT_EQ(AddLabelQueue(), QString()); };
            return;
        case QueueState::SchedulerStopped:
            cups.Stop();
            restoreQueue = [&cups] { EXPECT_EQ(cups.Start(FindTool(QStringLiteral("cupsd"))), QString()); };
            return;
        case QueueState::QuotaOfOneJob: {
            const auto quota = [&cups, queue](const char *period, const char *kilobytes) {
                EXPECT_EQ(cups.Tool(QStringLiteral("lpadmin"),
                                    {QStringLiteral("-p"), queue, QStringLiteral("-o"),
                                     QStringLiteral("job-quota-period=") + QLatin1String(period),
                                     QStringLiteral("-o"),
                                     QStringLiteral("job-k-limit=") + QLatin1String(kilobytes)}),
                          QString());
            };
            quota("604800", "1");
            restoreQueue = [quota] { quota("0", "0"); };
            return;
        }
        }
    }

    // Gives the queue back as it was before SetQueueState.
    void RestoreQueue()
    {
        if (restoreQueue)
            std::exchange(restoreQueue, {})();
    }
    void TearDown() override { RestoreQueue(); }

  protected:
    CupsPaperTest()
    {
        AddThreeProductsAndTheShelfStyle();
        form.resize(400, 300);
        form.show();
    }

    // The sample template on the queue, with one page of the sample's labels for each paper, each label in
    // its paper's far corner: a page cut short, or shifted on its paper, loses it.
    void SetTemplate(const QString &queue, const std::vector<QSizeF> &papers, int copies)
    {
        QFile style(PrintPath(QStringLiteral("aa_barcode1.lbt")));
        ASSERT_TRUE(style.open(QIODevice::ReadWrite));
        QString text = QString::fromUtf8(style.readAll());
        text.replace(QStringLiteral("printer=\"\""), QStringLiteral("printer=\"%1\"").arg(queue));
        text.replace(QStringLiteral("copies=\"1\""), QStringLiteral("copies=\"%1\"").arg(copies));
        const qsizetype begin = text.indexOf(QStringLiteral("<Page "));
        const qsizetype end = text.indexOf(QStringLiteral("</Page>")) + QStringLiteral("</Page>").size();
        ASSERT_TRUE(begin > 0 && end > begin);
        const QString page = text.mid(begin, end - begin);
        QString pages;
        for (std::size_t i = 0; i < papers.size(); ++i)
            pages +=
                QString(page)
                    .replace(QStringLiteral("name=\"Page1\""), QStringLiteral("name=\"Page%1\"").arg(i + 1))
                    .replace(QStringLiteral(
                                 "paperWidth=\"60\" paperHeight=\"40\" marginLeft=\"0\" marginTop=\"0\""),
                             QStringLiteral(
                                 "paperWidth=\"%1\" paperHeight=\"%2\" marginLeft=\"%3\" marginTop=\"%4\"")
                                 .arg(papers[i].width())
                                 .arg(papers[i].height())
                                 .arg(papers[i].width() - 60)
                                 .arg(papers[i].height() - 40));
        text.replace(begin, end - begin, pages);
        style.resize(0);
        style.write(text.toUtf8());
    }

    static inline std::unique_ptr<Printers> printers;
    QWidget form;
    std::function<void()> restoreQueue;
};

TEST_P(CupsPaperTest, LabelsPrintOnTheTemplatesPaperOrNotAtAll)
{
    const PaperCase &paperCase = GetParam();
    ASSERT_TRUE(printers->error.isEmpty()) << printers->error.toStdString();
    const QString queue = paperCase.office ? officeQueue : labelQueue;
    const JobListener &printer = paperCase.office ? printers->office : printers->label;
    SetTemplate(queue, paperCase.papers, paperCase.templateCopies);
    const qsizetype jobsBefore = printer.Jobs().size();
    const qsizetype queuedBefore = printers->cups.QueueJobs(queue).size();
    // A refusal after the queue took the jobs of earlier papers: they print all the same.
    const bool refused = paperCase.jobs.empty() || paperCase.refusal != nullptr;
    const bool partly = refused && !paperCase.jobs.empty();
    const bool paused = paperCase.state == QueueState::Paused;
    const bool waits = paused || paperCase.heldByTheDialog; // the job waits in the queue

    // The print dialog and the message open inside the preview, where the outer script's timer cannot
    // run: a script of their own answers them.
    QString printerInDialog;
    QStringList messages;
    QStringList captions;
    QStringList unexpected;
    const auto answer = [&](testsupport::ModalScript &script, const std::function<void()> &open) {
        if (refused || paused)
            script.ThenMessage(QMessageBox::Ok, [&](QMessageBox *box) { // over the window it belongs to
                QWidget *window = box->parentWidget() != nullptr ? box->parentWidget()->window() : &form;
                testsupport::SaveScreenshot(*window, box,
                                            QStringLiteral("cups_") + QString::fromLatin1(paperCase.name));
            });
        open();
        messages += script.Messages();
        captions += script.Captions();
        unexpected += script.Unexpected();
    };
    testsupport::ModalScript script;
    if (paperCase.fromPreview) {
        PrintPreviewFlag = true;
        script.Then([&](QWidget *w) {
            auto *preview = qobject_cast<report::PreviewWindow *>(w);
            ASSERT_NE(preview, nullptr);
            testsupport::ModalScript inPreview;
            inPreview.Then([&](QWidget *d) {
                auto *dialog = qobject_cast<QPrintDialog *>(d);
                ASSERT_NE(dialog, nullptr);
                printerInDialog = dialog->printer()->printerName();
                SetQueueState(paperCase.state, queue);
                if (paperCase.heldByTheDialog) {
                    // The properties open over the dialog, inside this step: a script of their own answers.
                    testsupport::ModalScript inDialog;
                    inDialog.Then([](QWidget *properties) {
                        auto *hold = properties->findChild<QComboBox *>(QStringLiteral("jobHoldComboBox"));
                        ASSERT_NE(hold, nullptr);
                        hold->setCurrentIndex(1); // hold the job indefinitely, after "print immediately"
                        qobject_cast<QDialog *>(properties)->accept();
                    });
                    auto *properties = dialog->findChild<QPushButton *>(QStringLiteral("properties"));
                    ASSERT_NE(properties, nullptr);
                    properties->click();
                    ASSERT_TRUE(inDialog.Done());
                }
                if (paperCase.dialogCopies > 0) {
                    auto *copies = dialog->findChild<QSpinBox *>(QStringLiteral("copies"));
                    ASSERT_NE(copies, nullptr);
                    EXPECT_EQ(copies->value(), paperCase.templateCopies); // as the dialog opens
                    copies->setValue(paperCase.dialogCopies);
                }
                dialog->accept(); // whatever paper the dialog offers for the queue
            });
            answer(inPreview, [&] { preview->PrintReportNow(); }); // the sample asks for the print dialog
            preview->reject();
        });
    }

    std::optional<printing::GoodsLabelPrintResult> result;
    const auto print = [&] {
        ASSERT_TRUE(printing::PrintSelectedGoods(
            &form, {{3, 2, 1}, 1, {}, {}}, [&](const printing::GoodsLabelPrintResult &r) { result = r; }));
        ASSERT_TRUE(WaitFor([&] { return result.has_value() && script.Done(); }, 60000));
    };
    if (paperCase.fromPreview) {
        print();
    } else {
        SetQueueState(paperCase.state, queue);
        answer(script, print);
    }
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(unexpected.isEmpty()) << unexpected.join(u',').toStdString();
    if (paperCase.fromPreview) {
        EXPECT_EQ(printerInDialog, queue);
    }

    if (refused) {
        EXPECT_FALSE(result->delivered);
        ASSERT_EQ(messages.size(), 1);
        const QString cause = paperCase.refusal == nullptr
                                  ? QStringLiteral("打印机【%1】没有 60×40 毫米的纸张").arg(queue)
                                  : QString::fromUtf8(paperCase.refusal);
        EXPECT_TRUE(messages[0].startsWith(QStringLiteral("打印失败！"))) << messages[0].toStdString();
        EXPECT_TRUE(messages[0].contains(cause)) << messages[0].toStdString();
        if (paperCase.refusal != nullptr) { // the queue's name, and the scheduler's own words
            EXPECT_TRUE(messages[0].contains(QStringLiteral("打印机【%1】没有接收打印任务").arg(queue)))
                << messages[0].toStdString();
            EXPECT_TRUE(messages[0].contains(QRegularExpression(QStringLiteral("打印服务的回答：[^）]+）"))))
                << messages[0].toStdString();
        }
        if (partly) { // the operator learns what will print all the same
            EXPECT_TRUE(
                messages[0].contains(QStringLiteral("此前已有 %1 个其他纸张的打印任务送到打印机【%2】")
                                         .arg(paperCase.jobs.size())
                                         .arg(queue)))
                << messages[0].toStdString();
        }
        RestoreQueue();
        // Nothing reached the scheduler but the jobs taken before the refusal (a queue deleted and made anew
        // has no jobs), and nothing counts.
        if (paperCase.state != QueueState::Deleted) {
            EXPECT_EQ(printers->cups.QueueJobs(queue).size(),
                      queuedBefore + static_cast<qsizetype>(paperCase.jobs.size()));
        }
        if (partly) {
            ASSERT_TRUE(WaitFor([&] { return printer.Jobs().size() >= jobsBefore + 1; }, 60000));
            const QByteArray job = printer.Jobs().at(jobsBefore);
            const QString path = folder.filePath(QStringLiteral("taken.pdf"));
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(job.mid(job.indexOf("%PDF")));
            file.close();
            EXPECT_EQ(testsupport::PdfPageSizes(path), paperCase.jobs[0]);
        }
        EXPECT_EQ(printer.Jobs().size(), jobsBefore + static_cast<qsizetype>(paperCase.jobs.size()));
        EXPECT_EQ(
            testsupport::RowTexts(QStringLiteral("select goodsid,printqty from aa_goods order by goodsid")),
            QStringList({"1|0", "2|0", "3|0"}));
        EXPECT_EQ(testsupport::CountRows(QStringLiteral("xt_log"), QStringLiteral("logflag=0")), 0);
        const QString log = testsupport::ErrorLogLines(folder.path()).join(u'\n');
        EXPECT_EQ(log.count(QStringLiteral("[P_10000]")), 1) << log.toStdString();
        EXPECT_TRUE(log.contains(cause)) << log.toStdString();
        return;
    }

    ASSERT_TRUE(result->outcome.ok) << result->outcome.error.toStdString();
    EXPECT_TRUE(result->delivered);
    if (paused) {
        // The operator hears where the labels are.
        ASSERT_EQ(messages.size(), 1);
        EXPECT_EQ(captions, QStringList{QStringLiteral("提示")});
        EXPECT_TRUE(messages[0].contains(QStringLiteral("打印机【%1】").arg(queue)))
            << messages[0].toStdString();
        EXPECT_TRUE(messages[0].contains(QStringLiteral("已暂停"))) << messages[0].toStdString();
    } else {
        EXPECT_TRUE(messages.isEmpty()) << messages.join(u',').toStdString();
    }
    if (waits) {
        // The job waits in the queue, counted.
        const QStringList queued = printers->cups.QueueJobs(queue);
        ASSERT_EQ(queued.size(), queuedBefore + 1);
        const QString waiting = printers->cups.WaitingJobs(queue);
        EXPECT_TRUE(waiting.contains(queued.last().section(QLatin1Char(' '), 0, 0))) << waiting.toStdString();
        EXPECT_EQ(waiting.contains(QStringLiteral("job-hold-until-specified")), paperCase.heldByTheDialog)
            << waiting.toStdString();
        EXPECT_EQ(printer.Jobs().size(), jobsBefore);
        EXPECT_EQ(
            testsupport::RowTexts(QStringLiteral("select goodsid,printqty from aa_goods order by goodsid")),
            QStringList({"1|1", "2|1", "3|1"}));
        EXPECT_EQ(testsupport::CountRows(QStringLiteral("xt_log"), QStringLiteral("logflag=0")), 3);
        EXPECT_EQ(testsupport::ErrorLogLines(folder.path()).join(u'\n').count(QStringLiteral("[P_10000]")),
                  0);
        RestoreQueue();                  // resumed, it prints the job
        if (paperCase.heldByTheDialog) { // released, so does it
            const QString job = queued.last().section(QLatin1Char(' '), 0, 0);
            EXPECT_EQ(
                printers->cups.Tool(QStringLiteral("lp"), {QStringLiteral("-i"), job, QStringLiteral("-H"),
                                                           QStringLiteral("resume")}),
                QString());
        }
    }
    const std::size_t wanted = static_cast<std::size_t>(jobsBefore) + paperCase.jobs.size();
    ASSERT_TRUE(WaitFor([&] { return static_cast<std::size_t>(printer.Jobs().size()) >= wanted; }, 60000))
        << printers->cups.ReadFile(QStringLiteral("log/error_log")).toStdString();
    ASSERT_EQ(static_cast<std::size_t>(printer.Jobs().size()), wanted);
    for (std::size_t i = 0; i < paperCase.jobs.size(); ++i) {
        const QByteArray job = printer.Jobs().at(jobsBefore + static_cast<qsizetype>(i));
        const qsizetype pdfStart = job.indexOf("%PDF"); // a driver may wrap the document in printer commands
        ASSERT_GE(pdfStart, 0) << job.left(64).toStdString();
        const QString path = folder.filePath(QStringLiteral("job%1.pdf").arg(i + 1));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(job.mid(pdfStart));
        file.close();
        EXPECT_EQ(testsupport::PdfPageSizes(path), paperCase.jobs[i]) << "job " << i + 1;
        EXPECT_EQ(PageBarcodes(path),
                  QStringList({"5901234123457", "6901234567892", "6901234567892", "6901234567892"}))
            << "job " << i + 1;
    }
    if (!paperCase.jobAttributes.empty()) { // what the scheduler holds of each job
        const QStringList queued = printers->cups.QueueJobs(queue);
        ASSERT_EQ(static_cast<std::size_t>(queued.size()),
                  static_cast<std::size_t>(queuedBefore) + paperCase.jobs.size());
        for (qsizetype i = queuedBefore; i < queued.size(); ++i) {
            const int jobId = queued[i].section(QLatin1Char(' '), 0, 0).section(QLatin1Char('-'), -1).toInt();
            for (const auto &[name, value] : paperCase.jobAttributes)
                EXPECT_EQ(PrivateCups::JobAttribute(jobId, name), QString::fromUtf8(value))
                    << name << " of " << queued[i].toStdString();
        }
    }
    EXPECT_EQ(testsupport::RowTexts(QStringLiteral("select goodsid,printqty from aa_goods order by goodsid")),
              QStringList({"1|1", "2|1", "3|1"}));
}

INSTANTIATE_TEST_SUITE_P(
    Queues, CupsPaperTest,
    ::testing::Values(
        PaperCase{"LabelPrinter", false, false, {{60, 40}}, {fourLabels}},
        PaperCase{"LabelPrinterFromThePreview", true, false, {{60, 40}}, {fourLabels}},
        // Each paper its own job: the driver puts every page of a job on the job's one paper.
        PaperCase{"LabelPrinterTwoPapers",
                  false,
                  false,
                  {{60, 40}, {101.6, 50.8}},
                  {fourLabels, std::vector<QSize>(4, QSize(288, 144))}},
        PaperCase{"OfficeQueueHasNoLabelPaper", false, true, {{60, 40}}, {}},
        PaperCase{"OfficeQueueHasNoLabelPaperFromThePreview", true, true, {{60, 40}}, {}},
        // A standard paper the queue has prints on it, not on the queue's default Letter.
        PaperCase{"OfficeQueueA4FromThePreview",
                  true,
                  true,
                  {{210, 297}},
                  {std::vector<QSize>(4, Points(210, 297))}},
        PaperCase{"RejectingQueue", false, false, {{60, 40}}, {}, QueueState::Rejecting, takesNoJobs},
        PaperCase{
            "RejectingQueueFromThePreview", true, false, {{60, 40}}, {}, QueueState::Rejecting, takesNoJobs},
        PaperCase{"PausedAndRejectingQueue",
                  false,
                  false,
                  {{60, 40}},
                  {},
                  QueueState::PausedAndRejecting,
                  takesNoJobs},
        PaperCase{"DeletedQueue", false, false, {{60, 40}}, {}, QueueState::Deleted, queueGone},
        PaperCase{"DeletedQueueFromThePreview", true, false, {{60, 40}}, {}, QueueState::Deleted, queueGone},
        PaperCase{
            "SchedulerStopped", false, false, {{60, 40}}, {}, QueueState::SchedulerStopped, noScheduler},
        PaperCase{"SchedulerStoppedFromThePreview",
                  true,
                  false,
                  {{60, 40}},
                  {},
                  QueueState::SchedulerStopped,
                  noScheduler},
        // The first paper's job is taken, the second's refused: the print fails and counts nothing, and the
        // operator hears that the first paper's labels print.
        PaperCase{"SecondPapersJobRefused",
                  false,
                  false,
                  {{60, 40}, {101.6, 50.8}},
                  {fourLabels},
                  QueueState::QuotaOfOneJob,
                  "打印服务没有接收这个打印任务"},
        // The job waits in the paused queue and prints once it is resumed.
        PaperCase{"PausedQueue", false, false, {{60, 40}}, {fourLabels}, QueueState::Paused},
        PaperCase{"PausedQueueFromThePreview", true, false, {{60, 40}}, {fourLabels}, QueueState::Paused},
        PaperCase{"JobHeldByThePrintDialog",
                  true,
                  false,
                  {{60, 40}},
                  {fourLabels},
                  QueueState::Accepting,
                  nullptr,
                  true},
        // The template's copies go with a job printed without a dialog; the print dialog offers them, and
        // what the operator chooses there goes instead.
        PaperCase{"TemplatesCopies",
                  false,
                  false,
                  {{60, 40}},
                  {fourLabels},
                  QueueState::Accepting,
                  nullptr,
                  false,
                  2,
                  0,
                  {{"copies", "2"}}},
        PaperCase{"CopiesChosenInThePrintDialog",
                  true,
                  false,
                  {{60, 40}},
                  {fourLabels},
                  QueueState::Accepting,
                  nullptr,
                  false,
                  2,
                  3,
                  {{"copies", "3"}}},
        // A page across a paper the queue lists goes on that paper turned, and says so.
        PaperCase{"OfficeQueueA4Across",
                  false,
                  true,
                  {{297, 210}},
                  {std::vector<QSize>(4, Points(210, 297))},
                  QueueState::Accepting,
                  nullptr,
                  false,
                  1,
                  0,
                  {{"orientation-requested", "landscape"}}}),
    [](const ::testing::TestParamInfo<PaperCase> &info) { return std::string(info.param.name); });

} // namespace
} // namespace printingtest
