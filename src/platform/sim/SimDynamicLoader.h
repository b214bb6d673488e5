#pragma once

#include "platform/DynamicLoader.h"

#include <any>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace sorvan::sim {

class SimDesktop;

// The simulated desktop's loader: serves the private window-server functions by name from the
// two system libraries they live in. A test can remove a library or one function, choosing
// the error text the loader then gives (or none).
class SimDynamicLoader final : public platform::DynamicLoader {
public:
    explicit SimDynamicLoader(const std::shared_ptr<SimDesktop>& desktop);

    LibraryHandle open(const QString& path, int mode) override;
    std::optional<Symbol> lookUp(LibraryHandle library, const QString& name) override;
    std::optional<QString> takeError() override;

    // The library's opens fail from now on, leaving this error text.
    void removeLibrary(const QString& path, std::optional<QString> error);
    // The function's lookups fail from now on, leaving this error text.
    void removeSymbol(const QString& name, std::optional<QString> error);

    int openCount(const QString& path) const;
    std::optional<int> lastOpenMode(const QString& path) const;
    int lookUpCount(const QString& name) const;

private:
    struct Library {
        QString path;
        std::vector<QString> names;
        bool removed = false;
        std::optional<QString> openError;
        int opens = 0;
        std::optional<int> lastMode;
    };
    struct Function {
        std::any implementation;
        bool removed = false;
        std::optional<QString> lookUpError;
        int lookUps = 0;
    };

    Library* libraryAt(const QString& path);

    mutable std::mutex mutex_;
    std::vector<std::unique_ptr<Library>> libraries_;
    std::map<QString, Function> functions_;
    std::optional<QString> pendingError_;
};

} // namespace sorvan::sim
