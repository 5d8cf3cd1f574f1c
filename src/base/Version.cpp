/*
 * Formats the program's version constants as text. VersionLine takes its number from VersionText,
 * which goes through FormatVersion, so the rounding is the same wherever the version appears.
 */
#include "base/Version.h"

#include "base/Globals.h"

#include <QSysInfo>

#include <cmath>

QString FormatVersion(double version)
{
    // 10.25 becomes 102.5, plus 0.5 is 103, which gives 10.3; 10.1 stays 10.1.
    const double rounded = std::floor(version * 10.0 + 0.5) / 10.0;
    return QString::number(rounded, 'f', 1);
}

QString VersionText()
{
    return FormatVersion(ProgramVersion);
}

namespace
{

// The system and word size the program was compiled for, as the version line shows them.
QString BuildPlatformText()
{
#if defined(Q_OS_LINUX)
    // Spelled out because kernelType would return "linux" in lower case.
    const QString system = QStringLiteral("Linux");
#else
    const QString system = QSysInfo::kernelType();
#endif
    return system + QString::number(QSysInfo::WordSize) + QStringLiteral("位");
}

} // namespace

QString VersionLine()
{
    return QStringLiteral("V") + VersionText() + QStringLiteral("(Build") + QString::number(BuildNumber) +
           QStringLiteral(")[A") + QString::number(ProgramDbVersion) + QStringLiteral("-S") +
           QString::number(VersionSNumber) + QStringLiteral("]") + BuildPlatformText();
}
