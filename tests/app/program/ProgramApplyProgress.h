#pragma once

#include "DesktopPointer.h"
#include "ProgramFixture.h"

#include "app/drawer/MenuBarDrawerPanel.h"
#include "app/drawer/MenuBarDrawerPanelController.h"
#include "app/root/AppDelegate.h"
#include "app/status/StatusItemController.h"
#include "editor/views/WorkspaceApplyPaneState.h"
#include "editor/views/WorkspaceApplyPaneView.h"
#include "editor/views/WorkspaceEditorView.h"
#include "editor/views/WorkspaceWindowChooser.h"
#include "model/WorkspaceLayoutNodeGeometry.h"
#include "overview/views/CardCircleButton.h"
#include "overview/views/CategoryTab.h"
#include "overview/views/WindowConsoleView.h"
#include "overview/views/WorkspaceOverviewCard.h"
#include "platform/sim/SimDesktop.h"
#include "platform/sim/views/SimDesktopViewer.h"
#include "views/WidgetGeometry.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>

namespace sorvan::test {

// Applying the default setup's Scene from its card, as a person does, while watching the
// progress panes and the window chooser the apply brings up.
class ProgramApplyProgress : public ProgramFixture {
protected:
    void startShowing() { startShowing(defaultSetup()); }
    void startShowing(ProgramSetup setup)
    {
        start(std::move(setup));
        loop.runUntilIdle();
    }

    MenuBarDrawerPanel& drawer() const
    {
        return program->delegate()->statusItemController()->drawerPanelController().panel();
    }

    // Opens the drawer from the status item, shows the Scenes tab and clicks the Scene's card,
    // leaving the apply to run.
    WorkspaceOverviewCard* clickTheScenesCard()
    {
        WorkspaceOverviewCard* card = showTheScenesCard();
        if (card)
            click(*card->face());
        return card;
    }

    // Opens the drawer from the status item, unless it shows already, and shows the Scenes
    // tab; false when the drawer has no tabs.
    bool showTheScenesTab()
    {
        if (!drawer().isVisible()) {
            sim::SimDesktopViewer& viewer = *program->viewer();
            const std::optional<WorkspaceRect> item = viewer.statusItemFrame();
            EXPECT_TRUE(item);
            if (!item)
                return false;
            click(viewer, viewer.mapFromGlobal(viewer.toQt(
                              {item->origin.x + item->size.width / 2, item->origin.y + item->size.height / 2})));
            loop.runUntilIdle();
        }
        auto* console = drawer().findChild<WindowConsoleView*>();
        EXPECT_NE(console, nullptr);
        if (!console)
            return false;
        click(*console->tab(OverviewCategory::workspace));
        loop.runUntilIdle();
        return true;
    }

    // Opens the drawer from the status item and shows the Scenes tab; returns the Scene's card.
    WorkspaceOverviewCard* showTheScenesCard()
    {
        if (!showTheScenesTab())
            return nullptr;
        const QList<WorkspaceOverviewCard*> cards = drawer().findChildren<WorkspaceOverviewCard*>();
        EXPECT_EQ(cards.size(), 1);
        return cards.size() == 1 ? cards.front() : nullptr;
    }

    // The progress panes on screen.
    static std::vector<WorkspaceApplyPaneView*> panes()
    {
        std::vector<WorkspaceApplyPaneView*> shown;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (!window->isVisible())
                continue;
            if (auto* pane = window->findChild<WorkspaceApplyPaneView*>())
                shown.push_back(pane);
        }
        return shown;
    }

    static WorkspaceWindowChooser* chooser() { return shownWindow<WorkspaceWindowChooser>(); }

    // Where the viewer draws each tile of the Scene, by leaf: its layout over the visible
    // frame of the primary display.
    std::map<QUuid, QRect> drawnTiles(const OverviewWorkspaceCard& scene) const
    {
        // The display lives in the snapshot: keep the snapshot, not a reference into a temporary.
        const sim::SimDesktopSetup desktop = program->desktop()->snapshot();
        const sim::SimDisplay& display = desktop.displays.front();
        const double primaryHeight = display.frame.size.height;
        std::map<QUuid, QRect> drawn;
        for (const WorkspaceTile& tile : frames(*scene.layout->root, flipped(display.visibleFrame, primaryHeight), {})) {
            const QPointF topLeft = program->viewer()->toQt({tile.frame.minX(), tile.frame.maxY()});
            const QPointF bottomRight = program->viewer()->toQt({tile.frame.maxX(), tile.frame.minY()});
            drawn[tile.id] = views::widgetGeometry(QRectF(topLeft, bottomRight)).value_or(QRect());
        }
        return drawn;
    }

