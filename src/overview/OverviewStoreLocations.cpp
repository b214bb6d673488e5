#include "overview/OverviewStore.h"

#include "foundation/Clock.h"
#include "localisation/L10n.h"

#include <QStringList>

namespace sorvan {

namespace {

QString lookedUp(const char* key)
{
    return L10n::text(L10n::Message(QString::fromUtf8(key)));
}

// The diagnostics' texts, one per line; empty when there are none.
QString joinedDiagnostics(const std::vector<WorkspaceSpaceDiagnostic>& diagnostics)
{
    QStringList lines;
    lines.reserve(static_cast<qsizetype>(diagnostics.size()));
    for (const WorkspaceSpaceDiagnostic& diagnostic : diagnostics)
        lines.append(diagnostic.summary());
    return lines.join(u'\n');
}

} // namespace

void OverviewStore::readDesktopTopology()
{
    requireMainActor("OverviewStore::readDesktopTopology");
    const auto read = spaceAccess_.readTopology(mainActor_, WorkspaceSpaceReadBatch::make(clock_->now()));
    const QString diagnostic = joinedDiagnostics(read.diagnostics);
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

    std::unordered_map<LiveWindowID, LiveWindow, Hash> windows;
    windows.reserve(entries.size());
    for (const WindowCatalogDisplayEntry& entry : entries)
        windows.insert_or_assign(entry.window.id, entry.window);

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
            diagnostics.emplace(id, joinedDiagnostics(read.diagnostics));
    }
    locationWindows.set(std::move(windows));
    windowSpaceIDs.set(std::move(spaces));
    windowLocationDiagnostics.set(std::move(diagnostics));
}

} // namespace sorvan
