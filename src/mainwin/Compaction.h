#pragma once
// Compaction of the main data file TP_datacfg<version>.mdb in place. The pool is closed, the file is
// written compacted into <program folder>/temp.mdb (VACUUM INTO), the copy is checked (integrity and the
// row count of every table) and then renamed over the data file in one atomic step; the pool is rebuilt
// and tested. Whatever fails, or wherever the process is killed, the data file stays whole: either the
// old file or the checked copy carries its name. Leftovers temp.mdb and bak of an earlier run are removed
// first.
//
// Results: "压缩成功！" or "压缩失败！"; the cause of a failure goes to the error log (T_10001).

#include <QString>

#include <functional>

namespace db
{
class ConnectionManager;
}

enum class CompactionStep { ClosePool, Checkpoint, Vacuum, Verify, Replace, RebuildPool };

// Called before each step; a test raises from it to stop the run there.
using CompactionStepHook = std::function<void(CompactionStep)>;

// Runs on a worker thread, never two at once (the tool worker serialises them). `pool` is the data
// module's connection manager, closed and rebuilt here.
QString CompactDatabase(db::ConnectionManager &pool, const CompactionStepHook &beforeStep = {});
