#pragma once
// A program folder of the test's own with fresh database files and its pool, the clock pinned to
// 6 May 2024 10:00 and an operator logged in; helpers to look at the database and the error log.

#include "TestProgramFolder.h"
#include "base/Globals.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"

#include <QDate>
#include <QFile>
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

    // The first column of the first row, as text ("" when there is no row).
    QString Scalar(const QString &sql)
    {
        db::Connection connection(DbPoolName);
        db::Query query(connection);
        query.SetSql(sql);
        query.Open();
        return query.Data().FieldCount() > 0 ? query.Data().Fields(0).AsString() : QString();
    }

    qint64 Count(const QString &table, const QString &condition = QString())
    {
        return Scalar("select count(*) from " + table +
                      (condition.isEmpty() ? QString() : " where " + condition))
            .toLongLong();
    }

    QString Counter(const QString &table)
    {
        return Scalar("select maxkey from xt_tablekey where tablename='" + table + "'");
    }

    // Rows of a statement as "a|b|c" lines.
    QStringList Rows(const QString &sql)
    {
        db::Connection connection(DbPoolName);
        db::Query query(connection);
        query.SetSql(sql);
        query.Open();
        QStringList rows;
        db::MemTable &data = query.Data();
        for (data.First(); !data.Eof(); data.Next()) {
            QStringList values;
            for (int c = 0; c < data.FieldCount(); ++c)
                values << data.Fields(c).AsString();
            rows << values.join('|');
        }
        return rows;
    }

    // The entries of today's error log, each without its time and line end: "[code] [0_-1_0] message".
    QStringList ErrorLogEntries()
    {
        QFile file(AppPath + "/ErrorLog/2024-05-06.txt");
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QByteArray bytes = file.readAll().mid(2);
        const QString text =
            QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData()), bytes.size() / 2);
        QStringList entries;
        for (const QString &entry : text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
            entries << entry.mid(QStringLiteral("[2024-05-06 10:00:00] ").size());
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
