#include "ProgramEndToEnd.h"

#include "app/drawer/MenuBarDrawerPanel.h"
#include "app/drawer/MenuBarDrawerPanelController.h"
#include "app/root/AppDelegate.h"
#include "app/status/StatusItemController.h"
#include "editor/WorkspaceLayoutTemplateMatching.h"
#include "editor/views/WorkspaceEditorLocationSection.h"
#include "editor/views/WorkspaceEditorTemplateButton.h"
#include "editor/views/WorkspaceEditorView.h"
#include "foundation/testing/FileSizeLimit.h"
#include "editor/views/WorkspaceLocationPicker.h"
#include "views/ElidingComboBox.h"
#include "editor/views/WorkspaceMigrationPanel.h"
#include "localisation/L10n.h"
#include "layout-picker/views/WindowLayoutButton.h"
#include "model/WorkspaceLayoutNodeGeometry.h"
#include "overview/views/BorderedButton.h"
#include "overview/views/CardCircleButton.h"
#include "overview/views/CategoryTab.h"
#include "overview/views/ScopePicker.h"
#include "overview/views/WindowOverviewCard.h"
#include "overview/views/WindowConsoleView.h"
#include "overview/views/WorkspaceOverviewCard.h"
#include "platform/sim/SimDesktop.h"
#include "platform/sim/views/SimDesktopViewer.h"
#include "system/spaces/views/WorkspaceLocationBadge.h"
#include "views/Appearance.h"
#include "views/BusyIndicator.h"

#include <QAbstractAnimation>
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <ostream>

