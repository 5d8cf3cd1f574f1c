// budget_bench: whatever a small input holds, reading it stays within one budget (300 MB of peak memory,
// 5 s of processor time) or is refused within it. Every case (the *Cases.cpp files beside this one) writes
// its input in the parent; a child process of its own reads it through the program's call, so that the
// peak resident memory (the child's own VmHWM: what the kernel reports for a child counts the parent's pages
// it held between fork and exec) and the processor time the kernel reports for the child are the reading's
// alone (a child that only starts reads as the "baseline" row). A child still running after ten times the
// time budget is killed and shown as such, with the kernel's figures.
//
//   budget_bench [name ...]        every case, or only those named, one table row each
//   budget_bench --list            the cases' names
//   budget_bench --child <name> <folder>   one reading (used by the parent)

#include "BenchProgramFolder.h"
#include "BudgetCase.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <csignal>
#include <cstdio>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace budget
{

std::vector<Case> &Registry()
{
    static std::vector<Case> cases;
    return cases;
}

bool Register(Case c)
{
    Registry().push_back(std::move(c));
    return true;
}

const std::vector<Case> &Cases()
{
    return Registry();
}

} // namespace budget

namespace
{

constexpr double BudgetMegabytes = 300;
constexpr double BudgetSeconds = 5;
constexpr int KillAfterSeconds = 50;

const budget::Case *Find(const QString &name)
{
    for (const budget::Case &c : budget::Cases())
        if (c.name == name)
            return &c;
    return nullptr;
}

// The peak resident memory of this process since it was started (exec), in kilobytes; 0 when unknown.
long PeakKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

// The child: reads the case's input and prints one line, "<peak kB> refused|read <message>", on stdout.
int Child(const QString &name, const QString &folder)
{
    QTemporaryDir programFolder;
    db::ConnectionManager pool;
    if (!programFolder.isValid() || !MakeBenchProgramFolder(programFolder, pool))
        return 3;
    if (name == QLatin1String("baseline")) {
        std::printf("%ld read the process alone\n", PeakKilobytes());
        return 0;
    }
    const budget::Case *c = Find(name);
    if (!c)
        return 2;
    const budget::Outcome outcome = c->read(folder);
    QString message = outcome.message.simplified();
    if (message.size() > 90)
        message = message.left(89) + QChar(0x2026);
    std::printf("%ld %s %s\n", PeakKilobytes(), outcome.refused ? "refused" : "read",
                message.toUtf8().constData());
    return 0;
}

struct Measured {
    bool finished = false; // exited of itself
    long peakKb = 0;
    double cpuSeconds = 0;
    QString line;
};

Measured RunChild(const QString &program, const QString &name, const QString &folder)
{
    int pipeFds[2];
    Measured m;
    if (pipe(pipeFds) != 0)
        return m;
    const QByteArray nameBytes = name.toUtf8(), folderBytes = QFile::encodeName(folder),
                     programBytes = QFile::encodeName(program);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeFds[1], STDOUT_FILENO);
        close(pipeFds[0]);
        close(pipeFds[1]);
        execl(programBytes.constData(), programBytes.constData(), "--child", nameBytes.constData(),
              folderBytes.constData(), static_cast<char *>(nullptr));
        _exit(127);
    }
    close(pipeFds[1]);
    // The child's line is short; it is read after the child ends, or when it is killed.
    int status = 0;
    rusage usage{};
    for (int waited = 0;; ++waited) {
        const pid_t done = wait4(pid, &status, WNOHANG, &usage);
        if (done == pid)
            break;
        if (waited >= KillAfterSeconds * 10) {
            kill(pid, SIGKILL);
            wait4(pid, &status, 0, &usage);
            break;
        }
        usleep(100000);
    }
    char buffer[512];
    const ssize_t got = read(pipeFds[0], buffer, sizeof buffer - 1);
    close(pipeFds[0]);
    m.line = QString::fromUtf8(buffer, got > 0 ? got : 0).trimmed();
    m.finished = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    m.peakKb = usage.ru_maxrss;
    const qsizetype space = m.line.indexOf(QLatin1Char(' '));
    bool numbered = false;
    const long ownPeakKb = m.line.left(space).toLong(&numbered);
    if (numbered) {
        m.peakKb = ownPeakKb;
        m.line = m.line.mid(space + 1);
    }
    m.cpuSeconds = usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
                   (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    if (!m.finished && m.line.isEmpty())
        m.line = WIFSIGNALED(status) ? QStringLiteral("killed (signal %1)").arg(WTERMSIG(status))
                                     : QStringLiteral("failed (exit %1)").arg(WEXITSTATUS(status));
    return m;
}

int Parent(const QString &program, QStringList names)
{
    if (names.isEmpty())
        for (const budget::Case &c : budget::Cases())
            names << c.name;
    std::printf("budget: %.0f MB peak memory, %.0f s processor time a reading\n\n", BudgetMegabytes,
                BudgetSeconds);
    std::printf("%-9s %-24s %10s %9s %7s %-6s %s\n", "reader", "case", "input", "peak MB", "cpu s", "budget",
                "outcome");
    QTemporaryDir folder;
    const Measured baseline = RunChild(program, QStringLiteral("baseline"), folder.path());
    std::printf("%-9s %-24s %10s %9.1f %7.2f %-6s %s\n", "-", "baseline", "-", baseline.peakKb / 1024.0,
                baseline.cpuSeconds, "-", baseline.line.toUtf8().constData());
    bool allWithin = true;
    for (const QString &name : names) {
        const budget::Case *c = Find(name);
        if (!c) {
            std::fprintf(stderr, "no case named %s\n", name.toUtf8().constData());
            return 2;
        }
        QTemporaryDir caseFolder;
        const qint64 bytes = c->make(caseFolder.path());
        const Measured m = RunChild(program, name, caseFolder.path());
        const bool within = m.finished && m.peakKb / 1024.0 < BudgetMegabytes && m.cpuSeconds < BudgetSeconds;
        allWithin = allWithin && within;
        std::printf("%-9s %-24s %10lld %9.1f %7.2f %-6s %s\n", c->kind.toUtf8().constData(),
                    name.toUtf8().constData(), static_cast<long long>(bytes), m.peakKb / 1024.0, m.cpuSeconds,
                    within ? "within" : "OVER", m.line.toUtf8().constData());
        std::fflush(stdout);
    }
    std::printf("\n%s\n", allWithin ? "every case within the budget" : "some case over the budget");
    return allWithin ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList args = app.arguments();
    args.removeFirst();
    if (args.size() == 3 && args[0] == QLatin1String("--child"))
        return Child(args[1], args[2]);
    if (args == QStringList{QStringLiteral("--list")}) {
        for (const budget::Case &c : budget::Cases())
            std::printf("%s\t%s\t%s\n", c.kind.toUtf8().constData(), c.name.toUtf8().constData(),
                        c.description.toUtf8().constData());
        return 0;
    }
    return Parent(QCoreApplication::applicationFilePath(), args);
}
