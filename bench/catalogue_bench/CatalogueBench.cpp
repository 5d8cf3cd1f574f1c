// Times the product list's loads over a large catalogue. The catalogue is written once in one
// transaction through prepared statements; each load is then run through the list's paged query (count
// and one page into a memory table) and, beside it, as the same two statements stepped directly with the
// sqlite3 library.
#include "base/ConnectionPool.h"
#include "base/DatabaseFiles.h"
#include "base/Globals.h"
#include "base/Pinyin.h"
#include "base/RunIdentity.h"
#include "common/PagedQuery.h"
#include "platform/db/ConnectionManager.h"
#include "platform/db/MemTable.h"
#include "products/GoodsCondition.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>
#include <random>

namespace
{

constexpr int topCategories = 20;
constexpr int childrenPerTop = 99; // 20 + 20 * 99 = 2 000 categories

void Check(int rc, sqlite3 *db, const char *what)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "%s: %s\n", what, sqlite3_errmsg(db));
        std::exit(1);
    }
}

void Exec(sqlite3 *db, const char *sql)
{
    Check(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), db, sql);
}

// Categories and products with names as a grocery and hardware shop has them.
void WriteCatalogue(sqlite3 *db, int productCount)
{
    const QStringList stock = {QStringLiteral("绿茶"),  QStringLiteral("红茶"),   QStringLiteral("矿泉水"),
                               QStringLiteral("饼干"),  QStringLiteral("方便面"), QStringLiteral("牛奶"),
                               QStringLiteral("酸奶"),  QStringLiteral("果汁"),   QStringLiteral("螺丝"),
                               QStringLiteral("扳手"),  QStringLiteral("电池"),   QStringLiteral("毛巾"),
                               QStringLiteral("牙膏"),  QStringLiteral("洗发水"), QStringLiteral("大米"),
                               QStringLiteral("食用油")};
    const QStringList brands = {QStringLiteral("康师傅"), QStringLiteral("统一"), QStringLiteral("农夫山泉"),
                                QStringLiteral("伊利"),   QStringLiteral("蒙牛"), QStringLiteral("南孚"),
                                QStringLiteral("金龙鱼")};
    const QStringList sizes = {QStringLiteral("500ml"), QStringLiteral("1L"),   QStringLiteral("250g"),
                               QStringLiteral("M8"),    QStringLiteral("大号"), QStringLiteral("家庭装")};
    Exec(db, "BEGIN");
    sqlite3_stmt *category = nullptr;
    Check(
        sqlite3_prepare_v2(db,
                           "insert into aa_goodstype(goodstypeid,name,namecode,parentid,tablecode,levelcode) "
                           "values(?,?,?,?,?,?)",
                           -1, &category, nullptr),
        db, "prepare category");
    int key = 0;
    std::vector<int> leaves;
    for (int top = 1; top <= topCategories; ++top) {
        const int topKey = ++key;
        const QString topCode = QStringLiteral("%1").arg(top, 4, 10, QLatin1Char('0'));
        const auto write = [&](int id, const QString &name, int parent, const QString &levelCode) {
            const QByteArray n = name.toUtf8(), code = levelCode.toUtf8(),
                             initials = GetPinyinInitials(name).toUtf8();
            sqlite3_bind_int(category, 1, id);
            sqlite3_bind_text(category, 2, n.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(category, 3, initials.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(category, 4, parent);
            sqlite3_bind_text(category, 5, code.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(category, 6, code.constData(), -1, SQLITE_TRANSIENT);
            Check(sqlite3_step(category), db, "category");
            sqlite3_reset(category);
        };
        write(topKey, stock.at(top % stock.size()) + QStringLiteral("类"), -1, topCode);
        for (int child = 1; child <= childrenPerTop; ++child) {
            const int childKey = ++key;
            write(childKey, stock.at((top + child) % stock.size()) + QString::number(child), topKey,
                  topCode + QStringLiteral("%1").arg(child, 4, 10, QLatin1Char('0')));
            leaves.push_back(childKey);
        }
    }
    sqlite3_finalize(category);

    sqlite3_stmt *product = nullptr;
    Check(sqlite3_prepare_v2(
              db,
              "insert into aa_goods(goodsid,tablecode,name,namecode,goodsmodal,goodstypeid,brand_name,"
              "unit_name,useflag,qty,outprice,updatetime,startdate,updateop,printcnt,printqty) "
              "values(?,?,?,?,?,?,?,'个',?,?,?,?,?,'管理员',1,0)",
              -1, &product, nullptr),
          db, "prepare product");
    std::mt19937 random(20261217);
    std::uniform_int_distribution<int> pick(0, 1 << 30);
    for (int n = 1; n <= productCount; ++n) {
        const QString brand = brands.at(pick(random) % brands.size());
        const QString item = stock.at(pick(random) % stock.size());
        const QString name = brand + item + sizes.at(pick(random) % sizes.size());
        const QByteArray code = QStringLiteral("CP%1").arg(n, 7, 10, QLatin1Char('0')).toUtf8();
        const QByteArray nameBytes = name.toUtf8(), initials = GetPinyinInitials(name).toUtf8(),
                         brandBytes = brand.toUtf8(), model = sizes.at(n % sizes.size()).toUtf8();
        const QByteArray updated = QStringLiteral("2026-%1-%2 10:%3:00")
                                       .arg(n % 12 + 1, 2, 10, QLatin1Char('0'))
                                       .arg(n % 28 + 1, 2, 10, QLatin1Char('0'))
                                       .arg(n % 60, 2, 10, QLatin1Char('0'))
                                       .toUtf8();
        sqlite3_bind_int(product, 1, n);
        sqlite3_bind_text(product, 2, code.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(product, 3, nameBytes.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(product, 4, initials.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(product, 5, model.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(product, 6, leaves[pick(random) % leaves.size()]);
        sqlite3_bind_text(product, 7, brandBytes.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(product, 8, n % 20 == 0 ? 1 : 0);
        sqlite3_bind_double(product, 9, pick(random) % 500);
        sqlite3_bind_double(product, 10, (pick(random) % 10000) / 100.0);
        sqlite3_bind_text(product, 11, updated.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(product, 12, updated.constData(), 10, SQLITE_TRANSIENT);
        Check(sqlite3_step(product), db, "product");
        sqlite3_reset(product);
    }
    sqlite3_finalize(product);
    Exec(db, "COMMIT");
    Exec(db, "ANALYZE");
}

// The two statements of one paged load, stepped through every row directly.
double DirectMs(sqlite3 *db, const QString &where, int page, int pageSize)
{
    QElapsedTimer timer;
    timer.start();
    const QString from = QStringLiteral(" from ") + GoodsJoinFrom + QStringLiteral(" where ") + where;
    for (const QString &sql : {QStringLiteral("select count(1) as iCnt") + from,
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
        int page = load.page;
        if (page == 0) {
            db::MemTable probe;
            page = std::max(1, PagedQueryToMemTable(probe, PagedQueryOnePage, GoodsJoinFrom, GoodsJoinFields,
                                                    QStringLiteral("goodsid asc"), QStringLiteral("goodsid"),
                                                    1, where)
                                   .pageCount);
        }
        db::MemTable rows;
        timer.restart();
        const PagedQueryResult result =
            PagedQueryToMemTable(rows, PagedQueryOnePage, GoodsJoinFrom, GoodsJoinFields,
                                 QStringLiteral("goodsid asc"), QStringLiteral("goodsid"), page, where);
        const double listMs = timer.nsecsElapsed() / 1e6;
        const double directMs = DirectMs(db, where, page, PageSize);
        std::printf("%-46s %10.1f %10.1f %8d%s\n", load.what, listMs, directMs, result.recordCount,
                    result.ok ? "" : "  (failed)");
    }
    sqlite3_close(db);
    return 0;
}
