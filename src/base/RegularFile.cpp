/*
 * Asks lstat for the path's own type; a failed call, such as for a missing path, gives false.
 */
#include "base/RegularFile.h"

#include <QFile>

#include <sys/stat.h>

bool IsRegularFile(const QString &path)
{
    struct stat info {
    };
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode);
}
