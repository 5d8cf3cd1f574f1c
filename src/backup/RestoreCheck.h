#pragma once
// The restore's first half: the chosen backup file (a ".zip" archive or a bare ".bak" data file) is
// unpacked into the work folder T_Zip and its restorable entries are listed: ".bak" entries as data
// files, ".lbt" entries as print styles, in the archive's order. Unsafe archives are refused whole
// (ArchiveExtract.h).

#include "backup/BackupArchive.h"

#include <QList>
#include <QString>

struct RestoreEntry {
    QString name;     // as the archive stores it, or the bare file's name
    int typeCode = 0; // 0 data file, 1 print style
    QString path;     // the unpacked file in the work folder
    QString TypeText() const;
};

// Empties (or creates) the work folder and unpacks backupFile into it. Returns "" and the entries, or the
// operator's message: "无效的备份文件！", "备份文件不是有效的zip压缩文件！",
// "验证备份文件失败！详细信息：...". The progress counts the bytes unpacked or copied.
QString CheckBackupFile(const QString &backupFile, QList<RestoreEntry> *entries,
                        const BackupProgress &progress = {});
