#pragma once
// Numbers as text, independent of the locale.

#include <QString>

// The decimal text of an integer: "-5", "0", "2147483647".
QString IntToStrI(int value);

// The version rounded half up to tenths with one decimal: 10.1 -> "10.1", 10 -> "10.0", 10.06 -> "10.1".
QString FormatVersion(double version);
