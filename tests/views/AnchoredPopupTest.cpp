#include "views/AnchoredPopup.h"
#include "views/testing/ViewTest.h"

#include <gtest/gtest.h>

#include <QPushButton>

#include <ostream>

namespace sorvan::views {
namespace {

// Where a 584 × 200 popup goes for a 30-point button, inside a display of 1512 × 950 whose
// top-left corner is at (0, 32).
struct PlacementCase {
    const char* name;
    QRect anchor;
    QPoint expected;
};

void PrintTo(const PlacementCase& c, std::ostream* out)
{
    *out << c.name;
}

class PopupPlacement : public ::testing::TestWithParam<PlacementCase> {};

const QSize popup(584, 200);
const QRect display(0, 32, 1512, 950);

TEST_P(PopupPlacement, StaysInsideItsDisplayBesideTheAnchor)
{
    const QPoint placed = AnchoredPopup::placement(GetParam().anchor, popup, display);
    EXPECT_EQ(placed, GetParam().expected);
    EXPECT_TRUE(display.contains(QRect(placed, popup)));
}

INSTANTIATE_TEST_SUITE_P(
    Anchors, PopupPlacement,
    ::testing::Values(
        // Room all round: centred below, 6 points down.
        PlacementCase{"CentredBelow", QRect(700, 300, 30, 30), QPoint(700 + 15 - 292, 336)},
        // A card in the drawer's right column: the popup ends at the display's right edge.
        PlacementCase{"NearTheRightEdge", QRect(1440, 300, 30, 30), QPoint(1512 - 584, 336)},
        PlacementCase{"NearTheLeftEdge", QRect(10, 300, 30, 30), QPoint(0, 336)},
        // No room below: above the button instead.
        PlacementCase{"NearTheBottom", QRect(700, 900, 30, 30), QPoint(423, 900 - 6 - 200)}),
    [](const auto& info) { return std::string(info.param.name); });

class PopupContent : public ViewTest {};

// Content that widens while the popup is shown (the location picker, for another display's
// rows) gets its room: the popup takes the new size and is centred below the anchor again.
TEST_F(PopupContent, ThatWidensWhileShownWidensThePopup)
{
    QWidget window;
    window.setGeometry(0, 0, 600, 400);
    auto* anchor = new QPushButton(&window);
    anchor->setGeometry(285, 100, 30, 30);
    window.show();
    auto* popup = new AnchoredPopup(anchor);
    auto* content = new QWidget();
    content->setFixedSize(200, 100);
    popup->setContent(content);
    popup->present();
    ASSERT_EQ(popup->width(), 200) << "fixture";

    content->setFixedWidth(360);
    popup->fitContent();

    EXPECT_EQ(popup->size(), QSize(360, 100));
    EXPECT_EQ(popup->geometry().center().x(), anchor->mapToGlobal(anchor->rect().center()).x());
    popup->close();
}

} // namespace
} // namespace sorvan::views
