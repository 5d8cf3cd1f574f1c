#pragma once

#include <QString>

namespace testsupport
{

// Creates the file (and its folders) with a little content; fails the test when it cannot.
void TouchFile(const QString &path);

} // namespace testsupport
