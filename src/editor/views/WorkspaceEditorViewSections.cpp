#include "editor/views/WorkspaceEditorView.h"

#include "editor/WorkspaceEditorModel.h"
#include "editor/views/WorkspaceEditorLayoutSlots.h"
#include "editor/views/WorkspaceEditorLocationSection.h"
#include "editor/views/WorkspaceMigrationPanel.h"
#include "foundation/TaskHandle.h"
#include "scenes/coordinator/WorkspaceCoordinator.h"
#include "scenes/migration/WorkspaceMigrationCoordinator.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace sorvan {

void WorkspaceEditorView::placeSections()
{
    locationSection_ = new WorkspaceEditorLocationSection(model_, *this, locationSectionHost());
    locationSectionLayout()->addWidget(locationSection_);
    const auto redraw = [this] {
        locationSection_->refresh();
        followMigrationPanel();
        if (migrationPanel_) {
            migrationPanel_->refresh();
            fitMigrationArea();
        }
    };
    connect(this, &WorkspaceEditorView::stateChanged, this, redraw);
    connect(this, &WorkspaceEditorView::locationContextChanged, this, redraw);
    redraw();
}

void WorkspaceEditorView::followMigrationPanel()
{
    const std::shared_ptr<WorkspaceMigrationCoordinator> migration = model_->migrationCoordinator();
    if (migrationPanel_ && migrationPanel_->migration() == migration)
        return;
    delete migrationPanel_;
    migrationPanel_ = nullptr;
    if (!migration)
        return;
    migrationPanel_ = new WorkspaceMigrationPanel(migration, model_, *this, migrationPanelHost());
    migrationPanelLayout()->addWidget(migrationPanel_);
    migrationActionsHost()->layout()->addWidget(migrationPanel_->takeActionsRow());
    // The member rows open and close without any change of the engine.
    connect(migrationPanel_->membersToggle(), &QToolButton::toggled, this, [this] { fitMigrationArea(); });
}

void WorkspaceEditorView::fitMigrationArea()
{
    if (!migrationPanel_)
        return;
    // The area and the actions under it show the whole panel up to their highest; beyond that
    // the area scrolls.
    const int actions = migrationActionsHost()->isVisibleTo(this) ? migrationActionsHost()->sizeHint().height() : 0;
    int highest = std::max(0, migrationAreaHeight - actions);
    // The layout diagram keeps the height at which its tiles' names read, as far as the window
    // allows: the area gives way down to a few rows, and scrolls.
    if (migrationArea()->isVisibleTo(this)) {
        const int shared = layoutSlots()->height() + (migrationArea()->isVisible() ? migrationArea()->height() : 0);
        // The message's room, while there is none, goes to the migration area, whose result
        // would otherwise scroll above an empty space.
        const int freed = messageArea_->isVisibleTo(this) ? 0 : messageAreaHeight;
        const int room = shared - layoutSlots()->readableHeight() + freed;
        highest = std::clamp(room, std::min(highest, migrationAreaLowest), highest);
    }
    migrationArea()->setMaximumHeight(highest);
    const QMargins padding = migrationPanelLayout()->contentsMargins();
    const int wanted = migrationPanel_->sizeHint().height() + padding.top() + padding.bottom();
    migrationArea()->setMinimumHeight(std::min(wanted, migrationArea()->maximumHeight()));
}

void WorkspaceEditorView::startTask(Task<void> task)
{
    if (const std::shared_ptr<WorkspaceCoordinator> coordinator = model_->coordinator())
        spawn(coordinator->mainActor().executor(), std::move(task));
}

} // namespace sorvan
