// Times the backup of a large data file into a zip archive. The catalogue is written once; then, in
// alternating rounds, the program's backup run (online copy of the data file, zip, log row) and the
// command line tools ("sqlite3 <file> .backup <copy>", then "zip -q <archive> <copy>") back the same
// file up. The best time of each is compared; the goal is a ratio of at most 1.2.
#include "backup/BackupRun.h"

#include "base/DatabaseFiles.h"
#include "base/Globals.h"
#include "platform/db/ConnectionManager.h"
#include "startup/BackupConfig.h"

#include "../BenchCatalogue.h"
#include "../BenchProgramFolder.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>

#include <algorithm>
#include <cstdio>

namespace
{

// Runs a command line tool; false (with its output on stderr) when it fails.
bool Run(const QString &program, const QStringList &arguments, const QString &folder)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(program), process.readAll().constData());
        return false;
    }
    return true;
}

double SizeMb(const QString &path)
{
    return QFileInfo(path).size() / 1048576.0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int productCount = argc > 1 ? std::atoi(argv[1]) : 1'000'000;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    QTemporaryDir folder;
    db::ConnectionManager pool;
    if (!MakeBenchProgramFolder(folder, pool))
        return 1;
    const QString dataFile = DatabaseFilePath(DatabaseFile::Data);
    {
        pool.Close();
        sqlite3 *db = nullptr;
        benchcatalogue::Check(sqlite3_open(dataFile.toUtf8().constData(), &db), db, "open");
        std::printf("writing %d products...\n", productCount);
        QElapsedTimer timer;
        timer.start();
        benchcatalogue::WriteCatalogue(db, productCount);
        sqlite3_close(db);
        std::printf("written in %.1f s; data file %.1f MB\n\n", timer.elapsed() / 1000.0, SizeMb(dataFile));
        InitConnectionPool(pool);
    }

    const QString tools = folder.filePath(QStringLiteral("tools"));
    QDir().mkpath(tools);
    TBackupConfig settings; // no Print folder, no retention purge
    QStringList fileList;
    double bestRun = 1e30, bestTools = 1e30;
    QString runArchive;
    const QString toolsCopy = tools + QStringLiteral("/data.bak");
    const QString toolsArchive = tools + QStringLiteral("/data.zip");
    std::printf("%-6s %14s %14s\n", "round", "backup run s", "sqlite3+zip s");
    for (int round = 1; round <= rounds; ++round) {
        QElapsedTimer timer;
        runArchive = folder.filePath(QStringLiteral("run%1.zip").arg(round));
        timer.start();
        const QString result =
            RunBackup(runArchive, QDateTime::currentDateTime().addSecs(round), settings, fileList);
        const double runSeconds = timer.nsecsElapsed() / 1e9;
        if (result != BackupSucceededText) {
            std::fprintf(stderr, "the backup run failed: %s\n", qPrintable(result));
            return 1;
        }

        QFile::remove(toolsCopy);
        QFile::remove(toolsArchive);
        timer.restart();
        if (!Run(QStringLiteral("sqlite3"), {dataFile, QStringLiteral(".backup '") + toolsCopy + u'\''},
                 tools) ||
            !Run(QStringLiteral("zip"), {QStringLiteral("-q"), toolsArchive, QStringLiteral("data.bak")},
                 tools))
            return 1;
        const double toolsSeconds = timer.nsecsElapsed() / 1e9;
        std::printf("%-6d %14.2f %14.2f\n", round, runSeconds, toolsSeconds);
        bestRun = std::min(bestRun, runSeconds);
        bestTools = std::min(bestTools, toolsSeconds);
        if (round < rounds)
            QFile::remove(runArchive);
    }
    std::printf(
        "\nbest: backup run %.2f s (archive %.1f MB), sqlite3 .backup + zip %.2f s (archive %.1f MB)\n",
        bestRun, SizeMb(runArchive), bestTools, SizeMb(toolsArchive));
    const double ratio = bestRun / bestTools;
    std::printf("ratio %.2f (goal: at most 1.2) %s\n", ratio, ratio <= 1.2 ? "met" : "NOT met");
    return 0;
}
