#pragma once

// The program-wide values, visible to every module and read and written directly by name; forms include
// this one header. The values are grouped by what they hold, each group in a header of its own that
// states which thread may write it:
//   base/ProgramPaths.h      the program folder and the connection-definition names
//   base/ProgramConstants.h  version numbers, product title, fixed texts, SQL join fragments
//   base/ProgramStyles.h     the program's colours
//   base/ProgramSettings.h   the maker's values, the loaded settings, the online update values
//   base/OperatorSession.h   the operator's session, dialog placement and work scratch values
//   base/QueryCounts.h       the counts of the last query into a memory table
// Values that change at run time are grouped into objects (settings, operator session, ...) so that a
// group can be put back to its start values at once (ResetProgramGlobals); every name is still reachable
// as a plain global through a reference into its group. No widget lives here: the busy state's layer and
// panel are published by uikit/BusyState.h.

#include "base/OperatorSession.h"
#include "base/ProgramConstants.h"
#include "base/ProgramPaths.h"
#include "base/ProgramSettings.h"
#include "base/ProgramStyles.h"
#include "base/QueryCounts.h"

// Puts every value that changes at run time back to its start value: settings, loaded settings,
// session, query counters, dialog state, update values and work scratch. AppPath and
// the connection-definition names stay as they are.
void ResetProgramGlobals();
