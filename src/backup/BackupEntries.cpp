#include "backup/BackupEntries.h"

bool IsPrintStyleFileName(const QString &fileName)
{
    return fileName.endsWith(QLatin1String(".lbt"), Qt::CaseInsensitive);
}

BackupEntryKind ClassifyBackupEntry(const QString &name)
{
    if (!name.contains(QLatin1Char('/')))
        return name.endsWith(QLatin1String(".bak"), Qt::CaseInsensitive) ? BackupEntryKind::DataFile
                                                                         : BackupEntryKind::Foreign;
    if (!name.startsWith(QLatin1String("Print/")))
        return BackupEntryKind::Foreign;
    return !name.endsWith(QLatin1Char('/')) && IsPrintStyleFileName(name) ? BackupEntryKind::PrintStyle
                                                                          : BackupEntryKind::PrintOther;
}
