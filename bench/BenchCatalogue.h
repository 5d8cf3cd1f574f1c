/*
 * Fills an open SQLite database with repeatable test rows. WriteCatalogue numbers the categories
 * first and keeps the keys of the lower level, then gives each product one of those keys, so
 * categories have to be written before products. Every SQL result that goes through Check or Exec
 * ends the process on an error, so callers get no status back. The tables must already exist, and
 * the connection must not be inside a transaction, because BEGIN fails there.
 */
#pragma once
// A catalogue as a shop has it, written straight into a data file for the benchmarks: 2 000 categories
// (20 top levels of 99 children) and the given number of products with Chinese names, pinyin initials,
// brands and sizes, in one transaction through prepared statements, then ANALYZE. Header only.

#include "base/Pinyin.h"

#include <QString>
#include <QStringList>

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

namespace benchcatalogue
{

// Both counts must stay below 10 000: each level takes four digits in the category code, and
// padding widens a number but never cuts it.
constexpr int topCategories = 20;
constexpr int childrenPerTop = 99; // 20 + 20 * 99 = 2 000 categories

inline void Check(int rc, sqlite3 *db, const char *what)
{
    // Three codes pass because the same helper judges prepare and exec (OK) as well as step (ROW
    // or DONE).
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "%s: %s\n", what, sqlite3_errmsg(db));
        // Exiting between BEGIN and COMMIT leaves the transaction uncommitted, so SQLite keeps
        // none of its rows.
        std::exit(1);
    }
}

inline void Exec(sqlite3 *db, const char *sql)
{
    Check(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), db, sql);
}

// Categories and products with names as a grocery and hardware shop has them.
inline void WriteCatalogue(sqlite3 *db, int productCount)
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
    // Without an enclosing transaction each insert would commit on its own, which is far slower at
    // this row count.
    Exec(db, "BEGIN");
    sqlite3_stmt *category = nullptr;
    Check(
        sqlite3_prepare_v2(db,
                           "insert into aa_goodstype(goodstypeid,name,namecode,parentid,tablecode,levelcode) "
                           "values(?,?,?,?,?,?)",
                           -1, &category, nullptr),
        db, "prepare category");
    // One counter numbers both levels: top 1 gets key 1 and its children 2 to 100, then top 2 gets
    // 101.
    int key = 0;
    std::vector<int> leaves;
    for (int top = 1; top <= topCategories; ++top) {
        const int topKey = ++key;
        // Codes grow by four digits per level: top 3 is 0003 and its child 12 is 00030012, so a
        // parent's code is the prefix of its children's.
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
            // A stepped statement must be reset before new values can be bound to it.
            sqlite3_reset(category);
        };
        // A parent of -1 marks a top level. The modulo wraps around the 16 stock names, so top 16
        // takes the first one.
        write(topKey, stock.at(top % stock.size()) + QStringLiteral("类"), -1, topCode);
        for (int child = 1; child <= childrenPerTop; ++child) {
            const int childKey = ++key;
            write(childKey, stock.at((top + child) % stock.size()) + QString::number(child), topKey,
                  topCode + QStringLiteral("%1").arg(child, 4, 10, QLatin1Char('0')));
            // Only children are collected, so no product hangs directly on a top level.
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
    // The fixed seed repeats the same draws on each run with the same standard library. An added
    // or reordered draw changes all values after it.
    std::mt19937 random(20261217);
    // The range has no negative numbers, so a draw modulo a list's size is always a valid index.
    std::uniform_int_distribution<int> pick(0, 1 << 30);
    for (int n = 1; n <= productCount; ++n) {
        const QString brand = brands.at(pick(random) % brands.size());
        const QString item = stock.at(pick(random) % stock.size());
        const QString name = brand + item + sizes.at(pick(random) % sizes.size());
        const QByteArray code = QStringLiteral("CP%1").arg(n, 7, 10, QLatin1Char('0')).toUtf8();
        const QByteArray nameBytes = name.toUtf8(), initials = GetPinyinInitials(name).toUtf8(),
                         brandBytes = brand.toUtf8(), model = sizes.at(n % sizes.size()).toUtf8();
        // The day stays within 1 to 28, valid in every month. For n = 61 this gives 2026-02-06
        // 10:01:00.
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
        // Every twentieth product gets useflag 1, the others 0.
        sqlite3_bind_int(product, 8, n % 20 == 0 ? 1 : 0);
        sqlite3_bind_double(product, 9, pick(random) % 500);
        // Prices run from 0.00 to 99.99 in steps of a hundredth.
        sqlite3_bind_double(product, 10, (pick(random) % 10000) / 100.0);
        sqlite3_bind_text(product, 11, updated.constData(), -1, SQLITE_TRANSIENT);
        // The length of 10 bytes keeps just the date, such as 2026-02-06.
        sqlite3_bind_text(product, 12, updated.constData(), 10, SQLITE_TRANSIENT);
        Check(sqlite3_step(product), db, "product");
        sqlite3_reset(product);
    }
    sqlite3_finalize(product);
    Exec(db, "COMMIT");
    // Runs after the inserts so that the query planner's statistics reflect the full tables.
    Exec(db, "ANALYZE");
}

} // namespace benchcatalogue
