#pragma once
// A program folder of the test's own with fresh database files and its pool, the clock pinned to
// 6 May 2024 10:00 and an operator logged in; helpers to look at the database and the error log.

#include "DatabaseRows.h"
#include "ErrorLogLines.h"
#include "TestProgramFolder.h"
#include "base/Globals.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"

#include <QDate>
#include <QStringList>

#include <gtest/gtest.h>

#include "QtPrinters.h"

class RecordsTest : public ::testing::Test
{
  protected:
    RecordsTest()
    {
        LoggedIn = true;
        OperatorName = QStringLiteral("O'Brien 王");
    }

    // Runs statements on a connection of the test's own.
    void Exec(const QString &sql)
    {
        db::Connection connection(DbPoolName);
        connection.ExecSql(sql);
    }

    QString Scalar(const QString &sql) { return testsupport::ScalarText(sql); }
    qint64 Count(const QString &table, const QString &condition = QString())
    {
        return testsupport::CountRows(table, condition);
    }
    QString Counter(const QString &table)
    {
        return Scalar("select maxkey from xt_tablekey where tablename='" + table + "'");
    }
    // Rows of a statement as "a|b|c" lines.
    QStringList Rows(const QString &sql) { return testsupport::RowTexts(sql); }

    // The entries of the error log, each without its time: "[code] [0_-1_0] message".
    QStringList ErrorLogEntries()
    {
        QStringList entries;
        for (const QString &line : testsupport::ErrorLogLines(AppPath))
            entries << line.mid(QStringLiteral("[2024-05-06 10:00:00] ").size());
        return entries;
    }

    // A trigger that refuses every insert (or delete) on the table with the given message.
    void Refuse(const QString &event, const QString &table, const QString &message)
    {
        Exec(QStringLiteral("create trigger refuse_%1_%2 before %1 on %2 begin select raise(abort,'%3'); end")
                 .arg(event, table, message));
    }

    testsupport::TestProgramFolder folder_{QDateTime(QDate(2024, 5, 6), QTime(10, 0, 0))};
};
