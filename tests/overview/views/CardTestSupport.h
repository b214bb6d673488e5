#pragma once

#include "foundation/VirtualLoop.h"
#include "overview/views/ApplicationOverviewCard.h"
#include "overview/views/FinderOverviewCard.h"
#include "overview/views/OverviewCardOperations.h"
#include "overview/views/OverviewCardServices.h"

#include <QColor>
#include <QUuid>

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace sorvan::test {

// A file-manager window named `name`; mapped to window-server window 70 of process 300
// with `bounds` when given, else not evaluated.
FinderWindowSnapshot finderSnapshot(std::int64_t sourceWindowID, const QString& name,
                                    std::optional<WorkspaceRect> mappedBounds = std::nullopt);
// Its card, controllable, with nothing under way.
FinderOverviewCard finderCardOf(FinderWindowSnapshot window);
// A current window of Mail (pid 42) with window number `number`.
OverviewApplicationCard mailWindow(int number, const QString& title, WorkspaceRect bounds = {100, 100, 800, 600});
// Its card with every button enabled and no badges or failures.
ApplicationOverviewCard applicationCardOf(OverviewApplicationCard card);

// Records every card operation; the button states are what the test sets.
class RecordingCardOperations final : public OverviewCardOperations {
public:
    OverviewCardActionState raiseActionState(const OverviewApplicationCard&) const override { return raiseState; }
    OverviewCardActionState closeActionState(const OverviewApplicationCard&) const override { return closeState; }
    OverviewCardActionState layoutActionState(const OverviewApplicationCard&) const override { return layoutState; }
    OverviewCardActionState finderLayoutActionState(const FinderWindowSnapshot&) const override
    {
        return finderLayoutState;
    }
    bool isFinderWindowControlAvailable(const FinderWindowSnapshot&) const override { return finderControl; }

    Task<void> applyWorkspace(OverviewWorkspaceCard card) override
    {
        applied.push_back(card.id);
        log.push_back(QStringLiteral("apply ") + card.name);
        co_return;
    }
    void cancelApplyingWorkspace(QUuid workspaceID) override
    {
        log.push_back(QStringLiteral("cancel ") + workspaceID.toString(QUuid::WithoutBraces));
    }
    void showWorkspace(QUuid workspaceID) override
    {
        shown.push_back(workspaceID);
        log.push_back(QStringLiteral("show ") + workspaceID.toString(QUuid::WithoutBraces));
    }
    Task<void> deleteWorkspace(OverviewWorkspaceCard card) override
    {
        deleted.push_back(card.id);
        log.push_back(QStringLiteral("delete ") + card.name);
        co_return;
    }
    Task<void> raise(OverviewApplicationCard card) override
    {
        raised.push_back(card.windowTitle);
        log.push_back(QStringLiteral("raise ") + card.windowTitle);
        co_return;
    }
    Task<void> close(OverviewApplicationCard card) override
    {
        closed.push_back(card.windowTitle);
        log.push_back(QStringLiteral("close ") + card.windowTitle);
        co_return;
    }
    Task<void> layoutApplicationWindow(OverviewApplicationCard card, WindowLayoutSelection selection) override
    {
        laidOut.push_back(card.windowTitle);
        log.push_back(QStringLiteral("layout ") + card.windowTitle);
        selections.push_back(selection);
        co_return;
    }
    Task<void> openFinderWindow(FinderWindowSnapshot window) override
    {
        openedFinder.push_back(window.sourceWindowID);
        log.push_back(QStringLiteral("open finder %1").arg(window.sourceWindowID));
        co_return;
    }
    Task<void> closeFinderWindow(FinderWindowSnapshot window) override
    {
        closedFinder.push_back(window.sourceWindowID);
        log.push_back(QStringLiteral("close finder %1").arg(window.sourceWindowID));
        co_return;
    }
    Task<void> layoutFinderWindow(FinderWindowSnapshot window, WindowLayoutSelection selection) override
    {
        laidOutFinder.push_back(window.sourceWindowID);
        log.push_back(QStringLiteral("layout finder %1").arg(window.sourceWindowID));
        selections.push_back(selection);
        co_return;
    }

    OverviewCardActionState raiseState = OverviewCardActionState::enabled();
    OverviewCardActionState closeState = OverviewCardActionState::enabled();
    OverviewCardActionState layoutState = OverviewCardActionState::enabled();
    OverviewCardActionState finderLayoutState = OverviewCardActionState::enabled();
    bool finderControl = true;

    // Every call in order: the operation and the card's name, title or window number.
    QStringList log;
    std::vector<QUuid> applied;
    std::vector<QUuid> shown;
    std::vector<QUuid> deleted;
    std::vector<QString> raised;
    std::vector<QString> closed;
    std::vector<QString> laidOut;
    std::vector<std::int64_t> openedFinder;
    std::vector<std::int64_t> closedFinder;
    std::vector<std::int64_t> laidOutFinder;
    std::vector<WindowLayoutSelection> selections;
};

// Screens as the application framework lists them, bottom-left coordinates.
class FakeScreens final : public platform::ScreenList {
public:
    std::vector<platform::Screen> screens() const override { return list; }
    bool screensHaveSeparateSpaces() const override { return true; }

    // A screen of display `number` with a menu bar of 25 at the top and a Dock of 60 below.
    static platform::Screen screen(std::uint32_t number, const WorkspaceRect& frame);

    std::vector<platform::Screen> list;
};

// Display bounds in the global top-left coordinates, by display number.
class FakeDisplays final : public platform::DisplayServices {
public:
    std::vector<std::uint32_t> activeDisplays() const override;
    WorkspaceRect bounds(std::uint32_t display) const override;
    std::optional<QString> uuidString(std::uint32_t) const override { return std::nullopt; }
    std::uint32_t vendorNumber(std::uint32_t) const override { return 0; }
    std::uint32_t modelNumber(std::uint32_t) const override { return 0; }
    std::uint32_t serialNumber(std::uint32_t) const override { return 0; }

    std::map<std::uint32_t, WorkspaceRect> displays;
};

// A rounded square in a colour of its own per known application, with its initial.
class FakeIcons final : public platform::ApplicationIcons {
public:
    std::optional<platform::ScreenCaptureImage> icon(const QString& bundleIdentifier, int side) const override;

    std::map<QString, QColor> colours{{QStringLiteral("com.apple.mail"), QColor(0x1e, 0x88, 0xe5)},
                                      {QStringLiteral("com.apple.finder"), QColor(0x42, 0xa5, 0xf5)},
                                      {QStringLiteral("com.apple.Notes"), QColor(0xfb, 0xc0, 0x2d)}};
};

// Two displays side by side: 1 (1440 × 900, the main one) and 2 (1920 × 1080) to its right,
// with the card services over them and the fake icons.
struct CardWorld {
    explicit CardWorld(VirtualLoop& loop);

    std::shared_ptr<FakeScreens> screens = std::make_shared<FakeScreens>();
    std::shared_ptr<FakeDisplays> displays = std::make_shared<FakeDisplays>();
    std::shared_ptr<FakeIcons> icons = std::make_shared<FakeIcons>();
    OverviewCardServices services;
};

} // namespace sorvan::test
