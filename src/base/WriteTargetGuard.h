#pragma once
// The files a backup, an exit backup or a transport's test file must never be written over: the three
// database files (with their journals), config.ini, the key file of the sealed settings values, and
// everything inside the program folder's work folders (Tmp, T_Zip, Print, Print_bak, ErrorLog). A target
// is judged by where it really leads: its canonical path with every link followed, and, for a file that
// exists, its device and inode, so that neither a link nor a hard link slips past.

#include <QString>

// The operator's message when path must not be written, or "" when it may be.
QString RefusedWriteTargetText(const QString &path);
