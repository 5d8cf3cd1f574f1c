#pragma once

#include "base/Workers.h"
#include "platform/db/Transaction.h"

#include "AdministratorFixture.h"
#include "DatabaseRows.h"

#include <QTest>

// A program folder of the test's own with an administrator logged in, and products to work on.
struct ProductFixture : testsupport::AdministratorFixture {
    // Categories 1 "食品" (level code 0001) with child 2 "饮料" (00010001), and 3 "日用品" (0002).
    static void AddCategories()
    {
        Exec(QStringLiteral(
            "insert into aa_goodstype(goodstypeid,name,parentid,tablecode,levelcode) values"
            "(1,'食品',-1,'01','0001'),(2,'饮料',1,'0101','00010001'),(3,'日用品',-1,'02','0002')"));
    }

    // Products 1..count: code "CP<n 5 digits>", name "产品<n>", category (n % 3) + 1, in use unless n % 5 ==
    // 0, updated on 2024-05-<n % 28 + 1>.
    static void AddProducts(int count)
    {
        db::Connection connection(DbPoolName);
        db::Transaction transaction(connection);
        for (int n = 1; n <= count; ++n)
            connection.ExecSql(
                QStringLiteral("insert into aa_goods(goodsid,tablecode,name,namecode,goodstypeid,"
                               "useflag,color_name,qty,updatetime,updateop,printcnt) values(%1,"
                               "'CP%2','产品%1','CP%1',%3,%4,'红色',%1,'2024-05-%5 08:00:00',"
                               "'管理员',1)")
                    .arg(n)
                    .arg(n, 5, 10, QLatin1Char('0'))
                    .arg(n % 3 + 1)
                    .arg(n % 5 == 0 ? 1 : 0)
                    .arg(n % 28 + 1, 2, 10, QLatin1Char('0')));
        transaction.Commit();
    }
};

inline bool WaitForIdleWorkers()
{
    return QTest::qWaitFor([] { return RunningWorkerCount() == 0; }, 15000);
}
