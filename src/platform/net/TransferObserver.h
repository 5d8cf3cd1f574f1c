#pragma once

#include <QtGlobal>

#include <atomic>
#include <functional>

namespace net
{

// What a caller gives a long transfer: a flag it may set from another thread to stop it, and a
// report of the bytes sent so far of the total. Both may be left empty.
struct TransferObserver {
    const std::atomic<bool> *stop = nullptr;
    std::function<void(qint64 done, qint64 total)> progress;

    bool StopRequested() const { return stop != nullptr && stop->load(); }
    void Report(qint64 done, qint64 total) const
    {
        if (progress)
            progress(done, total);
    }
};

} // namespace net
