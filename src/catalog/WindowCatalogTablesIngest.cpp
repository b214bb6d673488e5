#include "catalog/WindowCatalogError.h"
#include "catalog/WindowCatalogTables.h"
#include "foundation/Log.h"
#include "localisation/L10n.h"
#include "localisation/StringInterpolation.h"

#include <unordered_set>

namespace sorvan {

namespace {

// The accessibility result of an element that no longer exists: the only error with which a
// confirmed disappearance proves its window gone.
constexpr std::int32_t invalidUIElementError = -25202;

// Refuses the read: the identities concerned go to the log, a person reads the error's words.
[[noreturn]] void refuse(const WindowCatalogError& error)
{
    logError(lcWindowNotifications(), "catalog read refused: %1", error.errorDescription());
    throw error;
}

struct PointeeHash {
    template <class T>
    std::size_t operator()(const T* value) const
    {
        return hashValue(*value);
    }
};

struct PointeeEqual {
    template <class T>
    bool operator()(const T* a, const T* b) const
    {
        return *a == *b;
    }
};

// Whether a value occurs more than once.
template <class T>
bool anyRepeated(const std::vector<const T*>& values)
{
    std::unordered_set<const T*, PointeeHash, PointeeEqual> seen;
    seen.reserve(values.size());
    for (const T* value : values) {
        if (!seen.insert(value).second)
            return true;
    }
    return false;
}

// The first value, in the values' order, that occurs more than once: the repeat met first
// may be the second occurrence of a later value (A, B, B, A names A). Null when none repeats.
template <class T>
const T* earliestRepeated(const std::vector<const T*>& values)
{
    std::unordered_map<const T*, int, PointeeHash, PointeeEqual> counts;
    for (const T* value : values)
        ++counts[value];
    for (const T* value : values) {
        if (counts[value] > 1)
            return value;
    }
    return nullptr;
}

template <class Index, class Identity>
const LiveWindowID* registeredWindow(const Index& index, const Identity& identity)
{
    const auto entry = index.find(identity);
    return entry == index.end() ? nullptr : &entry->second;
}

} // namespace

void WindowCatalogTables::ingest(WindowEnumerationSnapshot snapshot, const WindowCatalogSourceID& source)
{
    // Checks: all of them before any change, so that a refused read changes nothing.
    LiveWindowSourceIdentitySet current;
    const std::vector<Resolution> resolutions = resolveObservations(snapshot, current);

    // Changes. The ids the read resolved, asked for only when something might be removed or
    // marked.
    std::optional<std::unordered_set<LiveWindowID, Hash>> resolvedIDs;
    const auto isResolved = [&](const LiveWindowID& id) {
        if (!resolvedIDs) {
            resolvedIDs.emplace();
            resolvedIDs->reserve(resolutions.size());
            for (const Resolution& resolution : resolutions)
                resolvedIDs->insert(resolution.id);
        }
        return resolvedIDs->contains(id);
    };
    // The source's identities as of its last read. Its stored set is replaced at the end, so
    // it is taken out rather than copied; removals below take a removed window's identities
    // out of every stored set and out of this one.
    LiveWindowSourceIdentitySet working;
    if (auto stored = sourceIdentities_.extract(source); !stored.empty())
        working = std::move(stored.mapped());

    // Windows the window-access layer confirmed gone, unless this read shows them again.
    for (const WorkspaceWindowDisappearance& disappearance : snapshot.confirmedDisappearances) {
        if (disappearance.originalError.rawAXError != invalidUIElementError)
            continue;
        const AccessibilityWindowIdentity named{{disappearance.id.application.rawValue, disappearance.id.pid,
                                                 disappearance.id.processLaunchDate},
                                                {disappearance.id.windowID}};
        const LiveWindowID* registered = registeredWindow(windowByAccessibilityIdentity_, named);
        if (!registered)
            continue;
        const auto stored = windowsByID_.find(*registered);
        // The token must still name the window with that window-server number: a token is
        // never proof on its own.
        if (stored == windowsByID_.end() || !stored->second.windowServerIdentity
            || stored->second.windowServerIdentity->cgWindowID != disappearance.windowServerID)
            continue;
        const LiveWindowID id = *registered;
        if (!isResolved(id))
            removeWindowOfRead(id, working);
    }

    // Identities this read no longer lists: gone only on proof, stale otherwise.
    std::vector<LiveWindowSourceIdentity> vanished;
    for (const LiveWindowSourceIdentity& identity : working) {
        if (!current.contains(identity))
            vanished.push_back(identity);
    }
    const WindowEnumerationCoverage& coverage = snapshot.coverage;
    std::optional<QString> missingReason; // looked up once, for the first window it marks
    std::optional<QString> missingEligibility;
    for (const LiveWindowSourceIdentity& identity : vanished) {
        const LiveWindowID* registered = registeredWindow(windowBySourceIdentity_, identity);
        if (!registered || isResolved(*registered))
            continue;
        const auto stored = windowsByID_.find(*registered);
        if (stored == windowsByID_.end())
            continue;
        if (coverage.completeness == WindowEnumerationCompleteness::verified
            && coverage.processes.contains(stored->second.process)
            && snapshot.confirmedInvalidIdentities.contains(identity)) {
            const LiveWindowID id = *registered;
            removeWindowOfRead(id, working);
            continue;
        }
        if (!missingReason) {
            missingReason = L10n::text(L10n::message("窗口状态待核验；本次清单未发现该精确窗口。", coverage.reason));
            missingEligibility = L10n::text(L10n::Message(QStringLiteral("本次未取得该窗口的展示状态")));
        }
        LiveWindow& window = stored->second;
        window.readState = LiveWindowReadState::stale(*missingReason);
        window.listingEligibility = WindowListingEligibility::unknown(*missingEligibility);
        window.capabilities = {};
    }

    // The observations, in snapshot order: of two that resolved to one window, the later one
    // is stored.
    std::optional<QString> serverOnlyReason;
    std::optional<QString> serverOnlyEligibility;
    for (std::size_t index = 0; index < resolutions.size(); ++index) {
        const Resolution& resolution = resolutions[index];
        LiveWindowObservation& observation = snapshot.observations[index];
        LiveWindow record = rekeyed(std::move(observation.window), resolution.id);
        const LiveWindow* previous = resolution.stored;
        if (previous && previous->accessibilityIdentity && !record.accessibilityIdentity) {
            // Only the window-server record was read this time: keep the accessibility facts
            // of the last read, but nothing proves them current.
            if (!serverOnlyReason) {
                serverOnlyReason = L10n::text(
                    L10n::Message(QStringLiteral("窗口状态待核验；当前仅取得系统窗口信息，保留上次 AX 事实")));
                serverOnlyEligibility = L10n::text(
                    L10n::Message(QStringLiteral("本次仅取得系统候选，历史 AX 状态不能证明当前可见")));
            }
            record.accessibilityIdentity = previous->accessibilityIdentity;
            record.minimizedState = previous->minimizedState;
            record.hiddenState = previous->hiddenState;
            record.readState = LiveWindowReadState::stale(*serverOnlyReason);
            record.listingEligibility = WindowListingEligibility::unknown(*serverOnlyEligibility);
            record.capabilities = {};
        }
        store(std::move(record), resolution.stored);
        if (!resolution.sourceIdentityRegistered)
            registerSourceIdentity(observation.sourceIdentity, resolution.id);
    }

    // The source's identities from now on: those of this read, and those it did not list
    // whose windows stay.
    for (const LiveWindowSourceIdentity& identity : vanished) {
        if (working.contains(identity))
            current.insert(identity);
    }
    sourceIdentities_.insert_or_assign(source, std::move(current));
    sourceCoverage_.insert_or_assign(source, std::move(snapshot.coverage));
}

std::vector<WindowCatalogTables::Resolution>
WindowCatalogTables::resolveObservations(const WindowEnumerationSnapshot& snapshot, LiveWindowSourceIdentitySet& current)
{
    const std::vector<LiveWindowObservation>& observations = snapshot.observations;
    current.reserve(observations.size());
    bool sourceIdentityRepeated = false;
    std::vector<const AccessibilityWindowIdentity*> accessibilityIdentities;
    std::vector<const WindowServerWindowIdentity*> serverIdentities;
    accessibilityIdentities.reserve(observations.size());
    serverIdentities.reserve(observations.size());
    for (const LiveWindowObservation& observation : observations) {
        if (!current.insert(observation.sourceIdentity).second)
            sourceIdentityRepeated = true;
        if (observation.window.accessibilityIdentity)
            accessibilityIdentities.push_back(&*observation.window.accessibilityIdentity);
        if (observation.window.windowServerIdentity)
            serverIdentities.push_back(&*observation.window.windowServerIdentity);
    }
    if (sourceIdentityRepeated) {
        std::vector<const LiveWindowSourceIdentity*> sourceIdentities;
        for (const LiveWindowObservation& observation : observations)
            sourceIdentities.push_back(&observation.sourceIdentity);
        refuse(WindowCatalogError::duplicateSourceIdentity(*earliestRepeated(sourceIdentities)));
    }
    if (anyRepeated(accessibilityIdentities))
        refuse(WindowCatalogError::duplicateAccessibilityIdentity(*earliestRepeated(accessibilityIdentities)));
    if (anyRepeated(serverIdentities))
        refuse(WindowCatalogError::duplicateWindowServerIdentity(*earliestRepeated(serverIdentities)));

    std::vector<Resolution> resolutions;
    resolutions.reserve(observations.size());
    for (const LiveWindowObservation& observation : observations)
        resolutions.push_back(resolveObservation(observation));
    return resolutions;
}

WindowCatalogTables::Resolution WindowCatalogTables::resolveObservation(const LiveWindowObservation& observation)
{
    const LiveWindow& window = observation.window;
    const LiveWindowID* bySource = registeredWindow(windowBySourceIdentity_, observation.sourceIdentity);
    LiveWindow* storedBySource = nullptr;
    if (bySource) {
        if (const auto stored = windowsByID_.find(*bySource); stored != windowsByID_.end())
            storedBySource = &stored->second;
    }
    // A stored window's own native identities are entered with its id, so an identity that
    // the window it was reported as carries already can only lead back to it: no lookup.
    const LiveWindowID* byAccessibility = nullptr;
    if (window.accessibilityIdentity
        && !(storedBySource && storedBySource->accessibilityIdentity == window.accessibilityIdentity))
        byAccessibility = registeredWindow(windowByAccessibilityIdentity_, *window.accessibilityIdentity);
    const LiveWindowID* byServer = nullptr;
    if (window.windowServerIdentity
        && !(storedBySource && storedBySource->windowServerIdentity == window.windowServerIdentity))
        byServer = registeredWindow(windowByServerIdentity_, *window.windowServerIdentity);

    const LiveWindowID* found = nullptr;
    for (const LiveWindowID* id : {bySource, byAccessibility, byServer}) {
        if (!id)
            continue;
        // The read would join windows that the catalog holds apart.
        if (found && *found != *id)
            refuse(WindowCatalogError::sourceIdentityAlreadyRegistered(*id));
        found = id;
    }

    Resolution resolution{found ? *found : LiveWindowID{QUuid::createUuid()}, nullptr, bySource != nullptr};
    if (found == bySource) {
        resolution.stored = storedBySource;
    } else if (const auto stored = windowsByID_.find(resolution.id); stored != windowsByID_.end()) {
        resolution.stored = &stored->second;
    }
    if (resolution.stored) {
        // A window of another process instance, or with another accessibility identity, is
        // another window whatever identity it shares.
        const LiveWindow& storedWindow = *resolution.stored;
        if (storedWindow.process != window.process
            || (storedWindow.accessibilityIdentity && window.accessibilityIdentity
                && *storedWindow.accessibilityIdentity != *window.accessibilityIdentity))
            refuse(WindowCatalogError::sourceIdentityAlreadyRegistered(resolution.id));
    }
    // The window's native identities may be registered to no other window than the one it
    // resolved to.
    if (byAccessibility && *byAccessibility != resolution.id)
        refuse(WindowCatalogError::sourceIdentityAlreadyRegistered(*byAccessibility));
    if (byServer && *byServer != resolution.id)
        refuse(WindowCatalogError::sourceIdentityAlreadyRegistered(*byServer));
    return resolution;
}

} // namespace sorvan
