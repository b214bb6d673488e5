#pragma once

#include "foundation/Observable.h"
#include "scenes/coordinator/WorkspaceApplyPresenting.h"

#include <QString>

#include <utility>

namespace sorvan {

// One apply pane: the member application's display name, fixed at creation, and the state
// its view shows, which notifies only when it changes. Main actor only.
class WorkspaceApplyPaneModel {
public:
    explicit WorkspaceApplyPaneModel(QString title, WorkspaceApplyPaneState initial = WorkspaceApplyPaneState::searching)
        : state(initial), title_(std::move(title))
    {
    }

    const QString& title() const { return title_; }

    Observable<WorkspaceApplyPaneState> state;

private:
    QString title_;
};

} // namespace sorvan
