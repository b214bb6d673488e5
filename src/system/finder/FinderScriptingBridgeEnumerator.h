#pragma once

#include "foundation/Actor.h"
#include "platform/AppleEventSending.h"
#include "platform/ScriptingBridge.h"
#include "platform/WindowSystem.h"
#include "system/finder/FinderProcessResolving.h"
#include "system/finder/FinderVirtualLocationNames.h"
#include "system/finder/FinderWindowEnumerating.h"
#include "system/finder/WindowServerInventoryProviding.h"
#include "system/spaces/FinderWindowScreen.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace sorvan {

// Reads the file manager's browser windows through its scripting interface, one property
// (one event) at a time. Only three failures stop a whole read: no scripting application, an
// unreadable window list, an unreadable window id; every other property the file manager
// refuses is kept in the snapshot as its failure, logged once (category "FinderEnumeration").
// An enumeration also reads the window server's list, the file-manager process and the
// screens once, to tell whether each window fills its screen, and recognises the windows that
// show Recents, Shared or AirDrop by their name and one extra event.
//
// An actor: operations run on its strand, and every scripting read and event blocks it until
// the file manager answers. Each operation makes its own scripting application and keeps
// nothing afterwards. Owned by shared_ptr; an operation holds the enumerator until it is done.
class FinderScriptingBridgeEnumerator final : public Actor,
                                              public FinderWindowEnumerating,
                                              public std::enable_shared_from_this<FinderScriptingBridgeEnumerator> {
public:
    struct Environment {
        std::shared_ptr<platform::ScriptingBridge> scripting;
        // For the extra read of what a window shows.
        std::shared_ptr<platform::AppleEventSending> appleEvents;
        std::shared_ptr<WindowServerInventoryProviding> inventoryProvider;
        std::shared_ptr<FinderProcessResolving> finderProcessResolver;
        // Reads the screens on the main actor.
        FinderWindowScreensReader screens;
        // The process's one table of the places' names, from the composition root.
        std::shared_ptr<const FinderVirtualLocationNames> virtualLocationNames;
    };

    // base: the executor the actor's strand serialises on.
    FinderScriptingBridgeEnumerator(const Executor& base, Environment environment);

    // Makes enumerators over the window system, each with a window-server inventory provider
    // and a file-manager process resolver of its own, as every action on a file-manager window
    // takes a fresh one. The screens are read on the main actor.
    static FinderWindowEnumeratorFactory factory(const Executor& base, const platform::WindowSystem& system,
                                                 MainExecutor mainActor,
                                                 std::shared_ptr<const FinderVirtualLocationNames> virtualLocationNames);

    Task<std::vector<FinderWindowSnapshot>> enumerateWindows() override;
    Task<std::vector<std::int64_t>> reconcileWindowIDs() override;

private:
    Task<std::vector<FinderWindowSnapshot>> enumerateWindowsOnActor();
    std::vector<std::int64_t> reconcileWindowIDsOnActor();
    std::optional<FinderVirtualLocation> readVirtualLocation(std::int64_t windowID,
                                                             const FinderMetadataState<QString>& name,
                                                             const FinderMetadataState<FinderWindowLocation>& location);

    Environment environment_;
};

} // namespace sorvan
