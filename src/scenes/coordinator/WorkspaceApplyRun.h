#pragma once

#include "foundation/Geometry.h"
#include "foundation/Hash.h"
#include "model/WorkspaceDefinition.h"
#include "model/WorkspaceMemberDefinition.h"
#include "model/WorkspaceSceneTarget.h"
#include "model/WorkspaceWindowMatch.h"
#include "scenes/coordinator/WorkspaceApplyPresenting.h"
#include "system/windows/records/WorkspaceWindowID.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>

#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <unordered_set>
#include <variant>
#include <vector>

namespace sorvan {

// One member and the window it was given.
struct WorkspaceApplyAssignment {
    WorkspaceMemberDefinition member;
    WorkspaceWindowID window;

    friend bool operator==(const WorkspaceApplyAssignment&, const WorkspaceApplyAssignment&) = default;
};

// The last frame known for an arranged member's window, or the error that stopped it.
using WorkspaceObservedFrame = std::variant<WorkspaceRect, std::exception_ptr>;

// The working state of one apply, shared by its stages (start, member preparation, arranging,
// fit passes, verification and finish) and touched on the main actor only. Frames are in
// screen coordinates (origin at the bottom left of the primary display, y up), except
// observedFrames, which are in placement coordinates (origin at its top left, y down, as
// window control reads and writes them); flipped() with target.primaryDisplayHeight turns
// one into the other. Tile IDs are the layout leaf IDs, the members' layoutLeafID.
struct WorkspaceApplyRun {
    // Set by the start.
    WorkspaceDefinition definition;  // as read, or as rebound
    WorkspaceSceneTarget target;
    std::map<QUuid, WorkspaceRect> layoutFrames;  // computed inside target.visibleFrame
    std::optional<std::map<QUuid, WorkspaceRect>> appliedFrames;  // the stored ones, while they still match
    bool presentedAtStart = false;
    double startUptime = 0;  // seconds
    std::shared_ptr<WorkspaceApplyPresenting> presentation;
    QPointer<QObject> chooserParentWindow;
    std::function<void(const QString&)> progress;  // the caller's, told each stage in the language in effect
    // The person's last request wins: the order of this apply's request among all applies, and
    // once its Scene and place are known (`resolved`), the name of a Scene applied after it that
    // stopped it.
    std::uint64_t requestOrder = 0;
    bool resolved = false;
    QString displacedBy;

    // Filled by member preparation.
    std::vector<QString> failures;  // the apply's result, one line each
    // The lines of `failures` that give a member's own reason (any but the missing permission),
    // by index, with the member: kept when the permission goes missing, each member once.
    std::map<std::size_t, QUuid> ownReasonLines;
    int pendingCount = 0;           // members left without a window
    int unconfirmedCount = 0;       // members whose window state was not verified
    // A step failed for want of the accessibility permission (set by any stage).
    bool accessibilityNotAllowed = false;
    std::unordered_set<WorkspaceWindowID, Hash> claimedWindowIDs;
    std::map<QUuid, WorkspaceWindowMatch> windowMatches;  // by member ID
    std::vector<WorkspaceApplyAssignment> preparedAssignments;
    // Members of one application launched for them whose window had not come when the wait
    // ended, with the index of their line in `failures`: the finish reads again whether it
    // came since, so that the line is true when shown.
    struct LateWindow {
        std::vector<WorkspaceMemberDefinition> members;
        std::size_t failureIndex = 0;
    };
    std::vector<LateWindow> lateWindows;

    // Filled by arranging and the fit passes.
    std::vector<WorkspaceApplyAssignment> arrangeQueue;  // in tile order
    std::map<QUuid, WorkspaceRect> tileFrames;  // as the fit passes left them, once they ran
    std::map<QUuid, WorkspaceObservedFrame> observedFrames;  // by member ID
    // Members whose window this apply moved to the Scene's desktop.
    std::set<QUuid> movedToSceneDesktop;
    // By member ID: each moved window's frame before its first move (placement coordinates).
    std::map<QUuid, WorkspaceRect> framesBeforePlacing;
    std::set<QUuid> placedMemberIDs;  // members whose window was last read back in its tile
    // Members whose arranging failed, named already: the fit passes and verification leave them.
    std::set<QUuid> failedMemberIDs;
    bool panesPresented = false;
    std::vector<QString> fitFailures;  // empty, or the fit passes' one text
};

// Marks the run as short of the accessibility permission when `failure` is window control's
// permission error: the apply then says so once, for every member it left out.
void noteAccessibilityLoss(WorkspaceApplyRun& run, const std::exception_ptr& failure);

// The line of a member whose window was asked into its tile and had not arrived: it may still.
QString askedIntoTileLine(const QString& title);

// The member's application to name in its line: its title, followed by words saying that its
// window was asked into its tile and had not arrived when that move was asked and the window is
// not placed, so that a move landing after the line does not contradict it.
WorkspaceApplication namedAsAsked(const WorkspaceApplyRun& run, const WorkspaceApplyAssignment& assignment);

// Adds a member's line to `failures`. A line that only says the permission is missing
// (`permission`) gives way at the finish to the one list of members it left out.
void addMemberLine(WorkspaceApplyRun& run, const QUuid& memberID, QString line, bool permission);

} // namespace sorvan
