/*
 * Switches a display to a given desktop and reports whether the switch took effect. The topology
 * is read first, to see whether the desktop is already current and to find the one group whose
 * identifier the native call needs. After the call the topology is read again, and that second
 * read decides the result. The steps rely on this order, since the group found belongs to the
 * first read.
 */
#include "system/spaces/SpaceReadDiagnostics.h"
#include "system/spaces/WorkspaceSpaceAccess.h"

#include <algorithm>

namespace sorvan {

namespace fn = platform::PrivateWindowServerFunctions;

namespace {

const QString showDomain = QStringLiteral("SorvanSpaceShow");

// The group that lists the desktop for the display; none when no one group does.
const WorkspaceManagedDisplaySpaces* groupShowing(const WorkspaceSpaceTopology& topology, WorkspaceDisplayID display,
                                                  WorkspaceSpaceID space)
{
    const WorkspaceManagedDisplaySpaces* found = nullptr;
    for (const WorkspaceManagedDisplaySpaces& group : topology.groups) {
        const bool lists = std::any_of(group.spaces.begin(), group.spaces.end(),
                                       [&](const WorkspaceSpaceDescriptor& s) { return s.id == space; });
        if (group.displayIDs.count(display) != 0 && lists) {
            // The native call takes a single group identifier, so two matching groups leave no way
            // to choose and the search gives up.
            if (found) {
                return nullptr;
            }
            found = &group;
        }
    }
    return found;
}

} // namespace

WorkspaceSpaceRead<bool> WorkspaceSpaceAccess::showSpace(const MainExecutor& mainActor, WorkspaceDisplayID display,
                                                         WorkspaceSpaceID space,
                                                         const WorkspaceSpaceReadBatch& batch) const
{
    // Only the log reads these diagnostics: the operation is named for it, not translated.
    const SpaceReadDiagnostics diagnostics(*this, QStringLiteral("show desktop"), batch);
    const auto refuse = [&](const QString& detail, std::optional<std::int64_t> code = std::nullopt) {
        return diagnostics.failWith<bool>(diagnostics.makeWithText(showDomain, detail, code, {space}));
    };
    if (!native->mainConnection || !native->setCurrentSpace) {
        return diagnostics.failMissingSymbols<bool>({fn::mainConnectionIDName, fn::managedDisplaySetCurrentSpaceName});
    }
    const WorkspaceSpaceRead<WorkspaceSpaceTopology> before = readTopology(mainActor, batch);
    if (!before.value) {
        WorkspaceSpaceRead<bool> failed;
        failed.diagnostics = before.diagnostics;
        failed.batch = batch;
        return failed;
    }
    // A desktop that is already current succeeds here without a native call, and before the group
    // lookup could refuse it.
    if (before.value->currentSpaceForDisplay(display) == space) {
        WorkspaceSpaceRead<bool> shown;
        shown.value = true;
        shown.batch = batch;
        return shown;
    }
    // The pointer leads into the topology held by the first read, which must stay alive and
    // unchanged until the switch call has used the identifier.
    const WorkspaceManagedDisplaySpaces* group = groupShowing(*before.value, display, space);
    if (!group) {
        return refuse(QStringLiteral("no one display group lists the desktop for display %1").arg(display.rawValue));
    }
    const std::int32_t connection = native->mainConnection();
    if (connection == 0) {
        return diagnostics.failNoConnection<bool>();
    }
    const std::int32_t error = native->setCurrentSpace(connection, group->managedDisplayIdentifier, space.rawValue);
    if (error != platform::CGErrorCode::success) {
        return refuse(fn::managedDisplaySetCurrentSpaceName + QStringLiteral(" failed"), error);
    }
    // A success code alone is not taken as proof; the state is read afresh.
    const WorkspaceSpaceRead<WorkspaceSpaceTopology> after = readTopology(mainActor, batch);
    WorkspaceSpaceRead<bool> result;
    result.batch = batch;
    result.diagnostics = after.diagnostics;
    // The value is set even when the second read failed, so an unconfirmed switch gives false,
    // with that read's diagnostics kept.
    result.value = after.value && after.value->currentSpaceForDisplay(display) == space;
    if (!*result.value) {
        result.diagnostics.push_back(
            diagnostics.makeWithText(showDomain, QStringLiteral("the desktop is not shown after the switch"), std::nullopt, {space}));
    }
    return result;
}

} // namespace sorvan
