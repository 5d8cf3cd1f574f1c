/*
 * Creates the missing work folders directly under the program folder, going on to the next one
 * after a failure.
 */
#include "startup/WorkFolders.h"

#include "base/ErrorLog.h"
#include "base/LogCodes.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

namespace
{

const char *const WorkFolderNames[] = {"Print", "T_Zip", "ErrorLog", "Navigator"};

} // namespace

void MakeMissingWorkFolders(const QString &programFolder)
{
    // A folder needs the execute bit to be entered, so it accompanies each read bit.
    constexpr auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    constexpr auto everyoneReads = ownerOnly | QFileDevice::ReadGroup | QFileDevice::ExeGroup |
                                   QFileDevice::ReadOther | QFileDevice::ExeOther;
    for (const char *folder : WorkFolderNames) {
        const QString name = QLatin1String(folder);
        const QString path = programFolder + QLatin1Char('/') + name;
        // An existing folder keeps its permissions. A plain file of that name is no folder, so
        // mkdir is tried, fails and is logged.
        if (QFileInfo(path).isDir())
            continue;
        // The error log can name operators and statements: its folder is the owner's alone.
        errno = 0;
        // errno was cleared first so that the logged reason cannot stem from an earlier call.
        if (!QDir().mkdir(path, name == QLatin1String("ErrorLog") ? ownerOnly : everyoneReads))
            WriteErrorLog(QStringLiteral("无法建立文件夹 %1：%2")
                              .arg(path, QString::fromLocal8Bit(std::strerror(errno))),
                          logcode::Query);
    }
}
