#pragma once

#include <functional>
#include <memory>

class QAction;

namespace sorvan {

// The command of one item of the pane menu or the Scene menu. It rides in its QAction's data,
// so it lives exactly as long as the item; the session's `runMenu` takes it back and runs it.
class WorkspaceMenuAction {
public:
    explicit WorkspaceMenuAction(std::function<void()> run) : run(std::move(run)) {}

    const std::function<void()> run;

    // Stores the command in the action's data, replacing any there.
    static void attach(QAction& action, std::function<void()> run);
    // The command an action carries; null for an action without one.
    static std::shared_ptr<const WorkspaceMenuAction> of(const QAction& action);
};

} // namespace sorvan
