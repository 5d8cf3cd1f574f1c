/*
 * Isolates a login test from the user's own settings. While a fixture lives, XDG_CONFIG_HOME
 * points at a temporary directory, and the earlier value is put back when it ends. The SQL helpers
 * take a connection from DbPoolName per statement, so no connection stays open between calls.
 */
#pragma once

#include "base/Globals.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include "TestProgramFolder.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

// A program folder of its own, the key of protected values in a folder of the test, and helpers to
// put staff rows in and read rows back.
struct LoginFixture {
    explicit LoginFixture(const QDateTime &now = QDateTime(QDate(2025, 1, 2), QTime(10, 0, 0))) : folder(now)
    {
        // Members are built before this body runs, so configHome already has a path; the old value
        // must be read before it is overwritten.
        savedConfigHome_ = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", configHome.path().toUtf8());
    }
    ~LoginFixture() { qputenv("XDG_CONFIG_HOME", savedConfigHome_); }

    void Exec(const QString &sql)
    {
        db::Connection connection(DbPoolName);
        connection.ExecSql(sql);
    }

    // A staff row that may log in; loginpwd as given (a null QString stores NULL).
    void AddStaff(int staffId, const QString &name, const QVariant &loginpwd, bool administrator = false,
                  int loginflag = 1, int useflag = 0)
    {
        db::Connection connection(DbPoolName);
        db::Query insert(connection);
        insert.SetSql(QStringLiteral("insert into aa_staff(staffid,tablecode,name,department_name,gly_flag,"
                                     "loginflag,useflag,loginpwd,idlemin,printpreview,defaultprint)"
                                     "values(?1,?2,?3,'仓库',?4,?5,?6,?7,5,1,0)"));
        insert.BindInt(1, staffId);
        // Pads to four digits, so staffId 7 becomes YG0007.
        insert.BindText(2, QStringLiteral("YG%1").arg(staffId, 4, 10, QLatin1Char('0')));
        insert.BindText(3, name);
        insert.BindInt(4, administrator ? 1 : 0);
        insert.BindInt(5, loginflag);
        insert.BindInt(6, useflag);
        // Bound as a variant so that SQL NULL and an empty string remain two different stored
        // passwords.
        insert.BindValue(7, loginpwd);
        insert.Exec();
    }

    QString Value(const QString &sql)
    {
        db::Connection connection(DbPoolName);
        db::Query query(connection);
        query.SetSql(sql);
        query.Open();
        // The marker tells a missing row from an empty value.
        return query.RecordCount() == 0 ? QStringLiteral("<no row>") : query.Data().Fields(0).AsString();
    }

    int Count(const QString &table, const QString &condition = QStringLiteral("1=1"))
    {
        // Table and condition are pasted in as raw SQL, so quotes inside a value must already be
        // doubled.
        return Value(QStringLiteral("select count(*) from ") + table + QStringLiteral(" where ") + condition)
            .toInt();
    }

    QTemporaryDir configHome;
    testsupport::TestProgramFolder folder;

  private:
    QByteArray savedConfigHome_;
};
