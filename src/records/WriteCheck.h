#pragma once
// A rule of the caller's own that a write keeps: run on the write's connection inside its transaction,
// before anything is written, so that no other writer comes between the check and the write. A non-empty
// text refuses the write (nothing of it is kept) and is the text for the operator.

#include <QString>

#include <functional>

namespace db
{
class Connection;
}

using WriteCheck = std::function<QString(db::Connection &connection)>;
