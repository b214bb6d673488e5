#pragma once

#include "foundation/Geometry.h"
#include "foundation/Task.h"
#include "localisation/L10n.h"
#include "platform/AccessibilityValue.h"
#include "system/spaces/WorkspaceSpaceAccess.h"
#include "system/windows/WorkspaceCheckpoint.h"
#include "system/windows/records/WorkspaceControlError.h"
#include "system/windows/records/WorkspaceWindowID.h"

#include <QString>

#include <optional>
#include <utility>

namespace sorvan {

class WorkspaceWindowAccess;
struct WorkspaceWindowAccessEnvironment;

// What the families of the window-control actor share, for its own files only. The steps run
// on the actor: an asynchronous one is the body of an operation, which other operations await
// directly so that they do not leave the actor in between.

// Logs the error at error level ("WorkspaceControl") and throws it.
[[noreturn]] void failControl(WorkspaceControlError error);
// The error of a window: its application and token, operation and detail as display texts.
WorkspaceControlError windowError(const L10n::Message& operation, const WorkspaceWindowID& id,
                                  const L10n::Message& detail);
// The same for a detail that is a trace (process numbers, result codes), kept for the log: a
// person reads `shown` instead.
WorkspaceControlError tracedWindowError(const L10n::Message& operation, const WorkspaceWindowID& id,
                                        const L10n::Message& detail, const L10n::Message& shown);
// What a person reads of a call the application answered wrongly or not in time.
L10n::Message unansweredRequestWords();
// Why a window cannot be placed when its position or its size cannot be set, naming which
// restriction applies; none when both can be set.
std::optional<L10n::Message> placementRestriction(bool positionSettable, bool sizeSettable);
// A fresh read batch for the Space reads of one step.
WorkspaceSpaceReadBatch newReadBatch(const WorkspaceWindowAccessEnvironment& environment);

// The frame of the token's element, resolved anew.
WorkspaceRect readFrame(WorkspaceWindowAccess& access, const WorkspaceWindowID& id);
// The position and size values of a requested frame; fails with `operation` when either
// cannot be made.
std::pair<platform::AccessibilityValue, platform::AccessibilityValue>
frameValues(WorkspaceWindowAccess& access, const WorkspaceWindowID& id, const WorkspaceRect& requested,
            const L10n::Message& operation);
void writeFrameAttribute(WorkspaceWindowAccess& access, const WorkspaceWindowID& id, const QString& attribute,
                         const platform::AccessibilityValue& value);
// The write, after verifyDisplayState when there is a checkpoint.
Task<void> writeFrameAttributeChecked(WorkspaceWindowAccess& access, WorkspaceWindowID id, QString attribute,
                                      platform::AccessibilityValue value, std::optional<WorkspaceCheckpoint> checkpoint);

// Bodies of operations of the same names.
Task<WorkspaceRect> applyFrameOnActor(WorkspaceWindowAccess& access, WorkspaceWindowID id, WorkspaceRect requested,
                                      std::optional<WorkspaceRect> current, std::optional<WorkspaceCheckpoint> checkpoint);
Task<void> verifyDisplayStateOnActor(WorkspaceWindowAccess& access, WorkspaceWindowID id,
                                     std::optional<WorkspaceCheckpoint> checkpoint);
Task<void> preparePresentationOnActor(WorkspaceWindowAccess& access, WorkspaceWindowID id,
                                      std::optional<WorkspaceCheckpoint> checkpoint);
Task<void> raiseOnActor(WorkspaceWindowAccess& access, WorkspaceWindowID window, WorkspaceCheckpoint checkpoint);

} // namespace sorvan
