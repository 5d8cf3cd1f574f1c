// Times the restore's two sides at the size of a shop with very many print styles: the check and the
// listing of a backup of 10 000 entries in the restore dialog (a data file and 9 999 styles), up to the
// moment the list is filled and drawn, and the restore of those entries once checked (the data file and
// every style staged, flushed and renamed into place). Each side runs `rounds` times on a program folder of
// its own under TMPDIR; the table shows the median and the range of the wall time and the processor time.
//
//   restore_bench [entries] [rounds]
#include "backup/BackupRun.h"
#include "backup/RestoreCheck.h"
#include "backup/RestoreDialog.h"
#include "backup/RestoreFiles.h"

#include "base/DatabaseFiles.h"
#include "base/Globals.h"
#include "platform/db/ConnectionManager.h"
#include "startup/BackupConfig.h"

#include "../BenchMedian.h"
#include "../BenchProgramFolder.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

namespace
{

double CpuSeconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

struct Timing {
    std::vector<double> wall;
    std::vector<double> cpu;
};

// A program's own backup of a program folder holding `styles` small print styles.
QString BackupWithStyles(const QTemporaryDir &folder, int styles)
{
    QDir().mkpath(folder.filePath(QStringLiteral("Print")));
    for (int n = 1; n <= styles; ++n) {
        QFile style(folder.filePath(QStringLiteral("Print/s%1.lbt").arg(n, 5, 10, QLatin1Char('0'))));
        if (style.open(QIODevice::WriteOnly))
            style.write(QByteArray(600, 'x'));
    }
    TBackupConfig settings;
    settings.B_print0 = 1;
    QStringList fileList;
    const QString zipPath = folder.filePath(QStringLiteral("styles.zip"));
    if (RunBackup(zipPath, QDateTime::currentDateTime(), settings, fileList) != BackupSucceededText)
        return QString();
    return zipPath;
}

using Work = std::function<bool(const QString &zipPath, db::ConnectionManager &pool)>;

// One round of `work` on a fresh program folder whose backup holds `styles` styles, after `prepare` (not
// timed); false when either fails.
bool Round(int styles, const Work &prepare, const Work &work, Timing *timing)
{
    QTemporaryDir folder;
    db::ConnectionManager pool;
    if (!MakeBenchProgramFolder(folder, pool))
        return false;
    const QString zipPath = BackupWithStyles(folder, styles);
    if (zipPath.isEmpty() || !prepare(zipPath, pool))
        return false;
    QElapsedTimer clock;
    const double cpu = CpuSeconds();
    clock.start();
    if (!work(zipPath, pool))
        return false;
    timing->wall.push_back(clock.nsecsElapsed() / 1e9);
    timing->cpu.push_back(CpuSeconds() - cpu);
    return true;
}

void Print(const char *what, const Timing &timing)
{
    const auto [wallLow, wallHigh] = std::minmax_element(timing.wall.begin(), timing.wall.end());
    const auto [cpuLow, cpuHigh] = std::minmax_element(timing.cpu.begin(), timing.cpu.end());
    std::printf("%-52s %8.2f (%5.2f-%5.2f) %8.2f (%5.2f-%5.2f)\n", what, Median(timing.wall), *wallLow,
                *wallHigh, Median(timing.cpu), *cpuLow, *cpuHigh);
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int entries = argc > 1 ? std::max(2, std::atoi(argv[1])) : 10000;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    std::printf("%d entries (a data file and %d styles of 600 bytes), %d rounds\n\n", entries, entries - 1,
                rounds);
    std::printf("%-52s %23s %23s\n", "", "wall s (range)", "cpu s (range)");

    Timing listing;
    Timing restoring;
    QList<RestoreEntry> checked;
    const Work nothing = [](const QString &, db::ConnectionManager &) { return true; };
    for (int round = 0; round < rounds; ++round) {
        const bool listed = Round(
            entries - 1, nothing,
            [entries](const QString &zipPath, db::ConnectionManager &pool) {
                TFrm_Clt_RestoreFile dialog;
                dialog.Pool = &pool;
                dialog.show();
                dialog.CheckFile(zipPath);
                while (dialog.IsWorking())
                    QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
                QApplication::processEvents(); // the list drawn once filled
                return dialog.ListView1->topLevelItemCount() == entries;
            },
            &listing);
        const bool restored = Round(
            entries - 1,
            [&checked](const QString &zipPath, db::ConnectionManager &) {
                return CheckBackupFile(zipPath, &checked).isEmpty();
            },
            [&checked](const QString &, db::ConnectionManager &pool) {
                return RestoreBackupFiles(checked, pool).isEmpty();
            },
            &restoring);
        if (!listed || !restored) {
            std::fprintf(stderr, "round %d failed\n", round + 1);
            return 1;
        }
    }
    Print("check and list the backup in the restore dialog", listing);
    Print("restore it (the data file and every style, once checked)", restoring);
    return 0;
}
