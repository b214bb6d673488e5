#pragma once

#include "foundation/Gate.h"
#include "platform/DisplayServices.h"
#include "repository/WorkspaceRepositoryStorage.h"
#include "scenes/coordinator/WorkspaceApplyPresenting.h"
#include "scenes/coordinator/WorkspaceWindowChoosing.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace sorvan::test {

// Display n reports vendor 100 + n, model 200 + n, serial 300 + n; 0 is the unknown display.
class NumberedDisplays final : public platform::DisplayServices {
public:
    std::vector<std::uint32_t> activeDisplays() const override { return {1, 7}; }
    WorkspaceRect bounds(std::uint32_t) const override { return {}; }
    std::optional<QString> uuidString(std::uint32_t) const override { return std::nullopt; }
    std::uint32_t vendorNumber(std::uint32_t display) const override { return display == 0 ? 0 : 100 + display; }
    std::uint32_t modelNumber(std::uint32_t display) const override { return display == 0 ? 0 : 200 + display; }
    std::uint32_t serialNumber(std::uint32_t display) const override { return display == 0 ? 0 : 300 + display; }
};

// The repository's catalog file, kept in memory.
class InMemoryCatalogStorage final : public WorkspaceRepositoryStorage {
public:
    QUrl fileURL() const override { return QUrl::fromLocalFile(QStringLiteral("/memory/Sorvan/workspaces-v2.json")); }
    std::optional<QByteArray> load() const override
    {
        changedOutside_ = false;
        return bytes_;
    }
    void save(const QByteArray& bytes) override
    {
        // A copy runs, so a hook that clears or replaces itself keeps its captures alive.
        if (const std::function<void()> hook = onSave) {
            hook();
        }
        if (failSaves) {
            throw std::runtime_error("disk full");
        }
        bytes_ = bytes;
        changedOutside_ = false;
    }
    bool changedSinceLastAccess() const override { return changedOutside_; }
    // Another copy of the program replaces the catalog.
    void writeFromOutside(const QByteArray& bytes)
    {
        bytes_ = bytes;
        changedOutside_ = true;
    }

    // Called as each write begins, while the repository commits.
    std::function<void()> onSave;
    bool failSaves = false;

private:
    std::optional<QByteArray> bytes_;
    mutable bool changedOutside_ = false;
};

// Every call an apply makes of its presentation, in order, and the state each pane shows.
class RecordingApplyPresentation final : public WorkspaceApplyPresenting {
public:
    struct Presented {
        QUuid workspaceID;
        std::map<QUuid, WorkspaceRect> frames;
        friend bool operator==(const Presented&, const Presented&) = default;
    };

    void present(const WorkspaceDefinition& definition, const std::map<QUuid, WorkspaceRect>& frames) override
    {
        presented.push_back({definition.workspaceID, frames});
    }
    void setState(WorkspaceApplyPaneState state, const QUuid& tileID) override
    {
        stateChanges.emplace_back(tileID, state);
        states[tileID] = state;
        if (onState) {
            onState(tileID, state);
        }
    }
    void dismissAll() override { ++dismissals; }
    void setCancelAction(std::function<void()> action) override { cancel = std::move(action); }

    std::vector<Presented> presented;
    std::vector<std::pair<QUuid, WorkspaceApplyPaneState>> stateChanges;  // in order
    std::map<QUuid, WorkspaceApplyPaneState> states;                      // the last one of each tile
    int dismissals = 0;
    std::function<void()> cancel;  // as the apply handed it over
    // Called after each state is recorded, so a test can change the desktop at that moment.
    std::function<void(const QUuid&, WorkspaceApplyPaneState)> onState;
};

// A window chooser that answers from a script, as a user would: each shown chooser takes the
// next answer (none queued: the user cancels). With no candidate it answers none at once and
// shows nothing, as the editor's does. It can be held at a gate before it answers, so a test
// can see what happens while one is open.
class ScriptedWindowChooser final : public WorkspaceWindowChoosing {
public:
    struct Request {
        WorkspaceApplication application;
        std::vector<WorkspaceWindow> candidates;
        QPointer<QObject> parentWindow;
        WorkspaceWindowTexts locationLabels;
    };
    // Given what is shown, the window the user picks; none: the user cancels.
    using Answer = std::function<std::optional<WorkspaceWindowID>(const Request&)>;

    Task<std::optional<WorkspaceWindowID>>
    chooseWindow(WorkspaceApplication application, std::vector<WorkspaceWindow> candidates, QPointer<QObject> parentWindow,
                 WorkspaceWindowTexts unavailableReasons, WorkspaceWindowTexts locationLabels) override;

    // Picks the candidate at this position of the list shown.
    static Answer pick(std::size_t position);
    static Answer cancel();

    std::deque<Answer> answers;
    std::vector<Request> shown;  // the choosers that appeared, in order
    std::optional<Gate> hold;    // set: every chooser waits for it before answering
    int open = 0;                // choosers showing now
    int mostOpenAtOnce = 0;
};

} // namespace sorvan::test
