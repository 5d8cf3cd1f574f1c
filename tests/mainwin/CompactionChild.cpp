// Helper of the compaction test: writes rows into the program folder given as its argument, each committed
// row announced on standard output, and compacts the data file after every few rows, until it is killed.
#include "base/ConnectionPool.h"
#include "base/Globals.h"
#include "base/RunIdentity.h"
#include "mainwin/Compaction.h"
#include "platform/db/Connection.h"
#include "platform/db/ConnectionManager.h"
#include "platform/db/Query.h"

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc < 3)
        return 2;
    AppPath = QString::fromLocal8Bit(argv[1]);
    const int firstId = std::atoi(argv[2]);
    SetConnectionDefNames(MakeRunId());
    db::ConnectionManager pool;
    InitConnectionPool(pool);
    for (int id = firstId;; ++id) {
        {
            db::Connection connection(DbPoolName);
            connection.StartTransaction();
            connection.ExecSql(
                QStringLiteral("insert into xt_log(logid,opcontent) values(%1,'row %1')").arg(id));
            connection.Commit();
        }
        std::printf("%d\n", id);
        std::fflush(stdout);
        if (id % 3 == 0 && CompactDatabase(pool) != QStringLiteral("压缩成功！"))
            return 1;
    }
}
