#pragma once
// The main data file is looked at before anything opens it for writing (a pooled connection switches the
// file it opens to WAL, which rewrites its header): a damaged file, or a database of another program put
// in its place, is refused with the reason and left exactly as it is.

#include <QString>

#include <optional>

// Why the data file at `path` cannot be used, or nothing when it can. The file is opened read-only; its
// schema must read, and it must hold the tables every data file of this program has had from its first
// version (MissingBaseTables, DataFileSchema.h; older files carry no other mark of their own). The text
// names the reason.
std::optional<QString> DataFileRefusal(const QString &path);

// The message start-up shows for a data file that cannot be used: the file, the reason and how a
// backup brings the data back while the program cannot start.
QString DataFileRefusalMessage(const QString &path, const QString &reason);
