/*
 * Decides from data its caller has already read whether a window fills its screen's visible frame.
 * The checks run in a fixed order: the inventory, the process, the one matching window with its
 * owner and bounds, then the screen. The first check that does not hold ends in fail(), which logs
 * it and returns an unavailable state, so "not maximized" is reported only after a real
 * comparison. The description helpers serve that failure text and write out the candidates or
 * screens that were considered.
 */
#include "system/finder/FinderWindowMaximizedState.h"

#include "localisation/ArgumentText.h"
#include "localisation/L10n.h"
#include "system/finder/FinderScriptingReader.h"

#include <QStringList>

#include <type_traits>

namespace sorvan {

namespace {

// The formatter is picked at compile time: for a given T just one branch is instantiated, so
// value->x is not compiled for a string or a Boolean.
template <class T>
QString optionalText(const std::optional<T>& value)
{
    if (!value)
        return QStringLiteral("nil");
    if constexpr (std::is_same_v<T, WindowServerBounds>)
        return L10n::rectText(value->x, value->y, value->width, value->height);
    else
        return L10n::argumentText(*value);
}

QString windowDescription(const WindowServerWindow& window)
{
    // The four texts go through one arg() call, which replaces them in a single pass. Chained
    // calls would treat a window name containing "%5" as a placeholder.
    return QStringLiteral("WindowServerWindow(cgWindowID: %1, ownerPID: %2, ownerName: %3, windowName: %4, "
                          "bounds: %5, isOnScreen: %6)")
        .arg(window.cgWindowID)
        .arg(window.ownerPID)
        .arg(optionalText(window.ownerName), optionalText(window.windowName), optionalText(window.bounds),
             optionalText(window.isOnScreen));
}

QString screensDescription(const std::vector<FinderWindowScreen>& screens)
{
    QStringList items;
    for (const FinderWindowScreen& screen : screens) {
        items << QStringLiteral("FinderWindowScreen(frame: %1, visibleFrame: %2)")
                     .arg(L10n::argumentText(screen.frame), L10n::argumentText(screen.visibleFrame));
    }
    return QLatin1Char('[') + items.join(QStringLiteral(", ")) + QLatin1Char(']');
}

QString candidatesDescription(const std::vector<WindowServerWindow>& candidates)
{
    QStringList items;
    for (const WindowServerWindow& candidate : candidates)
        items << windowDescription(candidate);
    return QLatin1Char('[') + items.join(QStringLiteral(", ")) + QLatin1Char(']');
}

// The expected text is the same for each cause, so actual has to tell the causes apart. Logging
// comes before the move, which gives the failure away to the returned state.
FinderMetadataState<bool> fail(std::int64_t windowID, QString actual)
{
    FinderEnumerationFailure failure(
        FinderEnumerationStage::readWindowMaximized, windowID,
        FinderEnumerationFailureCause::invalidResponse(
            L10n::text(L10n::Message(QStringLiteral("唯一对应 Finder 窗口的位置、尺寸与屏幕可用区域"))), std::move(actual)));
    logFinderEnumerationFailure(failure);
    return FinderMetadataState<bool>::unavailable(std::move(failure));
}

} // namespace

FinderMetadataState<bool> readMaximized(std::int64_t windowID, const WindowServerInventoryResult& inventory,
                                        const FinderProcessResolutionResult& finderProcess,
                                        const std::vector<FinderWindowScreen>& screens)
{
    if (const WindowServerInventoryFailure* failure = inventory.failure())
        return fail(windowID, failure->localizedMessage());
    if (const auto* missing = std::get_if<FinderProcessResolutionResult::Unavailable>(&finderProcess.cases()))
        return fail(windowID, missing->failure.localizedMessage());
    // The return above has ruled out Unavailable; std::get would throw on any case other than
    // Available.
    const std::int32_t finderPID = std::get<FinderProcessResolutionResult::Available>(finderProcess.cases()).processIdentifier;

    // Compared as whole numbers: an id outside the window numbers' range matches none.
    std::vector<WindowServerWindow> candidates;
    for (const WindowServerWindow& window : inventory.inventory()->windows) {
        if (static_cast<std::int64_t>(window.cgWindowID) == windowID)
            candidates.push_back(window);
    }
    // Candidates are collected by number alone and the owner is tested afterwards. Two entries
    // numbered 42, one owned by the resolved process and one by another, therefore count as
    // ambiguous, and neither is chosen.
    if (candidates.size() == 1 && candidates.front().ownerPID == finderPID && candidates.front().bounds) {
        const WindowServerBounds& bounds = *candidates.front().bounds;
        const WorkspaceRect rect(bounds.x, bounds.y, bounds.width, bounds.height);
        const std::optional<WorkspaceRect> visible = FinderWindowScreen::bestScreen(rect, screens);
        // Without a screen there is no frame to compare with, so the answer is unavailable and not
        // false.
        if (!visible) {
            return fail(windowID, QStringLiteral("bounds=") + L10n::argumentText(rect) + QStringLiteral(", screens=")
                                      + screensDescription(screens));
        }
        return FinderMetadataState<bool>::available(frameMatchesVisibleFrame(rect, *visible));
    }
    // Reached for no candidate, several, a foreign owner or absent bounds; "candidates=[]" marks
    // the first case.
    return fail(windowID, QStringLiteral("Finder PID=") + QString::number(finderPID) + QStringLiteral(", candidates=")
                              + candidatesDescription(candidates));
}

} // namespace sorvan
