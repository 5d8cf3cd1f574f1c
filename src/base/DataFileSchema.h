#pragma once
// The schema of a data file (its tables with their columns, indexes, triggers and views) compared with
// the program's own for its database version: the schema of a database made from the script the
// program's data file is made from. Definitions are compared as SQL text with comments, letter case and
// spacing outside quotes set aside; SQLite's own bookkeeping (sqlite_sequence, sqlite_stat*, the
// automatic indexes of constraints) is not part of it.

#include <QStringList>

namespace db
{
class Connection;
}

// The objects of the connection's main database that differ from the program's own, each as a text for
// the operator ("多余的trigger x", "缺少的table y", "不同的index z"); empty when they
// agree (the extra and the changed ones first, then the missing ones). Throws db::Error when the schema
// cannot be read.
QStringList DataFileSchemaDifferences(db::Connection &connection);

// The tables every data file of this program has had from its first version (the login, the rights, the
// numbering and the backup log need them) that the connection's main database lacks, in name order; empty
// for a data file of the program, whatever its version. Throws db::Error when the schema cannot be read.
QStringList MissingBaseTables(db::Connection &connection);
