#include "system/windows/WorkspaceWindowAccess.h"

#include "foundation/Log.h"
#include "localisation/L10n.h"
#include "localisation/StringInterpolation.h"

namespace sorvan {

using platform::AccessibilityElement;
using platform::AccessibilityValue;
using namespace std::chrono_literals;

namespace {

// Reading back after the writes: at most 12 reads until three agree, then, when the origin is
// still off, one more position write and at most 8 reads. 0.5 s of pauses at most.
constexpr auto placementPause = 25ms;
constexpr int settleReads = 12;
constexpr int secondChanceReads = 8;

// The file manager resizes its windows around a fixed corner, so it needs the position
// written first; applyFrame does that.
const QString fileManagerBundleIdentifier = QStringLiteral("com.apple.finder");

// Exact comparisons: the callers judge tolerance themselves. A coordinate that is not a
// number equals nothing.
bool sameFrame(const WorkspaceRect& a, const WorkspaceRect& b)
{
    return a.standardized() == b.standardized();
}

} // namespace

Task<WorkspaceRect> WorkspaceWindowAccess::placeWindow(WorkspaceWindowID id, WorkspaceRect requested,
                                                       WorkspaceCheckpoint checkpoint)
{
    return onActor([self = shared_from_this(), id = std::move(id), requested, checkpoint = std::move(checkpoint)]() mutable {
        return self->placeWindowOnActor(std::move(id), requested, std::move(checkpoint));
    });
}

Task<WorkspaceRect> WorkspaceWindowAccess::placeWindowOnActor(WorkspaceWindowID id, WorkspaceRect requested,
                                                              WorkspaceCheckpoint checkpoint)
{
    // Every write goes through the display-state check with it.
    const std::optional<WorkspaceCheckpoint> guard = std::move(checkpoint);
    const double start = environment_.clock->uptime();
    const AccessibilityElement entry = resolveElement(id);
    const L10n::Message applyLayout(QStringLiteral("应用布局"));

    // A window that does not report full screen is not in it.
    const std::optional<AccessibilityValue> fullScreen = optionalAttribute(entry, platform::AXAttribute::fullScreen, id);
    if (fullScreen && fullScreen->boolean() == true) {
        fail(makeError(applyLayout, id, L10n::Message(QStringLiteral("请先退出此窗口的系统全屏模式"))));
    }
    // Before the equality short cut: a minimised window at its frame is not placed either.
    if (booleanAttribute(entry, platform::AXAttribute::minimized, id)) {
        fail(makeError(applyLayout, id, L10n::Message(QStringLiteral("窗口仍处于最小化状态；请先完成明确的展示恢复步骤"))));
    }

    // Every decision below on what differs compares with this read, never a later one.
    const WorkspaceRect first = readFrame(id);
    if (sameFrame(first, requested)) {
        co_return first;
    }
    if (!isAttributeSettable(entry, platform::AXAttribute::position, id)) {
        fail(makeError(L10n::Message(QStringLiteral("移动窗口")), id, L10n::Message(QStringLiteral("此窗口不支持修改位置"))));
    }
    const bool sizeSettable = isAttributeSettable(entry, platform::AXAttribute::size, id);
    const bool originDiffers = !(first.origin == requested.origin);
    const bool sizeDiffers = !(first.size == requested.size);

    if (id.application.rawValue == fileManagerBundleIdentifier && sizeSettable && originDiffers
        && sizeDiffers) {
        const WorkspaceRect applied = co_await applyFrameOnActor(id, requested, first, guard);
        co_return applied;
    }

    const WorkspaceRect placed = co_await writePlacement(id, requested, first, sizeSettable, guard, start);
    co_return placed;
}

Task<WorkspaceRect> WorkspaceWindowAccess::writePlacement(WorkspaceWindowID id, WorkspaceRect requested,
                                                          WorkspaceRect first, bool sizeSettable,
                                                          std::optional<WorkspaceCheckpoint> guard, double start)
{
    const bool originDiffers = !(first.origin == requested.origin);
    const bool sizeDiffers = !(first.size == requested.size);
    // Both are made even when only one of them will be written.
    const auto [positionValue, sizeValue] = [&] {
        std::optional<AccessibilityValue> position = environment_.accessibility->createPointValue(requested.origin);
        std::optional<AccessibilityValue> size = environment_.accessibility->createSizeValue(requested.size);
        if (!position || !size) {
            fail(makeError(L10n::Message(QStringLiteral("应用布局")), id, L10n::message("无法编码位置或尺寸：", requested)));
        }
        return std::pair(std::move(*position), std::move(*size));
    }();

    // The size first: an application that keeps a window on screen moves it while resizing,
    // so the position written last is the one that holds.
    if (sizeSettable && sizeDiffers) {
        co_await writeFrameAttributeChecked(id, platform::AXAttribute::size, sizeValue, guard);
    }
    if (originDiffers) {
        co_await writeFrameAttributeChecked(id, platform::AXAttribute::position, positionValue, guard);
    }

    WorkspaceRect last = co_await settlePlacement(id, requested);
    // The application's own size is accepted when the origin is right.
    if (!(last.origin == requested.origin)) {
        co_await writeFrameAttributeChecked(id, platform::AXAttribute::position, positionValue, guard);
        for (int read = 1; read <= secondChanceReads; ++read) {
            co_await environment_.clock->sleep(placementPause);
            last = readFrame(id);
            if (last.origin == requested.origin) {
                break;
            }
        }
    }
    const double durationMs = (environment_.clock->uptime() - start) * 1000;
    logInfo(lcWorkspaceControl(), "suggested-placement app=%1 token=%2 duration_ms=%3 requested=%4 actual=%5",
            id.application.rawValue, id.windowID, QString::number(durationMs, 'f', 6), L10n::argumentText(requested),
            L10n::argumentText(last));
    co_return last;
}

Task<WorkspaceRect> WorkspaceWindowAccess::settlePlacement(WorkspaceWindowID id, WorkspaceRect requested)
{
    co_await environment_.clock->sleep(placementPause);
    WorkspaceRect previous = readFrame(id);
    if (sameFrame(previous, requested)) {
        co_return previous;
    }
    bool stable = false;
    for (int reads = 2; reads <= settleReads; ++reads) {
        co_await environment_.clock->sleep(placementPause);
        const WorkspaceRect read = readFrame(id);
        const bool same = sameFrame(read, previous);
        // Three identical reads in a row: the application has settled elsewhere.
        if (sameFrame(read, requested) || (stable && same) || reads == settleReads) {
            co_return read;
        }
        stable = same;
        previous = read;
    }
    co_return previous;
}

} // namespace sorvan
