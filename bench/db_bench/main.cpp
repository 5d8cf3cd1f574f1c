// Times the database layer against the same work done directly on SQLite's C API.
// Each measurement runs several rounds, alternating layer and raw, and keeps the fastest round.
#include "platform/db/Connection.h"
#include "platform/db/ConnectionManager.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>
#include <ctime>
#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace
{

constexpr int rounds = 5;
constexpr int connectCount = 100'000;
constexpr int insertCount = 1'000'000;
constexpr int memTableRows = 100'000;

// CPU time of the thread, so that other load on the machine does not blur the ratios.
double ThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Only CPU time of the calling thread is counted, so time the work spends waiting for the disk or
// running on another thread is not in the result.
double Seconds(const std::function<void()> &work)
{
    const double start = ThreadCpuSeconds();
    work();
    return ThreadCpuSeconds() - start;
}

void Check(int rc, sqlite3 *db)
{
    // Accepts the success codes of the different calls checked here: SQLITE_OK from open, prepare
    // and exec, SQLITE_DONE from a finished step and SQLITE_ROW from a step with a row. The
    // message is read from db, so pass the handle the checked call used.
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
}

sqlite3 *RawOpen(const QString &path)
{
    sqlite3 *db = nullptr;
    // SQLITE_OPEN_NOMUTEX leaves out the handle's own lock, so only one thread at a time may use
    // it. The caller owns the handle and closes it with sqlite3_close.
    Check(sqlite3_open_v2(path.toUtf8().constData(), &db,
                          SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr),
          db);
    sqlite3_exec(db, "pragma journal_mode=wal", nullptr, nullptr, nullptr);
    return db;
}

// `setup` runs untimed before every timed run.
void Report(
    const char *what, const std::function<void()> &layer, const std::function<void()> &raw,
    const std::function<void()> &setup = [] {})
{
    double bestLayer = 1e100;
    double bestRaw = 1e100;
    // Setup runs before each side, not once a round, so that both start from the same state; five
    // rounds run it ten times. The 1e100 above is larger than any real time, so the first round
    // replaces it.
    for (int round = 0; round < rounds; ++round) {
        setup();
        bestRaw = std::min(bestRaw, Seconds(raw));
        setup();
        bestLayer = std::min(bestLayer, Seconds(layer));
    }
    // A ratio above 1 means the layer used more CPU time: 0.300 s against 0.200 s prints 1.50. The
    // two best times may come from different rounds.
    std::printf("%-42s layer %8.3f s   raw %8.3f s   ratio %5.2f  (CPU time, best of %d)\n", what, bestLayer,
                bestRaw, bestLayer / bestRaw, rounds);
}

// The third measurement inserts without a column list, so its select must yield eight values in
// this column order.
const char *const schema =
    "create table if not exists t(id integer primary key, name varchar(50), code varchar(50),"
    " price numeric, qty numeric, pdate date, updatetime datetime, useflag integer)";

} // namespace

