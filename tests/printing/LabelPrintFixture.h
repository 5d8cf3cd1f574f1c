#pragma once
// A program folder with products, print styles and the sample template, for the label print tests.

#include "base/Globals.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"

#include "DatabaseRows.h"
#include "TestProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QVariant>

#include <gtest/gtest.h>

namespace printingtest
{

// The shipped sample label: 60 x 40 mm, one label a page, the product code as Code 128 and as QR.
inline QString SourceSampleTemplate()
{
    return qEnvironmentVariable("VORLA_SOURCE_DIR") + QStringLiteral("/data/Print_bak/Sample_barcode.lbt");
}

struct LabelPrintFixture {
    LabelPrintFixture()
    {
        QDir(folder.path()).mkpath(QStringLiteral("Print"));
        QDir(folder.path()).mkpath(QStringLiteral("Print_bak"));
        EXPECT_TRUE(QFile::copy(SourceSampleTemplate(),
                                folder.filePath(QStringLiteral("Print_bak/Sample_barcode.lbt"))));
        CompanyName = QStringLiteral("示例商店");
        OperatorName = QStringLiteral("张三");
        Exec(QStringLiteral("insert into aa_goodstype(goodstypeid,name,parentid,tablecode,levelcode) "
                            "values(1,'饮料',-1,'01','01')"));
    }

    void Exec(const QString &sql)
    {
        db::Connection connection(DbPoolName);
        connection.ExecSql(sql);
    }

    // A product; a null copies value stores NULL.
    void AddProduct(int goodsId, const QString &code, const QVariant &copies, const QString &name = QString(),
                    const QString &barcode = QString())
    {
        db::Connection connection(DbPoolName);
        db::Query insert(connection);
        insert.SetSql(
            QStringLiteral("insert into aa_goods(goodsid,tablecode,name,goodstypeid,printcnt,printqty,"
                           "outprice,barcode) values(?,?,?,1,?,0,12.5,?)"));
        insert.BindInt(1, goodsId);
        insert.BindText(2, code);
        insert.BindText(3, name.isEmpty() ? QStringLiteral("商品") + code : name);
        insert.BindValue(4, copies);
        insert.BindText(5, barcode);
        insert.Exec();
    }

    // Products 1 to count, coded "P00001" on, each with the copies.
    void AddProducts(int count, int copies)
    {
        Exec(QStringLiteral(
                 "with recursive n(i) as (select 1 union all select i+1 from n where i<%1) "
                 "insert into aa_goods(goodsid,tablecode,name,goodstypeid,printcnt,printqty,outprice) "
                 "select i,printf('P%05d',i),'商品'||i,1,%2,0,12.5 from n")
                 .arg(count)
                 .arg(copies));
    }

    // A product-label style whose file is a copy of the sample (unless copyTemplate is false).
    void AddStyle(int styleId, const QString &name, const QString &printFile,
                  const QString &title = QStringLiteral("产品标签"), bool copyTemplate = true)
    {
        db::Connection connection(DbPoolName);
        db::Query insert(connection);
        insert.SetSql(
            QStringLiteral("insert into pr_printcfg(printcfgid,stylename,DefaultName,MydefineName,remark,"
                           "PrintFile,curno,flag,defaultstyle) values(?,?,'产品标签',?,'',?,?,0,0)"));
        insert.BindInt(1, styleId);
        insert.BindText(2, name);
        insert.BindText(3, title);
        insert.BindText(4, printFile);
        insert.BindInt(5, styleId);
        insert.Exec();
        if (copyTemplate) {
            EXPECT_TRUE(QFile::copy(SourceSampleTemplate(), PrintPath(printFile)));
        }
    }

    QString PrintPath(const QString &printFile) const
    {
        return folder.filePath(QStringLiteral("Print/") + printFile);
    }

    testsupport::TestProgramFolder folder;
};

} // namespace printingtest
