#pragma once

#include "catalog/LiveWindowSourceFailure.h"
#include "catalog/WindowCatalogSourceID.h"

#include <QString>

namespace sorvan {

// Diagnostic dumps of a catalog source and of its failure: the case, then every field, nested
// records in full, so that different sources or failures never give the same text.
// `application(process: LiveProcessIdentity(…))`, `finderWindowBoundsUnavailable(sourceWindowIDs: [7])`.
QString argumentText(const WindowCatalogSourceID& source);
QString argumentText(const LiveWindowSourceFailure& failure);

} // namespace sorvan
