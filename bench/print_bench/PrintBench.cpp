// print_bench: labels of the shipped sample template (60 x 40 mm, one a page, an EAN-13 symbol) printed
// to PDF through PrintGoodsLabels, 10 copies of each product, beside glabels-3-batch merging the same
// label rows from a CSV file. Each measurement runs in a child process of its own, so its peak memory is
// its own, and is timed as the whole process on both sides: start-up, the rows written (our database,
// glabels' CSV file), the print and the PDF.
//
//   print_bench [N [R]]         N labels (10 000) from N / 10 products, R runs (3) of each side in
//                               alternating order, median and range; then 10 N labels of ours for memory
//   print_bench --child print|glabels N   one measurement of N labels (used by the parent)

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
#include <QFile>
#include <QFileInfo>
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

bool RunPrint(int labels, const QString &pdf)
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
    bool finished = true;
    const bool ok =
        mode == QLatin1String("glabels") ? RunGlabels(labels, Copies, pdf, finished) : RunPrint(labels, pdf);
    return ReportMeasurement(mode, labels, QFileInfo(pdf).size(), dataKilobytes, finished, ok);
}

} // namespace

int main(int argc, char *argv[])
{
    return RunBench(argc, argv, 10000, Child, [](int labels, int runs) {
        const std::vector<Series> sides =
            MeasureRounds({QStringLiteral("print"), QStringLiteral("glabels")}, labels, runs);
        const Series &print = sides[0], &glabels = sides[1];
        const Series printTenfold{{Measure(QStringLiteral("print"), 10 * labels)}};

        std::printf(
            "-- sample template, %d copies a product, one 60 x 40 mm label a page, to PDF; seconds: median "
            "[least - most] over the runs of the whole process --\n",
            Copies);
        Print("print", labels, print,
              "PrintGoodsLabels over the main database: rows inserted, print, PDF, record");
        Print("glabels", labels, glabels, "glabels-3-batch merging a CSV file: CSV written, print, PDF");
        Print("print", 10 * labels, printTenfold, "the same, one run, for memory");
        std::printf("PrintGoodsLabels at %d labels: %.0f labels/s, whole process (aim: 1 500 or more)\n",
                    labels, labels / print.MedianSeconds());
        PrintSpeedRatio("PrintGoodsLabels / glabels speed", print, glabels);
        std::printf("memory for printing %d vs %d labels: +%.1f MB vs +%.1f MB (peak %.1f vs %.1f MB)\n",
                    10 * labels, labels, (printTenfold.MedianPeakKb() - printTenfold.MedianDataKb()) / 1024.0,
                    (print.MedianPeakKb() - print.MedianDataKb()) / 1024.0,
                    printTenfold.MedianPeakKb() / 1024.0, print.MedianPeakKb() / 1024.0);
        return 0;
    });
}
