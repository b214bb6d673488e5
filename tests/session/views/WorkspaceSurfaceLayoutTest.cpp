/*
 * Runs layout passes on a workspace surface and checks the label, menu button and add button that
 * each pane gets, along with the title strip and the button for a Scene without panes. The tests
 * change the surface's fields directly (geometry, occupancy, pane contents, preview, selection,
 * busy state) and then call refresh(), since the controls catch up with those fields in a pass.
 * Controls are found through maps keyed by pane ID. The timing test calls layoutPanes() itself,
 * and the language test lets a posted layout request bring the pass.
 */
#include "PixelProbe.h"
#include "SurfaceTestSupport.h"

#include "localisation/L10n.h"
#include "localisation/testing/InLanguage.h"
#include "model/WorkspaceNode.h"
#include "session/pipeline/WorkspaceDragDiagnostics.h"
#include "session/views/WorkspaceLabel.h"
#include "views/theme/SorvanAccent.h"

#include <QPointer>
#include <QPushButton>

#include <ostream>

namespace sorvan::test {
namespace {

QString zh(const char* key)
{
    // The key is itself the Chinese text. Sending it through the lookup makes an expectation
    // follow the active language instead of a fixed literal.
    return L10n::text(L10n::Message(QString::fromUtf8(key)));
}

class SurfaceLayout : public SurfaceTest {};

TEST_F(SurfaceLayout, PaneControlsAreMadeOnceReusedAndRemovedWithTheirPane)
{
    refresh();
    ASSERT_EQ(surface->paneLabels().size(), 2U);
    // QPointer clears itself when its object is destroyed, which lets the test observe deletion
    // later. The right pane's button is held by a plain pointer because it has to survive to the
    // end of the comparisons.
    QPointer<WorkspaceLabel> leftLabel = surface->paneLabels().at(left);
    QPointer<QPushButton> leftMenu = surface->paneMenus().at(left);
    QPointer<QPushButton> leftAdd = surface->paneAddButtons().at(left);
    const QPushButton* rightAdd = surface->paneAddButtons().at(right);
    EXPECT_EQ(leftMenu->objectName(), left.toString(QUuid::WithoutBraces));
    EXPECT_EQ(leftAdd->objectName(), left.toString(QUuid::WithoutBraces));

    // Occupying a pane changes which controls show, but must not replace the objects.
    surface->occupiedPaneIDs = {left};
    refresh();
    EXPECT_EQ(surface->paneLabels().at(left), leftLabel.data()) << "reused, not made anew";
    EXPECT_EQ(surface->paneAddButtons().at(right), rightAdd);

    // With the right pane as the whole tree, the left pane's three controls have to go while the
    // right pane keeps the same button object.
    surface->geometry.root = WorkspaceNode::pane(right);
    refresh();
    EXPECT_EQ(surface->paneLabels().size(), 1U);
    EXPECT_EQ(surface->paneMenus().size(), 1U);
    EXPECT_EQ(surface->paneAddButtons().size(), 1U);
    EXPECT_TRUE(leftLabel.isNull() && leftMenu.isNull() && leftAdd.isNull()) << "removed from the surface";
    EXPECT_EQ(surface->paneAddButtons().at(right), rightAdd);

    surface->geometry.root.reset();
    refresh();
    EXPECT_TRUE(surface->paneLabels().empty());
    EXPECT_TRUE(surface->paneMenus().empty());
    EXPECT_TRUE(surface->paneAddButtons().empty());
}

// The first two flags set up the left pane and the surface; the last three say which of that
// pane's controls should then show.
struct VisibilityCase {
    const char* name;
    bool previewShown;
    bool occupied;
    bool labelShown;
    bool menuShown;
    bool addShown;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name in failures
// instead of the raw bytes of the struct.
void PrintTo(const VisibilityCase& c, std::ostream* os)
{
    *os << c.name;
}

class PaneControlVisibility : public SurfaceTest, public ::testing::WithParamInterface<VisibilityCase> {};

TEST_P(PaneControlVisibility, FollowsPreviewAndOccupancy)
{
    const VisibilityCase& c = GetParam();
    if (c.occupied)
        surface->occupiedPaneIDs = {left};
    if (c.previewShown)
        surface->preview = twoColumns();
    refresh();
    // isHidden() reports a child's own hidden state. isVisible() would also be false whenever a
    // parent is not on screen, so it could not tell these cases apart.
    EXPECT_EQ(!surface->paneLabels().at(left)->isHidden(), c.labelShown);
    EXPECT_EQ(!surface->paneMenus().at(left)->isHidden(), c.menuShown);
    EXPECT_EQ(!surface->paneAddButtons().at(left)->isHidden(), c.addShown);
    EXPECT_TRUE(surface->emptyButton()->isHidden()) << "the Scene has panes";
}

// An empty pane offers its add button and an occupied one its menu, both under a label. A preview
// hides all three, whatever the occupancy.
INSTANTIATE_TEST_SUITE_P(Surface, PaneControlVisibility,
                         ::testing::Values(VisibilityCase{"EmptyPane", false, false, true, false, true},
                                           VisibilityCase{"OccupiedPane", false, true, true, true, false},
                                           VisibilityCase{"EmptyPaneUnderPreview", true, false, false, false, false},
                                           VisibilityCase{"OccupiedPaneUnderPreview", true, true, false, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SurfaceLayout, TheEmptyButtonShowsWithoutPanesUnlessAPreviewIs)
{
    surface->geometry.root.reset();
    refresh();
    EXPECT_FALSE(surface->emptyButton()->isHidden());
    surface->preview = twoColumns();
    refresh();
    EXPECT_TRUE(surface->emptyButton()->isHidden());
}

TEST_F(SurfaceLayout, LabelsNameTheApplicationOrWhatThePaneHolds)
{
    // Only the right pane is given a name here. The left one is merely occupied, so its label
    // falls back to the generic text for an application window.
    surface->panes[right] = {QStringLiteral("Notes"), std::nullopt};
    surface->occupiedPaneIDs = {left};
    refresh();
    EXPECT_EQ(surface->paneLabels().at(left)->text(), zh("应用窗口"));
    EXPECT_EQ(surface->paneLabels().at(right)->text(), QStringLiteral("Notes"));
    EXPECT_EQ(surface->paneLabels().at(right)->toolTip(), QStringLiteral("Notes"));
    // Accessible names embed the label's text, so "Notes" on the label becomes "向Notes添加应用" on the
    // add button.
    EXPECT_EQ(surface->paneMenus().at(left)->accessibleName(), QStringLiteral("分区菜单 · ") + zh("应用窗口"));
    EXPECT_EQ(surface->paneAddButtons().at(right)->accessibleName(), QStringLiteral("向Notes添加应用"));

    // With both occupancy and contents cleared, the label falls through to the text for an empty
    // pane.
    surface->occupiedPaneIDs.clear();
    surface->panes.clear();
    surface->selected = right;
    refresh();
    EXPECT_EQ(surface->paneLabels().at(left)->text(), zh("空分区"));
    // Expected colours come from the appearance of the surface's own palette, so the check holds
    // in light and in dark. Only the selected pane's label takes the accent.
    const views::Appearance appearance = views::appearanceOf(surface->palette());
    EXPECT_EQ(surface->paneLabels().at(right)->palette().color(QPalette::WindowText), sorvanAccent(appearance));
    EXPECT_EQ(surface->paneLabels().at(left)->palette().color(QPalette::WindowText), views::primaryColor(appearance));
}

TEST_F(SurfaceLayout, BusyDisablesEveryButtonButTheSceneMenuFromTheNextPassAndSaysWhy)
{
    // One occupied and one empty pane, so that the loop below covers a menu button and an add
    // button that their panes would really show.
    surface->occupiedPaneIDs = {left};
    surface->busy = true;
    surface->busyReason = QStringLiteral("正在排列场景中的窗口，完成后即可使用。");
    refresh();
    for (const QPushButton* button : {surface->addButton(), surface->emptyButton(), surface->paneMenus().at(left),
                                      surface->paneAddButtons().at(right)}) {
        EXPECT_FALSE(button->isEnabled());
        EXPECT_EQ(button->toolTip(), surface->busyReason);
    }
    EXPECT_TRUE(surface->moreButton()->isEnabled()) << "the Scene menu can cancel what runs";
    surface->busy = false;
    surface->busyReason.clear();
    refresh();
    EXPECT_TRUE(surface->paneMenus().at(left)->isEnabled());
    // The menu button's tooltip only has to stop giving the busy reason, while the add button's
    // must return to empty.
    EXPECT_NE(surface->paneMenus().at(left)->toolTip(), QStringLiteral("正在排列场景中的窗口，完成后即可使用。"));
    EXPECT_TRUE(surface->addButton()->isEnabled());
    EXPECT_TRUE(surface->addButton()->toolTip().isEmpty());
}

// The empty Scene's prominent "添加应用" that cannot act (a launch waits for its window) looks so:
// drawn dimmed, not as the accent button a person would expect to answer.
TEST_F(SurfaceLayout, TheEmptyScenesButtonLooksDisabledWhileBusy)
{
    surface->geometry.root.reset();
    refresh();
    QPushButton* button = surface->emptyButton();
    ASSERT_FALSE(button->isHidden());
    ASSERT_TRUE(button->isEnabled());
    // grab() renders the widget into a pixmap. This picture has to be taken before busy is set, as
    // it is the reference for the comparison.
    const QImage active = button->grab().toImage();
    surface->busy = true;
    surface->busyReason = QStringLiteral("正在启动应用并等待它的窗口。");
    refresh();
    ASSERT_FALSE(button->isEnabled());
    const QImage disabled = button->grab().toImage();
    // The pixel comparison walks the first image's rectangle, so both images must have the same
    // size.
    ASSERT_EQ(active.size(), disabled.size());
    // At least a third of the area must change: for a button of 120 by 30 pixels, more than 1200
    // of its 3600 pixels.
    EXPECT_GT(differingPixels(active, disabled, active.rect()), active.width() * active.height() / 3)
        << "the whole button is drawn dimmed, not only its symbol";
}

TEST_F(SurfaceLayout, ControlsSitWhereTheFramesFlippedBySurfaceHeightPutThem)
{
    refresh();
    // Title (94, 566, 220, 22) and the left label (54, 520, 404, 16) with y up.
    EXPECT_EQ(surface->titleLabel()->geometry(), QRect(94, 12, 220, 22));
    // The flip is top = 600 - (y + height): the title gets 600 - (566 + 22) = 12 and this label
    // 600 - (520 + 16) = 64. Left edge, width and height carry over unchanged.
    EXPECT_EQ(surface->paneLabels().at(left)->geometry(), QRect(54, 64, 404, 16));
    EXPECT_EQ(surface->moreButton()->geometry(), QRect(964, 11, 26, 28));
    // The status line in the title strip, between the title and the add button.
    EXPECT_EQ(surface->status()->geometry(), QRect(326, 14, 516, 18));
}

TEST_F(SurfaceLayout, APassIsTimedIntoTheAttachedTrace)
{
    // The trace must be attached before the pass runs. Only the presence of the metric is checked,
    // not its duration.
    surface->dragDiagnostics = WorkspaceDragDiagnostics::create(0, clock, nullptr);
    surface->layoutPanes();
    EXPECT_EQ(surface->dragDiagnostics->metrics().count(u"surface_layout_ms"), 1U);
}

TEST_F(SurfaceLayout, TitleAndAccessibleNameFollowTheSceneName)
{
    // Until a name is set, the title and the accessible name come from two separate entries; a set
    // name is instead inserted before " 场景".
    EXPECT_EQ(surface->workspaceTitle(), zh("自定义桌面"));
    EXPECT_EQ(surface->accessibleName(), zh("自定义桌面场景"));
    surface->setWorkspaceTitle(QStringLiteral("Writing"));
    EXPECT_EQ(surface->titleLabel()->text(), QStringLiteral("Writing"));
    EXPECT_EQ(surface->accessibleName(), QStringLiteral("Writing 场景"));
}

TEST_F(SurfaceLayout, ALanguageChangeRetitlesButtonsAndTheNextPassRelabelsPanes)
{
    surface->setWorkspaceTitle(QStringLiteral("Writing"));
    refresh();
    {
        InLanguage english(AppLanguage::english);
        const QString add = L10n::text(L10n::Message(QStringLiteral("添加应用")));
        // If the lookup gave back the key, the button comparisons below would pass without any
        // translation having happened.
        ASSERT_NE(add, QStringLiteral("添加应用")) << "the English table has the entry";
        // The notification takes effect when the loop runs, so the loop is drained before anything
        // is compared.
        center->post(QStringLiteral("SorvanLanguageDidChange"));
        loop.runUntilIdle();
        for (const QPushButton* button :
             {surface->addButton(), surface->emptyButton(), surface->paneAddButtons().at(left)}) {
            EXPECT_EQ(button->text(), add);
            EXPECT_EQ(button->accessibleName(), add);
        }
        EXPECT_EQ(surface->moreButton()->accessibleName(), L10n::text(L10n::Message(QStringLiteral("场景菜单"))));
        EXPECT_EQ(surface->accessibleName(), L10n::text(L10n::Message(QStringLiteral("%1$@ 场景"), {"Writing"})));
        EXPECT_EQ(surface->paneLabels().at(left)->text(), QStringLiteral("空分区")) << "until the next pass";
        // Delivers only the layout requests already posted to the surface, so this passes only if
        // the language change itself asked for a new pass.
        QApplication::sendPostedEvents(surface, QEvent::LayoutRequest);
        EXPECT_EQ(surface->paneLabels().at(left)->text(), L10n::text(L10n::Message(QStringLiteral("空分区"))));
    }
    // English ended with the block above, but the buttons keep their English text until another
    // notification is posted and handled.
    center->post(QStringLiteral("SorvanLanguageDidChange"));
    loop.runUntilIdle();
    EXPECT_EQ(surface->addButton()->text(), QStringLiteral("添加应用"));
}

} // namespace
} // namespace sorvan::test
