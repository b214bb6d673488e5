/*
 * Holds a Scene's saved location, codes it as JSON and checks it against the live desktops.
 * evidence() gives bound and needsConfirmation one view, so rebindIfSpaceDeleted and resolveTarget
 * treat the two alike. Both look for the saved display first and then for the desktop, but they
 * handle doubt differently: the first returns nothing and leaves the location alone, while the
 * second throws a text for the user. Neither changes the binding; the new evidence goes back to
 * the caller.
 */
#include "model/WorkspaceLocationBinding.h"

#include "foundation/Unicode.h"
#include "localisation/L10n.h"
#include "model/WorkspaceDesktopLabel.h"
#include "model/WorkspaceLifecycleError.h"
#include "model/WorkspaceMigrationNativeFailure.h"
#include "model/WorkspaceRuntimeSession.h"

#include <algorithm>

namespace sorvan {

// Written by hand so that the reason is compared by canonical equivalence, where a defaulted
// operator would use QString's exact comparison. The defaulted comparison of the whole binding
// reaches this one through the variant.
bool operator==(const WorkspaceLocationBinding::NeedsConfirmation& a,
                const WorkspaceLocationBinding::NeedsConfirmation& b)
{
    return a.evidence == b.evidence && canonicallyEqual(a.reason, b.reason);
}

namespace {

// A display matches when it has a UUID and that text equals the saved one exactly.
std::vector<const WorkspaceDisplaySnapshot*> matchingDisplays(const WorkspaceSpaceTopology& topology,
                                                              const WorkspaceLocationEvidence& saved)
{
    // The pointers refer into topology.displays, so they must not outlive the topology. Returning
    // all matches, not just the first, lets callers refuse a UUID that two displays share.
    std::vector<const WorkspaceDisplaySnapshot*> found;
    for (const auto& display : topology.displays) {
        if (display.uuid && *display.uuid == saved.displayUUID)
            found.push_back(&display);
    }
    return found;
}

bool isOrdinaryDesktop(const WorkspaceSpaceDescriptor& space)
{
    return space.kind.isUser();
}

// Whether the saved desktop is still somewhere in the topology. A Space that now carries the
// saved number under another UUID does not count: its desktop was deleted.
bool savedDesktopExists(const std::vector<WorkspaceSpaceDescriptor>& spaces, const WorkspaceLocationEvidence& saved)
{
    const auto hasSavedNumber = [&](const WorkspaceSpaceDescriptor& space) {
        return space.id.rawValue == saved.spaceID;
    };
    // With no saved UUID the number is all there is to compare, so any Space with that number
    // counts as the saved desktop.
    if (!saved.spaceUUID)
        return std::any_of(spaces.begin(), spaces.end(), hasSavedNumber);
    // Suppose number 5 was saved with UUID A. A live Space with UUID A counts under any number; a
    // live Space 5 with UUID B does not; a live Space 5 without a UUID does, as it might be the
    // same desktop.
    const bool byUUID = std::any_of(spaces.begin(), spaces.end(), [&](const WorkspaceSpaceDescriptor& space) {
        return space.uuid && *space.uuid == *saved.spaceUUID;
    });
    // Without a UUID the number alone cannot prove the desktop gone.
    return byUUID || std::any_of(spaces.begin(), spaces.end(), [&](const WorkspaceSpaceDescriptor& space) {
               return hasSavedNumber(space) && !space.uuid;
           });
}

// Turns the key into text at the moment of the throw. Being noreturn, it lets callers carry on
// below it as after a passed check, for example to dereference read.value.
[[noreturn]] void unavailable(const char* key)
{
    throw WorkspaceLifecycleError::unavailable(L10n::text(L10n::Message(QString::fromUtf8(key))));
}

} // namespace

std::optional<WorkspaceLocationEvidence> WorkspaceLocationBinding::evidence() const
{
    if (const auto* bound = std::get_if<Bound>(&case_))
        return bound->evidence;
    if (const auto* pending = std::get_if<NeedsConfirmation>(&case_))
        return pending->evidence;
    return std::nullopt;
}

WorkspaceLocationBinding WorkspaceLocationBinding::fromJson(const json::Decoder& decoder)
{
    const auto [caseName, payload] = decoder.oneKey({"unbound", "bound", "needsConfirmation"});
    if (caseName == QLatin1String("unbound")) {
        // Nothing in it is read, but it must be an object.
        if (!payload.value().is_object())
            payload.fail(QStringLiteral("Expected an object."));
        return unbound();
    }
    if (caseName == QLatin1String("bound"))
        return bound(WorkspaceLocationEvidence::fromJson(payload.field("_0")));
    // Whatever is neither of the first two names is taken as needsConfirmation, which relies on
    // oneKey accepting only the names listed above.
    WorkspaceLocationEvidence evidence = WorkspaceLocationEvidence::fromJson(payload.field("_0"));
    return needsConfirmation(std::move(evidence), payload.field("reason").string());
}

// Writes one key named after the case, for example {"bound": {"_0": {...}}}. The names must stay
// in step with fromJson, and unbound needs its empty object because fromJson refuses any other
// kind of value there.
json::Value WorkspaceLocationBinding::toJson() const
{
    if (const auto* bound = std::get_if<Bound>(&case_))
        return json::oneKey(QStringLiteral("bound"), json::Value{{"_0", bound->evidence.toJson()}});
    if (const auto* pending = std::get_if<NeedsConfirmation>(&case_))
        return json::oneKey(QStringLiteral("needsConfirmation"),
                            json::Value{{"_0", pending->evidence.toJson()}, {"reason", json::string(pending->reason)}});
    return json::oneKey(QStringLiteral("unbound"), json::Value::object());
}


std::optional<WorkspaceLocationEvidence>
WorkspaceLocationBinding::rebindIfSpaceDeleted(const WorkspaceSpaceRead<WorkspaceSpaceTopology>& read) const
{
    // An unbound location returns before the read is looked at, so a failed read does not throw
    // for it.
    const std::optional<WorkspaceLocationEvidence> saved = evidence();
    if (!saved)
        return std::nullopt;
    // Checked before the value, so a read that carries both diagnostics and a topology counts as
    // failed and is not used to judge the desktop gone.
    if (!read.diagnostics.empty())
        throw WorkspaceMigrationNativeFailure(read.diagnostics);
    if (!read.value)
        unavailable("未取得桌面信息，不能确认原桌面已删除");
    const WorkspaceSpaceTopology& topology = *read.value;
    // A partial topology may simply not list the saved desktop, so its absence there proves
    // nothing.
    if (topology.completeness == WorkspaceSpaceCompleteness::partial)
        return std::nullopt;

    // With no match the saved display is not in the topology, and with several it is ambiguous
    // which one was meant. Either way the location stays as it is.
    const auto displays = matchingDisplays(topology, *saved);
    if (displays.size() != 1)
        return std::nullopt;
    const WorkspaceDisplaySnapshot& display = *displays.front();

    const WorkspaceManagedDisplaySpaces* group = nullptr;
    // Runs on after the first hit, since only a full pass shows whether a second group claims the
    // display.
    for (const auto& candidate : topology.groups) {
        if (!candidate.displayIDs.contains(display.id))
            continue;
        if (group)
            return std::nullopt; // the display is in more than one group
        group = &candidate;
    }
    if (!group || group->spaces.empty() || !group->currentSpaceID)
        return std::nullopt;
    // The group's current Space becomes the new location, so it must be listed in the group and be
    // an ordinary desktop. Otherwise there is no fitting replacement and nothing is returned.
    const auto current = std::find_if(group->spaces.begin(), group->spaces.end(), [&](const auto& space) {
        return space.id == *group->currentSpaceID && isOrdinaryDesktop(space);
    });
    if (current == group->spaces.end())
        return std::nullopt;

    // Searches the Spaces of the whole topology, not just this group, so a desktop that now sits
    // under another display still counts as existing and causes no rebind.
    if (savedDesktopExists(topology.allSpaces(), *saved))
        return std::nullopt;

    // The fields are filled by position, in the order WorkspaceLocationEvidence declares them.
    // Only the display UUID is carried over; the Space, the names and the time come from this
    // read, and the run is the present one.
    return WorkspaceLocationEvidence{currentRuntimeSessionID(),
                                     saved->displayUUID,
                                     group->currentSpaceID->rawValue,
                                     current->uuid,
                                     display.name,
                                     workspaceDesktopLabel(current->orderIndex),
                                     read.batch.observedAt};
}

WorkspaceLocationEvidence WorkspaceLocationBinding::resolveTarget(const WorkspaceSpaceTopology& topology) const
{
    const std::optional<WorkspaceLocationEvidence> saved = evidence();
    if (!saved)
        unavailable("Scene 尚未指定目标位置，请先选择一个窗口");

    const auto displays = matchingDisplays(topology, *saved);
    if (displays.size() != 1)
        unavailable("Scene 的目标屏幕当前未连接；连接后可直接应用");
    const WorkspaceDisplaySnapshot& display = *displays.front();

    // Takes candidates only from the matched display, unlike savedDesktopExists, so a desktop now
    // under another display is not found here. All matches are collected so that two can be
    // refused just like none.
    std::vector<WorkspaceSpaceDescriptor> named;
    for (const auto& space : topology.spacesForDisplay(display.id)) {
        if (!isOrdinaryDesktop(space))
            continue;
        // With a saved UUID the number is not compared: it may have changed since.
        const bool names = saved->spaceUUID ? (space.uuid && *space.uuid == *saved->spaceUUID)
                                            : space.id.rawValue == saved->spaceID;
        if (names)
            named.push_back(space);
    }
    if (named.size() != 1)
        unavailable("Scene 的目标桌面当前不存在或无法唯一定位，请更改 Scene 位置");
    const WorkspaceSpaceDescriptor& space = named.front();

    // The live number replaces the saved one: a desktop saved as number 5 with UUID A and now
    // listed as 9 gives evidence with 9. The time stays the saved one, whereas
    // rebindIfSpaceDeleted takes it from the read.
    return WorkspaceLocationEvidence{currentRuntimeSessionID(),
                                     saved->displayUUID,
                                     space.id.rawValue,
                                     space.uuid,
                                     display.name,
                                     workspaceDesktopLabel(space.orderIndex),
                                     saved->observedAt};
}

} // namespace sorvan
