#include "ProgramEndToEnd.h"

#include "editor/views/WorkspaceEditorLocationSection.h"
#include "editor/views/WorkspaceLocationPicker.h"
#include "localisation/L10n.h"
#include "localisation/StringInterpolation.h"
#include "model/WorkspaceDesktopLabel.h"
#include "model/WorkspaceDisplayName.h"
#include "overview/views/CardCircleButton.h"
#include "overview/views/MessageBanner.h"
#include "overview/views/ScopePicker.h"
#include "overview/views/WindowLocationBadges.h"
#include "overview/views/WorkspaceOverviewCard.h"
#include "views/ElidingComboBox.h"

#include <QPushButton>

#include <algorithm>
#include <chrono>

namespace sorvan::test {
namespace {

// The default setup's Scene moved to the second display, whose one desktop the person counts
// as the first there, from the editor's "更改位置" as a person does it; the drawer and the
// editor closed again.
class ProgramSceneOnTheSecondDisplay : public ProgramEndToEnd {
protected:
    void SetUp() override
    {
        ProgramSetup setup = defaultSetup();
        second = setup.desktop.displays.at(1);
        ASSERT_EQ(second.spaces.size(), 1u) << "fixture: the second display has one desktop";
        ASSERT_EQ(setup.desktop.displays.front().spaces.size(), 2u) << "fixture: the primary display has two";
        startShowing(std::move(setup));
        openTab(OverviewCategory::workspace);
        ASSERT_EQ(shownCards<WorkspaceOverviewCard>().size(), 1);
        clickOn(*shownCards<WorkspaceOverviewCard>().front()->editButton());
        WorkspaceEditorView* editor = shownEditor();
        ASSERT_NE(editor, nullptr);
        clickStatusItem();
        ASSERT_FALSE(drawer().isVisible());
        clickOn(*editor->locationSection()->changeLocationButton());
        WorkspaceLocationPicker* picker = editor->locationSection()->picker();
        ASSERT_NE(picker, nullptr);
        chooseRow(*picker->displayPicker(), 1);
        ASSERT_EQ(editor->locationSection()->targetDisplayID(), *second.uuid);
        clickOn(*picker->moveButton());
        ASSERT_EQ(sceneCard().location.evidence().value_or(WorkspaceLocationEvidence{}).displayUUID, *second.uuid)
            << "the Scene moved";
        clickStatusItem();
        ASSERT_FALSE(drawer().isVisible());
        clickOn(*editor->closeButton());
        ASSERT_EQ(shownEditor(), nullptr);
    }

    // The Scene's card as the drawer's Scenes tab has it.
    OverviewWorkspaceCard sceneCard()
    {
        openTab(OverviewCategory::workspace);
        const QList<WorkspaceOverviewCard*> cards = shownCards<WorkspaceOverviewCard>();
        return cards.size() == 1 ? cards.front()->card() : OverviewWorkspaceCard{};
    }

    sim::SimDisplay second;
};

// The second display's one desktop is "Desktop 1" wherever Sorvan names it: the location
// picker's row, the label the catalog keeps, and the badge of a window on it.
TEST_F(ProgramSceneOnTheSecondDisplay, ItsDesktopIsTheFirstOfThatDisplayEverywhere)
{
    const QString firstDesktop = workspaceDesktopLabel(0);
    EXPECT_EQ(sceneCard().location.evidence()->spaceLabel, firstDesktop) << "the catalog's label";

    openTab(OverviewCategory::application);
    clickOn(*console()->scopePicker()->segment(OverviewWindowScope::all));
    const QList<WindowOverviewCard*> cards = shownCards<WindowOverviewCard>();
    const auto card = std::find_if(cards.begin(), cards.end(), [](const WindowOverviewCard* c) {
        return c->content().title == QStringLiteral("Untitled");
    });
    ASSERT_NE(card, cards.end()) << "TextEdit's window, a member of the Scene";
    const auto& badges = (*card)->locationBadges()->presentation().badges;
    const QString spaceBadge = QStringLiteral("space:") + QString::number(second.spaces.front().id);
    const auto badge =
        std::find_if(badges.begin(), badges.end(), [&](const auto& b) { return b.id == spaceBadge; });
    ASSERT_NE(badge, badges.end());
    EXPECT_EQ(badge->text, QStringLiteral("1"));

    openTab(OverviewCategory::workspace);
    clickOn(*shownCards<WorkspaceOverviewCard>().front()->editButton());
    WorkspaceEditorView* editor = shownEditor();
    ASSERT_NE(editor, nullptr);
    clickStatusItem();
    clickOn(*editor->locationSection()->changeLocationButton());
    WorkspaceLocationPicker* picker = editor->locationSection()->picker();
    ASSERT_NE(picker, nullptr);
    ASSERT_EQ(picker->displayPicker()->currentIndex(), 1) << "the picker opens on the Scene's display";
    EXPECT_EQ(picker->spacePicker()->currentText(),
              firstDesktop + L10n::text(L10n::Message(QStringLiteral(" · 该屏幕当前桌面"))));
    screenshot(*picker, QStringLiteral("second-display-picker"));
}

// Applied from the drawer on the primary display, the Scene lands on the other display, out
// of the person's view: the drawer says where it went.
TEST_F(ProgramSceneOnTheSecondDisplay, ApplyingItFromThePrimaryDisplaySaysWhereItWent)
{
    openTab(OverviewCategory::workspace);
    const QList<WorkspaceOverviewCard*> cards = shownCards<WorkspaceOverviewCard>();
    ASSERT_EQ(cards.size(), 1);

    pointer->click(DesktopPointer::centreOf(*cards.front()->face()));
    // Less than the banner's 4 seconds, more than the apply takes.
    loop.runFor(std::chrono::seconds(3));

    ASSERT_TRUE(WorkspaceOverviewCard::isApplied(cards.front()->card().runtimeStatus));
    ASSERT_TRUE(drawer().isVisible());
    EXPECT_EQ(console()->messageBanner()->texts(),
              QStringList{L10n::text(L10n::message("已将 Scene「", workspaceDisplayName(QStringLiteral("Writing and Browsing")), "」应用到 ",
                                                   second.name, " · ", workspaceDesktopLabel(0)))});
    screenshot(drawer(), QStringLiteral("applied-on-the-second-display"));
}

} // namespace
} // namespace sorvan::test
