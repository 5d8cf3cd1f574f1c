#pragma once
// A CUPS scheduler of a test's own, the way a shop's computer prints labels: cupsd on a private socket
// with every folder in a temporary directory, and queues whose device is a socket listener of the test
// (a network label printer). Qt's CUPS support asks the scheduler named by CUPS_SERVER on its first use,
// so one scheduler serves a whole test process.

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <cups/cups.h>
#include <gtest/gtest.h>
#include <sys/prctl.h>

#include <csignal>
#include <memory>

namespace printingtest
{

inline QString FindTool(const QString &name)
{
    return QStandardPaths::findExecutable(name, {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin"),
                                                 QStringLiteral("/sbin"), QStringLiteral("/bin")});
}

// The printer at the other end of a queue: each connection's bytes, once it closes, are one job.
class JobListener
{
  public:
    JobListener()
    {
        server_.listen(QHostAddress::LocalHost);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            QTcpSocket *socket = server_.nextPendingConnection();
            auto job = std::make_shared<QByteArray>();
            QObject::connect(socket, &QTcpSocket::readyRead, [socket, job] { *job += socket->readAll(); });
            QObject::connect(socket, &QTcpSocket::disconnected, [this, socket, job] {
                *job += socket->readAll();
                jobs_ << *job;
                socket->deleteLater();
            });
        });
    }
    quint16 Port() const { return server_.serverPort(); }
    const QList<QByteArray> &Jobs() const { return jobs_; }

  private:
    QTcpServer server_;
    QList<QByteArray> jobs_;
};

// A scheduler with every folder in a temporary directory, listening on a socket there only.
class PrivateCups
{
  public:
    ~PrivateCups() { Stop(); }

    // Stops the scheduler and waits until it has ended; it keeps its queues for the next Start.
    void Stop()
    {
        if (cupsd_.state() != QProcess::NotRunning) {
            cupsd_.terminate();
            if (!cupsd_.waitForFinished(15000))
                cupsd_.kill();
            cupsd_.waitForFinished(5000);
        }
    }

    QString SocketPath() const { return dir_.filePath(QStringLiteral("cups.sock")); }

    // Empty when the scheduler answers; otherwise why it did not start. Starting it again after Stop brings
    // back the queues it had.
    QString Start(const QString &cupsd)
    {
        // The scheduler runs its backends as an unprivileged user, who must reach the spool.
        QFile::setPermissions(dir_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                               QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                               QFile::ExeOther);
        for (const char *sub : {"spool", "cache", "state", "log"})
            QDir(dir_.path()).mkpath(QString::fromLatin1(sub));
        const QString root = dir_.path();
        WriteFile(
            QStringLiteral("cupsd.conf"),
            QStringLiteral("Listen %1\nLogLevel warn\nWebInterface no\nBrowsing no\nDefaultAuthType None\n"
                           "<Location />\n Order allow,deny\n Allow all\n</Location>\n"
                           "<Policy default>\n <Limit All>\n  Order allow,deny\n  Allow all\n </Limit>\n"
                           "</Policy>\n")
                .arg(SocketPath()));
        WriteFile(QStringLiteral("cups-files.conf"),
                  QStringLiteral("ServerRoot %1\nRequestRoot %1/spool\nCacheDir %1/cache\nStateDir %1/state\n"
                                 "TempDir %1/spool\nServerBin /usr/lib/cups\nDataDir /usr/share/cups\n"
                                 "ErrorLog %1/log/error_log\nAccessLog %1/log/access_log\n"
                                 "PageLog %1/log/page_log\n")
                      .arg(root));
        cupsd_.setProcessChannelMode(QProcess::MergedChannels);
        // The scheduler ends with the test process, also when a test crashes and no destructor runs.
        cupsd_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
        cupsd_.start(cupsd,
                     {QStringLiteral("-f"), QStringLiteral("-c"), dir_.filePath(QStringLiteral("cupsd.conf")),
                      QStringLiteral("-s"), dir_.filePath(QStringLiteral("cups-files.conf"))});
        if (!cupsd_.waitForStarted(5000))
            return QStringLiteral("cupsd did not start: ") + cupsd_.errorString();
        QDeadlineTimer deadline(15000);
        while (!deadline.hasExpired()) {
            if (cupsd_.state() == QProcess::NotRunning)
                break;
            if (QFile::exists(SocketPath()) &&
                Tool(QStringLiteral("lpstat"), {QStringLiteral("-r")}).isEmpty())
                return {};
            cupsd_.waitForFinished(200);
        }
        return QStringLiteral("the scheduler did not come up: ") + QString::fromLocal8Bit(cupsd_.readAll()) +
               ReadFile(QStringLiteral("log/error_log"));
    }