int main()
{
    QTemporaryDir dir;
    const QString layerFile = dir.filePath(QStringLiteral("layer.mdb"));
    const QString rawFile = dir.filePath(QStringLiteral("raw.mdb"));
    // Both files get their table through the layer and from the same text, so the two sides work
    // on equal schemas.
    for (const QString &file : {layerFile, rawFile}) {
        db::Connection create;
        create.OpenFile(file, db::Connection::OpenMode::ReadWriteCreate);
        create.ExecSql(QString::fromLatin1(schema));
    }

    // 1. Pooled connect, one short read and disconnect, beside the same read on a raw handle kept open
    //    (what the pool does for a worker: the file is opened once and its handle reused).
    db::ConnectionManager manager;
    // The pooled connection below finds this definition by its name, so the two strings must stay
    // equal.
    manager.AddConnectionDef(QStringLiteral("bench"), QStringLiteral("MSAcc"),
                             {QStringLiteral("DriverID=MSAcc"), QStringLiteral("Database=") + layerFile,
                              QStringLiteral("POOL_CleanupTimeout=36000"),
                              QStringLiteral("POOL_ExpireTimeout=600000"),
                              QStringLiteral("POOL_MaximumItems=1000"), QStringLiteral("Pooled=True")});
    // SQLite puts off reading a file until a statement needs it; counting sqlite_master makes each
    // pass really touch the database while the result stays one small row.
    const char *firstRead = "select count(*) from sqlite_master";
    sqlite3 *kept = RawOpen(rawFile);
    Report(
        "pooled connect+read+disconnect x100000",
        [&] {
            db::Connection connection;
            connection.SetConnectionDefName(QStringLiteral("bench"));
            for (int i = 0; i < connectCount; ++i) {
                connection.Connect();
                // The read bypasses the layer and runs on its SQLite handle, as on the raw side,
                // so the difference between the sides is the cost of Connect and Disconnect.
                Check(sqlite3_exec(connection.Handle(), firstRead, nullptr, nullptr, nullptr),
                      connection.Handle());
                connection.Disconnect();
            }
        },
        [&] {
            for (int i = 0; i < connectCount; ++i)
                Check(sqlite3_exec(kept, firstRead, nullptr, nullptr, nullptr), kept);
        });
    sqlite3_close(kept);
    std::printf("  (raw: the same read on one handle kept open)\n");

    // 2. One million inserts in one transaction, the same prepared statement with bound values.
    std::vector<QString> names;
    // The names are built before the timing in the form each side binds. The raw side has its
    // UTF-8 ready, while any conversion BindText does from QString counts as the layer's cost.
    std::vector<std::string> rawNames;
    names.reserve(insertCount);
    rawNames.reserve(insertCount);
    for (int i = 0; i < insertCount; ++i) {
        names.push_back(QStringLiteral("产品%1").arg(i));
        rawNames.push_back(names.back().toStdString());
    }
    db::Connection layer;
    layer.OpenFile(layerFile);
    sqlite3 *raw = RawOpen(rawFile);
    Report(
        "1000000 inserts in one transaction",
        [&] {
            db::Transaction transaction(layer);
            db::Query insert(layer);
            insert.SetSql(QStringLiteral("insert into t(id,name,price,useflag) values(?,?,?,0)"));
            for (int i = 0; i < insertCount; ++i) {
                // Parameters are numbered from 1. The ids run from 1 to 1000000 in rising order,
                // so each row goes to the end of the table.
                insert.BindInt(1, i + 1);
                insert.BindText(2, names[size_t(i)]);
                insert.BindFloat(3, i * 0.5);
                insert.Exec();
            }
            transaction.Commit();
        },
        [&] {
            // Takes the write lock at once rather than at the first insert. One transaction around
            // all rows keeps the cost of a commit out of the cost of a row.
            sqlite3_exec(raw, "begin immediate", nullptr, nullptr, nullptr);
            sqlite3_stmt *insert = nullptr;
            Check(sqlite3_prepare_v2(raw, "insert into t(id,name,price,useflag) values(?,?,?,0)", -1, &insert,
                                     nullptr),
                  raw);
            for (int i = 0; i < insertCount; ++i) {
                sqlite3_bind_int64(insert, 1, i + 1);
                const std::string &name = rawNames[size_t(i)];
                // SQLITE_TRANSIENT makes SQLite copy the name during the call, so the raw side
                // also pays for one copy per row.
                sqlite3_bind_text(insert, 2, name.data(), int(name.size()), SQLITE_TRANSIENT);
                sqlite3_bind_double(insert, 3, i * 0.5);
                Check(sqlite3_step(insert), raw);
                // A stepped statement must be reset before it can be bound again; without this the
                // next bind is refused with SQLITE_MISUSE.
                sqlite3_reset(insert);
            }
            sqlite3_finalize(insert);
            Check(sqlite3_exec(raw, "commit", nullptr, nullptr, nullptr), raw);
        },
        [&] {
            // Every run inserts the same ids, so rows left from the run before would break the
            // primary key.
            layer.ExecSql(QStringLiteral("delete from t"));
            sqlite3_exec(raw, "delete from t", nullptr, nullptr, nullptr);
        });

    // 3. 100 000 rows of eight columns into a memory table, beside copying them into plain C++ rows
    //    that keep every value (texts as std::string). Four of the columns are texts, each differing
    //    from row to row; the files are compacted first so that reading is not slowed by the
    //    million deleted rows.
    const QString fill =
        QStringLiteral(
            "delete from t; with recursive n(i) as (select 1 union all select i+1 from n where i<%1)"
            " insert into t select i, '产品名称'||i, 'CP-'||printf('%08d',i), i*1.25, i%7,"
            " date('2024-01-01','+'||(i%365)||' days'), datetime('2024-01-01 08:00:00','+'||i||' minutes'), "
            "i%2 from n;"
            " vacuum; pragma wal_checkpoint(truncate);")
            .arg(memTableRows);
    // QString::arg replaces only the lowest-numbered marker, here %1. The SQL's own %08d, %7, %365
    // and %2 survive because there is a single arg call; a second would overwrite i%2. Vacuum
    // fails inside a transaction, so none may be open on either handle. Row 8 becomes
    // 'CP-00000008', price 10, qty 1, date 2024-01-09, time 08:08:00 and useflag 0.
    layer.ExecSql(fill);
    Check(sqlite3_exec(raw, fill.toUtf8().constData(), nullptr, nullptr, nullptr), raw);
    // The id is the table's own key, so the order costs no sort on either side.
    const char *select = "select * from t order by id";
    Report(
        "100000 rows x 8 columns into a MemTable",
        [&] {
            db::Query query(layer);
            query.SetSql(QString::fromLatin1(select));
            db::MemTable table;
            query.OpenInto(table);
            if (table.RecordCount() != memTableRows)
                std::exit(1);
        },
        [&] {
            using Cell = std::variant<std::monostate, sqlite3_int64, double, std::string>;
            std::vector<std::vector<Cell>> rows;
            sqlite3_stmt *statement = nullptr;
            Check(sqlite3_prepare_v2(raw, select, -1, &statement, nullptr), raw);
            const int columns = sqlite3_column_count(statement);
            while (sqlite3_step(statement) == SQLITE_ROW) {
                // Starts the row with one empty cell per column; a cell the switch does not set
                // stays std::monostate.
                std::vector<Cell> &row = rows.emplace_back(size_t(columns));
                for (int c = 0; c < columns; ++c) {
                    // The type is asked for each cell, as it can change within a column: price has
                    // numeric affinity, so 1.25 in row 1 is stored as a float but 5.0 in row 4 as
                    // the integer 5.
                    switch (sqlite3_column_type(statement, c)) {
                    case SQLITE_INTEGER:
                        row[size_t(c)] = sqlite3_column_int64(statement, c);
                        break;
                    case SQLITE_FLOAT:
                        row[size_t(c)] = sqlite3_column_double(statement, c);
                        break;
                    case SQLITE_TEXT:
                        // SQLite's text pointer is valid only until the next step, so the bytes
                        // are copied into the row.
                        row[size_t(c)] =
                            std::string(reinterpret_cast<const char *>(sqlite3_column_text(statement, c)),
                                        size_t(sqlite3_column_bytes(statement, c)));
                        break;
                    default:
                        break;
                    }
                }
            }
            sqlite3_finalize(statement);
            // A step that fails ends the loop just as the last row does; the count tells a full
            // read from a broken one.
            if (rows.size() != size_t(memTableRows))
                std::exit(1);
        });
    sqlite3_close(raw);
    return 0;
}
