/*
 * Reads and writes window frames, and places a window in steps an application can follow:
 * position, then size, then position again if the window moved. setFrame() and applyFrame() enter
 * the actor and share applyFrameOnActor(); applyFrame() returns whatever frame results, while
 * setFrame() fails if it does not match the request. Between writes the frame is polled with
 * bounded pauses, because applications may act on a write late or adjust it. IDs are resolved
 * again for each read and write, so no element is kept across a pause.
 */
#include "system/windows/WorkspaceWindowAccess.h"

#include "foundation/Log.h"
#include "foundation/PollUntil.h"
#include "localisation/L10n.h"
#include "localisation/StringInterpolation.h"
#include "model/WorkspaceFrameMatching.h"
#include "system/windows/WorkspaceFrameRefusal.h"
#include "system/windows/WorkspaceWindowAccessSteps.h"
#include "system/windows/WorkspaceWindowOperationWords.h"
#include "system/windows/WorkspaceWindowTiming.h"

#include <cmath>

namespace sorvan {

using platform::AccessibilityElement;
using platform::AccessibilityValue;
using WorkspaceWindowTiming::resizePause;
using WorkspaceWindowTiming::stepPause;

namespace {

// How applyFrame waits for an application: the position is polled until it holds, the size
// until it stops changing. Every wait is bounded; together at most 1.6 s of pauses.
constexpr double positionTolerance = 1.0;
constexpr int positionPollReads = 20;
constexpr int settleAttempts = 19;
// Two thresholds: a frame that already has the requested size counts as settled after 3 unchanged
// reads, any other after 8. An application still on its way to the requested size thus gets longer
// before its answer is taken as final.
constexpr int stableAtRequestedSize = 3;
constexpr int stableAnywhere = 8;
constexpr int finalPollReads = 12;

// More than the tolerance away on either axis. A coordinate that is not a number is off:
// nothing shows the window where it was asked to be.
bool isOffPosition(const WorkspaceRect& frame, const WorkspaceRect& requested)
{
    // For a requested x of 100, 101 is still on position and 101.5 is off. The comparison is
    // negated on purpose: every comparison with NaN is false, so a plain "greater than" would call
    // such a frame on position.
    return !(std::abs(frame.minX() - requested.minX()) <= positionTolerance)
        || !(std::abs(frame.minY() - requested.minY()) <= positionTolerance);
}

bool hasSize(const WorkspaceRect& frame, const WorkspaceSize& size)
{
    return frame.size.width == size.width && frame.size.height == size.height;
}

QString frameText(const WorkspaceRect& frame)
{
    return L10n::argumentText(frame);
}

// While the last read is off position: pauses and reads again, at most `reads` times.
Task<WorkspaceRect> pollPosition(WorkspaceWindowAccess& access, WorkspaceWindowID id, WorkspaceRect requested,
                                 WorkspaceRect last, int reads)
{
    if (isOffPosition(last, requested)) {
        // The closure updates last by reference, so when the reads run out the latest frame is
        // returned rather than the one passed in.
        auto arrived = [&] {
            last = readFrame(access, id);
            return !isOffPosition(last, requested);
        };
        co_await pollUntil(*access.environment().clock, stepPause, reads, std::move(arrived));
    }
    co_return last;
}

// Reads after a size write until the frame holds still; returns one more read.
Task<WorkspaceRect> settleSize(WorkspaceWindowAccess& access, WorkspaceWindowID id, WorkspaceSize requested)
{
    Clock& clock = *access.environment().clock;
    WorkspaceRect previous = readFrame(access, id);
    int stable = 0;
    auto settled = [&] {
        const WorkspaceRect read = readFrame(access, id);
        // Counts reads equal to the one before, comparing the whole frame, so movement resets it
        // as well as resizing. With A as the first frame, the reads A, B, B, B, B give 1, 0, 1, 2,
        // 3, and the wait ends there if B has the requested size.
        stable = read == previous ? stable + 1 : 0;
        previous = read;
        return (stable >= stableAtRequestedSize && hasSize(read, requested)) || stable >= stableAnywhere;
    };
    const bool held = co_await pollUntil(clock, stepPause, settleAttempts, std::move(settled));
    if (!held) {
        // A frame that never held still gets one more pause before the read that is returned.
        co_await clock.sleep(stepPause);
    }
    co_return readFrame(access, id);
}

} // namespace

// Position and size are separate attributes, read one after the other. Both must be of the
// accessibility value type and then decode as a point and a size; otherwise the call fails and no
// partial frame is returned.
WorkspaceRect WorkspaceWindowAccess::frame(const WorkspaceWindowID& id, const AccessibilityElement& element)
{
    const AccessibilityValue position = copyAttribute(element, platform::AXAttribute::position, id);
    const AccessibilityValue size = copyAttribute(element, platform::AXAttribute::size, id);
    const L10n::Message operation(QStringLiteral("读取位置"));
    if (position.typeID() != platform::AccessibilityTypeID::axValue
        || size.typeID() != platform::AccessibilityTypeID::axValue) {
        failControl(windowError(operation, id, L10n::Message(QStringLiteral("AXPosition / AXSize 不是 AXValue"))));
    }
    const std::optional<WorkspacePoint> origin = position.point();
    const std::optional<WorkspaceSize> extent = size.size();
    if (!origin || !extent) {
        failControl(windowError(operation, id, L10n::Message(QStringLiteral("无法解码 AXPosition / AXSize"))));
    }
    return WorkspaceRect(*origin, *extent);
}

WorkspaceRect readFrame(WorkspaceWindowAccess& access, const WorkspaceWindowID& id)
{
    const AccessibilityElement element = access.resolveElement(id);
    return access.frame(id, element);
}

void writeFrameAttribute(WorkspaceWindowAccess& access, const WorkspaceWindowID& id, const QString& attribute,
                         const AccessibilityValue& value)
{
    const AccessibilityElement element = access.resolveElement(id);
    access.controlError(element->setAttributeValue(attribute, value), id, L10n::text(attributeChangeWords(attribute)));
}

// Encodes both values together, so a request that cannot be encoded fails before the first write
// and not between position and size.
std::pair<AccessibilityValue, AccessibilityValue> frameValues(WorkspaceWindowAccess& access, const WorkspaceWindowID& id,
                                                              const WorkspaceRect& requested,
                                                              const L10n::Message& operation)
{
    const platform::Accessibility& accessibility = *access.environment().accessibility;
    std::optional<AccessibilityValue> position = accessibility.createPointValue(requested.origin);
    std::optional<AccessibilityValue> size = accessibility.createSizeValue(requested.size);
    if (!position || !size) {
        failControl(windowError(operation, id, L10n::message("无法编码位置或尺寸：", requested)));
    }
    return {std::move(*position), std::move(*size)};
}

Task<void> writeFrameAttributeChecked(WorkspaceWindowAccess& access, WorkspaceWindowID id, QString attribute,
                                      AccessibilityValue value, std::optional<WorkspaceCheckpoint> checkpoint)
{
    // Without a checkpoint the display state is not checked either. With one, it is checked again
    // before every write, since the window may have been minimized during an earlier pause.
    if (checkpoint) {
        co_await verifyDisplayStateOnActor(access, id, std::move(checkpoint));
    }
    writeFrameAttribute(access, id, attribute, value);
}

Task<WorkspaceRect> WorkspaceWindowAccess::applyFrame(WorkspaceWindowID id, WorkspaceRect requested,
                                                      std::optional<WorkspaceRect> current,
                                                      std::optional<WorkspaceCheckpoint> checkpoint)
{
    return onActor([self = shared_from_this(), id = std::move(id), requested, current,
                    checkpoint = std::move(checkpoint)]() mutable {
        return applyFrameOnActor(*self, std::move(id), requested, current, std::move(checkpoint));
    });
}

// No current frame is passed, so the size is always written, and no checkpoint, so the writes go
// out without a display state check.
Task<void> WorkspaceWindowAccess::setFrame(WorkspaceWindowID id, WorkspaceRect requested)
{
    return onActor([self = shared_from_this(), id = std::move(id), requested]() mutable -> Task<void> {
        const WorkspaceRect observed = co_await applyFrameOnActor(*self, id, requested, std::nullopt, std::nullopt);
        if (framesMatch(observed, requested)) {
            co_return;
        }
        // Nothing is undone: the window keeps the frame the application gave it.
        logError(lcWorkspaceControl(), "frame refused token=%1 requested=%2 actual=%3", id.windowID,
                 frameText(requested), frameText(observed));
        failControl(frameRefusalError(id, requested, observed));
    });
}

Task<WorkspaceRect> applyFrameOnActor(WorkspaceWindowAccess& access, WorkspaceWindowID id, WorkspaceRect requested,
                                      std::optional<WorkspaceRect> current, std::optional<WorkspaceCheckpoint> checkpoint)
{
    // The result is not used. The lookup comes first so that an error it throws surfaces before
    // anything is encoded or written.
    access.resolveElement(id);
    const auto [positionValue, sizeValue] = frameValues(access, id, requested, L10n::Message(QStringLiteral("调整位置")));
    // Exact equality: a size off by a fraction of a point is written.
    const bool sizeKnown = current && hasSize(*current, requested.size);

    // The checkpoint is passed as a copy, because it is needed again for the later writes: up to
    // three times in one placement.
    co_await writeFrameAttributeChecked(access, id, platform::AXAttribute::position, positionValue, checkpoint);
    // The longer pause is needed only when a size write follows. For a request of 800 × 600 with a
    // current size of 800 × 600 the window is merely moved.
    if (!sizeKnown) {
        co_await access.environment().clock->sleep(resizePause);
    }
    // The position is given time to arrive before the size is written. Running out of reads is no
    // error; the placement goes on from the last frame seen.
    WorkspaceRect last = co_await pollPosition(access, id, requested, readFrame(access, id), positionPollReads);
    logInfo(lcWorkspaceControl(), "position-before-size token=%1 requested=%2 actual=%3", id.windowID,
            frameText(requested), frameText(last));

    if (sizeKnown) {
        // No size was written, so there is nothing to settle and one fresh read is enough.
        last = readFrame(access, id);
    } else {
        co_await writeFrameAttributeChecked(access, id, platform::AXAttribute::size, sizeValue, checkpoint);
        last = co_await settleSize(access, id, requested.size);
    }
    logInfo(lcWorkspaceControl(), "size-settled token=%1 actual=%2", id.windowID, frameText(last));

    // The application may have moved the window while resizing it.
    if (isOffPosition(last, requested)) {
        co_await writeFrameAttributeChecked(access, id, platform::AXAttribute::position, positionValue, checkpoint);
    }
    // Returns at once if last is on position. After the second position write, last still holds
    // the frame from before it, so polling starts and picks up the result.
    last = co_await pollPosition(access, id, requested, last, finalPollReads);
    logInfo(lcWorkspaceControl(), "placement app=%1 token=%2 requested=%3 actual=%4", id.application.rawValue,
            id.windowID, frameText(requested), frameText(last));
    // The last frame read, which may differ from the request; judging that is left to the caller.
    co_return last;
}

} // namespace sorvan
