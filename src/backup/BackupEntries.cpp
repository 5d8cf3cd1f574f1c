/*
 * Sorts archive entries by name alone and works out where a print style is put back.
 * PrintStylePlace joins the two independent tests, the entry's kind and whether its path stays
 * inside.
 */
#include "backup/BackupEntries.h"

#include <QStringList>

namespace
{

const QString PrintPrefix = QStringLiteral("Print/");

} // namespace

bool IsPrintStyleFileName(const QString &fileName)
{
    return fileName.endsWith(QLatin1String(".lbt"), Qt::CaseInsensitive);
}

BackupEntryKind ClassifyBackupEntry(const QString &name)
{
    if (!name.contains(QLatin1Char('/')))
        return name.endsWith(QLatin1String(".bak"), Qt::CaseInsensitive) ? BackupEntryKind::DataFile
                                                                         : BackupEntryKind::Foreign;
    // The folder prefix must match in letter case, unlike the endings: "print/a.lbt" is Foreign,
    // "Print/a.LBT" a print style.
    if (!name.startsWith(PrintPrefix))
        return BackupEntryKind::Foreign;
    return !name.endsWith(QLatin1Char('/')) && IsPrintStyleFileName(name) ? BackupEntryKind::PrintStyle
                                                                          : BackupEntryKind::PrintOther;
}

bool EntryNameStaysInside(const QString &name)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
        name.contains(QLatin1Char(':')) || name.contains(QChar(0)))
        return false;
    const QStringList steps = name.split(QLatin1Char('/'));
    for (qsizetype i = 0; i < steps.size(); ++i) {
        const QString &step = steps[i];
        // "Print/sub/" splits into "Print", "sub" and "", and only that last empty step is
        // allowed; "Print//a.lbt" is refused.
        const bool folderEntryEnd = i == steps.size() - 1 && i > 0;
        if (step == QLatin1String("..") || step == QLatin1String(".") || (step.isEmpty() && !folderEntryEnd))
            return false;
    }
    return true;
}

QString PrintStylePlace(const QString &name)
{
    // Both tests are needed: "Print/../a.lbt" classifies as a print style and is stopped only by
    // its ".." step.
    if (ClassifyBackupEntry(name) != BackupEntryKind::PrintStyle || !EntryNameStaysInside(name))
        return QString();
    return name.mid(PrintPrefix.size());
}
