#pragma once

#include "foundation/Clock.h"
#include "foundation/MainExecutor.h"
#include "model/WorkspaceSpaceRead.h"
#include "model/WorkspaceSpaceTopology.h"
#include "model/WorkspaceSpaceWindowCandidate.h"
#include "platform/AccessibilityElement.h"
#include "platform/ScreenList.h"
#include "platform/Value.h"
#include "platform/WindowSystem.h"
#include "system/spaces/SorvanSpaceBridge.h"
#include "system/spaces/WorkspaceSpaceNativeSymbols.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>

namespace sorvan {

// Reads of displays, Spaces and window-server windows. No read throws or logs: each returns
// what it could read with diagnostics of what failed or looked doubtful. A value is one
// reference to the resolved function table plus the platform facilities; copies are cheap.
class WorkspaceSpaceAccess {
public:
    // Over the given table and window system, with a bridge of its own over that system.
    WorkspaceSpaceAccess(std::shared_ptr<const WorkspaceSpaceNativeSymbols> native, platform::WindowSystem system);
    WorkspaceSpaceAccess(std::shared_ptr<const WorkspaceSpaceNativeSymbols> native, platform::WindowSystem system,
                         std::shared_ptr<SorvanSpaceBridge> bridge);

    // The number of reads that verify a background move, 50 ms apart.
    static constexpr int moveVerificationReads = 40;

    std::shared_ptr<const WorkspaceSpaceNativeSymbols> native;
    platform::WindowSystem system;
    std::shared_ptr<SorvanSpaceBridge> bridge;

    // Displays and Spaces joined into one snapshot. Main actor only (reads the screen list):
    // called elsewhere it throws std::logic_error.
    WorkspaceSpaceRead<WorkspaceSpaceTopology> readTopology(const MainExecutor& mainActor,
                                                            const WorkspaceSpaceReadBatch& batch) const;

    // The Spaces a window is on. The process only labels the diagnostics.
    WorkspaceSpaceRead<std::set<WorkspaceSpaceID>> readWindowSpaces(std::uint32_t windowID,
                                                                     std::optional<std::int32_t> processIdentifier,
                                                                     const WorkspaceSpaceReadBatch& batch) const;
    // The windows the window server lists for the Spaces, with their descriptions.
    WorkspaceSpaceRead<WorkspaceSpaceCandidateSnapshot>
    readSpaceWindowCandidates(const std::set<WorkspaceSpaceID>& spaceIDs, const WorkspaceSpaceReadBatch& batch) const;

    // Whether a window-server window still exists, and whose it is.
    WorkspaceSpaceRead<WorkspaceSpaceWindowPresence> verifyExactWindow(std::uint32_t windowID,
                                                                       std::optional<std::int32_t> expectedPID,
                                                                       const WorkspaceSpaceReadBatch& batch) const;
    // The window-server number of an accessibility element, after checking its process.
    WorkspaceSpaceRead<std::uint32_t> verifyAccessibilityWindow(const platform::AccessibilityElement& element,
                                                                std::optional<std::int32_t> expectedPID,
                                                                const WorkspaceSpaceReadBatch& batch) const;
    // Whether a confirmed window of the expected process is ordered in.
    WorkspaceSpaceRead<bool> readOrderedInState(std::uint32_t windowID, std::optional<std::int32_t> expectedPID,
                                                const WorkspaceSpaceReadBatch& batch) const;
    // An element of another process's window, made from its remote token; the caller owns it.
    platform::AccessibilityElement remoteAccessibilityElement(std::int32_t processIdentifier,
                                                              std::uint64_t elementIdentifier) const;
    // readWindowSpaces, only for a window that belongs to the expected process.
    WorkspaceSpaceRead<std::set<WorkspaceSpaceID>> verifyCandidateOwner(std::uint32_t windowID,
                                                                        std::int32_t expectedPID,
                                                                        const WorkspaceSpaceReadBatch& batch,
                                                                        const QString& operation,
                                                                        WorkspaceSpaceID spaceID) const;

    // Whether background moves can be submitted at all; the diagnostic names the reason.
    WorkspaceSpaceRead<bool> checkBridgeAvailability(WorkspaceSpaceID spaceID, const WorkspaceSpaceReadBatch& batch) const;

    // Moves a window of the process, on exactly one other Space, to an ordinary desktop without
    // switching to it, then reads the window's Spaces back until it is on the target alone: true
    // only when a read showed that. Runs on the main actor; a cancelled task ends it with a
    // diagnostic saying where. The clock spaces the verification reads and must outlive the task.
    Task<WorkspaceSpaceRead<bool>> moveWindowToSpace(const MainExecutor& main, Clock& clock, std::uint32_t windowID,
                                                     WorkspaceSpaceID targetSpaceID, std::int32_t processIdentifier,
                                                     const WorkspaceSpaceReadBatch& batch,
                                                     int readLimit = moveVerificationReads) const;

    // Brings a display's desktop into view, as switching desktops does, and reads the
    // displays back: true once the desktop is the display's current one (at once when it was
    // already). The diagnostics are traces for the log. Main actor only.
    WorkspaceSpaceRead<bool> showSpace(const MainExecutor& mainActor, WorkspaceDisplayID display,
                                       WorkspaceSpaceID space, const WorkspaceSpaceReadBatch& batch) const;

    // One candidate from its window number, the descriptions by window number and the
    // queried Spaces that listed it.
    static WorkspaceSpaceWindowCandidate
    makeWindowCandidate(std::uint32_t windowID, const std::map<std::uint32_t, platform::Value::Map>& descriptions,
                        const std::map<std::uint32_t, std::set<WorkspaceSpaceID>>& spacesByWindow);

    // The snapshot of one screen; nothing when it has no display number.
    std::optional<WorkspaceDisplaySnapshot> makeDisplaySnapshot(const platform::Screen& screen,
                                                                double primaryHeight) const;
    // The Space id of a Space entry (a dictionary); nothing when it has none that is valid.
    static std::optional<WorkspaceSpaceID> parseSpaceID(const platform::Value::Map& entry);

    // The 20-byte remote token of a process's element.
    static QByteArray remoteToken(std::int32_t processIdentifier, std::uint64_t elementIdentifier);
};

} // namespace sorvan
