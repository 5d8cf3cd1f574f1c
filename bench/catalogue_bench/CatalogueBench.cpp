// Times the product list's loads over a large catalogue. The catalogue is written once in one
// transaction through prepared statements; each load is then run as the list runs it (a paged query:
// count and one page into a memory table; a code or name search: the search index, then the page's rows
// by key) and, beside it, as the list's statements (the count and the page read by offset) stepped
// directly with the sqlite3 library (a last page costs the offset there, read from the end in the list).
// Rows whose two sides use different methods (the list's in-memory search index against LIKE scans, its
// reading from the end against OFFSET) say so; where an index of the schema answers a load directly, a
// row of that plain indexed statement stands beside them. Every load runs five times: median and range.
#include "base/DatabaseFiles.h"
#include "common/PagedQuery.h"
#include "platform/db/Connection.h"
#include "platform/db/MemTable.h"
#include "platform/db/Transaction.h"
#include "products/GoodsCondition.h"
#include "products/GoodsSearchCache.h"

#include "../BenchCatalogue.h"
#include "../BenchMedian.h"
#include "../BenchProgramFolder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include <unistd.h>

namespace
{

using namespace benchcatalogue;

constexpr int Repetitions = 5;

// Steps every statement through every row, reading every column.
double StepMs(sqlite3 *db, const QStringList &statements)
{
    QElapsedTimer timer;
    timer.start();
    for (const QString &sql : statements) {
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

// The two statements of one paged load as the list writes them (the count is countSql when given),
// the page read by OFFSET.
QStringList ListStatements(const QString &where, const QString &countSql, int page, int pageSize)
{
    const QString from = QStringLiteral(" from ") + GoodsJoinFrom + QStringLiteral(" where ") + where;
    return {countSql.isEmpty() ? QStringLiteral("select count(1) as iCnt") + from : countSql,
            QStringLiteral("select ") + GoodsJoinFields + from +
                QStringLiteral(" order by goodsid asc limit %1 offset %2")
                    .arg(pageSize)
                    .arg((page - 1) * pageSize)};
}

// "median [least - most]" of the times of one side.
QString Describe(const std::vector<double> &ms)
{
    return QStringLiteral("%1 [%2 - %3]")
        .arg(Median(ms), 0, 'f', 1)
        .arg(*std::min_element(ms.begin(), ms.end()), 0, 'f', 1)
        .arg(*std::max_element(ms.begin(), ms.end()), 0, 'f', 1);
}

void PrintRow(const char *load, const QString &method, const std::vector<double> &ms, const QString &rows)
{
    std::printf("%-44s %-72s %24s %8s\n", load, qPrintable(method), qPrintable(Describe(ms)),
                qPrintable(rows));
}

// The process's resident memory, from /proc.
double ResidentMegabytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0;
}

struct Load {
    const char *what;
    GoodsConditionInput input;
    int page = 1;             // 0: the last page
    bool changeFirst = false; // a product's name is changed just before
    // A plain statement an index of the schema answers, where one exists, and what it does.
    QStringList indexed = {};
    QString indexedMethod = {};
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int productCount = argc > 1 ? std::atoi(argv[1]) : 1'000'000;
    QTemporaryDir folder;
    db::ConnectionManager pool;
    if (!MakeBenchProgramFolder(folder, pool))
        return 1;
    sqlite3 *db = nullptr;
    Check(sqlite3_open(DatabaseFilePath(DatabaseFile::Data).toUtf8().constData(), &db), db, "open");

    std::printf("writing %d products in %d categories...\n", productCount,
                topCategories * (1 + childrenPerTop));
    QElapsedTimer timer;
    timer.start();
    WriteCatalogue(db, productCount);
    std::printf("written in %.1f s\n\n", timer.elapsed() / 1000.0);

    PageSize = 30;

    // The list reads its search index while the first page is shown.
    GoodsSearchCache searchCache;
    const double residentBefore = ResidentMegabytes();
    timer.restart();
    {
        db::Connection connection(DbPoolName);
        db::Transaction read(connection, db::TransactionMode::Deferred);
        searchCache.CatchUp(connection);
        read.Commit();
    }
    const double indexBuildMs = timer.nsecsElapsed() / 1e6;
    const double indexMegabytes = ResidentMegabytes() - residentBefore;
    std::printf("search index read in %.0f ms (once, in the background), %.0f MB\n\n", indexBuildMs,
                indexMegabytes);
    const QString indexMethod =
        QStringLiteral("list: search index in memory (built in %1 ms, %2 MB), rows by key")
            .arg(indexBuildMs, 0, 'f', 0)
            .arg(indexMegabytes, 0, 'f', 0);

    std::vector<Load> loads;
    loads.push_back({"first page (products in use)", {}, 1});
    loads.push_back({"next page", {}, 2});
    loads.push_back(
        {"last page",
         {},
         0,
         false,
         {QStringLiteral("select ") + GoodsJoinFields + QStringLiteral(" from ") + GoodsJoinFrom +
          QStringLiteral(" order by goodsid desc limit 30")},
         QStringLiteral("sqlite3: order by goodsid desc limit 30 (the key's index from the end)")});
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
    loads.push_back({"code search CP00123",
                     code,
                     1,
                     false,
                     {QStringLiteral("select ") + GoodsJoinFields + QStringLiteral(" from ") + GoodsJoinFrom +
                      QStringLiteral(" where a.tablecode >= 'CP00123' and a.tablecode < 'CP00124' "
                                     "order by goodsid asc limit 30")},
                     QStringLiteral("sqlite3: tablecode range on its index (codes starting CP00123 only)")});
    GoodsConditionInput twoCharacters = name;
    twoCharacters.texts[CondName] = QStringLiteral("牛奶");
    twoCharacters.levelCode = QStringLiteral("0007");
    loads.push_back({"name search 牛奶 in a category subtree", twoCharacters, 1});
    loads.push_back({"name search 矿泉水, after a product changed", name, 1, true});

    std::printf("%-44s %-72s %24s %8s\n", "load", "method of the side", "ms: median [least - most]", "rows");
    int changes = 0;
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
        const bool searchIndex = GoodsSearchCache::Answers(load.input);
        std::vector<double> listMs, directMs, indexedMs;
        PagedQueryResult result;
        for (int repetition = 0; repetition < Repetitions; ++repetition) {
            if (load.changeFirst) {
                const QByteArray change =
                    QStringLiteral("update aa_goods set name='矿泉水 新品' where goodsid=%1")
                        .arg(productCount / 2 + ++changes)
                        .toUtf8();
                Exec(db, change.constData());
            }
            db::MemTable rows;
            timer.restart();
            result = searchIndex
                         ? KeyedPageToMemTable(rows, GoodsJoinFrom, GoodsJoinFields,
                                               QStringLiteral("goodsid"), page,
                                               [&](db::Connection &connection) {
                                                   return searchCache.FindKeys(connection, load.input);
                                               })
                         : PagedQueryToMemTable(rows, PagedQueryOnePage, GoodsJoinFrom, GoodsJoinFields,
                                                QStringLiteral("goodsid asc"), QStringLiteral("goodsid"),
                                                page, where, countSql);
            listMs.push_back(timer.nsecsElapsed() / 1e6);
            directMs.push_back(StepMs(db, ListStatements(where, countSql, page, PageSize)));
            if (!load.indexed.isEmpty())
                indexedMs.push_back(StepMs(db, load.indexed));
        }
        const bool lastPage = load.page == 0;
        const QString rows =
            QString::number(result.recordCount) + (result.ok ? QString() : QStringLiteral(" failed"));
        PrintRow(load.what,
                 searchIndex ? indexMethod
                 : lastPage  ? QStringLiteral("list: paged query, the last page read from the end")
                             : QStringLiteral("list: paged query, count + limit/offset"),
                 listMs, rows);
        PrintRow(searchIndex || lastPage ? "  different methods:" : "  same statements:",
                 searchIndex ? QStringLiteral("sqlite3: the list's count + page over LIKE scans")
                 : lastPage  ? QStringLiteral("sqlite3: the list's count + page by OFFSET")
                             : QStringLiteral("sqlite3: the list's count + page statements"),
                 directMs, QString());
        if (!load.indexed.isEmpty())
            PrintRow("  plain indexed statement:", load.indexedMethod, indexedMs, QString());
    }
    sqlite3_close(db);
    return 0;
}
