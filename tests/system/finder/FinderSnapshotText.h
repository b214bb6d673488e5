#pragma once

#include "system/finder/FinderEnumerationFailure.h"
#include "system/finder/FinderWindowSnapshot.h"

#include <ostream>
#include <string>

namespace sorvan {

// A read failure in one line: "readTargetURL#12 expected 非空 String, got NSString" or
// "readWindowName#12 NSOSStatusErrorDomain(-1728)"; "-" stands for no window.
std::string describe(const FinderEnumerationFailure& failure);

// A snapshot in one line, every property as its value or its failure:
// "12 name=Documents location=/Users/a/Docs tag=blue virtual=none minimized=false
// maximized=true resizable=true mapping=notEvaluated".
std::string describe(const FinderWindowSnapshot& snapshot);

void PrintTo(const FinderEnumerationFailure& failure, std::ostream* os);

} // namespace sorvan
