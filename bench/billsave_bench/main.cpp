// Times one master/detail save through the bill save engine against the same rows written directly
// with prepared SQLite statements in one transaction, in the same run and on the same database file.
// Each side runs several rounds, alternating, and keeps its fastest round, by wall clock and by CPU time.
#include "../BenchProgramFolder.h"
#include "base/ConnectionPool.h"
#include "base/DatabaseFiles.h"
#include "base/Globals.h"
#include "base/RunIdentity.h"
#include "billsave/BillSaveEngine.h"
#include "billsave/BillSaveRequest.h"
#include "platform/db/ConnectionManager.h"
#include "platform/db/MemTable.h"

#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <string>

namespace
{

constexpr int rounds = 15;
constexpr int detailRows = 1000;

struct Timing {
    double wall = 1e100; // seconds, fsync of the commit included
    double cpu = 1e100;  // seconds of this thread, free of other load on the machine and of disk waits

    void Keep(const Timing &other)
    {
        wall = std::min(wall, other.wall);
        cpu = std::min(cpu, other.cpu);
    }
};

double ThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

Timing Measure(const std::function<void()> &work)
{
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = ThreadCpuSeconds();
    work();
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
            ThreadCpuSeconds() - cpuStart};
}

void Check(int rc, sqlite3 *db)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
}

QString RightCode(int row)
{
    return QStringLiteral("01%1").arg(row, 5, 10, QLatin1Char('0'));
}

// A new staff row with `detailRows` rights, as the staff editor sends it.
json::Value StaffRequest()
{
    db::MemTable rights;
    rights.SetData({{QStringLiteral("authoritydetailid"), db::FieldType::Integer},
                    {QStringLiteral("staffid"), db::FieldType::Integer},
                    {QStringLiteral("tablecode"), db::FieldType::String}},
                   {});
    for (int row = 0; row < detailRows; ++row) {
        rights.Append();
        rights.FieldByName(u"tablecode").SetValue(RightCode(row));
        rights.Post();
    }
    billsave::BillSaveRequest request;
    request.AddJsonPair(QStringLiteral("modalflag"), QStringLiteral("0"))
        .AddJsonPair(QStringLiteral("billflag"), QStringLiteral("201"))
        .AddJsonPair(QStringLiteral("updateflag"), QStringLiteral("1"))
        .AddJsonPair(QStringLiteral("m_tbname"), QStringLiteral("aa_staff"))
        .AddJsonPair(QStringLiteral("m_fldname"), QStringLiteral("name,namecode"))
        .AddJsonPair(QStringLiteral("m_content"), QStringLiteral("'基准员工','JZYG'"))
        .AddJsonPair(QStringLiteral("m_pkname"), QStringLiteral("staffid"))
        .AddJsonNumber(QStringLiteral("m_pkid"), 0)
        .AddJsonPair(QStringLiteral("m_billcodde"), QString())
        .AddJsonPair(QStringLiteral("m_billid"), QStringLiteral("3"))
        .AddJsonPair(QStringLiteral("d_tbcnt"), QStringLiteral("1"))
        .AddJsonPair(QStringLiteral("m_checkfld"), QStringLiteral("staffid<0"));
    request.BuildBillJson(&rights, 0, QStringLiteral("xt_authoritydetail"),
                          QStringLiteral("authoritydetailid"));
    return request.Json();
}

qint64 MaxKey(sqlite3 *db, const char *sql)
{
    sqlite3_stmt *statement = nullptr;
    Check(sqlite3_prepare_v2(db, sql, -1, &statement, nullptr), db);
    Check(sqlite3_step(statement), db);
    const qint64 value = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
    return value;
}

// The same rows with prepared statements: the staff row, then the rights rows, in one transaction.
void RawSave(sqlite3 *db, int round)
{
    Check(sqlite3_exec(db, "begin immediate", nullptr, nullptr, nullptr), db);
    const qint64 staffId = MaxKey(db, "select coalesce(max(staffid),0)+1 from aa_staff");
    qint64 detailId = MaxKey(db, "select coalesce(max(authoritydetailid),0)+1 from xt_authoritydetail");
    sqlite3_stmt *master = nullptr;
    Check(sqlite3_prepare_v2(db, "insert into aa_staff(name,namecode,tablecode,staffid) values(?,?,?,?)", -1,
                             &master, nullptr),
          db);
    const std::string code = "RAW" + std::to_string(round);
    sqlite3_bind_text(master, 1, "基准员工", -1, SQLITE_STATIC);
    sqlite3_bind_text(master, 2, "JZYG", -1, SQLITE_STATIC);
    sqlite3_bind_text(master, 3, code.c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_int64(master, 4, staffId);
    Check(sqlite3_step(master), db);
    sqlite3_finalize(master);

    sqlite3_stmt *detail = nullptr;
    Check(sqlite3_prepare_v2(
              db, "insert into xt_authoritydetail(tablecode,staffid,authoritydetailid) values(?,?,?)", -1,
              &detail, nullptr),
          db);
    for (int row = 0; row < detailRows; ++row) {
        const QByteArray tablecode = RightCode(row).toUtf8();
        sqlite3_bind_text(detail, 1, tablecode.constData(), int(tablecode.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(detail, 2, staffId);
        sqlite3_bind_int64(detail, 3, detailId++);
        Check(sqlite3_step(detail), db);
        sqlite3_reset(detail);
    }
    sqlite3_finalize(detail);
    Check(sqlite3_exec(db, "commit", nullptr, nullptr, nullptr), db);
}

} // namespace

int main()
{
    QTemporaryDir dir;
    db::ConnectionManager pool;
    if (!MakeBenchProgramFolder(dir, pool))
        return 1;

    sqlite3 *raw = nullptr;
    Check(sqlite3_open_v2(dir.filePath(DatabaseFileName(DatabaseFile::Data)).toUtf8().constData(), &raw,
                          SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr),
          raw);
    sqlite3_busy_timeout(raw, 15000);
    sqlite3_exec(raw, "pragma journal_mode=wal", nullptr, nullptr, nullptr);

    Timing engine;
    Timing direct;
    Timing build;
    for (int round = 0; round < rounds; ++round) {
        direct.Keep(Measure([&] { RawSave(raw, round); }));
        json::Value request;
        build.Keep(Measure([&] { request = StaffRequest(); }));
        json::Value answer;
        engine.Keep(Measure([&] { answer = billsave::SaveBillJson(request); }));
        if (!answer.Find(u"msg")->Text().isEmpty()) {
            std::fprintf(stderr, "save failed: %s\n", json::Serialize(answer).constData());
            return 1;
        }
    }
    sqlite3_close(raw);

    std::printf("staff row + %d rights rows, best of %d rounds\n", detailRows, rounds);
    std::printf("  wall clock   engine %7.2f ms   raw %7.2f ms   ratio %5.2f\n", engine.wall * 1e3,
                direct.wall * 1e3, engine.wall / direct.wall);
    std::printf("  CPU time     engine %7.2f ms   raw %7.2f ms   ratio %5.2f\n", engine.cpu * 1e3,
                direct.cpu * 1e3, engine.cpu / direct.cpu);
    std::printf("  building the request from the rights table: %.2f ms (not in the engine's time)\n",
                build.wall * 1e3);
    // Judged on CPU time, as the other benches are: the disk waits of the commit are the same on both
    // sides, and other work on the machine blurs the wall clock.
    const double ratio = engine.cpu / direct.cpu;
    return ratio <= 2 ? 0 : 2;
}
