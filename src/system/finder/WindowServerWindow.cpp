/*
 * Compares two window records field by field, with the owner and window names going through
 * canonicallyEqual instead of plain ==.
 */
#include "system/finder/WindowServerWindow.h"

#include "foundation/Unicode.h"

namespace sorvan {

bool operator==(const WindowServerWindow& a, const WindowServerWindow& b)
{
    return a.cgWindowID == b.cgWindowID && a.ownerPID == b.ownerPID && canonicallyEqual(a.ownerName, b.ownerName)
           && canonicallyEqual(a.windowName, b.windowName) && a.bounds == b.bounds && a.isOnScreen == b.isOnScreen;
}

} // namespace sorvan
