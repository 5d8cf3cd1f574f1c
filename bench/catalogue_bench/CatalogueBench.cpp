// Times the product list's loads over a large catalogue. The catalogue is written once in one
// transaction through prepared statements; each load is then run through the list's paged query (count
// and one page into a memory table) and, beside it, as the same count and the page read by offset, stepped
// directly with the sqlite3 library (a last page costs the offset there, read from the end in the list).
#include "base/ConnectionPool.h"
#include "base/DatabaseFiles.h"
#include "base/Globals.h"
#include "base/RunIdentity.h"
#include "common/PagedQuery.h"
#include "platform/db/ConnectionManager.h"
#include "platform/db/MemTable.h"
#include "products/GoodsCondition.h"

#include "../BenchCatalogue.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>

namespace
{

using namespace benchcatalogue;

// The two statements of one paged load, stepped through every row directly; the count is countSql when
// given, as in the list.
double DirectMs(sqlite3 *db, const QString &where, const QString &countSql, int page, int pageSize)
{
    QElapsedTimer timer;
    timer.start();
    const QString from = QStringLiteral(" from ") + GoodsJoinFrom + QStringLiteral(" where ") + where;
    for (const QString &sql :
         {countSql.isEmpty() ? QStringLiteral("select count(1) as iCnt") + from : countSql,
          QStringLiteral("select ") + GoodsJoinFields + from +
              QStringLiteral(" order by goodsid asc limit %1 offset %2")
                  .arg(pageSize)
                  .arg((page - 1) * pageSize)}) {
        sqlite3_stmt *statement = nullptr;
        const QByteArray text = sql.toUtf8();
        Check(sqlite3_prepare_v2(db, text.constData(), -1, &statement, nullptr), db, text.constData());
        while (sqlite3_step(statement) == SQLITE_ROW)
            for (int c = 0; c < sqlite3_column_count(statement); ++c)
                (void)sqlite3_column_text(statement, c);
        sqlite3_finalize(statement);
    }
    return timer.nsecsElapsed() / 1e6;
}

struct Load {
    const char *what;
    GoodsConditionInput input;
    int page = 1; // 0: the last page
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int productCount = argc > 1 ? std::atoi(argv[1]) : 1'000'000;
    QTemporaryDir folder;
    AppPath = folder.path();
    SetConnectionDefNames(MakeRunId());
    const QString file = DatabaseFilePath(DatabaseFile::Data);
    if (!QFile::copy(QStringLiteral(VORLA_APP_DIR "/") + DatabaseFileName(DatabaseFile::Data), file)) {
        std::fprintf(stderr, "no built database in %s\n", VORLA_APP_DIR);
        return 1;
    }
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    sqlite3 *db = nullptr;
    Check(sqlite3_open(file.toUtf8().constData(), &db), db, "open");

    std::printf("writing %d products in %d categories...\n", productCount,
                topCategories * (1 + childrenPerTop));
    QElapsedTimer timer;
    timer.start();
    WriteCatalogue(db, productCount);
    std::printf("written in %.1f s\n\n", timer.elapsed() / 1000.0);

    db::ConnectionManager pool;
    InitConnectionPool(pool);
    PageSize = 30;

    std::vector<Load> loads;
    loads.push_back({"first page (products in use)", {}, 1});
    loads.push_back({"next page", {}, 2});
    loads.push_back({"last page", {}, 0});
    GoodsConditionInput top;
    top.levelCode = QStringLiteral("0007");
    loads.push_back({"category subtree (top level, 100 categories)", top, 1});
    GoodsConditionInput leaf;
    leaf.levelCode = QStringLiteral("00070042");
    loads.push_back({"category subtree (one leaf)", leaf, 1});
    GoodsConditionInput name;
    name.ticked[CondName] = true;
    name.texts[CondName] = QStringLiteral("矿泉水");
    loads.push_back({"name or pinyin search 矿泉水", name, 1});
    GoodsConditionInput initials = name;
    initials.texts[CondName] = QStringLiteral("kqs");
    loads.push_back({"name or pinyin search kqs", initials, 1});
    GoodsConditionInput rare = name;
    rare.texts[CondName] = QStringLiteral("没有的");
    loads.push_back({"name search that finds nothing", rare, 1});
    GoodsConditionInput code;
    code.ticked[CondCode] = true;
    code.texts[CondCode] = QStringLiteral("CP00123");
    loads.push_back({"code search CP00123", code, 1});

    std::printf("%-46s %10s %10s %8s\n", "load", "list ms", "sqlite3 ms", "rows");
    for (Load &load : loads) {
        const QString where = BuildGoodsCondition(load.input);
        const QString countSql = GoodsCountStatement(load.input, where);
        int page = load.page;
        if (page == 0) {
            db::MemTable probe;
            page = std::max(1, PagedQueryToMemTable(probe, PagedQueryOnePage, GoodsJoinFrom, GoodsJoinFields,
                                                    QStringLiteral("goodsid asc"), QStringLiteral("goodsid"),
                                                    1, where, countSql)
                                   .pageCount);
        }
        db::MemTable rows;
        timer.restart();
        const PagedQueryResult result = PagedQueryToMemTable(
            rows, PagedQueryOnePage, GoodsJoinFrom, GoodsJoinFields, QStringLiteral("goodsid asc"),
            QStringLiteral("goodsid"), page, where, countSql);
        const double listMs = timer.nsecsElapsed() / 1e6;
        const double directMs = DirectMs(db, where, countSql, page, PageSize);
        std::printf("%-46s %10.1f %10.1f %8d%s\n", load.what, listMs, directMs, result.recordCount,
                    result.ok ? "" : "  (failed)");
    }
    sqlite3_close(db);
    return 0;
}
