#pragma once

#include "foundation/Clock.h"

#include <QDateTime>

namespace sorvan {

// The catalog file holds dates in whole seconds, so a date kept in a catalog record must be
// made whole when the record is made: otherwise the document in memory would differ from the
// one read back after a restart, and a fingerprint taken before a save would not match one
// taken after. Every date that goes into a catalog record is made through these.

// The instant in UTC with the fraction of its second dropped (the second it falls in).
QDateTime catalogDate(const QDateTime& instant);

// The clock's current time as a catalog date.
QDateTime catalogNow(const Clock& clock);

} // namespace sorvan
