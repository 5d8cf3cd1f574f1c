#pragma once
// Unpacking a backup archive for the restore. An archive is unpacked only when every entry is a plain
// file or folder whose name stays inside the target folder: an absolute name, a ".." step, a backslash
// or a symbolic-link entry refuses the whole archive before anything is written.

#include <QString>
#include <QStringList>

#include <functional>

// Unpacks zipPath into folder (which must exist). Returns an empty text and the entry names of the files
// in archive order in *entries, or the operator's message: "备份文件不是有效的zip压缩文件！" for a file
// without a zip directory, else "验证备份文件失败！详细信息：" and the reason (a file that cannot be read, an
// unsafe or damaged entry). progress, when given, gets the fraction of
// the unpacked bytes written (0..1) as the work goes on.
QString ExtractBackupArchive(const QString &zipPath, const QString &folder, QStringList *entries,
                             const std::function<void(double)> &progress = {});
