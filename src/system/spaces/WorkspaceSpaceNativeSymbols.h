#pragma once

#include "platform/DynamicLoader.h"
#include "platform/PrivateWindowServerFunctions.h"

#include <QString>

#include <map>
#include <memory>
#include <optional>

namespace sorvan {

// The private window-server and accessibility functions, resolved once by name, with the
// load error of every function that could not be resolved. Immutable once made; an empty
// function is one that could not be resolved.
class WorkspaceSpaceNativeSymbols {
public:
    platform::PrivateWindowServerFunctions::MainConnectionID mainConnection;
    platform::PrivateWindowServerFunctions::CopyManagedDisplaySpaces managedDisplaySpaces;
    platform::PrivateWindowServerFunctions::CopySpacesForWindows spacesForWindows;
    platform::PrivateWindowServerFunctions::CopyWindowsWithOptionsAndTags windowsWithTags;
    platform::PrivateWindowServerFunctions::GetWindow axWindow;
    platform::PrivateWindowServerFunctions::CreateWithRemoteToken remoteElement;
    platform::PrivateWindowServerFunctions::WindowIsOrderedIn windowIsOrderedIn;
    platform::PrivateWindowServerFunctions::ManagedDisplaySetCurrentSpace setCurrentSpace;
    // By function name: "name: reason" for each function that could not be resolved.
    std::map<QString, QString> errors;

    // A table resolved through the given loader: both libraries opened once (lazy, local) and
    // never closed, the functions looked up in field order. Error texts are made in the
    // current language and kept as they are.
    static std::shared_ptr<const WorkspaceSpaceNativeSymbols> load(platform::DynamicLoader& loader);

    // Looks one function up in an opened library (or records why it cannot be had when the
    // library is not open). A later error for the same name replaces an earlier one.
    template <typename Function>
    static Function resolveSymbol(const QString& name, platform::DynamicLoader& loader,
                                  platform::DynamicLoader::LibraryHandle library,
                                  const std::optional<QString>& openError, std::map<QString, QString>& errors);

private:
    static std::optional<platform::DynamicLoader::Symbol>
    lookUp(const QString& name, platform::DynamicLoader& loader, platform::DynamicLoader::LibraryHandle library,
           const std::optional<QString>& openError, std::map<QString, QString>& errors);
    static void recordUnusable(const QString& name, std::map<QString, QString>& errors);
};

template <typename Function>
Function WorkspaceSpaceNativeSymbols::resolveSymbol(const QString& name, platform::DynamicLoader& loader,
                                                    platform::DynamicLoader::LibraryHandle library,
                                                    const std::optional<QString>& openError,
                                                    std::map<QString, QString>& errors)
{
    const auto symbol = lookUp(name, loader, library, openError, errors);
    if (!symbol) {
        return {};
    }
    // Only an implementation of the documented shape can be called from here; a bare native
    // address (a real library of that name) cannot.
    if (const auto* function = std::any_cast<Function>(&symbol->implementation); function && *function) {
        return *function;
    }
    recordUnusable(name, errors);
    return {};
}

} // namespace sorvan
