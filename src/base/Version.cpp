#include "base/Version.h"

#include "base/Globals.h"

#include <cmath>

QString FormatVersion(double version)
{
    const double rounded = std::floor(version * 10.0 + 0.5) / 10.0;
    return QString::number(rounded, 'f', 1);
}

QString VersionText()
{
    return FormatVersion(ProgramVersion);
}
