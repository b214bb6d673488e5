/*
 * Every access to the stored error goes through one mutex, so a report from another thread lands
 * wholly before or wholly after a clear or take.
 */
#include "system/finder/FinderScriptingErrorDelegate.h"

#include <utility>

namespace sorvan {

void FinderScriptingErrorDelegate::eventDidFail(const platform::ErrorObject& error)
{
    std::lock_guard lock(lock_);
    error_ = error;
}

void FinderScriptingErrorDelegate::clear()
{
    std::lock_guard lock(lock_);
    error_.reset();
}

std::optional<platform::ErrorObject> FinderScriptingErrorDelegate::take()
{
    std::lock_guard lock(lock_);
    return std::exchange(error_, std::nullopt);
}

} // namespace sorvan
