#pragma once
// Numbers as text, independent of the locale. (The version text is FormatVersion in base/Version.h.)

#include <QString>

// The decimal text of an integer: "-5", "0", "2147483647".
QString IntToStrI(int value);
