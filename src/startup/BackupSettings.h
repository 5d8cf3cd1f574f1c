#pragma once
// The backup settings of the run, loaded from config.ini.
//
// Threads: loaded on the UI thread (start-up, the backup settings dialog's save), under the lock; a
// sender worker changes only the netdisk tokens, through Update.
// The UI thread reads the live values directly; a worker (a backup run, a sender) reads a Snapshot(),
// which no load can change under it.

#include "startup/BackupConfig.h"

#include <QString>

#include <functional>
#include <mutex>

class TBackupSettings
{
  public:
    // UI thread. Reads the settings file (see TBackupConfig::LoadFromFile) and puts its values in force.
    void Load(const QString &configPath);

    // UI thread: the values in force, for reading and for the dialog that edits them.
    TBackupConfig &Values() { return values_; }
    const TBackupConfig &Values() const { return values_; }

    // Any thread: a copy of the values in force.
    TBackupConfig Snapshot() const;
    // Any thread: changes the values in force under the lock (the netdisk sender keeps its new tokens).
    void Update(const std::function<void(TBackupConfig &)> &change);

  private:
    mutable std::mutex mutex_;
    TBackupConfig values_;
};
