/*
 * Keeps track of which display and Spaces the listed windows are on and turns that into the text
 * shown for a window. A refresh reads the desktop topology first, then updates the kept windows,
 * then reads their Spaces and stores Spaces and diagnostics in maps keyed by window id. A full
 * refresh covers the whole catalog, while an application refresh touches one process and leaves
 * the rest alone. The presentation methods read just these stored values, so they show what the
 * last refresh found. A change is reported only when a stored value differs, which keeps unchanged
 * refreshes quiet.
 */
#include "overview/OverviewStore.h"

#include "foundation/Clock.h"
#include "foundation/Log.h"
#include "localisation/L10n.h"
#include "model/WorkspaceSpaceDiagnosticSummaries.h"

#include <algorithm>
#include <unordered_set>

namespace sorvan {

namespace {

QString lookedUp(const char* key)
{
    return L10n::text(L10n::Message(QString::fromUtf8(key)));
}

// Whether the entries list exactly the windows kept, each once and unchanged: the common
// refresh, which then needs no new copy of every window.
bool keepsWindows(const std::unordered_map<LiveWindowID, LiveWindow, Hash>& kept,
                  const std::vector<WindowCatalogDisplayEntry>& entries)
{
    // The cheap test comes first; with equal sizes, the lookups and the duplicate test below are
    // enough to prove the two sets equal.
    if (kept.size() != entries.size())
        return false;
    std::vector<const LiveWindow*> matched;
    matched.reserve(entries.size());
    for (const WindowCatalogDisplayEntry& entry : entries) {
        const auto found = kept.find(entry.window.id);
        if (found == kept.end() || !(found->second == entry.window))
            return false;
        matched.push_back(&found->second);
    }
    // An entry listed twice would leave a kept window unmatched.
    std::sort(matched.begin(), matched.end());
    // With A and B kept and A listed twice, the sizes agree and both lookups succeed, but the
    // sorted pointers hold A next to A, so the result is false.
    return std::adjacent_find(matched.begin(), matched.end()) == matched.end();
}

// Stores the value under the id, or removes the id when there is none; whether the map changed.
template <class Map, class Value>
bool storeOrErase(Map& map, const LiveWindowID& id, std::optional<Value> value)
{
    if (!value)
        return map.erase(id) > 0;
    // When the id is already present, try_emplace leaves its argument unmoved, so the value can
    // still be compared and moved below.
    const auto [stored, inserted] = map.try_emplace(id, std::move(*value));
    if (inserted)
        return true;
    if (stored->second == *value)
        return false;
    stored->second = std::move(*value);
    return true;
}

} // namespace

// Replaces the location context with a fresh reading, or with the bare screens when the topology
// cannot be read, and then checks that the drawer's display still exists. Both refresh methods
// call it before they read any window.
void OverviewStore::readDesktopTopology()
{
    requireMainActor("OverviewStore::readDesktopTopology");
    const auto read = spaceAccess_.readTopology(mainActor_, WorkspaceSpaceReadBatch::make(clock_->now()));
    const QString diagnostic = joinedSummaries(read.diagnostics);
    logDiagnostics(lcDrawerPanel(), "desktop topology unread", read.diagnostics);
    // No text is stored as no diagnostic, so an empty string is not shown as a message.
    const std::optional<QString> diagnosticText = diagnostic.isEmpty() ? std::nullopt : std::optional(diagnostic);
    if (read.value) {
        // A topology can arrive together with diagnostics; it is used all the same, and the
        // context is told that the reading was not free of them.
        locationContext.set(WorkspaceLocationContext::fromTopology(*read.value, drawerDisplayID_,
                                                                   read.diagnostics.empty(), diagnosticText));
    } else {
        // Without the topology the screens still give the displays, though no Spaces.
        std::vector<WorkspaceLocationDisplay> displays;
        const platform::WindowSystem& system = spaceAccess_.system;
        for (const platform::Screen& screen : system.screens->screens()) {
            const auto key = WorkspaceLocationContext::displayKeyForScreen(screen, *system.displays);
            const platform::Value* number = screen.deviceDescription.find(platform::ScreenDeviceKey::screenNumber);
            // A screen without a key or number could not be matched to a window or asked for its
            // bounds, so it is left out.
            if (!key || !number || !number->number())
                continue;
            displays.push_back(WorkspaceLocationDisplay{
                .id = *key,
                .name = screen.localizedName,
                .frame = system.displays->bounds(number->number()->uint32Value()),
                .spaceIDs = {},
                .currentSpaceID = std::nullopt,
            });
        }
        // The context is modified field by field here, so whatever else it held from an earlier
        // reading stays in place.
        locationContext.modify([&](WorkspaceLocationContext& context) { context.displays = std::move(displays); });
        locationContext.modify([&](WorkspaceLocationContext& context) { context.currentDisplayID = drawerDisplayID_; });
        // The screens say nothing about the current Space, so the state must not pass as verified.
        locationContext.modify([](WorkspaceLocationContext& context) { context.currentStateIsVerified = false; });
        locationContext.modify([&](WorkspaceLocationContext& context) {
            // The fallback text makes sure that a failed reading leaves a diagnostic even when the
            // read gave none.
            context.diagnostic = diagnosticText ? *diagnosticText : lookedUp("桌面拓扑读取失败");
        });
    }
    if (drawerDisplayID_) {
        const auto& displays = locationContext.value().displays;
        // A display may have been unplugged since the drawer opened. Its id is then forgotten in
        // both places, so no window is described relative to a display that is gone.
        const bool present = std::any_of(displays.begin(), displays.end(),
                                         [&](const WorkspaceLocationDisplay& d) { return d.id == *drawerDisplayID_; });
        if (!present) {
            drawerDisplayID_.reset();
            locationContext.modify([](WorkspaceLocationContext& context) { context.currentDisplayID.reset(); });
        }
    }
}

// Reads one window without storing anything; storeWindowLocations decides what becomes of the
// result. The outcomes are kept apart: keepsSpaces leaves the stored Spaces alone, missing spaces
// remove them, and an empty list is stored as a reading that found none.
OverviewStore::WindowLocationRead OverviewStore::readWindowLocation(const LiveWindow& window,
                                                                    const WorkspaceSpaceReadBatch& batch) const
{
    WindowLocationRead location;
    if (std::holds_alternative<LiveWindowReadState::Stale>(window.readState.cases())) {
        // The last read location survives until the window is read again.
        location.keepsSpaces = true;
        location.diagnostic = lookedUp("窗口状态待核验；保留上次读取的位置");
        return location;
    }
    // The Spaces are read by window number and process, so without this identity nothing can be
    // asked and the stored Spaces go.
    if (!window.windowServerIdentity) {
        location.diagnostic = lookedUp("尚未取得精确的系统窗口身份");
        return location;
    }
    const auto read = spaceAccess_.readWindowSpaces(window.windowServerIdentity->cgWindowID,
                                                    window.windowServerIdentity->processIdentifier, batch);
    if (read.value) {
        std::vector<std::uint64_t> ids;
        ids.reserve(read.value->size());
        for (const WorkspaceSpaceID& space : *read.value)
            ids.push_back(space.rawValue);
        location.spaces = std::move(ids);
    }
    // Spaces and diagnostics can both be present: a partial reading is kept and its problem is
    // shown beside it.
    if (!read.diagnostics.empty()) {
        location.diagnostic = joinedSummaries(read.diagnostics);
        logDiagnostics(lcDrawerPanel(), "window desktops unread", read.diagnostics);
    }
    return location;
}

// Refreshes the locations of the whole catalog. Windows missing from the entries disappear from
// the kept windows and, through the onlyThese argument, from the Spaces and diagnostics too.
void OverviewStore::refreshWindowLocations(const std::vector<WindowCatalogDisplayEntry>& entries)
{
    requireMainActor("OverviewStore::refreshWindowLocations");
    readDesktopTopology();
    // One batch is shared by all window reads of this refresh; the topology read before it made
    // its own.
    const auto batch = WorkspaceSpaceReadBatch::make(clock_->now());

    if (!keepsWindows(locationWindows.value(), entries)) {
        std::unordered_map<LiveWindowID, LiveWindow, Hash> fresh;
        fresh.reserve(entries.size());
        for (const WindowCatalogDisplayEntry& entry : entries)
            fresh.insert_or_assign(entry.window.id, entry.window);
        locationWindows.set(std::move(fresh));
    }
    // Pointers are taken after the map has been settled and stay valid because nothing changes it
    // before the locations are stored.
    std::vector<const LiveWindow*> windows;
    windows.reserve(locationWindows.value().size());
    for (const auto& [id, window] : locationWindows.value())
        windows.push_back(&window);
    // No explicit list of gone windows is needed, since passing the full map lets the store drop
    // every entry outside it.
    storeWindowLocations(windows, {}, &locationWindows.value(), batch);
}

// Refreshes the windows of one application. The entries are expected to be that application's: any
// of its kept windows they leave out is treated as gone, while windows of other processes keep
// their data.
void OverviewStore::refreshApplicationLocations(const LiveProcessIdentity& process,
                                                const std::vector<WindowCatalogDisplayEntry>& entries)
{
    requireMainActor("OverviewStore::refreshApplicationLocations");
    readDesktopTopology();
    const auto batch = WorkspaceSpaceReadBatch::make(clock_->now());

    std::unordered_set<LiveWindowID, Hash> listed;
    listed.reserve(entries.size());
    for (const WindowCatalogDisplayEntry& entry : entries)
        listed.insert(entry.window.id);
    // The application's windows the catalog no longer holds take their location data with them.
    std::vector<LiveWindowID> gone;
    // Ids are collected first because erasing from the map while iterating over it would
    // invalidate the loop's position.
    for (const auto& [id, window] : locationWindows.value()) {
        if (window.process == process && !listed.contains(id))
            gone.push_back(id);
    }
    locationWindows.edit([&](std::unordered_map<LiveWindowID, LiveWindow, Hash>& windows) {
        bool changed = false;
        // The store call stands on the left of the or so that it runs even when changed is already
        // true; swapped, the work would stop after the first change.
        for (const LiveWindowID& id : gone)
            changed = storeOrErase(windows, id, std::optional<LiveWindow>()) || changed;
        for (const WindowCatalogDisplayEntry& entry : entries)
            changed = storeOrErase(windows, entry.window.id, std::optional(entry.window)) || changed;
        return changed;
    });
    std::vector<const LiveWindow*> windows;
    windows.reserve(entries.size());
    // The lookup cannot fail, as the edit above has just stored this id.
    for (const WindowCatalogDisplayEntry& entry : entries)
        windows.push_back(&locationWindows.value().at(entry.window.id));
    // Null for onlyThese means this is a partial reading: entries of windows not read belong to
    // other applications and must stay.
    storeWindowLocations(windows, gone, nullptr, batch);
}

// Reads the given windows and merges the results into the Spaces and diagnostics maps. Ids in gone
// are removed outright; onlyThese, when given, names the windows whose entries may remain.
void OverviewStore::storeWindowLocations(const std::vector<const LiveWindow*>& windows,
                                         const std::vector<LiveWindowID>& gone,
                                         const std::unordered_map<LiveWindowID, LiveWindow, Hash>* onlyThese,
                                         const WorkspaceSpaceReadBatch& batch)
{
    std::vector<WindowLocationRead> reads;
    reads.reserve(windows.size());
    // The reads are finished before either map is edited, and their positions match those in
    // windows, which the index below relies on.
    for (const LiveWindow* window : windows)
        reads.push_back(readWindowLocation(*window, batch));
    // Changed in place: a read that finds what is stored copies no map and notifies no one.
    // Entries of windows not read are dropped (when the windows read are all there are),
    // counted first so that the common refresh need not look each one up.
    const auto store = [&](auto& map, auto valueOf) {
        using Value = typename std::decay_t<decltype(map)>::mapped_type;
        bool changed = false;
        for (const LiveWindowID& id : gone)
            changed = storeOrErase(map, id, std::optional<Value>()) || changed;
        // Counts the read windows that have an entry once the loop is done. With A, B and C in the
        // map, A read with a value and B with none, B is erased and present is 1 while the map
        // holds 2, so the sweep below runs and drops C.
        std::size_t present = 0;
        for (std::size_t i = 0; i < windows.size(); ++i) {
            // Two levels of optional: an empty outer one means leave the entry as it is, an empty
            // inner one means remove it.
            const std::optional<std::optional<Value>> value = valueOf(reads[i]);
            if (!value) {
                // A kept entry still counts as present; otherwise a stale window would trigger the
                // sweep at each refresh.
                present += map.contains(windows[i]->id) ? 1 : 0;
                continue;
            }
            present += *value ? 1 : 0;
            changed = storeOrErase(map, windows[i]->id, std::move(*value)) || changed;
        }
        // Equal sizes prove that no foreign entry is left, so the sweep is skipped.
        if (onlyThese && map.size() > present)
            changed = std::erase_if(map, [&](const auto& entry) { return !onlyThese->contains(entry.first); }) > 0
                   || changed;
        return changed;
    };
    windowSpaceIDs.edit([&](std::unordered_map<LiveWindowID, std::vector<std::uint64_t>, Hash>& spaces) {
        // A stale window keeps the Spaces last read.
        using Spaces = std::optional<std::vector<std::uint64_t>>;
        return store(spaces, [](WindowLocationRead& read) -> std::optional<Spaces> {
            if (read.keepsSpaces)
                return std::nullopt;
            // Built in place so that missing Spaces become an empty inner optional, which erases,
            // rather than an empty outer one, which would keep them.
            return std::optional<Spaces>(std::in_place, std::move(read.spaces));
        });
    });
    // This second pass moves a different field out of the same reads, so it does not depend on
    // what the first one took.
    windowLocationDiagnostics.edit([&](std::unordered_map<LiveWindowID, QString, Hash>& diagnostics) {
        return store(diagnostics, [](WindowLocationRead& read) -> std::optional<std::optional<QString>> {
            // The diagnostic is replaced even for a stale window, so its text explains why the
            // older Spaces are still shown.
            return std::optional<std::optional<QString>>(std::in_place, std::move(read.diagnostic));
        });
    });
}

bool OverviewStore::hasLocationData(const LiveWindowID& windowID) const
{
    requireMainActor("OverviewStore::hasLocationData");
    return locationWindows.value().contains(windowID);
}

// Combines the window's frame, its stored Spaces and its diagnostic into what a card shows. The
// display comes from the frame and the Spaces from a separate reading, so the two are compared
// before they are presented together.
WorkspaceLocationPresentation OverviewStore::locationPresentation(const LiveWindowID& windowID) const
{
    requireMainActor("OverviewStore::locationPresentation");
    const auto window = locationWindows.value().find(windowID);
    // A window no refresh has kept gives an empty presentation rather than an error.
    if (window == locationWindows.value().end())
        return WorkspaceLocationPresentation::empty();
    const WorkspaceLocationContext& context = locationContext.value();
    WorkspaceLocationPresentation::LiveWindow reading;
    reading.displayID = context.displayForFrame(window->second.bounds);
    // A missing entry leaves the Spaces unset, which differs from a stored empty list.
    if (const auto spaces = windowSpaceIDs.value().find(windowID); spaces != windowSpaceIDs.value().end())
        reading.spaceIDs = spaces->second;
    if (const auto diagnostic = windowLocationDiagnostics.value().find(windowID);
        diagnostic != windowLocationDiagnostics.value().end())
        reading.diagnostic = diagnostic->second;

    // A Space the window's display does not hold means one of the two readings is outdated.
    bool mismatch = false;
    // The comparison needs a display and at least one Space; with either missing there is nothing
    // to contradict.
    if (reading.displayID && reading.spaceIDs && !reading.spaceIDs->empty()) {
        const auto display = std::find_if(context.displays.begin(), context.displays.end(),
                                          [&](const WorkspaceLocationDisplay& d) { return d.id == *reading.displayID; });
        // Displays taken from the bare screens list no Spaces, so they are passed over; otherwise
        // every window on them would count as a mismatch.
        if (display != context.displays.end() && !display->spaceIDs.empty()) {
            // One foreign Space is enough: for a display holding 1 and 2, a window on 1 and 3 is a
            // mismatch, while a window on 1 and 2 is not.
            mismatch = std::any_of(reading.spaceIDs->begin(), reading.spaceIDs->end(), [&](std::uint64_t space) {
                return std::find(display->spaceIDs.begin(), display->spaceIDs.end(), space) == display->spaceIDs.end();
            });
        }
    }
    // Replaces any diagnostic from the reading itself, as the contradiction is the reason the
    // location needs reading again.
    if (mismatch)
        reading.diagnostic = lookedUp("窗口几何与桌面拓扑不一致，需要重新读取位置");
    reading.needsVerification =
        mismatch || std::holds_alternative<LiveWindowReadState::Stale>(window->second.readState.cases());
    reading.compact = true;
    WorkspaceLocationPresentation presentation = WorkspaceLocationPresentation::forWindow(reading, context);
    // Set after forWindow has built the presentation, so that this status is the one shown.
    if (mismatch)
        presentation.status = lookedUp("位置读数不一致");
    return presentation;
}

// Finds the live window behind a Finder snapshot and reuses its location. Without an exact match
// it gives a presentation that carries just the explanation, never the location of a similar
// window.
WorkspaceLocationPresentation OverviewStore::finderLocationPresentation(const FinderWindowSnapshot& window) const
{
    requireMainActor("OverviewStore::finderLocationPresentation");
    if (const WindowServerWindow* mapped = window.cgWindowMapping.mappedWindow()) {
        for (const auto& [id, live] : locationWindows.value()) {
            // Kind, window number and owning process must all agree; the number alone is not
            // accepted as proof that it is the same window.
            if (live.kind == LiveWindowKind::finder && live.windowServerIdentity
                && live.windowServerIdentity->cgWindowID == mapped->cgWindowID
                && live.process.processIdentifier == mapped->ownerPID)
                return locationPresentation(id);
        }
    }
    WorkspaceLocationPresentation::LiveWindow reading;
    reading.diagnostic = lookedUp("尚未核对 Finder 的精确窗口身份");
    reading.compact = true;
    return WorkspaceLocationPresentation::forWindow(reading, locationContext.value());
}

} // namespace sorvan
