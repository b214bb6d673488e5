// WorkspaceEditorModel: putting a real window on a layout position.

#include "editor/WorkspaceEditorModel.h"

#include "editor/WorkspaceEditorWindowRead.h"
#include "foundation/Log.h"
#include "foundation/LogCategories.h"
#include "localisation/L10n.h"
#include "scenes/coordinator/WorkspaceCoordinator.h"
#include "scenes/coordinator/WorkspaceCoordinatorTexts.h"

#include <algorithm>
#include <stdexcept>

namespace sorvan {

namespace {

// Two identities name the same window only when every part is equal as written: a process
// relaunched under the same pid, or a window listed under a new token, is another window.
bool isSameWindow(const WorkspaceWindowID& a, const WorkspaceWindowID& b)
{
    // An absent launch date equals only another absent one, so an identity with a date never
    // matches one without.
    return a.application.rawValue == b.application.rawValue && a.application.title == b.application.title
        && a.pid == b.pid && a.windowID == b.windowID && a.processLaunchDate == b.processLaunchDate;
}

QString quoted(const QString& text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// Every field of the identity with its name, for the log.
QString describeWindowID(const WorkspaceWindowID& window)
{
    // Milliseconds are kept, so two launches within the same second can still be told apart in the
    // log.
    const QString launch = window.processLaunchDate ? window.processLaunchDate->toString(Qt::ISODateWithMs)
                                                    : QStringLiteral("none");
    // All five values go into one arg call, which fills the places in a single pass: a title that
    // itself contains "%3" stays as it is.
    return QStringLiteral("WorkspaceWindowID(application: WorkspaceApplication(rawValue: %1, title: %2), pid: %3, "
                          "windowID: %4, processLaunchDate: %5)")
        .arg(quoted(window.application.rawValue), quoted(window.application.title), QString::number(window.pid),
             QString::number(window.windowID), launch);
}

QString shortContext(const QString& bundleIdentifier)
{
    return QStringLiteral("app=") + bundleIdentifier;
}

// Used for the issues that concern one particular window; failures of the read or of the location
// check carry the short context alone.
QString identityContext(const QString& bundleIdentifier, const WorkspaceWindowID& window)
{
    return shortContext(bundleIdentifier) + QStringLiteral(" exact=") + describeWindowID(window);
}

// Whether a position other than `position` holds the window.
bool isOnAnotherPosition(const std::map<QUuid, WorkspaceWindowID>& selected, const QUuid& position,
                         const WorkspaceWindowID& window)
{
    // The position itself is skipped, so putting a window again on the position that already holds
    // it is no conflict.
    return std::any_of(selected.begin(), selected.end(), [&](const auto& entry) {
        return entry.first != position && isSameWindow(entry.second, window);
    });
}

} // namespace

// Admits the request, locks the editor and leaves the work to assignAdmittedWindow. A request that
// is not admitted ends silently: flags, message and selection stay as they were.
Task<void> WorkspaceEditorModel::assignWindow(QString bundleIdentifier, QUuid position, WorkspaceWindowID window)
{
    requireMainActor("WorkspaceEditorModel::assignWindow");
    // The lambda captures nothing and takes everything as parameters, because parameters are kept
    // in the coroutine's frame while captures would go with the closure when this function
    // returns. Holding `self` there keeps the model, and so `fields`, alive across the waits.
    auto body = [](std::shared_ptr<WorkspaceEditorModel> self, QString bundleIdentifier, QUuid position,
                   WorkspaceWindowID window) -> Task<void> {
        Fields& fields = self->fields;
        // Nothing suspends between this check and the setting of the flag below, so a second
        // request on the main actor cannot slip in between and two assignments never overlap.
        if (fields.isBusy.value()) {
            co_return;
        }
        const std::vector<QUuid> leaves = self->leafIDs();
        if (std::find(leaves.begin(), leaves.end(), position) == leaves.end()) {
            co_return;
        }
        const std::vector<WorkspaceApplicationChoice>& choices = fields.choices.value();
        const auto choice = std::find_if(choices.begin(), choices.end(), [&](const WorkspaceApplicationChoice& each) {
            return each.application.rawValue == bundleIdentifier;
        });
        const std::shared_ptr<WorkspaceCoordinator> coordinator = self->coordinator();
        if (choice == choices.end() || !coordinator) {
            co_return;
        }
        // Copied before the first wait: `choices` and the iterator refer to the field's own list,
        // which may be replaced while the coroutine is suspended.
        const WorkspaceApplication application = choice->application;

        fields.isBusy.set(true);
        fields.isAssigning.set(true);
        fields.messageContent.set(std::nullopt);
        std::exception_ptr unexpected;
        try {
            co_await assignAdmittedWindow(self, coordinator, application, position, std::move(window));
        } catch (...) {
            // Kept rather than passed on at once, so that the flags are reset before the caller
            // sees the error.
            unexpected = std::current_exception();
        }
        // Both flags drop on every way out, so the editor never stays locked.
        fields.isBusy.set(false);
        fields.isAssigning.set(false);
        if (unexpected) {
            std::rethrow_exception(unexpected);
        }
    };
    return body(shared_from_this(), std::move(bundleIdentifier), position, std::move(window));
}

// Reads the application's windows, checks the location, then commits. Both waits come before the
// first write to the selection, so each early return leaves the earlier assignment whole; those
// that report an issue change only the message.
Task<void> WorkspaceEditorModel::assignAdmittedWindow(std::shared_ptr<WorkspaceEditorModel> self,
                                                      std::shared_ptr<WorkspaceCoordinator> coordinator,
                                                      WorkspaceApplication application, QUuid position,
                                                      WorkspaceWindowID window)
{
    Fields& fields = self->fields;
    // Refers into this coroutine's own parameter, so `application` is copied into the read below
    // and must not be moved from.
    const QString& bundleIdentifier = application.rawValue;
    WorkspaceEditorWindowRead read = co_await readEditorWindows(coordinator->windowAccess(), application);
    if (!read.windows) {
        logError(lcWorkspaceEditor(), "assign unconfirmed app=%1 detail=%2", bundleIdentifier,
                 errorLogText(read.error));
        self->showAssignmentIssue(WorkspaceEditorIssueKind::windowsUnreadable, read.error,
                                  shortContext(bundleIdentifier));
        co_return;
    }
    // The window handed in may be out of date, so it has to turn up again in the fresh list. If
    // its process quit and came back as pid 410 with a later launch date, the old identity finds
    // nothing and the window counts as unavailable.
    const auto found = std::find_if(read.windows->begin(), read.windows->end(), [&](const WorkspaceWindow& each) {
        return each.isStandard && isSameWindow(each.id, window);
    });
    if (found == read.windows->end()) {
        self->showAssignmentIssue(WorkspaceEditorIssueKind::windowUnavailable, nullptr,
                                  identityContext(bundleIdentifier, window));
        co_return;
    }
    // Asked before the location check to spare that wait for a window already known to be taken;
    // the answer is asked for again afterwards because it can change meanwhile.
    if (isOnAnotherPosition(fields.selectedWindows.value(), position, window)) {
        self->showAssignmentIssue(WorkspaceEditorIssueKind::windowAlreadyAssigned, nullptr,
                                  identityContext(bundleIdentifier, window));
        co_return;
    }
    // Declared outside the try block because the commit below needs it.
    WorkspaceLocationBinding binding;
    try {
        binding = co_await self->checkLocation(window);
    } catch (...) {
        // Whatever the location check throws ends here as a message, so it does not reach the
        // rethrow in assignWindow.
        self->showAssignmentIssue(WorkspaceEditorIssueKind::internalFailure, std::current_exception(),
                                  shortContext(bundleIdentifier));
        co_return;
    }
    // While the location was checked, a template change, a removal or a load may have taken
    // the position away or put the window on another one; committing what was computed before
    // would leave an invisible member or one window in two tiles.
    const std::vector<QUuid> leaves = self->leafIDs();
    // No issue is shown here: the position the message would be about no longer exists.
    if (std::find(leaves.begin(), leaves.end(), position) == leaves.end()) {
        co_return;
    }
    if (isOnAnotherPosition(fields.selectedWindows.value(), position, window)) {
        self->showAssignmentIssue(WorkspaceEditorIssueKind::windowAlreadyAssigned, nullptr,
                                  identityContext(bundleIdentifier, window));
        co_return;
    }

    // From here to the end nothing suspends, so the maps, the location and the selected pane
    // change together as far as other coroutines on the main actor can tell. Each map entry is
    // added, or replaces what the position held before.
    fields.applications.modify([&](auto& applications) { applications[position] = application; });
    fields.location.set(binding);
    // The screen follows the location just stored; a binding without evidence leaves the chosen
    // screen alone.
    if (const std::optional<WorkspaceLocationEvidence> evidence = binding.evidence()) {
        self->selectScreen(*evidence);
    }
    fields.selectedWindows.modify([&](auto& windows) { windows[position] = window; });
    // Title and match come from the fresh read, as the identity passed in carries no window title.
    // `found` is still valid after the wait because `read` lives in this coroutine's frame.
    fields.windowTitles.modify([&](auto& titles) { titles[position] = found->title; });
    fields.windowMatches.modify([&](auto& matches) { matches[position] = found->windowMatch; });
    // Set last, so whoever reacts to the newly selected pane already finds its window, title and
    // match.
    fields.selectedPane.set(position);
}

// Gives the binding the Scene should have once the window joins, without storing it; the caller
// commits it. Failures come out as exceptions.
Task<WorkspaceLocationBinding> WorkspaceEditorModel::checkLocation(WorkspaceWindowID window)
{
    requireMainActor("WorkspaceEditorModel::checkLocation");
    auto body = [](std::shared_ptr<WorkspaceEditorModel> self, std::shared_ptr<WorkspaceCoordinator> coordinator,
                   WorkspaceWindowID window) -> Task<WorkspaceLocationBinding> {
        if (!coordinator) {
            throw std::logic_error("WorkspaceEditorModel::checkLocation needs its coordinator");
        }
        // Runs even for a Scene that already has a place: its result is then not used, but an
        // exception from it still stops the assignment.
        const WorkspaceLocationEvidence evidence = co_await coordinator->locationChecking().checkWindow(window);
        // Read after the check: the Scene's place as it is now.
        const WorkspaceLocationBinding location = self->fields.location.value();
        // The first window gives the Scene its place. Later ones keep the existing place, which is
        // resolved again below and bound to the position found now.
        if (!location.evidence()) {
            co_return WorkspaceLocationBinding::bound(evidence);
        }
        const WorkspaceSceneTarget target = co_await coordinator->locationChecking().resolveTarget(location);
        co_return WorkspaceLocationBinding::bound(target.position);
    };
    // The coordinator is fetched here and held by the coroutine, so it outlasts both waits even if
    // the model lets go of it.
    return body(shared_from_this(), coordinator(), std::move(window));
}

// All assignment failures share one headline; kind, error and context tell them apart. A new issue
// replaces the message shown before.
void WorkspaceEditorModel::showAssignmentIssue(WorkspaceEditorIssueKind kind, const std::exception_ptr& error,
                                               const QString& context)
{
    fields.messageContent.set(reportIssue(kind, L10n::Message(QStringLiteral("未能添加窗口。")), error, context));
}

} // namespace sorvan
