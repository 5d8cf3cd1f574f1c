// Times one master/detail save through the bill save engine against the same rows written directly
// with prepared SQLite statements in one transaction, in the same run and on the same database file.
// The engine's side starts from the rights table, as the staff editor's save does: building the request
// is counted with the save. Each side runs several rounds, alternating; the median and range of each,
// by wall clock and by CPU time, are printed.
#include "../BenchMedian.h"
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

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

namespace
{

constexpr int rounds = 15;
constexpr int detailRows = 1000;

struct Timing {
    double wall = 0; // seconds, fsync of the commit included
    double cpu = 0;  // seconds of this thread, free of other load on the machine and of disk waits

    Timing operator+(const Timing &other) const { return {wall + other.wall, cpu + other.cpu}; }
};

// The rounds of one side.
struct Timings {
    std::vector<Timing> rounds;

    std::vector<double> Of(double Timing::*field) const
    {
        std::vector<double> values;
        for (const Timing &round : rounds)
            values.push_back(round.*field);
        return values;
    }
    double Median(double Timing::*field) const { return ::Median(Of(field)); }
    // "median [least - most]" in milliseconds.
    std::string Describe(double Timing::*field) const
    {
        const std::vector<double> values = Of(field);
        char text[64];
        std::snprintf(text, sizeof text, "%7.2f [%6.2f - %6.2f]", ::Median(values) * 1e3,
                      *std::min_element(values.begin(), values.end()) * 1e3,
                      *std::max_element(values.begin(), values.end()) * 1e3);
        return text;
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

// The staff editor's rights table of a new staff row with `detailRows` rights, as its grid holds it
// before the save.
db::MemTable RightsTable()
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
    return rights;
}

// The request the staff editor's save builds from its rights table.
json::Value StaffRequest(const db::MemTable &rights)
{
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

    sqlite3 *rawDb = nullptr;
    Check(sqlite3_open_v2(dir.filePath(DatabaseFileName(DatabaseFile::Data)).toUtf8().constData(), &rawDb,
                          SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr),
          rawDb);
    sqlite3_busy_timeout(rawDb, 15000);
    sqlite3_exec(rawDb, "pragma journal_mode=wal", nullptr, nullptr, nullptr);

    const db::MemTable rights = RightsTable();
    Timings raw;
    Timings build;
    Timings save;
    Timings engine; // build + save of the same round
    for (int round = 0; round < rounds; ++round) {
        raw.rounds.push_back(Measure([&] { RawSave(rawDb, round); }));
        json::Value request;
        build.rounds.push_back(Measure([&] { request = StaffRequest(rights); }));
        json::Value answer;
        save.rounds.push_back(Measure([&] { answer = billsave::SaveBillJson(request); }));
        engine.rounds.push_back(build.rounds.back() + save.rounds.back());
        if (!answer.Find(u"msg")->Text().isEmpty()) {
            std::fprintf(stderr, "save failed: %s\n", json::Serialize(answer).constData());
            return 1;
        }
    }
    sqlite3_close(rawDb);

    std::printf("staff row + %d rights rows, %d rounds alternating; ms: median [least - most]\n", detailRows,
                rounds);
    std::printf("  %-62s %-26s %s\n", "side", "wall clock", "CPU time");
    const auto row = [](const char *what, const Timings &timings) {
        std::printf("  %-62s %-26s %s\n", what, timings.Describe(&Timing::wall).c_str(),
                    timings.Describe(&Timing::cpu).c_str());
    };
    row("engine: the request built from the rights table + SaveBillJson", engine);
    row("  of which building the request (BillSaveRequest)", build);
    row("  of which the save (SaveBillJson)", save);
    row("raw: prepared sqlite3 statements in one transaction", raw);
    std::printf("  engine / raw of the medians: wall %.2f, CPU %.2f (aim: 2 or less, the request included)\n",
                engine.Median(&Timing::wall) / raw.Median(&Timing::wall),
                engine.Median(&Timing::cpu) / raw.Median(&Timing::cpu));
    // Judged on CPU time, as the other benches are: the disk waits of the commit are the same on both
    // sides, and other work on the machine blurs the wall clock.
    const double ratio = engine.Median(&Timing::cpu) / raw.Median(&Timing::cpu);
    return ratio <= 2 ? 0 : 2;
}
