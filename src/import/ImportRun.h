#pragma once
// The import row worker: turns every record of the sheet into one new product or customer, each stored
// in a transaction of its own (ImportRowWriter), so the rows stored before a failure or a cancel stay
// stored. Every record is reported as imported or failed; a failed record never stops the run. At the
// end every failed line is written to the error log under "C_10000". Runs on a worker thread; the
// observer's calls are the hand-back points (each is a synchronous step on the UI thread in the wizard).

#include "import/ImportFields.h"
#include "import/ImportSheet.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <vector>

// One row of the mapping grid: the system field and the sheet column chosen for it (-1: not matched).
struct FieldMapping {
    QString caption;
    QString column; // database column
    int sheetColumn = -1;
};

struct ImportObserver {
    // text: a failed row's reason, or what an imported row had changed on the way in (mostly empty)
    std::function<void(int recordCount)> started;                                // progress shown
    std::function<void(bool failed, int sheetRow, const QString &text)> rowDone; // a result line
    std::function<void()> stepped;                                               // one record done
    std::function<void()> finished;                                              // progress hidden
};

struct ImportSummary {
    int imported = 0;
    int failed = 0;
    bool cancelled = false;
    QStringList failedLines;
};

// The list line of a record: "导入成功！行(<n>)" + what was changed, or "导入失败！行(<n>)" + the reason.
QString ImportResultLine(bool failed, int sheetRow, const QString &text);

// The mapping for a kind from the sheet column of each field (by grid order; missing entries unmatched).
std::vector<FieldMapping> MappingFor(ImportKind kind, const std::vector<int> &sheetColumns);

// Runs the import. `cancel`, when set (from any thread), stops the run before the next record; the
// records not processed are reported in one failed line.
ImportSummary RunImport(ImportKind kind, const std::vector<FieldMapping> &mapping, const ImportSheet &sheet,
                        const ImportObserver &observer, const std::atomic<bool> *cancel = nullptr);
