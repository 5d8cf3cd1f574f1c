#pragma once

#include <QString>

// Deletes everything inside a folder, depth first, and keeps the folder itself. Symbolic links
// are never followed: a link inside is removed as a link, and a folder path that is itself a
// link is left alone. An entry that cannot be deleted stays (and so do the folders holding it);
// the walk goes on and nothing is reported. An empty path or a missing folder does nothing.
void ClearFolder(const QString &folder);
