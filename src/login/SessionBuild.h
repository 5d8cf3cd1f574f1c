#pragma once
// The operator session made from the staff row of a good login check.

#include "base/Globals.h"

namespace db
{
class MemTable;
}

// The session of the operator in the current row of `staffRow` (all columns of aa_staff): name, key,
// department, idle minutes and print switches (NULL gives "", 0, false), RightsLabel "管理员权限" for an
// administrator (gly_flag) and "其他权限" otherwise, and for other operators RightsList, their right codes
// of xt_authoritydetail in ascending order joined by "-" (empty for administrators, whose rows are not
// read). LoggedIn is true. Raises when a value or the rights cannot be read, so that the caller keeps
// the session it had: a session is taken whole or not at all.
OperatorSessionValues ReadOperatorSession(db::MemTable &staffRow);
