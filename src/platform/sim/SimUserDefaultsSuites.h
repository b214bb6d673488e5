#pragma once

#include "platform/InMemoryUserDefaults.h"
#include "platform/UserDefaultsSuites.h"

#include <QString>

#include <map>
#include <memory>
#include <mutex>
#include <set>

namespace sorvan::sim {

// The defaults of other domains on the simulated system, each in memory, made empty on first
// use. A test sets a suite's entries through suiteToEdit() or makes it one that cannot be opened.
class SimUserDefaultsSuites final : public platform::UserDefaultsSuites {
public:
    std::shared_ptr<const platform::UserDefaults> suite(const QString& name) const override;

    std::shared_ptr<platform::InMemoryUserDefaults> suiteToEdit(const QString& name);
    void refuse(const QString& name, bool refuse);

private:
    std::shared_ptr<platform::InMemoryUserDefaults> suiteLocked(const QString& name) const;

    mutable std::mutex mutex_;
    mutable std::map<QString, std::shared_ptr<platform::InMemoryUserDefaults>> suites_;
    std::set<QString> refused_;
};

} // namespace sorvan::sim
