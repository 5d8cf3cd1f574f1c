// The session's idle time, read from an X server of the test's own (Xvfb) while xdotool moves its mouse
// as another program would.

#include "platform/os/SessionIdle.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

// Xvfb on a free display, ended with the test.
class OwnXServer
{
  public:
    OwnXServer()
    {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            const int quiet = open("/dev/null", O_WRONLY);
            dup2(quiet, STDOUT_FILENO);
            dup2(quiet, STDERR_FILENO);
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0", "640x480x24",
                   static_cast<char *>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        if (FILE *pipe = fdopen(fds[0], "r")) {
            char line[32] = {};
            if (fgets(line, sizeof line, pipe) != nullptr)
                display_ = QByteArray(":") + QByteArray(line).trimmed();
            fclose(pipe);
        }
    }
    ~OwnXServer()
    {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    const QByteArray &Display() const { return display_; }

  private:
    pid_t pid_ = -1;
    QByteArray display_;
};

} // namespace

TEST(SessionIdle, CountsInputToAnyProgramOfTheSession)
{
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        GTEST_SKIP() << "needs Xvfb and xdotool";
    OwnXServer server;
    ASSERT_FALSE(server.Display().isEmpty());
    const os::SessionIdle session(server.Display());

    QThread::msleep(1500);
    const std::optional<std::uint32_t> before = session.IdleMilliseconds();
    ASSERT_TRUE(before);
    EXPECT_GE(*before, 1400u);

    QProcess mouse;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(server.Display()));
    mouse.setProcessEnvironment(environment);
    QElapsedTimer sinceMove;
    sinceMove.start();
    mouse.start(QStringLiteral("xdotool"),
                {QStringLiteral("mousemove"), QStringLiteral("20"), QStringLiteral("30")});
    ASSERT_TRUE(mouse.waitForFinished(10000));
    const std::optional<std::uint32_t> after = session.IdleMilliseconds();
    ASSERT_TRUE(after);
    // The move reset it: it is no longer than the time since the move began (a busy machine may take a
    // while to get there), where without the move it would have kept counting from where it stood.
    EXPECT_LE(*after, sinceMove.elapsed() + 100);
}

TEST(SessionIdle, SaysNothingWithoutASession)
{
    EXPECT_FALSE(os::SessionIdle(QByteArray(":65000")).IdleMilliseconds());
}
