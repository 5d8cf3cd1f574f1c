#pragma once

#include <QString>
#include <QStringList>

namespace testsupport
{

// Every entry of the error-log files (UTF-16LE) of a program folder, one line each, oldest file first.
QStringList ErrorLogLines(const QString &programFolder);

} // namespace testsupport
