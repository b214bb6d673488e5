#include "ProgramEndToEnd.h"

#include "layout-picker/views/WindowLayoutButton.h"
#include "layout-picker/views/WindowLayoutCellButton.h"
#include "layout-picker/views/WindowLayoutPicker.h"
#include "overview/views/CardCircleButton.h"
#include "overview/views/WindowOverviewCard.h"

#include <QTest>

#include <chrono>

namespace sorvan::test {
namespace {

using namespace std::chrono_literals;

class ProgramLayoutPicker : public ProgramEndToEnd {
protected:
    // Where the viewer draws the primary display's visible frame.
    QRect drawnPrimaryDisplay() const
    {
        const sim::SimDesktopSetup desktop = program->desktop()->snapshot();
        const sim::SimDisplay& display = desktop.displays.front();
        const WorkspaceRect area = flipped(display.visibleFrame, display.frame.size.height);
        return QRectF(program->viewer()->toQt({area.minX(), area.maxY()}),
                      program->viewer()->toQt({area.maxX(), area.minY()}))
            .normalized()
            .toAlignedRect();
    }

    static QRect global(const QWidget& widget) { return {widget.mapToGlobal(QPoint(0, 0)), widget.size()}; }
};

// The picker of a card in the drawer's right-hand column stays inside the display, right below
// the card's button, and stays there when a layout's banner shows.
TEST_F(ProgramLayoutPicker, StaysInsideItsDisplayBelowItsCardWhileABannerShows)
{
    startShowing(defaultSetup());
    openTab(OverviewCategory::application);
    WindowOverviewCard* card = nullptr;
    for (WindowOverviewCard* shown : shownCards<WindowOverviewCard>()) {
        if (shown->layoutButton() && shown->layoutButton()->isEnabled()
            && (!card || global(*shown).left() > global(*card).left()))
            card = shown;
    }
    ASSERT_NE(card, nullptr);
    ASSERT_GT(global(*card).left(), drawer().geometry().center().x()) << "fixture: a card of the right-hand column";
    WindowLayoutButton& button = *card->layoutButton();
    pointer->click(DesktopPointer::centreOf(button));
    // While open, the picker follows the pointer on the clock: the loop is never idle.
    loop.runFor(100ms);
    ASSERT_TRUE(button.isPresented());
    const QWidget& popup = *button.picker()->window();
    const QRect display = drawnPrimaryDisplay();
    screenshotOfTheScreen(QStringLiteral("layout-picker-right-column"));

    EXPECT_TRUE(display.contains(popup.geometry())) << "the picker at (" << popup.x() << ", " << popup.y() << ") "
                                                    << popup.width() << " wide, the display ends at "
                                                    << display.right() + 1;
    EXPECT_EQ(popup.geometry().top(), global(button).bottom() + 1 + 6) << "right below its button";

    // A layout that lands says so in a banner in the drawer's header, which moves nothing.
    const QRect buttonBefore = global(button);
    const std::vector<WindowLayoutCellButton*>& cells = button.picker()->cells();
    ASSERT_FALSE(cells.empty());
    pointer->click(DesktopPointer::centreOf(*cells.front()));
    loop.runFor(2s);
    QApplication::processEvents();
    screenshotOfTheScreen(QStringLiteral("layout-picker-after-a-pick"));
    ASSERT_TRUE(button.isPresented()) << "fixture: the picker stays open after a pick";
    EXPECT_EQ(global(button), buttonBefore) << "the banner moved the cards";

    EXPECT_EQ(popup.geometry().top(), global(button).bottom() + 1 + 6) << "it left its card";
    EXPECT_FALSE(popup.geometry().intersects(global(button)));
    EXPECT_FALSE(popup.geometry().intersects(global(*card->closeButton())));
    EXPECT_TRUE(display.contains(popup.geometry()));
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    loop.runUntilIdle();
}

} // namespace
} // namespace sorvan::test
