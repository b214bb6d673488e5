#include "system/windows/WorkspaceWindowAccess.h"

#include "foundation/Log.h"
#include "localisation/L10n.h"
#include "localisation/StringInterpolation.h"
#include "model/WorkspaceFrameMatching.h"

#include <cmath>

namespace sorvan {

using platform::AccessibilityElement;
using platform::AccessibilityValue;
using namespace std::chrono_literals;

namespace {

// How applyFrame waits for an application: the position is polled until it holds, the size
// until it stops changing. Every wait is bounded; together at most 1.6 s of pauses.
constexpr double positionTolerance = 1.0;
constexpr auto framePause = 25ms;
constexpr auto resizePause = 300ms;
constexpr int positionPollPasses = 20;
constexpr int settleAttempts = 19;
constexpr int stableAtRequestedSize = 3;
constexpr int stableAnywhere = 8;
constexpr int finalPollPasses = 12;

// More than the tolerance away on either axis. A coordinate that is not a number is off:
// nothing shows the window where it was asked to be.
bool isOffPosition(const WorkspaceRect& frame, const WorkspaceRect& requested)
{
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

} // namespace

WorkspaceRect WorkspaceWindowAccess::frame(const WorkspaceWindowID& id, const AccessibilityElement& element)
{
    const AccessibilityValue position = copyAttribute(element, platform::AXAttribute::position, id);
    const AccessibilityValue size = copyAttribute(element, platform::AXAttribute::size, id);
    const L10n::Message operation(QStringLiteral("读取位置"));
    if (position.typeID() != platform::AccessibilityTypeID::axValue
        || size.typeID() != platform::AccessibilityTypeID::axValue) {
        fail(makeError(operation, id, L10n::Message(QStringLiteral("AXPosition / AXSize 不是 AXValue"))));
    }
    const std::optional<WorkspacePoint> origin = position.point();
    const std::optional<WorkspaceSize> extent = size.size();
    if (!origin || !extent) {
        fail(makeError(operation, id, L10n::Message(QStringLiteral("无法解码 AXPosition / AXSize"))));
    }
    return WorkspaceRect(*origin, *extent);
}

WorkspaceRect WorkspaceWindowAccess::readFrame(const WorkspaceWindowID& id)
{
    const AccessibilityElement element = resolveElement(id);
    return frame(id, element);
}

void WorkspaceWindowAccess::writeFrameAttribute(const WorkspaceWindowID& id, const QString& attribute,
                                                const AccessibilityValue& value)
{
    const AccessibilityElement element = resolveElement(id);
    controlError(element->setAttributeValue(attribute, value), id, L10n::text(L10n::message("设置 ", attribute)));
}

Task<void> WorkspaceWindowAccess::pause(std::chrono::nanoseconds duration)
{
    co_await environment_.clock->sleep(duration);
}

Task<WorkspaceRect> WorkspaceWindowAccess::applyFrame(WorkspaceWindowID id, WorkspaceRect requested,
                                                      std::optional<WorkspaceRect> current,
                                                      std::optional<WorkspaceCheckpoint> checkpoint)
{
    return onActor([self = shared_from_this(), id = std::move(id), requested, current,
                    checkpoint = std::move(checkpoint)]() mutable {
        return self->applyFrameOnActor(std::move(id), requested, current, std::move(checkpoint));
    });
}

Task<void> WorkspaceWindowAccess::setFrame(WorkspaceWindowID id, WorkspaceRect requested)
{
    return onActor([self = shared_from_this(), id = std::move(id), requested]() mutable {
        return self->setFrameOnActor(std::move(id), requested);
    });
}

Task<WorkspaceRect> WorkspaceWindowAccess::applyFrameOnActor(WorkspaceWindowID id, WorkspaceRect requested,
                                                             std::optional<WorkspaceRect> current,
                                                             std::optional<WorkspaceCheckpoint> checkpoint)
{
    resolveElement(id);
    const auto [positionValue, sizeValue] = frameValues(id, requested);
    // Exact equality: a size off by a fraction of a point is written.
    const bool sizeKnown = current && hasSize(*current, requested.size);

    co_await writeFrameAttributeChecked(id, platform::AXAttribute::position, positionValue, checkpoint);
    if (!sizeKnown) {
        co_await pause(resizePause);
    }
    WorkspaceRect last = co_await pollPosition(id, requested, readFrame(id), positionPollPasses);
    logInfo(lcWorkspaceControl(), "position-before-size token=%1 requested=%2 actual=%3", id.windowID,
            frameText(requested), frameText(last));

    if (sizeKnown) {
        last = readFrame(id);
    } else {
        co_await writeFrameAttributeChecked(id, platform::AXAttribute::size, sizeValue, checkpoint);
        last = co_await settleSize(id, requested.size);
    }
    logInfo(lcWorkspaceControl(), "size-settled token=%1 actual=%2", id.windowID, frameText(last));

    // The application may have moved the window while resizing it.
    if (isOffPosition(last, requested)) {
        co_await writeFrameAttributeChecked(id, platform::AXAttribute::position, positionValue, checkpoint);
    }
    last = co_await pollPosition(id, requested, last, finalPollPasses);
    logInfo(lcWorkspaceControl(), "placement app=%1 token=%2 requested=%3 actual=%4", id.application.rawValue,
            id.windowID, frameText(requested), frameText(last));
    co_return last;
}

std::pair<AccessibilityValue, AccessibilityValue> WorkspaceWindowAccess::frameValues(const WorkspaceWindowID& id,
                                                                                     const WorkspaceRect& requested)
{
    std::optional<AccessibilityValue> position = environment_.accessibility->createPointValue(requested.origin);
    std::optional<AccessibilityValue> size = environment_.accessibility->createSizeValue(requested.size);
    if (!position || !size) {
        fail(makeError(L10n::Message(QStringLiteral("调整位置")), id, L10n::message("无法编码位置或尺寸：", requested)));
    }
    return {std::move(*position), std::move(*size)};
}

Task<void> WorkspaceWindowAccess::writeFrameAttributeChecked(WorkspaceWindowID id, QString attribute,
                                                             AccessibilityValue value,
                                                             std::optional<WorkspaceCheckpoint> checkpoint)
{
    if (checkpoint) {
        co_await verifyDisplayStateOnActor(id, std::move(checkpoint));
    }
    writeFrameAttribute(id, attribute, value);
}

Task<WorkspaceRect> WorkspaceWindowAccess::pollPosition(WorkspaceWindowID id, WorkspaceRect requested,
                                                        WorkspaceRect last, int passes)
{
    // Every pass reads again while the window is off; once it is within tolerance the
    // remaining passes go by without pausing.
    for (int pass = 0; pass < passes; ++pass) {
        if (isOffPosition(last, requested)) {
            co_await pause(framePause);
            last = readFrame(id);
        }
    }
    co_return last;
}

Task<WorkspaceRect> WorkspaceWindowAccess::settleSize(WorkspaceWindowID id, WorkspaceSize requested)
{
    WorkspaceRect previous = readFrame(id);
    int stable = 0;
    co_await pause(framePause);
    for (int attempt = 1; attempt <= settleAttempts; ++attempt) {
        const WorkspaceRect read = readFrame(id);
        stable = read == previous ? stable + 1 : 0;
        if ((stable >= stableAtRequestedSize && hasSize(read, requested)) || stable >= stableAnywhere) {
            break;
        }
        previous = read;
        co_await pause(framePause);
    }
    co_return readFrame(id);
}

Task<void> WorkspaceWindowAccess::setFrameOnActor(WorkspaceWindowID id, WorkspaceRect requested)
{
    const WorkspaceRect observed = co_await applyFrameOnActor(id, requested, std::nullopt, std::nullopt);
    if (framesMatch(observed, requested)) {
        co_return;
    }
    // Nothing is undone: the window keeps the frame the application gave it.
    fail(makeError(L10n::Message(QStringLiteral("核验窗口位置")), id,
                   L10n::message("应用限制了位置或尺寸；请求=", requested, "，实际=", observed)));
}

} // namespace sorvan
