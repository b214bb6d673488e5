/*
 * Turns the stored topology and location context into the choices of a location picker: the
 * display and desktop to start on, the desktops to list, their titles, and the evidence a choice
 * amounts to. Displays are matched by UUID string, Spaces by raw number. targetSpaces is the
 * common filter: the default desktop and the evidence both go through it, so a desktop that is not
 * listed can be neither preselected nor turned into a target. The functions keep no state between
 * calls.
 */
#include "editor/views/WorkspaceEditorLocationChoices.h"

#include "localisation/L10n.h"
#include "localisation/StringInterpolation.h"
#include "model/WorkspaceDesktopLabel.h"
#include "model/WorkspaceRuntimeSession.h"

#include <algorithm>

namespace sorvan {

namespace {

QString lookedUp(const char* key)
{
    return L10n::text(L10n::Message(QString::fromUtf8(key)));
}

// The topology display named by the key; a display without a UUID never is.
const WorkspaceDisplaySnapshot* topologyDisplay(const WorkspaceSpaceTopology& topology, const QString& displayID)
{
    const auto found = std::find_if(topology.displays.begin(), topology.displays.end(),
                                    [&](const WorkspaceDisplaySnapshot& display) {
                                        return display.uuid && *display.uuid == displayID;
                                    });
    // The pointer reaches into the caller's topology, so it is good only while that object lives
    // and its displays stay unchanged.
    return found == topology.displays.end() ? nullptr : &*found;
}

const WorkspaceLocationDisplay* contextDisplay(const WorkspaceLocationContext& context, const QString& displayID)
{
    const auto found = std::find_if(context.displays.begin(), context.displays.end(),
                                    [&](const WorkspaceLocationDisplay& display) { return display.id == displayID; });
    return found == context.displays.end() ? nullptr : &*found;
}

// "桌面 N" with the Space's number on its display, as its badge and the catalog name it; the
// number itself for a Space the topology does not list.
QString spaceLabel(const std::optional<WorkspaceSpaceTopology>& topology, std::uint64_t spaceID)
{
    if (topology) {
        // The search takes no display, since the Space number alone picks the entry.
        const std::vector<WorkspaceSpaceDescriptor> spaces = topology->allSpaces();
        const auto found = std::find_if(spaces.begin(), spaces.end(), [&](const WorkspaceSpaceDescriptor& space) {
            return space.id.rawValue == spaceID;
        });
        if (found != spaces.end())
            return workspaceDesktopLabel(found->orderIndex);
    }
    // Also reached without a topology. The number is then the raw one: Space 57 reads "桌面 57",
    // while a listed Space is labelled from its orderIndex.
    return L10n::text(L10n::message("桌面 ", spaceID));
}

} // namespace

QString initialTargetDisplay(const WorkspaceLocationBinding& location, const WorkspaceLocationContext& context)
{
    // The Scene's own display wins even if the context no longer lists it. If the topology lacks
    // it too, targetSpaces is empty and the default desktop is 0.
    if (const std::optional<WorkspaceLocationEvidence> evidence = location.evidence())
        return evidence->displayUUID;
    return context.displays.empty() ? QString() : context.displays.front().id;
}

std::vector<WorkspaceSpaceDescriptor> targetSpaces(const std::optional<WorkspaceSpaceTopology>& topology,
                                                   const QString& targetDisplayID)
{
    if (!topology)
        return {};
    const WorkspaceDisplaySnapshot* display = topologyDisplay(*topology, targetDisplayID);
    if (!display)
        return {};
    // The picker knows a display by its UUID, but the topology is asked by the display's own id,
    // so the entry found above supplies the key.
    std::vector<WorkspaceSpaceDescriptor> spaces = topology->spacesForDisplay(display->id);
    std::erase_if(spaces, [](const WorkspaceSpaceDescriptor& space) { return !space.kind.isUser(); });
    return spaces;
}

std::uint64_t defaultTargetSpace(const WorkspaceLocationContext& context,
                                 const std::optional<WorkspaceSpaceTopology>& topology, const QString& targetDisplayID)
{
    const std::vector<WorkspaceSpaceDescriptor> spaces = targetSpaces(topology, targetDisplayID);
    if (const WorkspaceLocationDisplay* display = contextDisplay(context, targetDisplayID);
        display && display->currentSpaceID) {
        const std::uint64_t current = *display->currentSpaceID;
        // The current Space may be one that targetSpaces filtered out. With ordinary desktops 3
        // and 5, a current Space 5 gives 5, while a current full-screen Space 9 falls through to
        // 3.
        if (std::any_of(spaces.begin(), spaces.end(),
                        [&](const WorkspaceSpaceDescriptor& space) { return space.id.rawValue == current; }))
            return current;
    }
    // 0 means no choice: selectedTargetEvidence searches the same empty list and so returns none
    // for it.
    return spaces.empty() ? 0 : spaces.front().id.rawValue;
}

QString spaceTitle(const WorkspaceLocationContext& context, const std::optional<WorkspaceSpaceTopology>& topology,
                   const QString& targetDisplayID, std::uint64_t spaceID)
{
    QString title = spaceLabel(topology, spaceID);
    const WorkspaceLocationDisplay* display = contextDisplay(context, targetDisplayID);
    // currentSpaceID is optional, and an empty optional equals no number, so a display without a
    // known current Space is not marked.
    if (context.currentStateIsVerified && display && display->currentSpaceID == spaceID)
        title += lookedUp(" · 该屏幕当前桌面");
    return title;
}

std::optional<WorkspaceLocationEvidence> selectedTargetEvidence(const std::optional<WorkspaceSpaceTopology>& topology,
                                                                const QString& targetDisplayID,
                                                                std::uint64_t targetSpaceID, const QDateTime& now)
{
    if (!topology)
        return std::nullopt;
    const WorkspaceDisplaySnapshot* display = topologyDisplay(*topology, targetDisplayID);
    if (!display)
        return std::nullopt;
    const std::vector<WorkspaceSpaceDescriptor> spaces = targetSpaces(topology, targetDisplayID);
    // Searching the filtered list rather than the whole topology rejects a full-screen Space, a
    // Space of another display, and a number left over from an earlier topology.
    const auto space = std::find_if(spaces.begin(), spaces.end(), [&](const WorkspaceSpaceDescriptor& candidate) {
        return candidate.id.rawValue == targetSpaceID;
    });
    if (space == spaces.end())
        return std::nullopt;
    // topologyDisplay matches only displays that have a UUID, and the plain dereference of
    // display->uuid relies on that.
    return WorkspaceLocationEvidence{
        .runtimeSessionID = currentRuntimeSessionID(),
        .displayUUID = *display->uuid,
        .spaceID = targetSpaceID,
        .spaceUUID = space->uuid,
        .displayName = display->name,
        .spaceLabel = spaceLabel(topology, targetSpaceID),
        .observedAt = now,
    };
}

bool isMoveToTargetDisabled(bool operationRunning, const WorkspaceLocationBinding& location,
                            const std::optional<WorkspaceLocationEvidence>& target)
{
    if (operationRunning)
        return true;
    // Only the Bound case can block a move, so a Scene whose place is not confirmed may be sent to
    // that very desktop.
    const auto* bound = std::get_if<WorkspaceLocationBinding::Bound>(&location.cases());
    if (!bound || !target || bound->evidence.displayUUID != target->displayUUID)
        return false;
    const WorkspaceLocationEvidence& saved = bound->evidence;
    // A Space's UUID names it in every run, so the same desktop gets the same answer whenever
    // the Scene was bound; a Space number alone names it only within the run that read it.
    if (saved.spaceUUID && target->spaceUUID)
        return *saved.spaceUUID == *target->spaceUUID;
    // Both parts must match: Space 5 saved in one session and Space 5 read in another count as
    // different places here, and the move stays available.
    return saved.runtimeSessionID == target->runtimeSessionID && saved.spaceID == target->spaceID;
}

} // namespace sorvan
