#pragma once

#include <QUuid>

namespace sorvan {

// The identifier of this run of the program: random, made at its first use and constant for
// the life of the process. A record carrying another value was observed in an earlier run.
QUuid currentRuntimeSessionID();

} // namespace sorvan
