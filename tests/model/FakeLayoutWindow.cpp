/*
 * Simulates a window for placement tests, so that a placement can run without a real one.
 * makePlacement builds the callbacks, and those that touch the window share one FakeLayoutWindow,
 * whose fields hold both the script and the log. Read, resize and move go through enter first, so
 * a call is logged before it can throw or change the frame.
 */
#include "FakeLayoutWindow.h"

#include "localisation/ArgumentText.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

namespace sorvan::testing {

namespace {

// Counts the call and throws when the script says this one fails.
void enter(FakeLayoutWindow& window, const QString& name, int count, const QString& logged)
{
    // Logged before the check, so a call that throws still shows in the log and still counts
    // towards the number of the next one.
    window.calls.append(logged);
    if (window.failingCall == name + QStringLiteral("#") + QString::number(count))
        throw FakeWindowError{window.failingCall};
}

// Counts by prefix because a logged write carries its arguments, as in "move(x, y)".
int countOf(const FakeLayoutWindow& window, const QString& prefix)
{
    return static_cast<int>(std::count_if(window.calls.begin(), window.calls.end(),
                                          [&prefix](const QString& call) { return call.startsWith(prefix); }));
}

// The pointer is taken by value so that the coroutine holds its own share of the window while it
// is suspended.
Task<WindowLayoutObservation> readWindow(std::shared_ptr<FakeLayoutWindow> window)
{
    ++window->reads;
    enter(*window, QStringLiteral("read"), window->reads, QStringLiteral("read"));
    // A scripted answer returns early: it leaves the frame alone and adds no drift.
    if (!window->scripted.empty()) {
        const WindowLayoutObservation next = window->scripted.front();
        window->scripted.pop_front();
        co_return next;
    }
    // The drift comes before the answer, so with x at 100 and a drift of 2 the first unscripted
    // read gives 102 and the second 104.
    window->frame = window->frame.offsetBy(window->driftPerRead, 0);
    const WorkspaceRect server =
        window->frame.offsetBy(window->serverOffset.x, window->serverOffset.y);
    co_return WindowLayoutObservation{window->frame, server};
}

Task<void> resizeWindow(std::shared_ptr<FakeLayoutWindow> window, WorkspaceSize size)
{
    const QString name = QStringLiteral("resize");
    // The count is taken before enter logs this call, hence the + 1: with one resize in the log,
    // this one is "resize#2".
    enter(*window, name, countOf(*window, name) + 1, name + L10n::argumentText(size));
    if (window->collapsesOnResize) {
        window->frame.size = {0, 0};
        co_return;
    }
    // Each side is capped by itself: 800 x 600 under a maximum of 500 x 700 becomes 500 x 600.
    if (window->maximumSize) {
        size.width = std::min(size.width, window->maximumSize->width);
        size.height = std::min(size.height, window->maximumSize->height);
    }
    window->frame.size = size;
}

Task<void> moveWindow(std::shared_ptr<FakeLayoutWindow> window, WorkspacePoint origin)
{
    const QString name = QStringLiteral("move");
    enter(*window, name, countOf(*window, name) + 1, name + L10n::argumentText(origin));
    if (!window->ignoresMoves)
        window->frame.origin = origin;
    // With no co_await in the body, this co_return is what makes the function a coroutine.
    co_return;
}

} // namespace

QStringList FakeLayoutWindow::writes() const
{
    QStringList result;
    for (const QString& call : calls) {
        if (call.startsWith(QStringLiteral("move")) || call.startsWith(QStringLiteral("resize")))
            result.append(call);
    }
    return result;
}

WindowLayoutPlacement makePlacement(const std::shared_ptr<FakeLayoutWindow>& window, Clock& clock,
                                    const WindowLayoutSelection& selection, const WorkspaceRect& available,
                                    const WorkspaceRect& requested)
{
    return WindowLayoutPlacement{
        .makeError = [](const WindowLayoutPlacementFailure& failure) {
            return std::make_exception_ptr(PlacementFailed{failure});
        },
        .requested = requested,
        .available = available,
        .selection = selection,
        .read = [window] { return readWindow(window); },
        .resize = [window](WorkspaceSize size) { return resizeWindow(window, size); },
        .move = [window](WorkspacePoint origin) { return moveWindow(window, origin); },
        .record = [window](const QString& line) { window->records.append(line); },
        .pause =
            [window, pause = WindowLayoutPlacement::clockPause(clock)] {
                // Pauses don't pass through enter, so failingCall has no effect on them.
                ++window->pauses;
                window->calls.append(QStringLiteral("pause"));
                return pause();
            },
    };
}

WindowLayoutPlacement makePlacement(const std::shared_ptr<FakeLayoutWindow>& window, Clock& clock,
                                    const WindowLayoutSelection& selection, const WorkspaceRect& available)
{
    // An empty result means there is no frame to request, so the mistake surfaces here and not
    // later in the placement.
    const std::optional<WorkspaceRect> cell = selection.layoutTemplate.cellFrame(selection.cell, available);
    if (!cell)
        throw std::invalid_argument("makePlacement: the selection has no cell in the available frame");
    return makePlacement(window, clock, selection, available, *cell);
}

} // namespace sorvan::testing
