#pragma once

#include <QString>

// Whether path names a regular file itself: a symbolic link (to a file or not) is none, and is not
// followed.
bool IsRegularFile(const QString &path);
