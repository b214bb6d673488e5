/*
 * Drives a detached preview bound to one window number and checks how it follows the store's
 * window list, the window scope and the scheduler's preview states. The fixture hands the view the
 * store and a pointer to the state map; a test then changes those sources and reads the view
 * again. No event loop runs between a change and its check, so the view has to follow within the
 * call that makes the change.
 */
#include "ConsoleTestSupport.h"

#include "overview/views/FinderDetachedPreviewView.h"
#include "overview/views/FinderPreviewContent.h"
#include "system/finder/views/FinderLocationIconProvider.h"

#include <QLabel>

namespace sorvan::test {
namespace {

// The title is the same for every place, so two windows made here with one number differ only by
// place, and a test has to tell them apart by icon.
FinderWindowSnapshot virtualWindow(std::int64_t sourceWindowID, FinderVirtualLocation place)
{
    FinderWindowSnapshot window = finderSnapshot(sourceWindowID, QStringLiteral("最近使用"));
    window.location = FinderMetadataState<FinderWindowLocation>::available(
        {QStringLiteral("x-finder-virtual:") + rawValue(place), QStringLiteral("最近使用")});
    window.virtualLocation = place;
    return window;
}

class FinderDetachedPreview : public ConsoleFixture {
protected:
    // The reference lasts until the next call, which replaces the view.
    FinderDetachedPreviewView& preview(std::int64_t sourceWindowID)
    {
        view_ = std::make_unique<FinderDetachedPreviewView>(store, sourceWindowID,
                                                            views::FinderLocationIconProvider::shared(),
                                                            &previewScheduler->states);
        show(*view_, views::Appearance::light);
        return *view_;
    }

    // The scheduler's state of window 7.
    void setState(OverviewWindowPreviewState state)
    {
        // A later call replaces the state held for the card, so one test can step through several
        // states.
        previewScheduler->states.modify([&](OverviewPreviewStates& states) {
            states.insert_or_assign(OverviewPreviewCardID::finder(7), std::move(state));
        });
    }

    // As a member of the derived fixture, the view is destroyed before the base fixture's members.
    std::unique_ptr<FinderDetachedPreviewView> view_;
};

TEST_F(FinderDetachedPreview, IsAClearBoxWhileTheWindowIsNotListed)
{
    store->windowScope.set(OverviewWindowScope::all);
    // Window 8 is listed but the view is for 7: another window must not stand in for it.
    store->allFinderWindows.set({virtualWindow(8, FinderVirtualLocation::recents)});
    // The local variable hides the method of the same name, hence this->.
    FinderDetachedPreviewView& preview = this->preview(7);
    EXPECT_EQ(preview.size(), QSize(344, 300));
    EXPECT_FALSE(preview.showsWindow());
    // The window arrives, and leaves again with the scope.
    store->allFinderWindows.set({virtualWindow(8, FinderVirtualLocation::recents),
                                 virtualWindow(7, FinderVirtualLocation::recents)});
    EXPECT_TRUE(preview.showsWindow());
    // Window 7 stays in allFinderWindows; the narrower scope alone takes it out of view.
    store->windowScope.set(OverviewWindowScope::current);
    EXPECT_FALSE(preview.showsWindow());
}

TEST_F(FinderDetachedPreview, ShowsTheFirstListedWindowOfTheNumberAndFollowsItsState)
{
    store->windowScope.set(OverviewWindowScope::all);
    // Both entries carry number 7. AirDrop comes first, so its icon is expected below; a view
    // taking the last match would show recents.
    store->allFinderWindows.set({virtualWindow(7, FinderVirtualLocation::airDrop),
                                 virtualWindow(7, FinderVirtualLocation::recents)});
    FinderDetachedPreviewView& preview = this->preview(7);
    ASSERT_TRUE(preview.showsWindow());
    EXPECT_EQ(preview.content()->icon().sidebar, FinderSidebarIcon::airDrop);
    // No state held: waiting.
    EXPECT_EQ(preview.content()->caption()->text(), QStringLiteral("等待预览"));
    EXPECT_TRUE(preview.content()->progressBadge()->isHidden());

    setState(OverviewWindowPreviewState::Loading{});
    EXPECT_EQ(preview.content()->caption()->text(), QStringLiteral("正在生成预览"));
    EXPECT_FALSE(preview.content()->progressBadge()->isHidden());
    EXPECT_EQ(preview.content()->placeholderView()->accessibleName(), QStringLiteral("正在生成预览"));

    // The caption stays general, while the reason carried by the state goes to the tooltip.
    setState(OverviewWindowPreviewState::IdentityUnavailable{QStringLiteral("两张卡片")});
    EXPECT_EQ(preview.content()->caption()->text(), QStringLiteral("预览不可用"));
    EXPECT_EQ(preview.content()->placeholderView()->toolTip(), QStringLiteral("两张卡片"));

    setState(OverviewWindowPreviewState::Available{});
    EXPECT_TRUE(preview.content()->placeholderView()->isHidden());
}

} // namespace
} // namespace sorvan::test
