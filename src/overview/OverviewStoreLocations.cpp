#include "overview/OverviewStore.h"

#include "foundation/Clock.h"
#include "localisation/L10n.h"

#include <algorithm>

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
    return std::adjacent_find(matched.begin(), matched.end()) == matched.end();
}

} // namespace

void OverviewStore::readDesktopTopology()
{
    requireMainActor("OverviewStore::readDesktopTopology");
    const auto read = spaceAccess_.readTopology(mainActor_, WorkspaceSpaceReadBatch::make(clock_->now()));
    const QString diagnostic = joinedSummaries(read.diagnostics);
    const std::optional<QString> diagnosticText = diagnostic.isEmpty() ? std::nullopt : std::optional(diagnostic);
    if (read.value) {
        locationContext.set(WorkspaceLocationContext::fromTopology(*read.value, drawerDisplayID_,
                                                                   read.diagnostics.empty(), diagnosticText));
    } else {
        // Without the topology the screens still give the displays, though no Spaces.
        std::vector<WorkspaceLocationDisplay> displays;
        const platform::WindowSystem& system = spaceAccess_.system;
        for (const platform::Screen& screen : system.screens->screens()) {
            const auto key = WorkspaceLocationContext::displayKeyForScreen(screen, *system.displays);
            const platform::Value* number = screen.deviceDescription.find(platform::ScreenDeviceKey::screenNumber);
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
        locationContext.modify([&](WorkspaceLocationContext& context) { context.displays = std::move(displays); });
        locationContext.modify([&](WorkspaceLocationContext& context) { context.currentDisplayID = drawerDisplayID_; });
        locationContext.modify([](WorkspaceLocationContext& context) { context.currentStateIsVerified = false; });
        locationContext.modify([&](WorkspaceLocationContext& context) {
            context.diagnostic = diagnosticText ? *diagnosticText : lookedUp("桌面拓扑读取失败");
        });
    }
    if (drawerDisplayID_) {
        const auto& displays = locationContext.value().displays;
        const bool present = std::any_of(displays.begin(), displays.end(),
                                         [&](const WorkspaceLocationDisplay& d) { return d.id == *drawerDisplayID_; });
        if (!present) {
            drawerDisplayID_.reset();
            locationContext.modify([](WorkspaceLocationContext& context) { context.currentDisplayID.reset(); });
        }
    }
}

void OverviewStore::refreshWindowLocations(const std::vector<WindowCatalogDisplayEntry>& entries)
{
    requireMainActor("OverviewStore::refreshWindowLocations");
    readDesktopTopology();
    const auto batch = WorkspaceSpaceReadBatch::make(clock_->now());

    std::optional<std::unordered_map<LiveWindowID, LiveWindow, Hash>> fresh;
    if (!keepsWindows(locationWindows.value(), entries)) {
        fresh.emplace();
        fresh->reserve(entries.size());
        for (const WindowCatalogDisplayEntry& entry : entries)
            fresh->insert_or_assign(entry.window.id, entry.window);
    }
    const auto& windows = fresh ? *fresh : locationWindows.value();

    const auto& previousSpaces = windowSpaceIDs.value();
    std::unordered_map<LiveWindowID, std::vector<std::uint64_t>, Hash> spaces;
    std::unordered_map<LiveWindowID, QString, Hash> diagnostics;
    spaces.reserve(windows.size());
    for (const auto& [id, window] : windows) {
        if (std::holds_alternative<LiveWindowReadState::Stale>(window.readState.cases())) {
            // The last read location survives until the window is read again.
            diagnostics.emplace(id, lookedUp("窗口状态待核验；保留上次读取的位置"));
            if (const auto kept = previousSpaces.find(id); kept != previousSpaces.end())
                spaces.emplace(id, kept->second);
            continue;
        }
        if (!window.windowServerIdentity) {
            diagnostics.emplace(id, lookedUp("尚未取得精确的系统窗口身份"));
            continue;
        }
        const auto read = spaceAccess_.readWindowSpaces(window.windowServerIdentity->cgWindowID,
                                                        window.windowServerIdentity->processIdentifier, batch);
        if (read.value) {
            std::vector<std::uint64_t> ids;
            ids.reserve(read.value->size());
            for (const WorkspaceSpaceID& space : *read.value)
                ids.push_back(space.rawValue);
            spaces.emplace(id, std::move(ids));
        }
        if (!read.diagnostics.empty())
            diagnostics.emplace(id, joinedSummaries(read.diagnostics));
    }
    if (fresh)
        locationWindows.set(std::move(*fresh));
    windowSpaceIDs.set(std::move(spaces));
    windowLocationDiagnostics.set(std::move(diagnostics));
}

bool OverviewStore::hasLocationData(const LiveWindowID& windowID) const
{
    requireMainActor("OverviewStore::hasLocationData");
    return locationWindows.value().contains(windowID);
}

WorkspaceLocationPresentation OverviewStore::locationPresentation(const LiveWindowID& windowID) const
{
    requireMainActor("OverviewStore::locationPresentation");
    const auto window = locationWindows.value().find(windowID);
    if (window == locationWindows.value().end())
        return WorkspaceLocationPresentation::empty();
    const WorkspaceLocationContext& context = locationContext.value();
    WorkspaceLocationPresentation::LiveWindow reading;
    reading.displayID = context.displayForFrame(window->second.bounds);
    if (const auto spaces = windowSpaceIDs.value().find(windowID); spaces != windowSpaceIDs.value().end())
        reading.spaceIDs = spaces->second;
    if (const auto diagnostic = windowLocationDiagnostics.value().find(windowID);
        diagnostic != windowLocationDiagnostics.value().end())
        reading.diagnostic = diagnostic->second;

    // A Space the window's display does not hold means one of the two readings is outdated.
    bool mismatch = false;
    if (reading.displayID && reading.spaceIDs && !reading.spaceIDs->empty()) {
        const auto display = std::find_if(context.displays.begin(), context.displays.end(),
                                          [&](const WorkspaceLocationDisplay& d) { return d.id == *reading.displayID; });
        if (display != context.displays.end() && !display->spaceIDs.empty()) {
            mismatch = std::any_of(reading.spaceIDs->begin(), reading.spaceIDs->end(), [&](std::uint64_t space) {
                return std::find(display->spaceIDs.begin(), display->spaceIDs.end(), space) == display->spaceIDs.end();
            });
        }
    }
    if (mismatch)
        reading.diagnostic = lookedUp("窗口几何与桌面拓扑不一致，需要重新读取位置");
    reading.needsVerification =
        mismatch || std::holds_alternative<LiveWindowReadState::Stale>(window->second.readState.cases());
    reading.compact = true;
    WorkspaceLocationPresentation presentation = WorkspaceLocationPresentation::forWindow(reading, context);
    if (mismatch)
        presentation.status = lookedUp("位置读数不一致");
    return presentation;
}

WorkspaceLocationPresentation OverviewStore::finderLocationPresentation(const FinderWindowSnapshot& window) const
{
    requireMainActor("OverviewStore::finderLocationPresentation");
    if (const WindowServerWindow* mapped = window.cgWindowMapping.mappedWindow()) {
        for (const auto& [id, live] : locationWindows.value()) {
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
