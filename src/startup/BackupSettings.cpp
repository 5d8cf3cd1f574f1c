#include "startup/BackupSettings.h"

void TBackupSettings::Load(const QString &configPath)
{
    TBackupConfig loaded;
    {
        // The backup time of day stays as it was when the file's backup time is empty or unreadable.
        const std::lock_guard lock(mutex_);
        loaded.B_cfgtime = values_.B_cfgtime;
    }
    loaded.LoadFromFile(configPath);
    const std::lock_guard lock(mutex_);
    values_ = std::move(loaded);
}

TBackupConfig TBackupSettings::Snapshot() const
{
    const std::lock_guard lock(mutex_);
    return values_;
}

void TBackupSettings::Update(const std::function<void(TBackupConfig &)> &change)
{
    const std::lock_guard lock(mutex_);
    change(values_);
}
