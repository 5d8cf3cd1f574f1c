#pragma once

#include "base/Globals.h"
#include "common/ListForm.h"
#include "platform/db/Connection.h"
#include "platform/db/MemTable.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/ui/GridView.h"
#include "settings/GridLayoutStore.h"

#include <gtest/gtest.h>

#include "DatabaseRows.h"
#include "TestProgramFolder.h"

#include <QSignalSpy>
#include <QTest>

// The customer list as the standard list form shows it: the customer table joined with its category,
// the shipped column layout, a condition the test sets.
class CustomerList : public TListForm
{
  public:
    CustomerList()
    {
        setWindowTitle(QStringLiteral("客户目录"));
        cxGDBTV_M->SetKeyFieldNames(QStringLiteral("companyid"));
        db::MemTable layout;
        LoadListColumns(QStringLiteral("客户目录主项"), layout);
        cxGDBTV_M->SetColumns(GridColumnsFromLayout(layout));
        resize(900, 700);
    }

    QString condition;

    // Runs a load command and waits until the busy state is left.
    bool Load(void (TListForm::*command)())
    {
        QSignalSpy loaded(this, &TListForm::PageLoaded);
        (this->*command)();
        return loaded.wait(10000);
    }

  protected:
    QString ListFrom() const override { return CompanyJoinFrom; }
    QString ListFields() const override { return CompanyJoinFields; }
    QString ListKey() const override { return QStringLiteral("companyid"); }
    QString ListCondition() override { return condition; }
};

// A program folder with an administrator logged in.
struct ListFixture {
    ListFixture() : folder(QDateTime(QDate(2024, 6, 1), QTime(9, 30, 15)))
    {
        LoggedIn = true;
        OperatorName = QStringLiteral("管理员");
        StaffId = 1;
        RightsLabel = QStringLiteral("管理员权限");
    }

    // Customers 1..count: code "KH00001"..., name "客户<n>", created 2024-01-<n % 28 + 1>.
    void AddCustomers(int count)
    {
        db::Connection connection(DbPoolName);
        db::Transaction transaction(connection);
        for (int n = 1; n <= count; ++n)
            connection.ExecSql(
                QStringLiteral("insert into aa_company(companyid,tablecode,name,phone,useflag,startdate,"
                               "updatetime,updateop) values(%1,'KH%2','客户%1','1380000%1',%3,"
                               "'2024-01-%4','2024-05-%4 08:00:%5','管理员')")
                    .arg(n)
                    .arg(n, 5, 10, QLatin1Char('0'))
                    .arg(n % 2)
                    .arg(n % 28 + 1, 2, 10, QLatin1Char('0'))
                    .arg(n % 60, 2, 10, QLatin1Char('0')));
        transaction.Commit();
    }

    int CountRows(const QString &table, const QString &condition = QString())
    {
        return int(testsupport::CountRows(table, condition));
    }

    testsupport::TestProgramFolder folder;
};
