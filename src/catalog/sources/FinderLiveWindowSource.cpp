/*
 * Reads the Finder windows in one coroutine and ends in either a whole batch of observations or a
 * single failure. readFinder enumerates the windows, fetches the window server's list and the
 * Finder process together, and has the mapper join them. identityFailure then judges the complete
 * set before observe converts each snapshot, so one bad window stops the batch before anything is
 * converted. The public methods only hand the stored environment to these functions.
 */
#include "catalog/sources/FinderLiveWindowSource.h"

#include "catalog/FinderMappingStateText.h"
#include "catalog/sources/LiveWindowVisibility.h"
#include "foundation/Log.h"
#include "foundation/TaskGroup.h"
#include "localisation/L10n.h"
#include "system/finder/CaughtErrorSnapshot.h"

#include <QUuid>

#include <exception>
#include <stdexcept>
#include <utility>
#include <variant>
#include <vector>

namespace sorvan {

namespace {

using Environment = FinderLiveWindowSource::Environment;

const QString finderBundleIdentifier = QStringLiteral("com.apple.finder");
const QString finderName = QStringLiteral("Finder");

QString text(const char* key)
{
    return L10n::text(L10n::Message(QString::fromUtf8(key)));
}

// Three outcomes: a field that was not returned, a value that was read, and a failed read that
// passes on its own message. The std::get relies on value() being null only in the Unavailable
// case; with a further case it would throw std::bad_variant_access.
WindowBooleanState minimizedStateOf(const std::optional<FinderMetadataState<bool>>& minimized)
{
    if (!minimized)
        return WindowBooleanState::unknown(text("Finder 未返回最小化状态"));
    if (const bool* value = minimized->value())
        return WindowBooleanState::value(*value);
    return WindowBooleanState::unknown(
        std::get<FinderMetadataState<bool>::Unavailable>(minimized->cases()).failure.localizedMessage());
}

// Raise, close and the file manager's own bit always; move and resize only together, and
// only for a window that can be resized.
LiveWindowCapabilities baseCapabilitiesOf(const FinderWindowSnapshot& snapshot)
{
    LiveWindowCapabilities capabilities{LiveWindowCapabilities::raise, LiveWindowCapabilities::close,
                                        LiveWindowCapabilities::finderScripting};
    // A resizable flag that is missing or could not be read counts as not resizable, so move and
    // resize are withheld.
    const bool* resizable = snapshot.resizable ? snapshot.resizable->value() : nullptr;
    if (resizable && *resizable)
        capabilities |= LiveWindowCapabilities::move | LiveWindowCapabilities::resize;
    return capabilities;
}

std::optional<LiveWindowObservation> observe(const Environment& environment, const FinderWindowSnapshot& snapshot)
{
    const WindowServerWindow* window = snapshot.cgWindowMapping.mappedWindow();
    if (!window || !window->bounds)
        return std::nullopt;
    const std::int32_t pid = window->ownerPID;
    // Stays empty when the workspace no longer knows the pid; the window is still observed. The
    // same date goes into the process, window server and source identities, so the three agree
    // with each other.
    std::optional<QDateTime> launchDate;
    if (const std::optional<platform::RunningApplication> running = environment.workspace->runningApplication(pid))
        launchDate = running->launchDate;
    const LiveProcessIdentity process{finderBundleIdentifier, pid, launchDate};

    const QString* name = snapshot.name.value();
    // A name that could not be read and an empty one both fall back to the application name.
    const QString title = name && !name->isEmpty() ? *name : finderName;
    const WindowBooleanState minimized = minimizedStateOf(snapshot.minimized);
    const FinderWindowVisibility visibility = environment.visibilityReader(*window);
    const WindowBooleanState onScreen = window->isOnScreen
        ? WindowBooleanState::value(*window->isOnScreen)
        : WindowBooleanState::unknown(text("WindowServer 未提供可见性"));
    // The ordered-in state counts only here: the live window has no field for it.
    const WindowListingEligibility eligibility = WindowListingEligibility::evaluate(
        WindowBooleanState::value(true), minimized, visibility.hidden, visibility.orderedIn, onScreen);
    // Eligibility comes first: a resizable window that is not eligible gets no capability at all,
    // while an eligible one that cannot be resized keeps raise, close and finderScripting.
    const LiveWindowCapabilities capabilities =
        eligibility.isEligible() ? baseCapabilitiesOf(snapshot) : LiveWindowCapabilities();
    const WorkspaceRect bounds{{window->bounds->x, window->bounds->y}, {window->bounds->width, window->bounds->height}};

    LiveWindow live(LiveWindowID{QUuid::createUuid()}, LiveWindowKind::finder, process, finderName, title, bounds,
                    desktopMembership(window->isOnScreen), capabilities, LiveWindowReadState::current(), std::nullopt,
                    WindowServerWindowIdentity{pid, window->cgWindowID, launchDate}, eligibility,
                    environment.clock->now());
    live.minimizedState = minimized;
    live.hiddenState = visibility.hidden;
    live.onScreenState = onScreen;
    return LiveWindowObservation{
        LiveWindowSourceIdentity::finder(pid, snapshot.sourceWindowID, window->cgWindowID, launchDate),
        std::move(live)};
}

using JoinRead = std::variant<WindowServerInventoryResult, FinderProcessResolutionResult>;

// This wrapper and the next return the same variant so that both reads fit in one vector for
// whenAll. Each takes its shared pointer by value, which keeps the object alive in the coroutine
// frame while the read is suspended.
Task<JoinRead> readInventory(std::shared_ptr<WindowServerInventoryProviding> provider)
{
    co_return co_await provider->loadInventory();
}

Task<JoinRead> resolveProcess(std::shared_ptr<FinderProcessResolving> resolver)
{
    co_return co_await resolver->resolve();
}

// Every window whose join did not verify, then every joined window without bounds: the
// failure that names them all, or none.
std::optional<LiveWindowSourceFailure> identityFailure(const std::vector<FinderWindowSnapshot>& snapshots)
{
    std::vector<FinderIdentityMappingFailure> unverified;
    for (const FinderWindowSnapshot& snapshot : snapshots) {
        if (!snapshot.cgWindowMapping.mappedWindow())
            unverified.push_back({snapshot.sourceWindowID, snapshot.cgWindowMapping});
    }
    // Missing joins are reported before missing bounds, never together: with one window unjoined
    // and another joined without bounds, the failure names only the first.
    if (!unverified.empty()) {
        for (const FinderIdentityMappingFailure& failure : unverified)
            // The state may hold the window's title.
            logError(lcFinderEnumeration(), "finder identity unverified window=%1 state=%2", failure.sourceWindowID,
                     logPrivate(finderMappingStateText(failure.state)));
        return LiveWindowSourceFailure::FinderIdentityUnverified{std::move(unverified)};
    }
    std::vector<std::int64_t> withoutBounds;
    for (const FinderWindowSnapshot& snapshot : snapshots) {
        // Dereferenced without a null check because the return above has already dealt with every
        // snapshot that lacks a mapped window. The two passes must keep this order.
        if (!snapshot.cgWindowMapping.mappedWindow()->bounds)
            withoutBounds.push_back(snapshot.sourceWindowID);
    }
    if (!withoutBounds.empty())
        return LiveWindowSourceFailure::FinderWindowBoundsUnavailable{std::move(withoutBounds)};
    return std::nullopt;
}

// Takes the environment by value: the coroutine frame then owns its copies of the shared pointers.
// A reference could dangle if the source were destroyed while the read is suspended.
Task<LiveWindowSourceResult> readFinder(Environment environment)
{
    std::vector<FinderWindowSnapshot> snapshots;
    std::exception_ptr error;
    try {
        snapshots = co_await environment.enumerator->enumerateWindows();
    } catch (const FinderEnumerationFailure& failure) {
        // The enumerator's own failure type is passed on as it is; any other exception is captured
        // below, then logged and returned as Unexpected.
        co_return LiveWindowSourceResult::failed(LiveWindowSourceFailure::FinderEnumeration{failure});
    } catch (...) {
        error = std::current_exception();
    }
    if (error) {
        // A person reads its words; the domain and code are for the log.
        const NSErrorSnapshot snapshot = caughtErrorSnapshot(error);
        logError(lcFinderEnumeration(), "finder window read failed detail=%1", snapshot.diagnosticText());
        co_return LiveWindowSourceResult::failed(LiveWindowSourceFailure::Unexpected{std::nullopt, snapshot});
    }

    // The order of the two pushes is a contract with the code below, which takes element 0 as the
    // inventory and element 1 as the process. Swapping them would make std::get throw.
    std::vector<Task<JoinRead>> reads;
    reads.push_back(readInventory(environment.inventoryProvider));
    reads.push_back(resolveProcess(environment.processResolver));
    const std::vector<JoinRead> joined = co_await whenAll(std::move(reads));
    // Neither result is tested for failure here. After the mapping, a snapshot without a mapped
    // window is what stops the read.
    snapshots = environment.mapper.map(std::move(snapshots), std::get<WindowServerInventoryResult>(joined[0]),
                                       std::get<FinderProcessResolutionResult>(joined[1]));
    // An empty list of snapshots passes this check and ends as an enumeration without observations
    // or processes, not as a failure.
    if (std::optional<LiveWindowSourceFailure> failure = identityFailure(snapshots))
        co_return LiveWindowSourceResult::failed(std::move(*failure));

    WindowEnumerationSnapshot read;
    for (const FinderWindowSnapshot& snapshot : snapshots) {
        // Past identityFailure each snapshot has a mapped window with bounds, the two things
        // observe asks for, so no window is dropped here. The empty result matters to
        // observation(), which has no such check before it.
        if (std::optional<LiveWindowObservation> observation = observe(environment, snapshot)) {
            // The process is known to the coverage only through its windows, and inserting the
            // same identity again changes nothing.
            read.coverage.processes.insert(observation->window.process);
            read.observations.push_back(std::move(*observation));
        }
    }
    read.coverage.completeness = WindowEnumerationCompleteness::unknown;
    read.coverage.reason = text("Finder 枚举覆盖全部桌面的能力待确认");
    // One batch ID and one time for the whole read. Each window was dated separately inside
    // observe, so its time can differ from this one.
    read.batchID = QUuid::createUuid();
    read.observedAt = environment.clock->now();
    co_return LiveWindowSourceResult::enumeration(std::move(read));
}

} // namespace

FinderLiveWindowSource::FinderLiveWindowSource(Environment environment)
    : environment_(std::move(environment))
{
    // Tests the member, since the parameter has been moved from. The reads dereference these
    // without further checks, so a missing one has to be refused here; the mapper is a plain value
    // and cannot be null.
    if (!environment_.enumerator || !environment_.inventoryProvider || !environment_.processResolver
        || !environment_.visibilityReader || !environment_.workspace || !environment_.clock)
        throw std::invalid_argument("FinderLiveWindowSource needs the enumerator, the window server's list, the "
                                    "process resolver, a visibility reader, the workspace and a clock");
}

Task<LiveWindowSourceResult> FinderLiveWindowSource::loadObservations()
{
    return readFinder(environment_);
}

std::optional<LiveWindowObservation> FinderLiveWindowSource::observation(const FinderWindowSnapshot& snapshot) const
{
    // Lending the environment by reference is enough here: observe is an ordinary function and has
    // finished before this call returns.
    return observe(environment_, snapshot);
}

} // namespace sorvan
