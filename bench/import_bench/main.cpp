// import_bench [rows]: writes a workbook of product rows with openpyxl, reads it back with openpyxl
// (read-only mode, every value), then imports it into fresh database files, and prints both rates.
#include "../BenchProgramFolder.h"
#include "base/ConnectionPool.h"
#include "base/DatabaseFiles.h"
#include "base/Globals.h"
#include "base/RunIdentity.h"
#include "import/ColumnMatching.h"
#include "import/ImportRun.h"
#include "import/ImportSheet.h"
#include "platform/db/ConnectionManager.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace
{

// Runs the system Python to its end and hands back its standard output. On failure the script's
// own error text goes to stderr and output keeps its old content, so callers only need to test the
// result.
bool RunPython(const QStringList &arguments, QByteArray *output)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), arguments);
    // The -1 lifts QProcess's default limit of 30 seconds, which a large workbook could exceed. A
    // Python that cannot be started also ends here, since the wait then returns false.
    if (!python.waitForFinished(-1) || python.exitCode() != 0) {
        std::fprintf(stderr, "python3 failed: %s\n", python.readAllStandardError().constData());
        return false;
    }
    *output = python.readAllStandardOutput();
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
    QTemporaryDir dir;
    db::ConnectionManager pool;
    if (!MakeBenchProgramFolder(dir, pool))
        return 1;

    const QString workbook = dir.filePath(QStringLiteral("products.xlsx"));
    QFile description(dir.filePath(QStringLiteral("products.json")));
    if (!description.open(QIODevice::WriteOnly))
        return 1;
    // The sheet starts with one row of captions, which the column matching below relies on; the
    // row count replaces %1, so a run without arguments writes "generate":100000.
    description.write(
        QStringLiteral(
            R"({"sheets":[{"name":"产品","rows":[["*产品编号","*产品名称","单位","进货价"]],"generate":%1}]})")
            .arg(rows)
            .toUtf8());
    // Closing flushes the buffered text to disk; the Python process started next opens the file by
    // name.
    description.close();
    QByteArray output;
    if (!RunPython({QStringLiteral(VORLA_SOURCE_DIR "/tests/import/make_import_workbook.py"),
                    description.fileName(), workbook},
                   &output))
        return 1;

    // openpyxl only reading the file: every value of every row, timed inside Python.
    const QString readScript = QStringLiteral("import sys,time,openpyxl\n"
                                              "t=time.perf_counter()\n"
                                              "wb=openpyxl.load_workbook(sys.argv[1],read_only=True)\n"
                                              "n=0\n"
                                              "for row in wb.worksheets[0].iter_rows(values_only=True):\n"
                                              "    n+=len(row)\n"
                                              "print(time.perf_counter()-t)\n");
    if (!RunPython({QStringLiteral("-c"), readScript, workbook}, &output))
        return 1;
    // The script takes its start time after importing openpyxl, so this figure leaves out
    // interpreter start and module loading. Trimming drops the newline that print adds.
    const double openpyxlSeconds = output.trimmed().toDouble();

    QElapsedTimer timer;
    timer.start();
    ImportSheet sheet;
    const QString error = ReadImportSheet(workbook, 0, &sheet);
    if (!error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    // The timer runs on from here without a restart, so importSeconds below includes this reading:
    // 2 s of reading and 3 s of importing give 5 s.
    const double readSeconds = timer.nsecsElapsed() / 1e9;
    // One entry per caption, in caption order, with -1 holding the place of a caption that matches
    // no column, so later entries keep their positions.
    std::vector<int> columns;
    for (const QString &caption : ImportFieldCaptions(ImportKind::Products))
        columns.push_back(MatchByNamingRules(caption, sheet.columns).value_or(-1));
    const ImportSummary summary =
        RunImport(ImportKind::Products, MappingFor(ImportKind::Products, columns), sheet, ImportObserver{});
    const double importSeconds = timer.nsecsElapsed() / 1e9;

    std::printf("rows:                    %d (imported %d, failed %d)\n", rows, summary.imported,
                summary.failed);
    std::printf("openpyxl read only:      %.2f s  %.0f rows/s\n", openpyxlSeconds, rows / openpyxlSeconds);
    std::printf("our read of the sheet:   %.2f s  %.0f rows/s\n", readSeconds, rows / readSeconds);
    std::printf("whole import:            %.2f s  %.0f rows/s\n", importSeconds, rows / importSeconds);
    std::printf("import / openpyxl read:  %.2f (goal: below 1)\n", importSeconds / openpyxlSeconds);
    // A run that leaves out even one row exits with 1, however fast it was: 99999 imported of
    // 100000 fails. The speed goal does not affect the exit code.
    return summary.imported == rows ? 0 : 1;
}
