#pragma once
// The restore's first half: the chosen backup file (a ".zip" archive or a bare ".bak" data file) is
// unpacked into the work folder T_Zip and its restorable entries are listed: data files and print styles
// (BackupEntries.h), in the archive's order. Unsafe archives, and archives with more than one data file,
// are refused whole (ArchiveExtract.h).

#include "backup/BackupArchive.h"

#include <QList>
#include <QString>

struct RestoreEntry {
    QString name;     // as the archive stores it, or the bare file's name
    int typeCode = 0; // 0 data file, 1 print style
    QString path;     // the unpacked file in the work folder
    QString TypeText() const;
};

// The most a restore unpacks, whatever the free space: no data file of a shop comes near it.
inline constexpr qint64 MaxUnpackedBytes = qint64(4) << 30;

// The bytes a restore may unpack into folder: its file system's free space less a reserve, at most
// MaxUnpackedBytes.
qint64 UnpackByteLimit(const QString &folder);

// Empties (or creates) the work folder, kept the owner's alone (0700), and unpacks backupFile into it
// within UnpackByteLimit (ArchiveExtract.h); a refused file leaves the folder empty. Returns "" and the
// entries, or the operator's message: "无效的备份文件！", "备份文件不是有效的zip压缩文件！",
// "验证备份文件失败！详细信息：...". The progress counts the bytes unpacked or copied.
QString CheckBackupFile(const QString &backupFile, QList<RestoreEntry> *entries,
                        const BackupProgress &progress = {});
