#include "common/NumberText.h"

#include <cmath>

QString IntToStrI(int value)
{
    return QString::number(value);
}

QString FormatVersion(double version)
{
    return QString::number(std::floor(version * 10.0 + 0.5) / 10.0, 'f', 1);
}
