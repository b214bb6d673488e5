/*
 * Builds a picture of the connected screens and the desktops each display group holds, from the
 * screen services and the window server's untyped answer. Screens are collected first, because
 * each group is then matched against them. Malformed entries are skipped with a diagnostic, so one
 * bad entry does not lose the rest. Whether any diagnostics were gathered decides the completeness
 * at the end. The ID parsing helpers are shared by the listed desktops and the current one, so
 * both follow the same rules.
 */
#include "system/spaces/SpaceReadDiagnostics.h"
#include "system/spaces/WorkspaceSpaceAccess.h"

#include "localisation/StringInterpolation.h"

#include <algorithm>

namespace sorvan {

namespace fn = platform::PrivateWindowServerFunctions;
using platform::Value;

namespace {

const QString payloadDomain = QStringLiteral("SkyLightPayload");

// The returned pointer leads into the map and holds only as long as the map does; a missing key
// gives null.
const Value* entryOf(const Value::Map& map, const char* key)
{
    const auto it = map.find(QString::fromLatin1(key));
    return it == map.end() ? nullptr : &it->second;
}

// "id64" of at least 1 (read signed), agreeing with "ManagedSpaceID" when that is a number.
std::optional<std::uint64_t> validID(const Value::Map& entry)
{
    const Value* id64 = entryOf(entry, "id64");
    const std::optional<platform::Number> id = id64 ? id64->number() : std::nullopt;
    // The signed reading turns away zero and also values from 2^63 up, which come out negative.
    if (!id || id->int64Value() < 1) {
        return std::nullopt;
    }
    const Value* managed = entryOf(entry, "ManagedSpaceID");
    // A missing or non-numeric second ID is ignored, but a differing number voids the entry: 5
    // with 6 gives nothing, 5 with a text gives 5.
    if (const auto managedID = managed ? managed->number() : std::nullopt;
        managedID && managedID->uint64Value() != id->uint64Value()) {
        return std::nullopt;
    }
    return id->uint64Value();
}

// An element needs a valid ID and a numeric type to count. The uuid is optional, and a missing or
// empty one leaves the field unset without rejecting the desktop.
std::optional<WorkspaceSpaceDescriptor> descriptor(const Value& element, int orderIndex)
{
    const Value::Map* entry = element.map();
    if (!entry) {
        return std::nullopt;
    }
    const std::optional<std::uint64_t> id = validID(*entry);
    const Value* type = entryOf(*entry, "type");
    if (!id || !type || !type->number()) {
        return std::nullopt;
    }
    WorkspaceSpaceDescriptor space;
    space.id = WorkspaceSpaceID{*id};
    if (const Value* uuid = entryOf(*entry, "uuid"); uuid && uuid->text() && !uuid->text()->isEmpty()) {
        space.uuid = *uuid->text();
    }
    space.kind = WorkspaceSpaceKind::fromType(type->number()->int32Value());
    // The index is the place in the raw array, so rejected elements leave gaps: if the second of
    // three is bad, the others keep 0 and 2.
    space.orderIndex = orderIndex;
    return space;
}

} // namespace

std::optional<WorkspaceSpaceID> WorkspaceSpaceAccess::parseSpaceID(const Value::Map& entry)
{
    if (entry.empty()) {
        return std::nullopt;
    }
    const std::optional<std::uint64_t> id = validID(entry);
    return id ? std::optional(WorkspaceSpaceID{*id}) : std::nullopt;
}

// A screen without a numeric screen number yields nothing, as the number is the key for its uuid
// and bounds. The frame comes from the display service as it is, while the visible frame comes
// from the screen object and has to be flipped using the primary screen's height.
std::optional<WorkspaceDisplaySnapshot> WorkspaceSpaceAccess::makeDisplaySnapshot(const platform::Screen& screen,
                                                                                double primaryHeight) const
{
    const Value* number = screen.deviceDescription.find(platform::ScreenDeviceKey::screenNumber);
    if (!number || !number->number()) {
        return std::nullopt;
    }
    const std::uint32_t display = number->number()->uint32Value();
    WorkspaceDisplaySnapshot snapshot;
    snapshot.id = WorkspaceDisplayID{display};
    snapshot.uuid = system.displays->uuidString(display);
    snapshot.name = screen.localizedName;
    snapshot.frame = system.displays->bounds(display);
    snapshot.visibleFrame = flipped(screen.visibleFrame, primaryHeight);
    return snapshot;
}

// Missing functions, no connection or a null answer end the read with a failure. Past that point
// the read always carries a topology, however many diagnostics it collects.
WorkspaceSpaceRead<WorkspaceSpaceTopology> WorkspaceSpaceAccess::readTopology(const MainExecutor& mainActor,
                                                                            const WorkspaceSpaceReadBatch& batch) const
{
    mainActor.requireCurrent("WorkspaceSpaceAccess::readTopology");
    using Read = WorkspaceSpaceRead<WorkspaceSpaceTopology>;
    const SpaceReadDiagnostics diagnostics(*this, L10n::Message(QStringLiteral("读取屏幕与桌面拓扑")), batch);
    if (!native->mainConnection || !native->managedDisplaySpaces) {
        return diagnostics.failMissingSymbols<WorkspaceSpaceTopology>(
            {fn::mainConnectionIDName, fn::copyManagedDisplaySpacesName});
    }
    const std::int32_t connection = native->mainConnection();
    if (connection == 0) {
        return diagnostics.failNoConnection<WorkspaceSpaceTopology>();
    }
    const std::optional<Value> answer = native->managedDisplaySpaces(connection);
    if (!answer) {
        return diagnostics.fail<WorkspaceSpaceTopology>(
            QStringLiteral("SkyLight"), L10n::Message(QStringLiteral("SLSCopyManagedDisplaySpaces 返回 NULL")));
    }

    Read read;
    read.batch = batch;
    WorkspaceSpaceTopology topology;
    topology.separateSpaces = system.screens->screensHaveSeparateSpaces();
    const std::vector<platform::Screen> screens = system.screens->screens();
    if (!screens.empty()) {
        // AppKit lists the primary screen first, with its origin at zero, so its top edge equals
        // the height needed for flipping.
        const double primaryHeight = screens.front().frame.maxY();
        for (const platform::Screen& screen : screens) {
            if (auto snapshot = makeDisplaySnapshot(screen, primaryHeight)) {
                topology.displays.push_back(std::move(*snapshot));
            }
        }
    }

    // An answer of another shape than an array holds no group that could be checked.
    static const Value::Array noEntries;
    // With no entries the loop does not run, and the check for empty groups below records the
    // problem.
    const Value::Array& entries = answer->array() ? *answer->array() : noEntries;
    for (std::size_t index = 0; index < entries.size(); ++index) {
        const Value& entry = entries[index];
        const Value* identifier = entry.find(QStringLiteral("Display Identifier"));
        const Value* spaceEntries = entry.find(QStringLiteral("Spaces"));
        if (!identifier || !identifier->text() || !spaceEntries || !spaceEntries->array()) {
            read.diagnostics.push_back(diagnostics.make(
                payloadDomain, L10n::message("显示器条目 ", index, " 缺少 Display Identifier 或 Spaces")));
            continue;
        }
        WorkspaceManagedDisplaySpaces group;
        group.managedDisplayIdentifier = *identifier->text();
        // This is a reference into the group, so it must not be used once the group has been moved
        // into the topology.
        const QString& groupID = group.managedDisplayIdentifier;

        const Value::Array& elements = *spaceEntries->array();
        for (std::size_t position = 0; position < elements.size(); ++position) {
            if (auto space = descriptor(elements[position], static_cast<int>(position))) {
                group.spaces.push_back(std::move(*space));
            } else {
                read.diagnostics.push_back(diagnostics.make(
                    payloadDomain, L10n::message("显示器 ", groupID, " 的空间条目 ", position, " 缺少有效 id64/type")));
            }
        }

        const Value* current = entry.find(QStringLiteral("Current Space"));
        const std::optional<WorkspaceSpaceID> currentID =
            current && current->map() ? parseSpaceID(*current->map()) : std::nullopt;
        // The current desktop counts only if it is among those accepted above. With 3 and 5
        // accepted, a current ID of 7 leaves the field unset and adds a diagnostic.
        const bool listed = currentID && std::any_of(group.spaces.begin(), group.spaces.end(),
                                                     [&](const WorkspaceSpaceDescriptor& s) { return s.id == *currentID; });
        if (listed) {
            group.currentSpaceID = currentID;
        } else {
            read.diagnostics.push_back(
                diagnostics.make(payloadDomain, L10n::message("显示器 ", groupID, " 的当前空间缺失或不在本次空间集合")));
        }

        // When displays share their desktops, a single entry stands for all screens, so two
        // screens both join that group. The count covers raw entries, including skipped ones; with
        // two or more, screens are matched by uuid, ignoring case.
        const bool sharedSpaces = !topology.separateSpaces && entries.size() == 1;
        for (const WorkspaceDisplaySnapshot& display : topology.displays) {
            if (sharedSpaces
                || (display.uuid && display.uuid->compare(groupID, Qt::CaseInsensitive) == 0)) {
                group.displayIDs.insert(display.id);
            }
        }
        if (group.displayIDs.empty()) {
            read.diagnostics.push_back(
                diagnostics.make(payloadDomain, L10n::message("空间组 ", groupID, " 未能对应已连接屏幕")));
        }
        // A group is kept even when no screen or current desktop was found for it; the diagnostics
        // tell of the gap.
        topology.groups.push_back(std::move(group));
    }
    if (topology.groups.empty() || topology.displays.empty()) {
        read.diagnostics.push_back(
            diagnostics.make(payloadDomain, L10n::Message(QStringLiteral("本次没有可核对的屏幕或空间组"))));
    }
    // Even a read with no diagnostics is marked unknown, since parsing every entry does not prove
    // that the window server listed everything.
    topology.completeness =
        read.diagnostics.empty() ? WorkspaceSpaceCompleteness::unknown : WorkspaceSpaceCompleteness::partial;
    read.value = std::move(topology);
    return read;
}

} // namespace sorvan
