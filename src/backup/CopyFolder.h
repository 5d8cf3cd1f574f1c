#pragma once

#include <QString>

// Copies the content of the folder `source` into the folder `target`, sub-folders and hidden entries
// included, creating `target` and every sub-folder as needed (also empty ones); a file of the same name
// in the target is overwritten. Symbolic links are never followed: a link inside `source` is skipped, and
// a `source` that is itself a link copies nothing. A missing source does nothing (the target is not
// created); an entry that cannot be copied is skipped, a file cut off by a failed read or write removed,
// and the walk goes on. Nothing is reported.
void CopyFolder(const QString &source, const QString &target);