    // Once the apply has put its panes up: one pane over each tile the viewer draws, within a
    // pixel.
    ::testing::AssertionResult panesCoverTheDrawnTiles(const OverviewWorkspaceCard& scene)
    {
        // The apply pauses after each placement; the panes are up before the first.
        for (int step = 0; step < 50 && panes().empty(); ++step)
            loop.runFor(std::chrono::milliseconds(1));
        const std::map<QUuid, QRect> tiles = drawnTiles(scene);
        const std::vector<WorkspaceApplyPaneView*> shown = panes();
        if (shown.size() != tiles.size())
            return ::testing::AssertionFailure() << shown.size() << " panes for " << tiles.size() << " tiles";
        for (const auto& [leaf, drawn] : tiles) {
            const auto pane = std::find_if(shown.begin(), shown.end(), [&](const WorkspaceApplyPaneView* view) {
                const QRect geometry = view->window()->geometry();
                return std::abs(geometry.left() - drawn.left()) <= 1 && std::abs(geometry.top() - drawn.top()) <= 1
                       && std::abs(geometry.right() - drawn.right()) <= 1
                       && std::abs(geometry.bottom() - drawn.bottom()) <= 1;
            });
            if (pane == shown.end()) {
                ::testing::AssertionResult failure = ::testing::AssertionFailure();
                failure << "no pane over the tile drawn at (" << drawn.x() << ", " << drawn.y() << ", "
                        << drawn.width() << ", " << drawn.height() << "); panes at";
                for (const WorkspaceApplyPaneView* view : shown) {
                    const QRect geometry = view->window()->geometry();
                    failure << " (" << geometry.x() << ", " << geometry.y() << ", " << geometry.width() << ", "
                            << geometry.height() << ")";
                }
                return failure;
            }
        }
        return ::testing::AssertionSuccess();
    }

    // The window's frame in the tile of the member of this application, within a point.
    ::testing::AssertionResult liesInTileOf(std::uint32_t windowNumber, const OverviewWorkspaceCard& scene,
                                            const QString& bundleID) const
    {
        const sim::SimDesktopSetup desktop = program->desktop()->snapshot();
        const sim::SimDisplay& display = desktop.displays.front();
        const double primaryHeight = display.frame.size.height;
        const auto member = std::find_if(scene.members.begin(), scene.members.end(), [&](const auto& m) {
            return m.applicationBundleIdentifier == bundleID;
        });
        if (member == scene.members.end())
            return ::testing::AssertionFailure() << "no member of " << bundleID.toStdString();
        for (const WorkspaceTile& tile : frames(*scene.layout->root, flipped(display.visibleFrame, primaryHeight), {})) {
            if (tile.id != member->layoutLeafID)
                continue;
            const WorkspaceRect wanted = flipped(tile.frame, primaryHeight);
            const WorkspaceRect actual = program->desktop()->window(windowNumber)->bounds;
            const bool close = std::abs(actual.origin.x - wanted.origin.x) <= 1
                               && std::abs(actual.origin.y - wanted.origin.y) <= 1
                               && std::abs(actual.size.width - wanted.size.width) <= 1
                               && std::abs(actual.size.height - wanted.size.height) <= 1;
            if (close)
                return ::testing::AssertionSuccess();
            return ::testing::AssertionFailure() << "window " << windowNumber << " at (" << actual.origin.x << ", "
                                                 << actual.origin.y << ", " << actual.size.width << ", "
                                                 << actual.size.height << ")";
        }
        return ::testing::AssertionFailure() << "no tile for " << bundleID.toStdString();
    }

    // The viewer with the program's other windows drawn over it where they stand: ordinary
    // ones, then those kept on top (by the window system or the window model), then modal
    // dialogs.
    void screenshotOfTheScreen(const QString& name) const
    {
        sim::SimDesktopViewer& viewer = *program->viewer();
        std::array<QList<QWidget*>, 3> layers;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window == &viewer || !window->isVisible())
                continue;
            layers[window->isModal() ? 2 : keptOnTop(*window) ? 1 : 0] << window;
        }
        QPixmap screen = viewer.grab();
        QPainter painter(&screen);
        for (const QList<QWidget*>& layer : layers) {
            for (QWidget* window : layer)
                painter.drawPixmap(viewer.mapFromGlobal(window->geometry().topLeft()), window->grab());
        }
        painter.end();
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        const QString suite = QString::fromUtf8(test->test_suite_name());
        QDir directory(views::ViewEnvironment::screenshotDirectory());
        directory.mkpath(suite);
        const QString file = directory.filePath(suite + u'/' + name + QStringLiteral(".png"));
        EXPECT_TRUE(screen.save(file)) << "could not write " << file.toStdString();
    }
};

} // namespace sorvan::test