namespace sorvan::test {
namespace {

using namespace std::chrono_literals;

// What a person does to apply the default setup's Scene: the status item in the viewer's menu
// bar, the Scenes tab, the Scene's card.
TEST_F(ProgramEndToEnd, ApplyingTheSceneFromItsCardPutsEachWindowInItsTile)
{
    startShowing(defaultSetup());
    screenshot(*program->viewer(), QStringLiteral("viewer-before"));
    openTab(OverviewCategory::workspace);

    const QList<WorkspaceOverviewCard*> cards = shownCards<WorkspaceOverviewCard>();
    ASSERT_EQ(cards.size(), 1);
    WorkspaceOverviewCard& card = *cards.front();
    EXPECT_EQ(card.card().name, QStringLiteral("Writing and Browsing"));
    EXPECT_FALSE(WorkspaceOverviewCard::isApplied(card.card().runtimeStatus));
    screenshot(drawer(), QStringLiteral("drawer-before"));

    clickOn(*card.face());

    EXPECT_TRUE(drawer().isVisible()) << "a click on a card keeps the drawer open";
    EXPECT_TRUE(liesInItsTile(program->desktop()->snapshot(), card.card()));
    EXPECT_TRUE(WorkspaceOverviewCard::isApplied(card.card().runtimeStatus)) << "the card shows the applied dot";
    screenshot(*program->viewer(), QStringLiteral("viewer-after"));
    screenshot(drawer(), QStringLiteral("drawer-after"));
}

// The drawer is drawn in its natural size over a viewer drawn at about a third: each of
// its controls answers a click where it is drawn, and the drawer stays open; a click beside
// it on the desktop closes it.
class DrawerClicks;

struct DrawerClick {
    const char* name;
    OverviewCategory tab;
    // Clicks in the open drawer on the tab; checks what the click did.
    std::function<void(DrawerClicks&)> act;
    bool drawerStaysOpen;
};

void PrintTo(const DrawerClick& c, std::ostream* out)
{
    *out << c.name;
}

class DrawerClicks : public ProgramEndToEnd, public ::testing::WithParamInterface<DrawerClick> {
public:
    using ProgramEndToEnd::clickOn;
    using ProgramEndToEnd::console;
    using ProgramEndToEnd::drawer;
    using ProgramEndToEnd::drawerController;
    using ProgramEndToEnd::loop;
    using ProgramEndToEnd::pointer;
    using ProgramEndToEnd::program;
    using ProgramEndToEnd::shownCards;
    using ProgramEndToEnd::windowCardTitles;
};

TEST_P(DrawerClicks, AnswerWhereTheDrawerIsDrawn)
{
    startShowing(defaultSetup());
    // Every display at once, through the viewer's switcher: the desktop drawn scaled down.
    const auto& tabs = program->viewer()->picture().displayTabs;
    const auto all = std::ranges::find(tabs, 0u, &sim::SimDisplayTab::display);
    ASSERT_NE(all, tabs.end());
    pointer->click(program->viewer()->mapToGlobal(all->frame.center().toPoint()));
    loop.runUntilIdle();
    ASSERT_LT(program->viewer()->picture().transform.scale, 0.5) << "fixture: the desktop drawn scaled down";
    openTab(GetParam().tab);
    GetParam().act(*this);
    EXPECT_EQ(drawerController().drawerShouldBeVisible(), GetParam().drawerStaysOpen);
}

// The window card of the window with the title, among those shown.
WindowOverviewCard* windowCard(DrawerClicks& test, const QString& title)
{
    for (WindowOverviewCard* card : test.shownCards<WindowOverviewCard>()) {
        if (card->content().title == title)
            return card;
    }
    return nullptr;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DrawerClicks,
    ::testing::Values(
        DrawerClick{"FileManagerTab", OverviewCategory::finder, [](DrawerClicks&) {}, true},
        DrawerClick{"ApplicationsTab", OverviewCategory::application, [](DrawerClicks&) {}, true},
        DrawerClick{"ScenesTab", OverviewCategory::workspace, [](DrawerClicks&) {}, true},
        DrawerClick{"SceneCardsApply", OverviewCategory::workspace,
                    [](DrawerClicks& test) {
                        const QList<WorkspaceOverviewCard*> cards = test.shownCards<WorkspaceOverviewCard>();
                        ASSERT_EQ(cards.size(), 1);
                        test.clickOn(*cards.front()->face());
                        EXPECT_TRUE(WorkspaceOverviewCard::isApplied(cards.front()->card().runtimeStatus));
                    },
                    true},
        DrawerClick{"WindowCardsLayoutButton", OverviewCategory::application,
                    [](DrawerClicks& test) {
                        WindowOverviewCard* card = windowCard(test, QStringLiteral("Untitled"));
                        ASSERT_NE(card, nullptr);
                        ASSERT_NE(card->layoutButton(), nullptr);
                        // While open, the picker follows the pointer on the clock: the loop is never idle.
                        test.pointer->click(DesktopPointer::centreOf(*card->layoutButton()));
                        test.loop.runFor(100ms);
                        EXPECT_TRUE(card->layoutButton()->isPresented()) << "the template picker opened";
                        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
                        test.loop.runUntilIdle();
                    },
                    true},
        DrawerClick{"FileManagerCardRaisesItsWindow", OverviewCategory::finder,
                    [](DrawerClicks& test) {
                        EXPECT_EQ(test.windowCardTitles(),
                                  (QStringList{QStringLiteral("Documents"), QStringLiteral("Downloads")}));
                        WindowOverviewCard* card = windowCard(test, QStringLiteral("Documents"));
                        ASSERT_NE(card, nullptr);
                        test.clickOn(*card->face());
                        // Windows are listed front to back: the first on the primary display's Space.
                        const sim::SimDesktopSetup desktop = test.program->desktop()->snapshot();
                        QStringList order;
                        for (const sim::SimWindow& window : desktop.windows)
                            order << window.title;
                        const auto front = std::find_if(desktop.windows.begin(), desktop.windows.end(),
                                                        [](const sim::SimWindow& w) { return w.spaces.contains(1); });
                        ASSERT_NE(front, desktop.windows.end());
                        EXPECT_EQ(front->title, QStringLiteral("Documents")) << order.join(u',').toStdString();
                    },
                    true},
        DrawerClick{"BesideTheDrawer", OverviewCategory::application,
                    [](DrawerClicks& test) {
                        const QRect drawn = test.drawer().geometry();
                        const QPoint beside(drawn.left() - 40, drawn.center().y());
                        ASSERT_TRUE(test.program->viewer()->geometry().contains(beside)) << "fixture: on the desktop";
                        test.pointer->click(beside);
                        test.loop.runUntilIdle();
                    },
                    false}),
    [](const auto& info) { return std::string(info.param.name); });

// Screenshots of the drawer over the default desktop, each tab in either appearance.
struct TabLook {
    const char* name;
    OverviewCategory tab;
    SystemAppearance appearance;
};

void PrintTo(const TabLook& c, std::ostream* out)
{
    *out << c.name;
}

class DrawerLooks : public ProgramEndToEnd, public ::testing::WithParamInterface<TabLook> {};

TEST_P(DrawerLooks, OverTheDefaultDesktop)
{
    ProgramSetup setup = defaultSetup();
    setup.appearance = GetParam().appearance;
    startShowing(std::move(setup));
    openTab(GetParam().tab);
    const views::Appearance expected =
        GetParam().appearance == SystemAppearance::dark ? views::Appearance::dark : views::Appearance::light;
    EXPECT_EQ(views::appearanceOf(console()->palette()), expected) << "the drawer follows the system";
    screenshotOfTheScreen(QString::fromLatin1(GetParam().name));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DrawerLooks,
    ::testing::Values(TabLook{"FileManagerLight", OverviewCategory::finder, SystemAppearance::light},
                      TabLook{"ApplicationsLight", OverviewCategory::application, SystemAppearance::light},
                      TabLook{"ScenesLight", OverviewCategory::workspace, SystemAppearance::light},
                      TabLook{"FileManagerDark", OverviewCategory::finder, SystemAppearance::dark},
                      TabLook{"ApplicationsDark", OverviewCategory::application, SystemAppearance::dark},
                      TabLook{"ScenesDark", OverviewCategory::workspace, SystemAppearance::dark}),
    [](const auto& info) { return std::string(info.param.name); });

// Terminal's window is on the primary display's second Space, which is not on show: the
// App tab lists it only under the scope of all windows.
TEST_F(ProgramEndToEnd, TheCurrentScopeLeavesOutAWindowOnASpaceNotOnShow)
{
    startShowing(defaultSetup());
    openTab(OverviewCategory::application);
    ASSERT_EQ(console()->scopePicker()->scope(), OverviewWindowScope::current);

    EXPECT_EQ(windowCardTitles(), (QStringList{QStringLiteral("Start Page"), QStringLiteral("Untitled")}));

    clickOn(*console()->scopePicker()->segment(OverviewWindowScope::all));
    EXPECT_EQ(windowCardTitles(),
              (QStringList{QStringLiteral("Start Page"), QStringLiteral("Untitled"), QStringLiteral("zsh")}));
}

// The edit button of the Scene's card opens the Scene's editor, named as the card; a new
// name saved there, alone or with an apply, is the card's name afterwards, and the editor
// closes. An apply lays the Scene's windows into their tiles.
class EditorSaves : public ProgramEndToEnd, public ::testing::WithParamInterface<bool> {};

TEST_P(EditorSaves, TheCardsEditButtonOpensTheEditorWhereTheSceneIsRenamed)
{
    const bool apply = GetParam();
    startShowing(defaultSetup());
    openTab(OverviewCategory::workspace);
    QList<WorkspaceOverviewCard*> cards = shownCards<WorkspaceOverviewCard>();
    ASSERT_EQ(cards.size(), 1);
    const QString name = cards.front()->card().name;

    clickOn(*cards.front()->editButton());

    WorkspaceEditorView* editor = shownEditor();
    ASSERT_NE(editor, nullptr) << "no editor window on show";
    EXPECT_EQ(editor->window()->windowTitle(), L10n::text(L10n::Message(QStringLiteral("Scene · 布局配置"))));
    EXPECT_EQ(editor->nameField()->text(), name);
    if (!apply)
        screenshot(*editor->window(), QStringLiteral("editor"));

    clickOn(*editor->nameField());
    // The click lands inside the name; the new text goes after it.
    QTest::keyClick(editor->nameField(), Qt::Key_End);
    QTest::keyClicks(editor->nameField(), QStringLiteral(" 2"));
    loop.runUntilIdle();
    clickOn(apply ? *editor->saveAndApplyButton() : *editor->saveButton());

    EXPECT_FALSE(editor->window()->isVisible()) << "a clean run closes the editor";
    openTab(OverviewCategory::workspace);
    cards = shownCards<WorkspaceOverviewCard>();
    ASSERT_EQ(cards.size(), 1);
    EXPECT_EQ(cards.front()->card().name, name + QStringLiteral(" 2"));
    if (apply) {
        EXPECT_TRUE(liesInItsTile(program->desktop()->snapshot(), cards.front()->card()));
    }
}

INSTANTIATE_TEST_SUITE_P(ProgramEndToEnd, EditorSaves, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "SaveAndApply" : "SaveOnly"; });

// "New Scene" opens an editor for "scene 1"; saving it adds its card.
TEST_F(ProgramEndToEnd, NewSceneOpensAnEditorWhoseSaveAddsACard)
{
    startShowing(defaultSetup());
    openTab(OverviewCategory::workspace);
    ASSERT_NE(console()->footerCreateButton(), nullptr);

    clickOn(*console()->footerCreateButton());

    WorkspaceEditorView* editor = shownEditor();
    ASSERT_NE(editor, nullptr) << "no editor window on show";
    EXPECT_EQ(editor->nameField()->text(), QStringLiteral("scene 1"));
    putAnApplicationOnTheFirstTile(*editor);

    clickOn(*editor->saveButton());

    EXPECT_FALSE(editor->window()->isVisible());
    openTab(OverviewCategory::workspace);
    QStringList names;
    for (const WorkspaceOverviewCard* card : shownCards<WorkspaceOverviewCard>())
        names << card->card().name;
    EXPECT_TRUE(names.contains(QStringLiteral("scene 1"))) << names.join(QStringLiteral(", ")).toStdString();
    EXPECT_EQ(names.size(), 2);
}

// A disk that fills up while a new Scene is saved: the editor stays open with what was typed and
// says the disk is full, the catalog keeps its bytes, and a save with room again adds the card.
TEST_F(ProgramEndToEnd, ASaveOnAFullDiskSaysSoKeepsTheEditorAndTheCatalog)
{
    startShowing(defaultSetup());
    const QByteArray catalog = contents(catalogPath());
    openTab(OverviewCategory::workspace);
    clickOn(*console()->footerCreateButton());
    WorkspaceEditorView* editor = shownEditor();
    ASSERT_NE(editor, nullptr) << "no editor window on show";
    putAnApplicationOnTheFirstTile(*editor);
    {
        const testing::FileSizeLimit limit(rlim_t(catalog.size()) + 64);
        clickOn(*editor->saveButton());
    }
    ASSERT_TRUE(editor->window()->isVisible()) << "the editor closed as on success";
    const QString message = editor->messageLabel()->text();
    EXPECT_TRUE(message.contains(L10n::text(L10n::Message(QStringLiteral("磁盘已满或无法再存放更多文件，Sorvan 无法保存 Scene 清单。")))))
        << message.toStdString();
    EXPECT_FALSE(message.contains(QStringLiteral("SCENE-199"))) << message.toStdString();
    EXPECT_EQ(editor->nameField()->text(), QStringLiteral("scene 1"));
    EXPECT_EQ(contents(catalogPath()), catalog);

    clickOn(*editor->saveButton());
    EXPECT_FALSE(editor->window()->isVisible());
    EXPECT_NE(contents(catalogPath()), catalog);
}

// A person's road through the editor: a new template saved from the card's editor, then the
// whole Scene moved to the second display from "更改位置": its windows go there and the
// Scene's saved place follows.
TEST_F(ProgramEndToEnd, TheEditorChangesTheLayoutAndMovesTheSceneToAnotherDisplay)
{
    ProgramSetup setup = defaultSetup();
    const sim::SimDisplay second = setup.desktop.displays.at(1);
    startShowing(std::move(setup));
    openTab(OverviewCategory::workspace);
    ASSERT_EQ(shownCards<WorkspaceOverviewCard>().size(), 1);
    clickOn(*shownCards<WorkspaceOverviewCard>().front()->editButton());

    WorkspaceEditorView* editor = shownEditor();
    ASSERT_NE(editor, nullptr);
    const OverviewWorkspaceCard before = shownCards<WorkspaceOverviewCard>().front()->card();
    // The drawer put away first, so that no click of the editor's lands on a card.
    clickStatusItem();
    ASSERT_FALSE(drawer().isVisible());
    const std::optional<WorkspaceLayoutTemplate> current = matchingTemplate(*before.layout);
    const auto other = std::find_if(editor->templateButtons().begin(), editor->templateButtons().end(),
                                    [&](const WorkspaceEditorTemplateButton* button) {
                                        return button->layoutTemplate() != current
                                            && static_cast<std::size_t>(leafCount(button->layoutTemplate()))
                                                   == before.members.size();
                                    });
    ASSERT_NE(other, editor->templateButtons().end());
    const WorkspaceLayoutTemplate chosen = (*other)->layoutTemplate();
    clickOn(**other);
    ASSERT_TRUE(editor->saveButton()->isEnabled()) << editor->messageLabel()->text().toStdString();
    clickOn(*editor->saveButton());
    ASSERT_FALSE(editor->window()->isVisible()) << editor->messageLabel()->text().toStdString();
    openTab(OverviewCategory::workspace);
    ASSERT_EQ(shownCards<WorkspaceOverviewCard>().size(), 1);
    EXPECT_EQ(matchingTemplate(*shownCards<WorkspaceOverviewCard>().front()->card().layout), chosen)
        << "the card follows";

    clickOn(*shownCards<WorkspaceOverviewCard>().front()->editButton());
    editor = shownEditor();
    ASSERT_NE(editor, nullptr);
    clickStatusItem();
    ASSERT_FALSE(drawer().isVisible());
    WorkspaceEditorLocationSection* section = editor->locationSection();
    ASSERT_TRUE(section->isVisible());
    ASSERT_TRUE(section->changeLocationButton()->isEnabled()) << "nothing unsaved";
    clickOn(*section->changeLocationButton());
    WorkspaceLocationPicker* picker = section->picker();
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(picker->isVisible());
    screenshotOfTheScreen(QStringLiteral("location-picker"));

    // The second display, from the display picker's list.
    chooseRow(*picker->displayPicker(), 1);
    ASSERT_EQ(section->targetDisplayID(), *second.uuid);
    EXPECT_NE(section->targetSpaceID(), 0u) << "its desktop is chosen with it";
    ASSERT_TRUE(picker->moveButton()->isEnabled());

    clickOn(*picker->moveButton());

    EXPECT_FALSE(section->isLocationPickerPresented());
    WorkspaceMigrationPanel* panel = editor->migrationPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(editor->migrationArea()->isVisible());
    EXPECT_EQ(panel->phaseLabel()->text(), L10n::text(L10n::Message(QStringLiteral("迁移已保存"))))
        << panel->messageLabel()->text().toStdString();
    // Widgets added to a shown one appear with Qt's posted events, as the program's loop has them.
    QApplication::processEvents();
    EXPECT_FALSE(panel->targetBadge()->chips().empty()) << "the target is named";
    EXPECT_EQ(editor->migrationArea()->verticalScrollBar()->maximum(), 0) << "the result is whole, without scrolling";
    screenshot(*editor->window(), QStringLiteral("editor-after-move"));
    const sim::SimDesktopSetup desktop = program->desktop()->snapshot();
    for (const WorkspaceMemberDefinition& member : before.members) {
        const auto process = std::find_if(desktop.processes.begin(), desktop.processes.end(), [&](const auto& p) {
            return p.bundleIdentifier == member.applicationBundleIdentifier;
        });
        ASSERT_NE(process, desktop.processes.end());
        const auto window = std::find_if(desktop.windows.begin(), desktop.windows.end(),
                                         [&](const sim::SimWindow& w) { return w.ownerPID == process->pid; });
        ASSERT_NE(window, desktop.windows.end());
        const WorkspaceRect& bounds = window->bounds;
        EXPECT_TRUE(second.visibleFrame.contains(
            WorkspacePoint{bounds.origin.x + bounds.size.width / 2, bounds.origin.y + bounds.size.height / 2}))
            << member.applicationBundleIdentifier.toStdString() << " moved to the second display";
    }
    openTab(OverviewCategory::workspace);
    const std::optional<WorkspaceLocationEvidence> place =
        shownCards<WorkspaceOverviewCard>().front()->card().location.evidence();
    ASSERT_TRUE(place);
    EXPECT_EQ(place->displayUUID, *second.uuid);
    EXPECT_EQ(place->displayName, second.name);
}

// Once the drawer shows what is on the desktop, the program does nothing until something
// changes: no read of the desktop, no new picture of it, no spinner or animation running.
TEST_F(ProgramEndToEnd, AnOpenDrawerOverAnUnchangingDesktopDoesNothing)
{
    startShowing(defaultSetup());
    openTab(OverviewCategory::application);
    sim::SimDesktop& desktop = *program->desktop();
    desktop.resetCallCounts();
    const int pictures = program->viewer()->pictureCount();

    loop.runFor(10min);
    QCoreApplication::processEvents();
    loop.runUntilIdle();

    EXPECT_EQ(desktop.totalCallCount(), 0);
    EXPECT_EQ(program->viewer()->pictureCount(), pictures);
    for (const QWidget* window : QApplication::topLevelWidgets()) {
        for (const views::BusyIndicator* spinner : window->findChildren<views::BusyIndicator*>())
            EXPECT_FALSE(spinner->isVisible()) << "a spinner turns in " << window->metaObject()->className();
        for (const QAbstractAnimation* animation : window->findChildren<QAbstractAnimation*>())
            EXPECT_NE(animation->state(), QAbstractAnimation::Running) << animation->metaObject()->className();
    }

    // A change is read and drawn.
    desktop.setWindowMinimized(desktop.snapshot().windows.front().number, true);
    loop.runUntilIdle();
    EXPECT_GT(desktop.totalCallCount(), 0);
    EXPECT_EQ(program->viewer()->pictureCount(), pictures + 1);
}

} // namespace
} // namespace sorvan::test
