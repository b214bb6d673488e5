/*
 * Hands out in-memory defaults by suite name under one mutex, with a list of names that refuse to
 * open.
 */
#include "platform/sim/SimUserDefaultsSuites.h"

namespace sorvan::sim {

std::shared_ptr<const platform::UserDefaults> SimUserDefaultsSuites::suite(const QString& name) const
{
    std::lock_guard lock(mutex_);
    // Refusal blocks only this method; the suite's entries are kept and suiteToEdit still reaches
    // them.
    if (refused_.count(name) != 0)
        return nullptr;
    return suiteLocked(name);
}

std::shared_ptr<platform::InMemoryUserDefaults> SimUserDefaultsSuites::suiteToEdit(const QString& name)
{
    std::lock_guard lock(mutex_);
    return suiteLocked(name);
}

void SimUserDefaultsSuites::refuse(const QString& name, bool refuse)
{
    std::lock_guard lock(mutex_);
    if (refuse)
        refused_.insert(name);
    else
        refused_.erase(name);
}

// The caller must hold mutex_, which is not recursive. Repeated calls share one suite.
std::shared_ptr<platform::InMemoryUserDefaults> SimUserDefaultsSuites::suiteLocked(const QString& name) const
{
    std::shared_ptr<platform::InMemoryUserDefaults>& suite = suites_[name];
    if (!suite)
        suite = std::make_shared<platform::InMemoryUserDefaults>();
    return suite;
}

} // namespace sorvan::sim