    // Runs a CUPS command against this scheduler; empty on success, else its output.
    QString Tool(const QString &name, const QStringList &arguments)
    {
        bool ok = false;
        const QString output = Run(name, arguments, ok);
        return ok ? QString() : output + QLatin1Char('.');
    }

    // The jobs the scheduler ever took for the queue, one line each (lpstat).
    QStringList QueueJobs(const QString &queue)
    {
        bool ok = false;
        const QString output =
            Run(QStringLiteral("lpstat"),
                {QStringLiteral("-W"), QStringLiteral("all"), QStringLiteral("-o"), queue}, ok);
        EXPECT_TRUE(ok) << output.toStdString();
        return output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // The scheduler's value of an attribute of the job ("copies", "orientation-requested") as IPP writes it;
    // empty when the job has none. Asks the scheduler this process prints to (CUPS_SERVER).
    static QString JobAttribute(int jobId, const char *name)
    {
        ipp_t *request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr,
                     QByteArray("ipp://localhost/jobs/" + QByteArray::number(jobId)).constData());
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, name);
        const std::unique_ptr<ipp_t, decltype(&ippDelete)> response(
            cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/"), &ippDelete); // takes the request
        EXPECT_NE(response, nullptr) << cupsLastErrorString();
        ipp_attribute_t *attribute =
            response ? ippFindAttribute(response.get(), name, IPP_TAG_ZERO) : nullptr;
        if (attribute == nullptr)
            return {};
        char text[256];
        ippAttributeString(attribute, text, sizeof text);
        return QString::fromUtf8(text);
    }

    // The scheduler's account of the queue's jobs not yet done, with their state reasons (lpstat -l).
    QString WaitingJobs(const QString &queue)
    {
        bool ok = false;
        const QString output = Run(QStringLiteral("lpstat"),
                                   {QStringLiteral("-l"), QStringLiteral("-W"),
                                    QStringLiteral("not-completed"), QStringLiteral("-o"), queue},
                                   ok);
        EXPECT_TRUE(ok) << output.toStdString();
        return output;
    }

    // Adds a queue whose device is the listener, with the driver arguments of lpadmin ("-m raw", "-P <ppd>").
    // Empty on success, else lpadmin's output.
    QString AddQueue(const QString &name, const JobListener &printer, const QStringList &driver)
    {
        return Tool(QStringLiteral("lpadmin"),
                    QStringList{QStringLiteral("-p"), name, QStringLiteral("-E"), QStringLiteral("-v"),
                                QStringLiteral("socket://127.0.0.1:%1").arg(printer.Port())} +
                        driver);
    }

    QString FilePath(const QString &relative) const { return dir_.filePath(relative); }

    // Writes a file of the scheduler's folder (its configuration, a driver).
    void WriteFile(const QString &name, const QString &text)
    {
        QFile file(dir_.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
    }

    QString ReadFile(const QString &relative) const
    {
        QFile file(dir_.filePath(relative));
        return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
    }

  private:
    QString Run(const QString &name, const QStringList &arguments, bool &ok)
    {
        QProcess tool;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("CUPS_SERVER"), SocketPath());
        tool.setProcessEnvironment(environment);
        tool.setProcessChannelMode(QProcess::MergedChannels);
        tool.start(FindTool(name), arguments);
        if (!tool.waitForFinished(15000))
            return name + QStringLiteral(" did not finish");
        ok = tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
        return QString::fromLocal8Bit(tool.readAll());
    }

    // Short: a socket path has at most 107 characters.
    QTemporaryDir dir_{QStringLiteral("/tmp/vorla-cups-XXXXXX")};
    QProcess cupsd_;
};

} // namespace printingtest
