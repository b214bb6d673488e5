#pragma once

#include "CardTestSupport.h"
#include "foundation/VirtualLoop.h"
#include "localisation/testing/InLanguage.h"
#include "overview/OverviewPreviewScheduler.h"
#include "overview/OverviewStore.h"
#include "overview/views/DrawerApplicationCommands.h"
#include "overview/views/OverviewCardFactory.h"
#include "overview/views/WindowConsoleOperations.h"
#include "overview/views/WindowConsoleView.h"
#include "platform/InMemoryUserDefaults.h"
#include "views/testing/ViewTest.h"

#include <QUrl>

#include <map>

#include <memory>
#include <optional>
#include <vector>

namespace sorvan::test {

// Records what the console asks; the permission state is set by the test.
class RecordingOperations final : public WindowConsoleOperations {
public:
    void selectCategory(std::optional<OverviewCategory> category) override { selected.push_back(category); }
    void setWindowScope(OverviewWindowScope scope) override { scopes.push_back(scope); }
    bool updateAccessibilityAuthorization() override
    {
        ++authorizationReads;
        return trusted;
    }
    void requestAccessibilityPermission() override { ++accessibilityRequests; }
    Task<void> refresh(bool visible) override
    {
        refreshes.push_back(visible);
        co_return;
    }
    Task<void> openWorkspaceEditor(std::optional<QUuid> workspaceID) override
    {
        openedEditors.push_back(workspaceID);
        co_return;
    }
    void startWorkspaceSnapshotRefreshIfNeeded() override { ++snapshotRefreshStarts; }
    Observable<ScreenCapturePermissionState>& screenCapturePermissionState() override { return permission; }
    Task<void> requestScreenCapturePermission() override
    {
        ++screenCaptureRequests;
        co_return;
    }
    Task<void> refreshScreenCapturePermission() override
    {
        ++screenCaptureChecks;
        co_return;
    }
    void openURL(const QUrl& url) override { openedURLs.push_back(url); }

    bool trusted = true;
    Observable<ScreenCapturePermissionState> permission{ScreenCapturePermissionState::authorized};
    std::vector<std::optional<OverviewCategory>> selected;
    std::vector<OverviewWindowScope> scopes;
    std::vector<bool> refreshes;
    std::vector<std::optional<QUuid>> openedEditors;
    std::vector<QUrl> openedURLs;
    int authorizationReads = 0;
    int accessibilityRequests = 0;
    int snapshotRefreshStarts = 0;
    int screenCaptureRequests = 0;
    int screenCaptureChecks = 0;
};

// Captures nothing; the preview states are what the test sets.
class ScriptedPreviewScheduler final : public OverviewPreviewScheduling {
public:
    bool isPresentationActive() const override { return false; }
    void setPresentationActive(bool) override {}
    std::optional<OverviewCategory> selectedCategory() const override { return std::nullopt; }
    void setSelectedCategory(std::optional<OverviewCategory>) override {}
    void reschedule(bool, bool) override {}
    void cancelCapture(bool) override {}
    void updateTargets(std::vector<OverviewPreviewTarget>, bool) override {}
    std::optional<OverviewWindowPreviewState> previewState(const OverviewPreviewCardID& cardID) const override;

    Observable<OverviewPreviewStates> states;
};

class RecordingCommands final : public DrawerApplicationCommands {
public:
    void openSettings() override { ++settingsOpened; }
    void quit() override { ++quits; }

    int settingsOpened = 0;
    int quits = 0;
};

// Stands in for the cards: a framed label naming the card, 120 high.
class StubCardFactory final : public OverviewCardFactory {
public:
    QWidget* makeCard(const OverviewCardContent& content, QWidget* parent) override;
    void updateCard(QWidget& card, const OverviewCardContent& content) override;
    void setContrast(views::Contrast value) override { contrast = value; }

    static QString describe(const OverviewCardContent& content);

    int made = 0;
    int updated = 0;
    views::Contrast contrast = views::Contrast::standard;
    // The last content each card was made or updated with, by its description.
    std::map<QString, OverviewCardContent> contents;
};

// A console over a real store on a virtual loop, with recording fakes around it.
class ConsoleFixture : public views::ViewTest {
protected:
    ConsoleFixture();
    ~ConsoleFixture() override;

    // Replaces the store with one reading its Scenes from `workspaceSource` (the fixture's
    // store has an empty catalog); before console().
    void makeStore(OverviewWorkspaceDocumentSource workspaceSource);
    // Everything loaded: window lists, visibility and Scenes.
    void markLoaded();
    // Samples for the screenshots: three file-manager windows, two application windows, an
    // unreadable application and two Scenes.
    void fillSamples();
    // Makes the console (after the test has set up the store) and shows it.
    WindowConsoleView& console(views::Appearance appearance = views::Appearance::light);

    VirtualLoop loop;
    MainExecutor mainActor{loop.executor()};
    std::shared_ptr<ScriptedPreviewScheduler> previewScheduler = std::make_shared<ScriptedPreviewScheduler>();
    std::shared_ptr<OverviewStore> store;
    std::shared_ptr<RecordingOperations> operations = std::make_shared<RecordingOperations>();
    std::shared_ptr<RecordingCommands> commands = std::make_shared<RecordingCommands>();
    std::shared_ptr<StubCardFactory> cards = std::make_shared<StubCardFactory>();
    // What console() makes the cards with; the stub unless a test puts the real cards in.
    std::shared_ptr<OverviewCardFactory> cardFactory = cards;
    std::shared_ptr<RecordingCardOperations> cardOperations = std::make_shared<RecordingCardOperations>();
    std::shared_ptr<platform::InMemoryUserDefaults> defaults = std::make_shared<platform::InMemoryUserDefaults>();
    std::vector<std::optional<std::int64_t>> hoveredWindows;
    std::vector<bool> authorizations;
    std::unique_ptr<WindowConsoleView> view;
};

} // namespace sorvan::test
