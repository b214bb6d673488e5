// WorkspaceEditorModel: the application list, the screens, and the titles of the chosen windows.

#include "editor/WorkspaceEditorModel.h"

#include "editor/WorkspaceEditorWindowRead.h"
#include "editor/WorkspaceScreenMatching.h"
#include "foundation/Log.h"
#include "foundation/LogCategories.h"
#include "foundation/RunOn.h"
#include "localisation/L10n.h"
#include "model/WorkspaceSpaceDiagnosticSummaries.h"
#include "scenes/coordinator/WorkspaceCoordinator.h"
#include "scenes/coordinator/WorkspaceCoordinatorTexts.h"

#include <QStringList>

#include <algorithm>

namespace sorvan {

// Rebuilds what the editor shows of applications, their windows and the screens, and brings the
// titles of the already chosen windows up to date. The scan refreshes screens and running
// applications first, then waits for the folder scan, then reads the windows of the running
// applications one after another, and last looks up the chosen windows in those reads. Results
// reach the fields step by step, so a partial list can be seen while isLoading is true. Scans may
// overlap: they share a generation counter, and a scan that finds a newer number after a wait
// stops there.
Task<void> WorkspaceEditorModel::reloadApplications()
{
    requireMainActor("WorkspaceEditorModel::reloadApplications");
    return scanApplications(shared_from_this());
}

// Takes the model by value so that the coroutine keeps it alive across its waits, which also keeps
// the reference to its fields valid. Without a coordinator it returns before touching the counter
// or any field, so an earlier scan's results stay.
Task<void> WorkspaceEditorModel::scanApplications(std::shared_ptr<WorkspaceEditorModel> self)
{
    // Held for the scan, which needs it at every step; the model does not own it.
    const std::shared_ptr<WorkspaceCoordinator> coordinator = self->coordinator();
    if (!coordinator) {
        co_return;
    }
    Fields& fields = self->fields;
    // If one scan holds 4 and another starts during its wait, the counter becomes 5. The first
    // then sees 5 != 4 and leaves, and isLoading stays true until the second has finished.
    const std::uint64_t generation = ++self->scanGeneration_;
    // A scan that is no longer the latest writes nothing more, not even the end of loading.
    const auto isLatest = [&] { return self->scanGeneration_ == generation; };

    fields.isLoading.set(true);
    fields.applicationWindows.modify([](auto& windows) { windows.clear(); });
    fields.applicationWindowErrors.set({});
    self->refreshScreens(*coordinator);
    std::vector<QUrl> runningBundles = self->refreshRunningApplications(*coordinator);

    // The job owns its bundle list and its services, so it reads nothing of the model while it
    // runs on the scan's executor.
    auto scanFolders = [bundles = std::move(runningBundles), services = self->scan_.services] {
        return scanApplicationFolders(bundles, services);
    };
    std::vector<WorkspaceApplicationChoice> choices = co_await invokeOn(self->scan_.executor, std::move(scanFolders));
    if (!isLatest()) {
        co_return;
    }
    // Copied, not moved: the loop below still walks through the choices across its waits.
    fields.choices.modify([&](auto& current) { current = choices; });

    const WorkspaceSpaceReadBatch batch = WorkspaceSpaceReadBatch::make(coordinator->clock().now());
    // Every application's windows as read, standard or not, so that no application is read twice.
    std::map<QString, std::vector<WorkspaceWindow>> windowMap;
    for (const WorkspaceApplicationChoice& choice : choices) {
        const QString& bundleIdentifier = choice.application.rawValue;
        // An application that is not running gets neither a window list nor an error entry.
        if (fields.runningIDs.value().count(bundleIdentifier) == 0) {
            continue;
        }
        if (!isLatest()) {
            co_return;
        }
        WorkspaceEditorWindowRead read = co_await readEditorWindows(coordinator->windowAccess(), choice.application);
        if (!isLatest()) {
            co_return;
        }
        if (read.windows) {
            // The rows are built before the next line moves the windows away. An application read
            // without standard windows still gets an entry, with an empty list, which tells it
            // apart from a failed read.
            std::vector<WorkspaceEditorWindowRow> rows = windowRows(*coordinator, *read.windows, batch);
            windowMap[bundleIdentifier] = std::move(*read.windows);
            fields.applicationWindows.modify([&](auto& windows) { windows[bundleIdentifier] = std::move(rows); });
            continue;
        }
        // A failed read is recorded for this application alone, and the loop goes on with the next
        // one.
        const QString text = self->reportIssue(WorkspaceEditorIssueKind::windowsUnreadable,
                                               L10n::Message(QStringLiteral("未能读取应用窗口。")), read.error,
                                               QStringLiteral("app=") + bundleIdentifier)
                                 .text();
        fields.applicationWindowErrors.modify([&](auto& errors) { errors[bundleIdentifier] = text; });
        logError(lcWorkspaceEditor(), "editor-list unconfirmed app=%1 detail=%2", bundleIdentifier,
                 errorLogText(read.error));
    }

    // A copy, since the selection can change while a read below is awaited.
    const std::map<QUuid, WorkspaceWindowID> chosen = fields.selectedWindows.value();
    for (const auto& [leaf, window] : chosen) {
        if (!isLatest()) {
            co_return;
        }
        const QString& bundleIdentifier = window.application.rawValue;
        // True for an application that the first loop passed over or failed to read. A read that
        // succeeds here is kept, so a second position with a window of the same application uses
        // it too.
        if (windowMap.count(bundleIdentifier) == 0) {
            WorkspaceEditorWindowRead read = co_await readEditorWindows(coordinator->windowAccess(), window.application);
            if (!read.windows) {
                if (!isLatest()) {
                    co_return;
                }
                // The position keeps the title it had. This failure is logged but sets no error
                // for the list.
                logError(lcWorkspaceEditor(), "refresh unconfirmed app=%1 detail=%2", bundleIdentifier,
                         errorLogText(read.error));
                continue;
            }
            windowMap[bundleIdentifier] = std::move(*read.windows);
        }
        if (!isLatest()) {
            co_return;
        }
        // The user chose another window for the position meanwhile: its title is not this one's.
        const auto current = fields.selectedWindows.value().find(leaf);
        if (current == fields.selectedWindows.value().end() || !(current->second == window)) {
            continue;
        }
        const std::vector<WorkspaceWindow>& windows = windowMap[bundleIdentifier];
        const auto found = std::find_if(windows.begin(), windows.end(),
                                        [&](const WorkspaceWindow& each) { return each.id == window; });
        fields.windowTitles.modify([&](auto& titles) {
            // A window missing from the read leaves the earlier title in place instead of clearing
            // it.
            if (found != windows.end()) {
                titles[leaf] = found->title;
            }
        });
    }
    if (!isLatest()) {
        co_return;
    }
    fields.isLoading.set(false);
}

// Replaces the screen list and points the index at the right entry again. A location with evidence
// decides the screen; otherwise the earlier selection is looked up in the new list.
void WorkspaceEditorModel::refreshScreens(const WorkspaceCoordinator& coordinator)
{
    // Taken before the list is replaced, because the old index may mean another screen afterwards.
    // With screens A and B and B selected, a new list of B alone moves the index from 1 to 0.
    const std::optional<platform::Screen> remembered = selectedScreen();
    const std::shared_ptr<platform::ScreenList>& screenList = coordinator.spaces().system.screens;
    fields.screens.set(screenList ? screenList->screens() : std::vector<platform::Screen>());
    if (const std::optional<WorkspaceLocationEvidence> evidence = fields.location.value().evidence()) {
        // Needs the new list already in the fields, as selectScreen searches it there.
        selectScreen(*evidence);
        return;
    }
    const std::vector<platform::Screen>& screens = fields.screens.value();
    const auto same = remembered ? std::find(screens.begin(), screens.end(), *remembered) : screens.end();
    // A remembered screen that is gone, or none remembered, falls back to index 0, even when the
    // list is empty.
    fields.screenIndex.set(same == screens.end() ? 0 : static_cast<std::int64_t>(same - screens.begin()));
}

// Identifiers and bundle locations are gathered independently: an application lacking one still
// contributes the other. Without a system workspace both come out empty, and the scan then reads
// no windows in its first loop.
std::vector<QUrl> WorkspaceEditorModel::refreshRunningApplications(const WorkspaceCoordinator& coordinator)
{
    std::set<QString> running;
    std::vector<QUrl> bundles;
    if (const std::shared_ptr<platform::SystemWorkspace>& workspace = coordinator.spaces().system.workspace) {
        for (const platform::RunningApplication& application : workspace->runningApplications()) {
            if (application.activationPolicy != platform::ApplicationActivationPolicy::regular) {
                continue;
            }
            if (application.bundleIdentifier) {
                running.insert(*application.bundleIdentifier);
            }
            if (application.bundleURL) {
                bundles.push_back(*application.bundleURL);
            }
        }
    }
    fields.runningIDs.set(std::move(running));
    return bundles;
}

std::vector<WorkspaceEditorWindowRow> WorkspaceEditorModel::windowRows(const WorkspaceCoordinator& coordinator,
                                                                       const std::vector<WorkspaceWindow>& windows,
                                                                       const WorkspaceSpaceReadBatch& batch)
{
    std::vector<WorkspaceEditorWindowRow> rows;
    for (const WorkspaceWindow& window : windows) {
        if (!window.isStandard) {
            continue;
        }
        WorkspaceEditorWindowRow row{window, std::nullopt, std::nullopt};
        // The desktops are looked up by the exact window identifier, so without one the row
        // carries the reasons and its spaceIDs stay unset.
        if (!window.exactWindowID) {
            QStringList lines{L10n::text(L10n::Message(QStringLiteral("尚未取得精确系统窗口身份")))};
            for (const QString& diagnostic : window.identityDiagnostics) {
                lines.append(diagnostic);
            }
            row.diagnostic = lines.join(QLatin1Char('\n'));
            rows.push_back(std::move(row));
            continue;
        }
        const WorkspaceSpaceRead<std::set<WorkspaceSpaceID>> spaces =
            coordinator.spaces().readWindowSpaces(*window.exactWindowID, window.id.pid, batch);
        if (spaces.value) {
            // Set even if the read found no desktops: an empty list means read and none found, an
            // unset one means not read.
            row.spaceIDs.emplace();
            for (const WorkspaceSpaceID& space : *spaces.value) {
                row.spaceIDs->push_back(space.rawValue);
            }
        }
        // Diagnostics may come along with a value, so the row can hold both desktops and a text.
        const QString diagnostic = joinedSummaries(spaces.diagnostics);
        logDiagnostics(lcWorkspaceEditor(), "window desktops unread", spaces.diagnostics);
        if (!diagnostic.isEmpty()) {
            row.diagnostic = diagnostic;
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

void WorkspaceEditorModel::selectScreen(const WorkspaceLocationEvidence& evidence)
{
    requireMainActor("WorkspaceEditorModel::selectScreen");
    const std::shared_ptr<WorkspaceCoordinator> coordinator = coordinator_.lock();
    const std::shared_ptr<platform::DisplayServices> displays =
        coordinator ? coordinator->spaces().system.displays : nullptr;
    const std::optional<std::int64_t> index =
        displays ? firstScreenShowingDisplay(fields.screens.value(), evidence.displayUUID, *displays) : std::nullopt;
    // No match, no coordinator or no display services gives -1. Unlike refreshScreens, this does
    // not fall back to the first screen, which might not be the one the evidence names.
    fields.screenIndex.set(index.value_or(-1));
}

} // namespace sorvan
