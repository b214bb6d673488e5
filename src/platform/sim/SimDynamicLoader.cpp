/*
 * Imitates dlopen, dlsym and dlerror over two tables filled by the constructor: libraries with the
 * names they export, and functions by name with their implementations. open hands out a library's
 * address as the handle, and lookUp checks that handle and the name against both tables. A failure
 * leaves its text in one pending error, which takeError hands over. Removal only sets flags, and
 * the counters record what callers tried. One mutex guards all of this in the public methods.
 */
#include "platform/sim/SimDynamicLoader.h"

#include "platform/PrivateWindowServerFunctions.h"
#include "platform/sim/SimPrivateFunctions.h"

#include <algorithm>

namespace sorvan::sim {

namespace fn = platform::PrivateWindowServerFunctions;

SimDynamicLoader::SimDynamicLoader(const std::shared_ptr<SimDesktop>& desktop)
{
    auto skyLight = std::make_unique<Library>();
    skyLight->path = fn::skyLightPath;
    skyLight->names = {fn::mainConnectionIDName, fn::copyManagedDisplaySpacesName, fn::copySpacesForWindowsName,
                       fn::copyWindowsWithOptionsAndTagsName, fn::windowIsOrderedInName,
                       fn::managedDisplaySetCurrentSpaceName};
    auto applicationServices = std::make_unique<Library>();
    applicationServices->path = fn::applicationServicesPath;
    applicationServices->names = {fn::getWindowName, fn::createWithRemoteTokenName};
    libraries_.push_back(std::move(skyLight));
    libraries_.push_back(std::move(applicationServices));
    // A name is served only when it is both listed by a library above and given an implementation
    // here.
    for (auto& [name, implementation] : makePrivateWindowServerFunctions(desktop)) {
        functions_[name].implementation = std::move(implementation);
    }
}

// Expects the caller to hold mutex_, which is not recursive. The pointer stays valid because the
// libraries are held by unique_ptr and none is erased.
SimDynamicLoader::Library* SimDynamicLoader::libraryAt(const QString& path)
{
    for (const auto& library : libraries_) {
        if (library->path == path) {
            return library.get();
        }
    }
    return nullptr;
}

platform::DynamicLoader::LibraryHandle SimDynamicLoader::open(const QString& path, int mode)
{
    std::lock_guard lock(mutex_);
    Library* library = libraryAt(path);
    if (!library) {
        pendingError_ = QStringLiteral("dlopen(%1, 0x%2): image not found").arg(path).arg(mode, 4, 16, QLatin1Char('0'));
        return nullptr;
    }
    // Counted before the removal check, so failed opens of a removed library count too; an unknown
    // path counts nowhere.
    ++library->opens;
    library->lastMode = mode;
    if (library->removed) {
        // Overwrites an earlier pending error even when openError is empty, so a failure can leave
        // no text at all.
        pendingError_ = library->openError;
        return nullptr;
    }
    return library;
}

std::optional<platform::DynamicLoader::Symbol> SimDynamicLoader::lookUp(LibraryHandle handle, const QString& name)
{
    std::lock_guard lock(mutex_);
    const auto owns = std::find_if(libraries_.begin(), libraries_.end(),
                                   [&](const auto& library) { return library.get() == handle; });
    const auto function = functions_.find(name);
    // Counts the attempt whatever the handle, so lookups that then fail are included.
    if (function != functions_.end()) {
        ++function->second.lookUps;
    }
    // The handle is only compared until it is known to be one of the libraries; a null or foreign
    // handle fails as a missing symbol.
    const bool served = owns != libraries_.end() && !(*owns)->removed
                        && std::count((*owns)->names.begin(), (*owns)->names.end(), name) > 0;
    if (!served || function == functions_.end()) {
        pendingError_ = QStringLiteral("dlsym(%1): symbol not found").arg(name);
        return std::nullopt;
    }
    if (function->second.removed) {
        pendingError_ = function->second.lookUpError;
        return std::nullopt;
    }
    return Symbol{nullptr, function->second.implementation};
}

std::optional<QString> SimDynamicLoader::takeError()
{
    std::lock_guard lock(mutex_);
    // Clears the error as it is read, as dlerror does: a second call gives nothing.
    return std::exchange(pendingError_, std::nullopt);
}

void SimDynamicLoader::removeLibrary(const QString& path, std::optional<QString> error)
{
    std::lock_guard lock(mutex_);
    if (Library* library = libraryAt(path)) {
        library->removed = true;
        library->openError = std::move(error);
    }
}

void SimDynamicLoader::removeSymbol(const QString& name, std::optional<QString> error)
{
    std::lock_guard lock(mutex_);
    // Creates an entry when the name has none, so later lookups of it are counted.
    Function& function = functions_[name];
    function.removed = true;
    function.lookUpError = std::move(error);
}

int SimDynamicLoader::openCount(const QString& path) const
{
    std::lock_guard lock(mutex_);
    for (const auto& library : libraries_) {
        if (library->path == path) {
            return library->opens;
        }
    }
    return 0;
}

std::optional<int> SimDynamicLoader::lastOpenMode(const QString& path) const
{
    std::lock_guard lock(mutex_);
    for (const auto& library : libraries_) {
        if (library->path == path) {
            return library->lastMode;
        }
    }
    return std::nullopt;
}

int SimDynamicLoader::lookUpCount(const QString& name) const
{
    std::lock_guard lock(mutex_);
    const auto it = functions_.find(name);
    return it == functions_.end() ? 0 : it->second.lookUps;
}

} // namespace sorvan::sim
