#pragma once

#include "DesktopPointer.h"
#include "ProgramFixture.h"

#include "app/drawer/MenuBarDrawerPanel.h"
#include "app/drawer/MenuBarDrawerPanelController.h"
#include "app/root/AppDelegate.h"
#include "app/settings/SettingsWindowPresenter.h"
#include "app/status/StatusItemController.h"
#include "editor/WorkspaceEditorModel.h"
#include "editor/views/WorkspaceEditorView.h"
#include "localisation/L10n.h"
#include "model/OverviewCategory.h"
#include "model/WorkspaceLayoutNodeGeometry.h"
#include "overview/OverviewWorkspaceCard.h"
#include "overview/views/CategoryTab.h"
#include "overview/views/ToolbarButton.h"
#include "overview/views/WindowConsoleView.h"
#include "overview/views/WindowOverviewCard.h"
#include "platform/sim/SimDesktop.h"
#include "platform/sim/views/SimDesktopViewer.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace sorvan::test {

// The program on show in its viewer at its default size, driven with the pointer.
class ProgramEndToEnd : public ProgramFixture {
protected:
    // Starts the program over the setup, its viewer at its default size, and puts the
    // pointer on it.
    void startShowing(ProgramSetup setup)
    {
        start(std::move(setup));
        loop.runUntilIdle();
        pointer.emplace(*program->viewer());
    }

    // Clicks where a widget is drawn, then lets the program answer.
    void clickOn(const QWidget& widget)
    {
        pointer->click(DesktopPointer::centreOf(widget));
        loop.runUntilIdle();
    }

    // Chooses a row of a combo box from its open list, as a person does.
    void chooseRow(QComboBox& box, int row)
    {
        clickOn(box);
        QAbstractItemView& list = *box.view();
        ASSERT_TRUE(list.isVisible()) << "the list opened";
        pointer->click(list.viewport()->mapToGlobal(list.visualRect(list.model()->index(row, 0)).center()));
        loop.runUntilIdle();
    }

    // Clicks the status item where the viewer's menu bar shows it.
    void clickStatusItem()
    {
        sim::SimDesktopViewer& viewer = *program->viewer();
        const std::optional<WorkspaceRect> frame = viewer.statusItemFrame();
        ASSERT_TRUE(frame);
        pointer->click(viewer.toQt({frame->origin.x + frame->size.width / 2, frame->origin.y + frame->size.height / 2})
                           .toPoint());
        loop.runUntilIdle();
    }

    // Opens the drawer from the status item, unless it shows already, and shows the tab.
    void openTab(OverviewCategory category)
    {
        if (!drawer().isVisible())
            clickStatusItem();
        ASSERT_TRUE(drawer().isVisible());
        ASSERT_NE(console(), nullptr);
        CategoryTab* tab = console()->tab(category);
        ASSERT_NE(tab, nullptr);
        clickOn(*tab);
        ASSERT_TRUE(tab->isSelected()) << "the tab answered its click";
    }

    // Opens Settings as a person does: the status item, the drawer's "···" menu, Settings. Its
    // window; null when the drawer or its menu did not offer it.
    QWidget* openSettings()
    {
        clickStatusItem();
        return chooseSettingsInTheDrawersMenu();
    }

    // Chooses Settings in the open drawer's "···" menu; the settings window, none when the menu
    // offers no Settings.
    QWidget* chooseSettingsInTheDrawersMenu()
    {
        if (!drawer().isVisible() || !console())
            return nullptr;
        clickOn(*console()->moreButton());
        QMenu& menu = *console()->moreMenu();
        const QString title = L10n::text(L10n::Message(QStringLiteral("设置")));
        for (QAction* action : menu.actions()) {
            if (action->text() == title) {
                pointer->click(menu.mapToGlobal(menu.actionGeometry(action).center()));
                loop.runUntilIdle();
                QApplication::processEvents();
                return program->delegate()->settingsPresenter()->window();
            }
        }
        ADD_FAILURE() << "the menu offers no Settings";
        return nullptr;
    }

