#pragma once
// The run of the initialise-data dialog, on its worker: the base data (mode 3 of the data maintenance),
// then the business data (mode 4), each in a transaction of its own; after a fully successful run the
// key counters are rebuilt (mode 0) and the data file is compacted. No widgets.

#include <QString>

#include <functional>

// The data maintenance and the compaction the run uses (the main window's tools supply them): results
// as those routines give them, "刷新成功！" for a good key refresh and "压缩成功！" for a good compaction.
struct InitDataRoutines {
    std::function<QString(unsigned mode)> maintainData;
    std::function<QString()> compactDatabase;
};

struct InitDataResult {
    bool succeeded = false; // every chosen kind was committed
    QString message;        // what the dialog shows
};

inline const QString InitDataSuccessText = QStringLiteral("初始化成功！");

// Runs the chosen kinds. A failed kind shows its text (both, base first, when both failed) and stops
// the key refresh and the compaction; the other kind stays committed. After a successful run the message
// is "初始化成功！", followed on new lines by a failed key refresh ("主键值刷新失败，请使用“刷新主键值”
// 工具重试！") or compaction ("数据库压缩失败！"), so that no failure reads as a success.
InitDataResult RunInitData(bool baseData, bool businessData, const InitDataRoutines &routines);
