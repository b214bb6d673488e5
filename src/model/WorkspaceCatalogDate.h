#pragma once

#include "foundation/Clock.h"

#include <QDateTime>

namespace sorvan {

// The catalog file holds dates in whole seconds, and the repository cuts every date it stores
// to that. Code that keeps a date it hands to the repository, to compare it later with what
// the repository hands back, makes it through these so that both agree.

// The instant in UTC with the fraction of its second dropped (the second it falls in).
QDateTime catalogDate(const QDateTime& instant);

// The clock's current time as a catalog date.
QDateTime catalogNow(const Clock& clock);

} // namespace sorvan
