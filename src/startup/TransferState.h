#pragma once
// Where the backup run and the senders (mail, FTP, netdisk) stand: the archives of the run and the file
// and block each sender is at.
//
// Threads: written by the backup and sender workers, read by the UI thread for their progress; every
// access goes through the lock (Snapshot, Update). TransferStop is an atomic flag the UI thread sets and
// the senders test before each archive and block.

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <mutex>

struct TTransferProgress {
    QStringList BackupFileList; // archives of the current backup run, handed to the senders
    int NetdiskBlockIndex = 0;
    int NetdiskBlockCount = 0;
    int NetdiskFileNo = 0;
    qint64 NetdiskFileSize = 0;
    QString NetdiskFilePath;
    QString NetdiskRemotePath;
    QString NetdiskUploadId;
    QString NetdiskBlockMd5;
    QString FtpFilePath;
    int FtpFileNo = 0;
    qint64 FtpFileSize = 0;
    int FtpBlockCount = 0;
    int FtpBlockIndex = 0;
    QString ManualBackupTarget; // archive path chosen for the manual backup
    QDateTime ManualBackupTime; // when the manual backup command started; invalid until then
};

class TTransferState
{
  public:
    TTransferProgress Snapshot() const;
    // Runs `change` on the values under the lock; keep it short (no waiting, no hand-back).
    void Update(const std::function<void(TTransferProgress &)> &change);

    std::atomic<bool> TransferStop{false};

  private:
    mutable std::mutex mutex_;
    TTransferProgress values_;
};
