// Printing labels through CUPS as the program does on a shop's computer: a cupsd of the test's own on a
// private socket, a raw queue whose device is a socket listener of the test, the queue named as the
// template's printer. The job the listener receives must hold the labels: one page per label of the
// stock's size, the barcodes decoding to the product codes in order.

#include "printing/forms/GoodsLabelPrinting.h"

#include "DatabaseRows.h"
#include "PrintFormsFixture.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <optional>

namespace printingtest
{
namespace
{

const QString queueName = QStringLiteral("VorlaLabels");

QString FindTool(const QString &name)
{
    return QStandardPaths::findExecutable(name, {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin"),
                                                 QStringLiteral("/sbin"), QStringLiteral("/bin")});
}

// A scheduler with every folder in a temporary directory, listening on a socket there only.
class PrivateCups
{
  public:
    ~PrivateCups()
    {
        if (cupsd_.state() != QProcess::NotRunning) {
            cupsd_.terminate();
            if (!cupsd_.waitForFinished(5000))
                cupsd_.kill();
            cupsd_.waitForFinished(2000);
        }
    }

    QString SocketPath() const { return dir_.filePath(QStringLiteral("cups.sock")); }

    // Empty when the scheduler answers; otherwise why it did not start.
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
        QProcess tool;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("CUPS_SERVER"), SocketPath());
        tool.setProcessEnvironment(environment);
        tool.setProcessChannelMode(QProcess::MergedChannels);
        tool.start(FindTool(name), arguments);
        if (!tool.waitForFinished(15000))
            return name + QStringLiteral(" did not finish");
        const QString output = QString::fromLocal8Bit(tool.readAll());
        return tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0 ? QString()
                                                                                 : output + QLatin1Char('.');
    }

    QString ReadFile(const QString &relative) const
    {
        QFile file(dir_.filePath(relative));
        return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
    }

  private:
    void WriteFile(const QString &name, const QString &text)
    {
        QFile file(dir_.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
    }

    // Short: a socket path has at most 107 characters.
    QTemporaryDir dir_{QStringLiteral("/tmp/vorla-cups-XXXXXX")};
    QProcess cupsd_;
};

// The printer at the other end of the queue: collects what one connection sends until it closes.
class JobListener
{
  public:
    JobListener()
    {
        server_.listen(QHostAddress::LocalHost);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            QTcpSocket *socket = server_.nextPendingConnection();
            QObject::connect(socket, &QTcpSocket::readyRead, [this, socket] { job_ += socket->readAll(); });
            QObject::connect(socket, &QTcpSocket::disconnected, [this, socket] {
                job_ += socket->readAll();
                done_ = true;
                socket->deleteLater();
            });
        });
    }
    quint16 Port() const { return server_.serverPort(); }
    bool Done() const { return done_; }
    const QByteArray &Job() const { return job_; }

  private:
    QTcpServer server_;
    QByteArray job_;
    bool done_ = false;
};

class CupsPrintTest : public ::testing::Test, public PrintFormsFixture
{
};

TEST_F(CupsPrintTest, LabelsPrintOnTheTemplatesQueueWithoutADialog)
{
    const QString cupsd = FindTool(QStringLiteral("cupsd"));
    ASSERT_FALSE(cupsd.isEmpty()) << "cupsd is missing: scripts/install-deps.sh installs Debian's cups";
    PrivateCups cups;
    const QString startError = cups.Start(cupsd);
    if (!startError.isEmpty())
        GTEST_SKIP() << "the test's own cupsd could not run here: " << startError.toStdString();
    // Before the first use of the print system in this process: Qt's CUPS support asks this scheduler.
    qputenv("CUPS_SERVER", cups.SocketPath().toUtf8());
    JobListener printer;
    ASSERT_EQ(cups.Tool(QStringLiteral("lpadmin"),
                        {QStringLiteral("-p"), queueName, QStringLiteral("-E"), QStringLiteral("-v"),
                         QStringLiteral("socket://127.0.0.1:%1").arg(printer.Port()), QStringLiteral("-m"),
                         QStringLiteral("raw")}),
              QString());

    AddProduct(1, QStringLiteral("P001"), 3, QString(), QStringLiteral("6901234567892"));
    AddProduct(2, QStringLiteral("P002"), 0, QString(), QStringLiteral("4006381333931"));
    AddProduct(3, QStringLiteral("P003"), 1, QString(), QStringLiteral("5901234123457"));
    AddStyle(1, QStringLiteral("货架"), QStringLiteral("aa_barcode1.lbt"));
    // The style's template names the queue as its printer.
    QFile style(PrintPath(QStringLiteral("aa_barcode1.lbt")));
    ASSERT_TRUE(style.open(QIODevice::ReadWrite));
    QByteArray text = style.readAll().replace("printer=\"\"", "printer=\"" + queueName.toUtf8() + '"');
    style.resize(0);
    style.write(text);
    style.close();

    QWidget form;
    form.show();
    std::optional<printing::GoodsLabelPrintResult> result;
    ASSERT_TRUE(printing::PrintSelectedGoods(&form, {{3, 2, 1}, 1, {}, {}},
                                             [&](const printing::GoodsLabelPrintResult &r) { result = r; }));
    ASSERT_TRUE(WaitFor([&] { return result.has_value(); }));
    ASSERT_TRUE(result->outcome.ok) << result->outcome.error.toStdString();
    EXPECT_TRUE(result->delivered);
    ASSERT_TRUE(WaitFor([&] { return printer.Done(); }, 60000))
        << cups.ReadFile(QStringLiteral("log/error_log")).toStdString();

    ASSERT_TRUE(printer.Job().startsWith("%PDF")) << printer.Job().left(64).toStdString();
    const QString job = folder.filePath(QStringLiteral("job.pdf"));
    QFile jobFile(job);
    ASSERT_TRUE(jobFile.open(QIODevice::WriteOnly));
    jobFile.write(printer.Job());
    jobFile.close();
    EXPECT_EQ(PageBarcodes(job),
              QStringList({"5901234123457", "6901234567892", "6901234567892", "6901234567892"}));
    const std::vector<QImage> pages = testsupport::PdfPageImages(job, 254);
    ASSERT_EQ(pages.size(), 4u);
    EXPECT_NEAR(pages[0].width(), 600, 3); // the 60 x 40 mm label stock
    EXPECT_NEAR(pages[0].height(), 400, 3);
    EXPECT_EQ(testsupport::RowTexts(QStringLiteral("select goodsid,printqty from aa_goods order by goodsid")),
              QStringList({"1|1", "2|1", "3|1"}));
    EXPECT_EQ(testsupport::CountRows(QStringLiteral("xt_log"), QStringLiteral("logflag=0")), 3);
}

} // namespace
} // namespace printingtest
