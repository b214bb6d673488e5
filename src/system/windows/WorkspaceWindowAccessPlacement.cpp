#include "system/windows/WorkspaceWindowAccess.h"

#include "foundation/Log.h"
#include "localisation/L10n.h"
#include "localisation/StringInterpolation.h"
#include "system/spaces/FinderWindowScreen.h"
#include "system/windows/WorkspaceWindowAccessEnvironment.h"
#include "system/windows/WorkspaceWindowAccessSteps.h"
#include "system/windows/WorkspaceWindowPlacementOperation.h"

namespace sorvan {

using platform::AccessibilityElement;
using platform::AccessibilityValue;

namespace {

// The display frames in window coordinates, read on the main actor where the screen list lives.
Task<std::vector<WorkspaceRect>> displayFrames(const WorkspaceWindowAccessEnvironment& environment)
{
    auto read = [main = environment.mainExecutor, screens = environment.spaceAccess.system.screens] {
        std::vector<WorkspaceRect> frames;
        if (screens) {
            for (const FinderWindowScreen& screen : FinderWindowScreen::currentScreens(main, *screens)) {
                frames.push_back(screen.frame);
            }
        }
        return frames;
    };
    const std::vector<WorkspaceRect> frames = co_await environment.mainExecutor.run(std::move(read));
    co_return frames;
}

// The file manager resizes its windows around a fixed corner, so it needs the position
// written first; applyFrame does that.
const QString fileManagerBundleIdentifier = QStringLiteral("com.apple.finder");

Task<WorkspaceRect> placeWindowOnActor(WorkspaceWindowAccess& access, WorkspaceWindowID id, WorkspaceRect requested,
                                       WorkspaceCheckpoint checkpoint)
{
    // Every write goes through the display-state check with it.
    const std::optional<WorkspaceCheckpoint> guard = std::move(checkpoint);
    const std::shared_ptr<Clock> clock = access.environment().clock;
    const double start = clock->uptime();
    const AccessibilityElement entry = access.resolveElement(id);
    const L10n::Message applyLayout(QStringLiteral("应用布局"));

    // A window that does not report full screen is not in it.
    const std::optional<AccessibilityValue> fullScreen =
        access.optionalAttribute(entry, platform::AXAttribute::fullScreen, id);
    if (fullScreen && fullScreen->boolean() == true) {
        failControl(windowError(applyLayout, id, L10n::Message(QStringLiteral("请先退出此窗口的系统全屏模式"))));
    }
    // Before the equality short cut: a minimised window at its frame is not placed either.
    if (access.booleanAttribute(entry, platform::AXAttribute::minimized, id)) {
        failControl(windowError(applyLayout, id,
                                L10n::Message(QStringLiteral("窗口仍处于最小化状态；请先完成明确的展示恢复步骤"))));
    }

    // Every decision on what differs compares with this read, never a later one.
    const WorkspaceRect first = readFrame(access, id);
    if (first.standardized() == requested.standardized()) {
        co_return first;
    }
    if (!access.isAttributeSettable(entry, platform::AXAttribute::position, id)) {
        failControl(windowError(L10n::Message(QStringLiteral("移动窗口")), id,
                                L10n::Message(QStringLiteral("此窗口不支持修改位置"))));
    }
    const bool sizeSettable = access.isAttributeSettable(entry, platform::AXAttribute::size, id);
    if (id.application.rawValue == fileManagerBundleIdentifier && sizeSettable && !(first.origin == requested.origin)
        && !(first.size == requested.size)) {
        const WorkspaceRect applied = co_await applyFrameOnActor(access, id, requested, first, guard);
        co_return applied;
    }

    // The displays decide the order only where both the size and the origin are written.
    std::vector<WorkspaceRect> displays;
    if (sizeSettable && !(first.origin == requested.origin) && !(first.size == requested.size)) {
        displays = co_await displayFrames(access.environment());
    }
    WorkspaceWindowPlacementOperation operation;
    operation.requested = requested;
    operation.writes = placementWrites(first, requested, sizeSettable, displays);

    // Every value is made, and checked, before anything is written.
    const auto [positionValue, sizeValue] = frameValues(access, id, requested, applyLayout);
    std::vector<std::pair<QString, AccessibilityValue>> steps;
    for (const WorkspaceWindowPlacementWrite& write : operation.writes) {
        const bool size = write.attribute == WorkspaceWindowPlacementWrite::Attribute::size;
        const auto [position, extent] =
            write.frame == requested ? std::pair(positionValue, sizeValue) : frameValues(access, id, write.frame, applyLayout);
        steps.emplace_back(size ? platform::AXAttribute::size : platform::AXAttribute::position, size ? extent : position);
    }
    operation.write = [&access, id, steps, guard](std::size_t index) {
        return writeFrameAttributeChecked(access, id, steps.at(index).first, steps.at(index).second, guard);
    };
    operation.writePosition = [&access, id, value = positionValue, guard] {
        return writeFrameAttributeChecked(access, id, platform::AXAttribute::position, value, guard);
    };
    operation.read = [&access, id] { return readFrame(access, id); };
    operation.clock = clock;
    const WorkspaceRect placed = co_await operation.run();

    const double durationMs = (clock->uptime() - start) * 1000;
    logInfo(lcWorkspaceControl(), "suggested-placement app=%1 token=%2 duration_ms=%3 requested=%4 actual=%5",
            id.application.rawValue, id.windowID, QString::number(durationMs, 'f', 6), L10n::argumentText(requested),
            L10n::argumentText(placed));
    co_return placed;
}

} // namespace

Task<WorkspaceRect> WorkspaceWindowAccess::placeWindow(WorkspaceWindowID id, WorkspaceRect requested,
                                                       WorkspaceCheckpoint checkpoint)
{
    return onActor([self = shared_from_this(), id = std::move(id), requested, checkpoint = std::move(checkpoint)]() mutable {
        return placeWindowOnActor(*self, std::move(id), requested, std::move(checkpoint));
    });
}

} // namespace sorvan
