#include "startup/BackupSettings.h"

void TBackupSettings::Load(const QString &configPath)
{
    TBackupConfig loaded;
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
