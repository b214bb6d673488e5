/*
 * Stands in for the user at a window chooser. A call records what it was shown, waits if a gate is
 * set, and then lets the next scripted answer choose from the recorded request.
 */
#include "CoordinatorFakes.h"

#include <algorithm>

namespace sorvan::test {

Task<std::optional<WorkspaceWindowID>> ScriptedWindowChooser::chooseWindow(
    WorkspaceApplication application, std::vector<WorkspaceWindow> candidates, QPointer<QObject> parentWindow,
    WorkspaceWindowTexts /*unavailableReasons*/, WorkspaceWindowTexts locationLabels)
{
    if (candidates.empty()) {
        co_return std::nullopt;
    }
    const Request request{std::move(application), std::move(candidates), std::move(parentWindow),
                          std::move(locationLabels)};
    shown.push_back(request);
    ++open;
    mostOpenAtOnce = std::max(mostOpenAtOnce, open);
    // Lowers the count when the coroutine's locals are destroyed, so it stays right even if an
    // answer throws or a waiting chooser is dropped.
    struct Closing {
        int& open;
        ~Closing() { --open; }
    } closing{open};
    if (hold) {
        // Copied so that a test may reset or replace hold while this chooser is waiting.
        const Gate gate = *hold;
        co_await gate.wait();
    }
    // Taken after the wait, so an answer queued while the chooser is held still counts.
    Answer answer = cancel();
    if (!answers.empty()) {
        answer = std::move(answers.front());
        answers.pop_front();
    }
    co_return answer(request);
}

ScriptedWindowChooser::Answer ScriptedWindowChooser::pick(std::size_t position)
{
    return [position](const Request& request) -> std::optional<WorkspaceWindowID> {
        // A position past the end acts as a cancel: pick(2) with two candidates returns none.
        if (position >= request.candidates.size()) {
            return std::nullopt;
        }
        return request.candidates[position].id;
    };
}

ScriptedWindowChooser::Answer ScriptedWindowChooser::cancel()
{
    return [](const Request&) -> std::optional<WorkspaceWindowID> { return std::nullopt; };
}

} // namespace sorvan::test
