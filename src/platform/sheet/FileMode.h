#pragma once
// The permissions an exported file gets, the same as any other file the operator saves.
#include <QFile>
#include <QString>

namespace sheet
{

// For a file that replaces `path`: the permissions it has; for a new file: read and write for everyone
// less the process's umask, as QSaveFile and ordinary file creation give.
QFile::Permissions ExportPermissions(const QString &path);

} // namespace sheet
