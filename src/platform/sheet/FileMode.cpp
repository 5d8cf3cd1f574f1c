/*
 * Works out the permissions for a file about to be written. An existing file's permissions are
 * returned as they are; for a new path, read and write for everyone is reduced by the umask from
 * ProcessUmask and translated bit by bit into Qt's flags.
 */
#include "platform/sheet/FileMode.h"

#include <QFileInfo>

#include <fstream>
#include <string>

namespace sheet
{

namespace
{

// The umask as /proc tells it; reading it with umask(2) would change it for a moment under the other
// threads.
unsigned ProcessUmask()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    // The value is octal, hence base 8, and stoul skips the blank space after the label. If the
    // line or the file is missing, 022 is used.
    while (std::getline(status, line))
        if (line.rfind("Umask:", 0) == 0)
            return unsigned(std::stoul(line.substr(6), nullptr, 8));
    return 022;
}

} // namespace

QFile::Permissions ExportPermissions(const QString &path)
{
    if (QFileInfo::exists(path))
        return QFile::permissions(path);
    // Starting from 0666 means a new file gets no execute permission. A umask of 022 gives 0644,
    // one of 027 gives 0640.
    const unsigned mode = 0666u & ~ProcessUmask();
    QFile::Permissions permissions;
    // Qt has separate flags for the file's owner and the current user, so an owner bit sets both.
    const std::pair<unsigned, QFile::Permissions> bits[] = {{0400, QFile::ReadOwner | QFile::ReadUser},
                                                            {0200, QFile::WriteOwner | QFile::WriteUser},
                                                            {0040, QFile::ReadGroup},
                                                            {0020, QFile::WriteGroup},
                                                            {0004, QFile::ReadOther},
                                                            {0002, QFile::WriteOther}};
    for (const auto &[bit, permission] : bits)
        if (mode & bit)
            permissions |= permission;
    return permissions;
}

} // namespace sheet
