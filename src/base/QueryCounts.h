#pragma once
// The counts of a query into a memory table. Every routine that runs one returns its counts to its caller
// and also leaves them in the LastQuery* globals, which older code reads; new code uses the returned
// value, which no other thread's query can change.
//
// Written by whichever thread ran the query (atomics: a list form reads them right after its worker
// wrote them).

#include <atomic>

struct QueryCounts {
    int recordCount = 0; // rows counted or loaded
    int hadRows = 0;     // 1 when recordCount is above 0, else 0
    int pageCount = 0;   // 0 without rows
    bool operator==(const QueryCounts &) const = default;
};

extern std::atomic<int> LastQueryRecordCount;
extern std::atomic<int> LastQueryHadRows;
extern std::atomic<int> LastQueryPageCount;

// Leaves the counts in the LastQuery* globals and returns them.
QueryCounts PublishQueryCounts(const QueryCounts &counts);
