// print_bench: labels of the shipped sample template (60 x 40 mm, one a page, an EAN-13 symbol) printed
// to PDF through PrintGoodsLabels, 10 copies of each product, beside glabels-3-batch merging the same
// label rows from a CSV file. Each measurement runs in a child process of its own, so its peak memory is
// its own.
//
//   print_bench                 10 000 labels from 1 000 products (best of three), glabels on the same
//                               rows, and 100 000 labels from 10 000 products for memory
//   print_bench print|glabels N one measurement of N labels (used by the parent)

#include "SampleLabel.h"
#include "barcode/objects/BarcodeObjects.h"
#include "base/ConnectionPool.h"
#include "base/DatabaseFiles.h"
#include "base/Globals.h"
#include "base/RunIdentity.h"
#include "platform/db/Connection.h"
#include "platform/db/ConnectionManager.h"
#include "platform/db/MemTable.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/report/Report.h"
#include "platform/report/ReportExport.h"
#include "platform/report/ReportPainter.h"
#include "printing/GoodsFilter.h"
#include "printing/LabelPrintEngine.h"
#include "printing/LabelPrintRecord.h"
#include "printing/PrintDatasets.h"
#include "printing/ReportUserFunctions.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace
{

using namespace benchsample;

constexpr int Copies = 10;
long dataKilobytes = 0; // memory once the label rows are in the print table

// A program folder with a fresh main database, the sample as style 1 and the products.
bool MakeProgramFolder(const QTemporaryDir &dir, int products, db::ConnectionManager &pool)
{
    const QString database = DatabaseFileName(DatabaseFile::Data);
    if (!QFile::copy(QStringLiteral(VORLA_DATABASE_DIR "/") + database, dir.filePath(database)) ||
        !QDir(dir.path()).mkpath(QStringLiteral("Print")) ||
        !QFile::copy(QStringLiteral(VORLA_SAMPLE_TEMPLATE),
                     dir.filePath(QStringLiteral("Print/aa_barcode1.lbt"))))
        return false;
    QFile::setPermissions(dir.filePath(database), QFile::ReadOwner | QFile::WriteOwner);
    AppPath = dir.path();
    SetConnectionDefNames(MakeRunId());
    InitConnectionPool(pool);
    CompanyName.clear();
    db::Connection connection(DbPoolName);
    db::Transaction transaction(connection);
    connection.ExecSql(
        QStringLiteral("insert into pr_printcfg(printcfgid,stylename,DefaultName,MydefineName,"
                       "PrintFile,curno,flag) values(1,'样例','产品标签','公司名称','aa_barcode1.lbt',1,0)"));
    db::Query insert(connection);
    insert.SetSql(
        QStringLiteral("insert into aa_goods(goodsid,tablecode,name,outprice,printcnt,printqty,barcode) "
                       "values(?,?,?,?,?,0,?)"));
    for (int i = 0; i < products; ++i) {
        insert.BindInt(1, products - i); // the engine prints the highest key first: product 0 first
        insert.BindText(2, SampleCode(i));
        insert.BindText(3, SampleName(i));
        insert.BindFloat(4, SamplePrice(i));
        insert.BindInt(5, Copies);
        insert.BindText(6, SampleBarcode(i));
        insert.Exec();
    }
    transaction.Commit();
    return true;
}

bool RunPrint(int labels, const QString &pdf, QElapsedTimer &timer)
{
    const int products = labels / Copies;
    QTemporaryDir dir;
    db::ConnectionManager pool;
    if (!MakeProgramFolder(dir, products, pool))
        return false;
    barcode::RegisterBarcodeObjects();
    report::Report report;
    db::MemTable printFile, printData, printData2;
    printing::AttachPrintDatasets(report, printData, printData2);
    printing::RegisterReportUserFunctions(report);
    std::vector<int> selection;
    for (int id = products; id >= 1; --id)
        selection.push_back(id);

    timer.start();
    const auto run = printing::PrintGoodsLabels(
        printing::GoodsIdFilter(selection), 1, printing::LabelRunMode::Print, {report, printFile, printData});
    dataKilobytes = StatusKilobytes("VmRSS:");
    if (!run.outcome || run.labelRows != labels || !report.PrepareReport() ||
        !report::ExportReport(report, report::ExportFormat::Pdf, pdf).isEmpty())
        return false;
    return printing::RecordLabelPrint(selection, run.style.styleName).ok;
}

int Child(const QString &mode, int labels)
{
    report::KeepFreedMemoryForPrinting(); // the program's policy, set at its start
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("labels.pdf"));
    QElapsedTimer timer;
    bool finished = true;
    bool ok = false;
    if (mode == QLatin1String("glabels")) {
        timer.start();
        ok = RunGlabels(labels, Copies, pdf, finished);
    } else {
        ok = RunPrint(labels, pdf, timer);
    }
    return ReportMeasurement(mode, labels, timer.nsecsElapsed() / 1e9, pdf, dataKilobytes, finished, ok);
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3)
        return Child(args[1], args[2].toInt());

    Result print10k;
    for (int round = 0; round < 3; ++round) {
        const Result r = Measure(QStringLiteral("print"), 10000);
        if (round == 0 || r.seconds < print10k.seconds)
            print10k = r;
    }
    const Result glabels10k = Measure(QStringLiteral("glabels"), 10000);
    const Result print100k = Measure(QStringLiteral("print"), 100000);

    std::printf("-- sample template, %d copies a product, one 60 x 40 mm label a page, to PDF --\n", Copies);
    Print("print", 10000, print10k);
    Print("glabels", 10000, glabels10k);
    Print("print", 100000, print100k);
    std::printf("PrintGoodsLabels at 10 000 labels: %.0f labels/s (aim: 1 500 or more)\n",
                10000 / print10k.seconds);
    if (glabels10k.finished)
        std::printf("PrintGoodsLabels / glabels speed: %.1f x (aim: 10 x or more)\n",
                    glabels10k.seconds / print10k.seconds);
    else
        std::printf("PrintGoodsLabels / glabels speed: more than %.1f x (glabels stopped after %d s)\n",
                    GlabelsTimeLimitSeconds / print10k.seconds, GlabelsTimeLimitSeconds);
    std::printf("memory for printing 100 000 vs 10 000 labels: +%.1f MB vs +%.1f MB (peak %.1f vs %.1f MB)\n",
                (print100k.peakKb - print100k.dataKb) / 1024.0, (print10k.peakKb - print10k.dataKb) / 1024.0,
                print100k.peakKb / 1024.0, print10k.peakKb / 1024.0);
    return 0;
}
