/*
 * Reads the file manager's browser windows over the scripting bridge, either as bare ids or as
 * full snapshots. Each operation runs on the actor and opens its own session. A full read lists
 * the windows, then awaits the window server's inventory, the file-manager process and the screens
 * once, and then reads the windows one by one. A window whose target does not exist as a scripting
 * object may be a special place, which an extra Apple event settles.
 */
#include "system/finder/FinderScriptingBridgeEnumerator.h"

#include "foundation/Log.h"
#include "localisation/L10n.h"
#include "platform/AppleEventCodes.h"
#include "platform/AppleEventError.h"
#include "platform/FinderScripting.h"
#include "system/finder/CoreGraphicsWindowInventoryProvider.h"
#include "system/finder/FinderAppleEvent.h"
#include "system/finder/FinderScriptingReader.h"
#include "system/finder/FinderVirtualLocationReply.h"
#include "system/finder/FinderWindowMaximizedState.h"
#include "system/finder/RunningFinderProcessResolver.h"

#include <utility>

namespace sorvan {

namespace {

using platform::ScriptingObjectRef;
using Stage = FinderEnumerationStage;

// One operation's connection to the file manager: its scripting application, whose error
// delegate lives as long as the connection.
struct FinderSession {
    // The application, this struct and the reader are all given the same delegate.
    std::shared_ptr<platform::ScriptingApplication> application;
    std::shared_ptr<FinderScriptingErrorDelegate> delegate;
    FinderScriptingReader reader;
};

// Not logged: the callers report a file manager that cannot be scripted.
FinderSession openFinder(platform::ScriptingBridge& scripting)
{
    std::shared_ptr<platform::ScriptingApplication> application =
        scripting.application(platform::FinderScripting::bundleIdentifier);
    // No application means nothing can be read, so this throws for the whole operation and names
    // no window.
    if (!application) {
        throw FinderEnumerationFailure(
            Stage::createApplication, std::nullopt,
            FinderEnumerationFailureCause::invalidResponse(
                L10n::text(L10n::Message(QStringLiteral("可脚本化的 Finder application"))), QStringLiteral("nil")));
    }
    auto delegate = std::make_shared<FinderScriptingErrorDelegate>();
    // Attached before the session is handed out, so it is in place for the first read.
    application->setDelegate(delegate);
    return FinderSession{std::move(application), delegate, FinderScriptingReader(delegate)};
}

// Tells "the target does not exist" from other read failures: the cause must be a system error
// with both the OSStatus domain and the no-such-object code. An answer of the wrong kind does not
// count.
bool isNoSuchObject(const FinderMetadataState<FinderWindowLocation>& location)
{
    const auto* unavailable = std::get_if<FinderMetadataState<FinderWindowLocation>::Unavailable>(&location.cases());
    const auto* system =
        unavailable ? std::get_if<FinderEnumerationFailureCause::System>(&unavailable->failure.cause.cases()) : nullptr;
    return system && system->error.domain == platform::osStatusErrorDomain
           && system->error.code == platform::AppleEventErrorCode::noSuchObject;
}

} // namespace

FinderScriptingBridgeEnumerator::FinderScriptingBridgeEnumerator(const Executor& base, Environment environment)
    : Actor(base)
    , environment_(std::move(environment))
{
}

// The returned function captures its arguments by value, so it can outlive this call. Each time it
// runs it makes a new enumerator with its own inventory provider and process resolver, while the
// table of special names is shared between them.
FinderWindowEnumeratorFactory FinderScriptingBridgeEnumerator::factory(
    const Executor& base, const platform::WindowSystem& system, MainExecutor mainActor,
    std::shared_ptr<const FinderVirtualLocationNames> virtualLocationNames)
{
    return [base, system, mainActor, names = std::move(virtualLocationNames)]() -> std::shared_ptr<FinderWindowEnumerating> {
        return std::make_shared<FinderScriptingBridgeEnumerator>(
            base, Environment{system.scripting, system.appleEvents,
                              std::make_shared<CoreGraphicsWindowInventoryProvider>(base, system.windowList),
                              std::make_shared<RunningFinderProcessResolver>(
                                  RunningFinderProcessResolver::defaultFinderBundleIdentifier, system.workspace, mainActor),
                              finderWindowScreensReader(mainActor, system.screens), names});
    };
}

Task<std::vector<FinderWindowSnapshot>> FinderScriptingBridgeEnumerator::enumerateWindows()
{
    // The captured shared pointer keeps the actor alive as long as the closure exists.
    // shared_from_this needs an object already owned by a shared pointer, as the factory makes it;
    // otherwise it throws.
    return onActor([self = shared_from_this()] { return self->enumerateWindowsOnActor(); });
}

Task<std::vector<std::int64_t>> FinderScriptingBridgeEnumerator::reconcileWindowIDs()
{
    return onActor([self = shared_from_this()] { return self->reconcileWindowIDsOnActor(); });
}

// The light counterpart of the full read: it asks each window for its id alone and awaits nothing.
// The ids keep the order in which the windows were listed.
std::vector<std::int64_t> FinderScriptingBridgeEnumerator::reconcileWindowIDsOnActor()
{
    FinderSession session = openFinder(*environment_.scripting);
    const std::vector<ScriptingObjectRef> windows = session.reader.browserWindows(*session.application);
    std::vector<std::int64_t> ids;
    ids.reserve(windows.size());
    for (const ScriptingObjectRef& window : windows)
        ids.push_back(session.reader.readNumber(*window));
    logDebug(lcFinderEnumeration(), "Finder browser window ID reconciliation succeeded count=%1",
             static_cast<std::int64_t>(ids.size()));
    return ids;
}

// A coroutine: the session and the window list are locals that stay alive across the awaits. The
// list is fixed before them, so a window opened while they are pending is not in the result.
Task<std::vector<FinderWindowSnapshot>> FinderScriptingBridgeEnumerator::enumerateWindowsOnActor()
{
    FinderSession session = openFinder(*environment_.scripting);
    const std::vector<ScriptingObjectRef> windows = session.reader.browserWindows(*session.application);
    // Read once for every window, before the first one.
    const WindowServerInventoryResult inventory = co_await environment_.inventoryProvider->loadInventory();
    const FinderProcessResolutionResult finderProcess = co_await environment_.finderProcessResolver->resolve();
    const std::vector<FinderWindowScreen> screens = co_await environment_.screens();

    // Refers into the session, which has to outlive the loop.
    FinderScriptingReader& reader = session.reader;
    std::vector<FinderWindowSnapshot> snapshots;
    snapshots.reserve(windows.size());
    for (const ScriptingObjectRef& window : windows) {
        // Comes first because the later reads of this window all take the id.
        const std::int64_t id = reader.readNumber(*window);
        FinderMetadataState<QString> name = reader.readString(*window, id);
        FinderScriptingReader::TargetReading target = reader.readObject(*window, id);
        // Must run before the snapshot is built, because that moves the name and the location
        // away.
        const std::optional<FinderVirtualLocation> virtualLocation = readVirtualLocation(id, name, target.location);
        FinderMetadataState<bool> minimized =
            reader.readBoolean(platform::FinderScripting::Property::collapsed, Stage::readWindowMinimized, *window, id);
        // Worked out from the awaited inventory, process and screens, and not asked of the window
        // as the two properties around it are.
        FinderMetadataState<bool> maximized = readMaximized(id, inventory, finderProcess, screens);
        FinderMetadataState<bool> resizable =
            reader.readBoolean(platform::FinderScripting::Property::resizable, Stage::readWindowResizable, *window, id);
        // The mapping state goes in at its default; this function does not fill it.
        snapshots.push_back(FinderWindowSnapshot{id, std::move(name), std::move(target.location),
                                                 std::move(target.tagColor), FinderCGWindowMappingState(),
                                                 virtualLocation, std::move(minimized), std::move(maximized),
                                                 std::move(resizable)});
    }
    logInfo(lcFinderEnumeration(), "Finder browser window enumeration succeeded count=%1",
            static_cast<std::int64_t>(snapshots.size()));
    co_return snapshots;
}

// Goes from cheap tests to the costly one, so that most windows are settled without sending an
// event. A readable target ends it at once, even if the window is named like a special place.
// Failures past that point are logged and give no location; they do not stop the enumeration.
std::optional<FinderVirtualLocation> FinderScriptingBridgeEnumerator::readVirtualLocation(
    std::int64_t windowID, const FinderMetadataState<QString>& name,
    const FinderMetadataState<FinderWindowLocation>& location)
{
    // Such a window has no target the scripting interface can return, and a name of its own.
    if (!isNoSuchObject(location) || !name.value() || !environment_.virtualLocationNames)
        return std::nullopt;
    const FinderVirtualLocationTable& names = environment_.virtualLocationNames->table();
    const QString& windowName = *name.value();
    // A matching name merely makes the window a candidate, since a name alone proves nothing about
    // the target; the reply decides below.
    if (names.empty() || !names.contains(windowName))
        return std::nullopt;
    const std::optional<platform::AppleEventDescriptor> event = finderWindowTargetEvent(windowID);
    // No event could be made for this id, so nothing is sent and nothing logged.
    if (!event)
        return std::nullopt;

    const FinderEventOutcome outcome = sendFinderEvent(*environment_.appleEvents, *event);
    // Logged under its own step with the window's id. The caller still keeps the window's
    // snapshot, just without a virtual location.
    if (const auto* error = std::get_if<NSErrorSnapshot>(&outcome)) {
        logFinderEnumerationFailure(
            FinderEnumerationFailure(Stage::readVirtualLocation, windowID, FinderEnumerationFailureCause::system(*error)));
        return std::nullopt;
    }
    const auto directObject =
        std::get<platform::AppleEventDescriptor>(outcome).descriptorForKeyword(platform::AppleEventKeyword::directObject);
    // A reply can arrive without the object asked for; that counts as a wrong answer and not as a
    // system error.
    if (!directObject) {
        logFinderEnumerationFailure(FinderEnumerationFailure(
            Stage::readVirtualLocation, windowID,
            FinderEnumerationFailureCause::invalidResponse(QStringLiteral("Finder target descriptor"),
                                                           QStringLiteral("NSAppleEventDescriptor"))));
        return std::nullopt;
    }
    // The reply is matched together with the window's name against the same table. A reply that
    // matches nothing gives an empty result and no log line.
    const std::optional<FinderVirtualLocation> found = matchVirtualLocationReply(*directObject, windowName, names);
    if (found) {
        logDebug(lcFinderEnumeration(), "Finder virtual location windowID=%1 kind=%2", windowID, rawValue(*found));
    }
    return found;
}

} // namespace sorvan
