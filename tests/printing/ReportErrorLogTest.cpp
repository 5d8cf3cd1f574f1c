/*
 * Loads a damaged template and then a missing one through a report connected to the error log, and
 * reads the day's log file back to check that only the damaged one left an entry. The date and
 * time given to the folder come back as the log file's name and as the timestamp that opens its
 * text.
 */
#include "printing/ReportErrorLog.h"

#include "TestProgramFolder.h"
#include "platform/report/Report.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace
{

TEST(ReportErrorLogTest, DamagedTemplatesReachTheProgramsErrorLog)
{
    testsupport::TestProgramFolder folder(QDateTime(QDate(2026, 5, 4), QTime(10, 11, 12)));
    report::Report report;
    printing::ConnectReportErrorLog(report);
    const QString path = folder.filePath(QStringLiteral("broken.lbt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<VorlaLabelTemplate format=\"vorla-lbt\" version=\"1\"><Page "
               "paperWidth=\"x\"/></VorlaLabelTemplate>");
    // Closing flushes the buffered markup, so the load below reads the whole template from disk.
    file.close();

    EXPECT_FALSE(report.LoadFromFile(path));
    EXPECT_FALSE(report.LoadFromFile(folder.filePath(QStringLiteral("missing.lbt")))); // not logged

    QFile log(folder.filePath(QStringLiteral("ErrorLog/2026-05-04.txt")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray bytes = log.readAll();
    // Skips the first 16-bit unit of the file and shortens the length to match: 10 bytes are 5
    // units, 4 of them text.
    const QString text =
        QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData()) + 1, bytes.size() / 2 - 1);
    EXPECT_EQ(text.count(QStringLiteral("[report_10000]")), 1) << text.toStdString();
    EXPECT_TRUE(text.contains(path)) << text.toStdString();
    EXPECT_TRUE(text.startsWith(QStringLiteral("[2026-05-04 10:11:12]"))) << text.toStdString();
}

} // namespace
