// WorkspaceCoordinator: binding a migrating Scene's members to real windows.

#include "scenes/coordinator/WorkspaceCoordinator.h"

#include "localisation/L10n.h"
#include "localisation/StringInterpolation.h"
#include "model/WorkspaceLifecycleError.h"
#include "scenes/migration/WorkspaceMigrationFailure.h"
#include "system/windows/selection/WorkspaceWindowSelection.h"

#include <algorithm>
#include <utility>

namespace sorvan {

namespace {

// Ends the presentation when the preparation ends, however it ends.
class PresentationDismissal {
public:
    explicit PresentationDismissal(std::shared_ptr<WorkspaceApplyPresenting> presentation)
        : presentation_(std::move(presentation))
    {
    }
    // A copy would dismiss the same presentation a second time, and the first to go would do it
    // while the other was still in use.
    PresentationDismissal(const PresentationDismissal&) = delete;
    PresentationDismissal& operator=(const PresentationDismissal&) = delete;
    ~PresentationDismissal() { presentation_->dismissAll(); }

    const std::shared_ptr<WorkspaceApplyPresenting>& presentation() const { return presentation_; }

private:
    std::shared_ptr<WorkspaceApplyPresenting> presentation_;
};

} // namespace

// Takes its arguments into the body and runs the work on the main actor. The captured `self` keeps
// the coordinator alive until the body has run.
Task<std::map<QUuid, WorkspaceWindowID>>
WorkspaceCoordinator::prepareMigrationMembers(WorkspaceDefinition definition, QPointer<QObject> presentingWindow,
                                              WorkspaceCheckpoint checkpoint)
{
    auto body = [self = shared_from_this(), definition = std::move(definition), presentingWindow,
                 checkpoint = std::move(checkpoint)]() mutable {
        return self->prepareMigrationMembersOnMainActor(std::move(definition), presentingWindow, std::move(checkpoint));
    };
    return mainActor_.run(std::move(body));
}

// Works through one application after another and throws at the first member it cannot bind, so
// the caller gets the whole map or none. Choices already written to `selectedWindows_` stay after
// a throw, and a later attempt finds them through `rememberedWindow`.
Task<std::map<QUuid, WorkspaceWindowID>>
WorkspaceCoordinator::prepareMigrationMembersOnMainActor(WorkspaceDefinition definition,
                                                         QPointer<QObject> presentingWindow,
                                                         WorkspaceCheckpoint checkpoint)
{
    const std::shared_ptr<WorkspaceCoordinator> self = shared_from_this();
    // Never presented: its panes show nothing, but the preparation may set them.
    const PresentationDismissal dismissal(makeApplyPresentation_());
    const QUuid workspaceID = definition.workspaceID;

    // Groups come out ordered by bundle identifier, members within a group in their saved order.
    // That is also the order in which the person meets any choosers.
    std::map<QString, std::vector<WorkspaceMemberDefinition>> groups;
    for (const WorkspaceMemberDefinition& member : definition.members) {
        groups[member.applicationBundleIdentifier].push_back(member);
    }

    std::map<QUuid, WorkspaceWindowID> result;
    // Shared by all the groups, so that no window already bound is offered to a later member.
    WorkspaceWindowIDSet claimed;
    // Keeps three records in step: the claim, the result by member, and the remembered choice by
    // layout leaf, which `rememberedWindow` reads.
    const auto bind = [&](const WorkspaceMemberDefinition& member, const WorkspaceWindowID& window) {
        claimed.insert(window);
        result.insert_or_assign(member.memberID, window);
        selectedWindows_[workspaceID][member.layoutLeafID] = window;
    };

    for (const auto& [bundleIdentifier, members] : groups) {
        co_await checkpoint();
        // Windows remembered for any member of the application count, because one read and at most
        // one launch serve the whole group.
        std::vector<WorkspaceWindowID> preferred;
        for (const WorkspaceMemberDefinition& member : members) {
            if (std::optional<WorkspaceWindowID> window = rememberedWindow(workspaceID, member)) {
                preferred.push_back(std::move(*window));
            }
        }
        const PreparedWindows prepared = co_await awaitWindowsAfterReopenOnMainActor(
            members.front(), members, std::move(preferred), dismissal.presentation(), checkpoint);
        // A missing list means the windows could not be read or came too late, and ends the
        // migration here. A list that is present is not empty, since `needsReopen` counts an empty
        // one as not yet there.
        if (!prepared.windows) {
            const QString reason = prepared.unavailableReason.value_or(
                L10n::text(L10n::Message(QStringLiteral("精确身份读取未完成"))));
            throw WorkspaceLifecycleError::memberUnavailable(L10n::text(L10n::message("窗口状态待核验；", reason)));
        }
        const std::vector<WorkspaceWindow>& windows = *prepared.windows;

        for (const WorkspaceMemberDefinition& member : members) {
            // Read anew for each member: other main-actor work may have changed the choices.
            WorkspaceWindowIDSet excluded = claimed;
            // Windows remembered for the siblings are held back too. If A has no window yet and B
            // remembers w2, A is matched without w2, which is still free when B's turn comes.
            for (const WorkspaceMemberDefinition& other : members) {
                if (other.memberID != member.memberID) {
                    if (std::optional<WorkspaceWindowID> window = rememberedWindow(workspaceID, other)) {
                        excluded.insert(std::move(*window));
                    }
                }
            }
            const WorkspaceApplication application = applicationDisplayName(member.applicationBundleIdentifier);
            const WorkspaceWindowSelection selection = WorkspaceWindowSelection::select(
                member.applicationBundleIdentifier, member.windowMatch, rememberedWindow(workspaceID, member), windows,
                excluded);
            if (const WorkspaceWindowID* selected = selection.selectedWindow()) {
                bind(member, *selected);
                continue;
            }
            // Only a lack of windows is an error here. With neither a selected window nor this
            // case, the person is asked.
            if (std::holds_alternative<WorkspaceWindowSelection::Unavailable>(selection.cases())) {
                throw WorkspaceLifecycleError::memberUnavailable(
                    L10n::text(L10n::message(application.title, " 缺少真实窗口，不能记作已迁移")));
            }
            // The same exclusions as in the selection, so the chooser cannot offer a window that
            // belongs to another member.
            std::vector<WorkspaceWindow> candidates;
            std::copy_if(windows.begin(), windows.end(), std::back_inserter(candidates),
                         [&](const WorkspaceWindow& window) { return excluded.count(window.id) == 0; });
            // Must come before the call below, which moves `candidates` away.
            WorkspaceWindowTexts places = chooserLocationLabels(candidates);
            const std::optional<WorkspaceWindowID> chosen = co_await chooser_->chooseWindow(
                application, std::move(candidates), presentingWindow, WorkspaceWindowTexts(), std::move(places));
            if (!chosen) {
                // The person's answer, not a fault: the engine tells it apart.
                throw WorkspaceMigrationFailure(WorkspaceMigrationFailure::Kind::declined,
                                                L10n::text(L10n::message("尚未选择 ", application.title, " 的精确窗口")));
            }
            // The chooser may have been open for long. If the checkpoint throws now, the choice
            // has not been recorded anywhere.
            co_await checkpoint();
            bind(member, *chosen);
        }
    }
    co_return result;
}

} // namespace sorvan
