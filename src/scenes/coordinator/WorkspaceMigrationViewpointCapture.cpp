/*
 * Reads what is on screen into one viewpoint record, or throws when any part of it is uncertain.
 * The topology is read first, then each display is resolved to its current Space, and the
 * frontmost application comes last. No partial viewpoint is returned, because a comparison against
 * one could miss a change.
 */
#include "scenes/coordinator/WorkspaceMigrationViewpointCapture.h"

#include "foundation/Message.h"
#include "localisation/L10n.h"
#include "model/WorkspaceRuntimeSession.h"
#include "scenes/migration/WorkspaceMigrationFailure.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace sorvan {

namespace {

WorkspaceMigrationFailure viewpointFailure(const char16_t* key)
{
    return WorkspaceMigrationFailure::make(WorkspaceMigrationFailure::Kind::viewpoint,
                                           L10n::Message(QString::fromUtf16(key)));
}

} // namespace

QString operatingSystemVersion(const WorkspaceSpaceAccess& spaces)
{
    // The process information may be absent, in which case the text is empty and the failure being
    // reported can still be built.
    const auto& information = spaces.system.processInformation;
    return information ? information->operatingSystemVersionString() : QString();
}

WorkspaceMigrationViewpoint captureMigrationViewpoint(const WorkspaceSpaceAccess& spaces, const MainExecutor& mainActor,
                                                      const Clock& clock, const platform::SystemWorkspace& workspace)
{
    mainActor.requireCurrent("captureMigrationViewpoint");
    const WorkspaceSpaceReadBatch batch = WorkspaceSpaceReadBatch::make(clock.now());
    WorkspaceSpaceRead<WorkspaceSpaceTopology> read = spaces.readTopology(mainActor, batch);
    // A successful read that lists no displays is treated like a failed one: an empty viewpoint
    // would seem to match any other empty one.
    if (!read.value || read.value->displays.empty()) {
        throw makeNativeFailure(std::move(read.diagnostics),
                                L10n::text(L10n::Message(QStringLiteral("无法观察各屏幕当前桌面"))),
                                operatingSystemVersion(spaces));
    }
    // Refers into `read`, which must therefore stay alive and unmoved until the displays have been
    // resolved.
    const WorkspaceSpaceTopology& topology = *read.value;

    WorkspaceMigrationViewpoint viewpoint;
    viewpoint.runtimeSessionID = currentRuntimeSessionID();
    // One uncertain display ends the whole capture: with two displays, a second one lacking its
    // identity also discards the first.
    for (const WorkspaceDisplaySnapshot& display : topology.displays) {
        viewpoint.displays.push_back(viewpointDisplay(display, topology));
    }
    // A quitting application may still be reported frontmost; it proves nothing about what the
    // user will see next.
    const std::optional<platform::RunningApplication> frontmost = workspace.frontmostApplication();
    if (!frontmost || frontmost->isTerminated || !frontmost->bundleIdentifier || frontmost->bundleIdentifier->isEmpty()) {
        throw viewpointFailure(u"前台应用未能核验，不能确认后台视角保持。");
    }
    viewpoint.frontmostApplicationBundleIdentifier = *frontmost->bundleIdentifier;
    // The time from before the read, not a fresh one, so the stamp does not make the data look
    // newer than it is.
    viewpoint.observedAt = batch.observedAt;
    return viewpoint;
}

WorkspaceMigrationViewpoint::Display viewpointDisplay(const WorkspaceDisplaySnapshot& display,
                                                      const WorkspaceSpaceTopology& topology)
{
    const std::optional<WorkspaceSpaceID> current = topology.currentSpaceForDisplay(display.id);
    if (!display.uuid || !current) {
        throw viewpointFailure(u"屏幕身份或当前桌面读取不完整，不能确认后台视角保持。");
    }
    const std::vector<WorkspaceSpaceDescriptor> spaces = topology.spacesForDisplay(display.id);
    // The current Space is looked up among the display's own Spaces because the topology's answer
    // is only an ID, and the result also needs the descriptor's uuid.
    const auto descriptor = std::find_if(spaces.begin(), spaces.end(),
                                         [&](const WorkspaceSpaceDescriptor& space) { return space.id == *current; });
    if (descriptor == spaces.end()) {
        throw viewpointFailure(u"屏幕身份或当前桌面读取不完整，不能确认后台视角保持。");
    }
    return {*display.uuid, current->rawValue, descriptor->uuid};
}

} // namespace sorvan
