#pragma once

#include <QString>

namespace testsupport
{

// Creates the file (and its folders) with a little content; fails the test when it cannot.
void TouchFile(const QString &path);

// The permission bits of a file or folder (as 0600), 0 when it is missing.
unsigned FileMode(const QString &path);

} // namespace testsupport
