/*
 * Serialises reads and changes of the transfer progress on one mutex, so a change passed to Update
 * must not itself call Snapshot or Update.
 */
#include "startup/TransferState.h"

TTransferProgress TTransferState::Snapshot() const
{
    const std::lock_guard lock(mutex_);
    return values_;
}

void TTransferState::Update(const std::function<void(TTransferProgress &)> &change)
{
    const std::lock_guard lock(mutex_);
    change(values_);
}
