#pragma once

#include "base/Globals.h"
#include "platform/db/Connection.h"

#include "DatabaseRows.h"
#include "TestProgramFolder.h"

#include <QStringList>

// A program folder of the test's own with an administrator logged in, and a small customer book:
//   categories 批发 (01) with the child 华东 (0101), and 零售 (02);
//   customers 1-4 as below, 3 stopped, 4 without a category or a number.
struct CustomerFixture {
    CustomerFixture() : folder(QDateTime(QDate(2024, 6, 1), QTime(9, 30, 15)))
    {
        LoggedIn = true;
        OperatorName = QStringLiteral("管理员");
        StaffId = 1;
        RightsLabel = QStringLiteral("管理员权限");
        Exec(QStringLiteral(
            "insert into aa_companytype(companytypeid,name,parentid,tablecode,levelcode) values"
            "(1,'批发',-1,'01','01'),(2,'华东',1,'0101','0101'),(3,'零售',-1,'02','02')"));
        Exec(QStringLiteral(
            "insert into aa_company(companyid,tablecode,name,namecode,phone,linkman,companytypeid,adr,remark,"
            "useflag,startdate,updatetime,updateop) values"
            "(1,'KH00001','上海华联超市','SHHLCS','021-5550101','王芳',2,'上海市浦东新区','月结',0,"
            "'2024-01-02','2024-01-02 08:00:00','管理员'),"
            "(2,'KH00002','北京京客隆','BJJKL','010-5550102','李强',1,'北京市朝阳区','',0,"
            "'2024-01-03','2024-01-03 08:00:00','管理员'),"
            "(3,'KH00003','广州百佳','GZBJ','020-5550103','陈静',3,'广州市天河区','停止合作',1,"
            "'2024-01-04','2024-01-04 08:00:00','管理员'),"
            "(4,'','散客','SK','','',NULL,'','',0,'2024-01-05','2024-01-05 08:00:00','管理员')"));
        Exec(QStringLiteral("insert into xt_tablekey(tablename,maxkey) values('aa_company',4)"));
    }

    // An operator who holds exactly these rights.
    static void LoginWithRights(const QString &rights)
    {
        RightsLabel = QStringLiteral("其他权限");
        RightsList = rights;
    }

    static void Exec(const QString &sql) { db::Connection(DbPoolName).ExecSql(sql); }

    // The customer's columns as "a|b|...", by name.
    static QString Row(const QString &columns, const QString &name)
    {
        return testsupport::RowTexts(QStringLiteral("select %1 from aa_company where name='%2'")
                                         .arg(columns, QString(name).replace(u'\'', QStringLiteral("''"))))
            .value(0);
    }

    testsupport::TestProgramFolder folder;
};