    MenuBarDrawerPanelController& drawerController() const
    {
        return program->delegate()->statusItemController()->drawerPanelController();
    }
    MenuBarDrawerPanel& drawer() const { return drawerController().panel(); }
    WindowConsoleView* console() const { return drawer().findChild<WindowConsoleView*>(); }

    template <typename Card>
    QList<Card*> shownCards() const
    {
        QList<Card*> shown;
        for (Card* card : drawer().findChildren<Card*>()) {
            if (card->isVisibleTo(&drawer()))
                shown << card;
        }
        return shown;
    }

    // The titles of the window cards the drawer shows, sorted.
    QStringList windowCardTitles() const
    {
        QStringList titles;
        for (const WindowOverviewCard* card : shownCards<WindowOverviewCard>())
            titles << card->content().title;
        titles.sort();
        return titles;
    }

    // What a person sees: the viewer with the drawer over it.
    void screenshotOfTheScreen(const QString& name) const { saveScreenshot(pointer->screen(), name); }

    std::optional<DesktopPointer> pointer;
};

// The Scene editor window on show; null when there is none.
inline WorkspaceEditorView* shownEditor()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* content = window->findChild<WorkspaceEditorView*>(); content && window->isVisible())
            return content;
    }
    return nullptr;
}

// Puts TextEdit on a new Scene's first tile, as a person fills one before saving: a Scene
// without an application cannot be saved.
inline void putAnApplicationOnTheFirstTile(WorkspaceEditorView& editor)
{
    const std::shared_ptr<WorkspaceEditorModel>& model = editor.model();
    model->fields.applications.modify([&](auto& applications) {
        applications[model->layout().root->leafIDs().front()] =
            WorkspaceApplication{QStringLiteral("com.apple.TextEdit"), QStringLiteral("TextEdit")};
    });
}

// Each member's window in its tile within 1 point: the Scene's layout over the visible frame
// of the primary display, which the default setup's Scene is bound to.
inline ::testing::AssertionResult liesInItsTile(const sim::SimDesktopSetup& desktop, const OverviewWorkspaceCard& scene)
{
    const sim::SimDisplay& display = desktop.displays.front();
    const double primaryHeight = display.frame.size.height;
    const std::vector<WorkspaceTile> tiles =
        frames(*scene.layout->root, flipped(display.visibleFrame, primaryHeight), {});
    for (const WorkspaceMemberDefinition& member : scene.members) {
        const auto tile = std::find_if(tiles.begin(), tiles.end(),
                                       [&](const WorkspaceTile& t) { return t.id == member.layoutLeafID; });
        if (tile == tiles.end())
            return ::testing::AssertionFailure() << "no tile for " << member.applicationBundleIdentifier.toStdString();
        const auto process = std::find_if(desktop.processes.begin(), desktop.processes.end(), [&](const auto& p) {
            return p.bundleIdentifier == member.applicationBundleIdentifier;
        });
        if (process == desktop.processes.end())
            return ::testing::AssertionFailure() << member.applicationBundleIdentifier.toStdString() << " not running";
        const auto window = std::find_if(desktop.windows.begin(), desktop.windows.end(),
                                         [&](const sim::SimWindow& w) { return w.ownerPID == process->pid; });
        if (window == desktop.windows.end())
            return ::testing::AssertionFailure() << "no window of " << member.applicationBundleIdentifier.toStdString();
        const WorkspaceRect& a = window->bounds;
        const WorkspaceRect b = flipped(tile->frame, primaryHeight);
        if (std::abs(a.origin.x - b.origin.x) > 1 || std::abs(a.origin.y - b.origin.y) > 1
            || std::abs(a.size.width - b.size.width) > 1 || std::abs(a.size.height - b.size.height) > 1)
            return ::testing::AssertionFailure()
                << member.applicationBundleIdentifier.toStdString() << " at (" << a.origin.x << ", " << a.origin.y
                << ", " << a.size.width << ", " << a.size.height << "), its tile (" << b.origin.x << ", "
                << b.origin.y << ", " << b.size.width << ", " << b.size.height << ")";
    }
    return ::testing::AssertionSuccess();
}

} // namespace sorvan::test
