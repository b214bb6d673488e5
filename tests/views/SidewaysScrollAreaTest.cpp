#include "views/SidewaysScrollArea.h"

#include "views/testing/ViewTest.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollBar>

#include <vector>

namespace sorvan::views {
namespace {

// A row of ten buttons, each 100 pixels wide, in an area of a given width.
class SidewaysRow : public ViewTest {
protected:
    void showRow(int areaWidth)
    {
        auto* row = new QWidget;
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(10);
        for (int index = 0; index < 10; ++index) {
            auto* button = new QPushButton(QString::number(index + 1), row);
            button->setFixedSize(100, 40);
            layout->addWidget(button);
            buttons.push_back(button);
        }
        area.setWidget(row);
        area.setArrowNames(QStringLiteral("back"), QStringLiteral("on"));
        area.resize(areaWidth, 44);
        show(area, Appearance::light);
        area.resize(areaWidth, 44);
        QApplication::processEvents();
    }

    // Whether the button shows whole in the area's viewport.
    bool showsWhole(const QWidget& button) const
    {
        const QRect inViewport(button.mapTo(area.viewport(), QPoint()), button.size());
        return area.viewport()->rect().contains(inViewport);
    }

    SidewaysScrollArea area;
    std::vector<QPushButton*> buttons;
};

// The arrows tell that the row goes on past its place, clear of the row itself, and take it
// there; at its start the backward one is dimmed.
TEST_F(SidewaysRow, ShowsArrowsThatScrollAPageWhenTheRowIsWider)
{
    showRow(500);
    QAbstractButton& backward = *area.backwardArrow();
    QAbstractButton& forward = *area.forwardArrow();
    ASSERT_TRUE(backward.isVisible());
    ASSERT_TRUE(forward.isVisible());
    EXPECT_FALSE(backward.isEnabled()) << "at the start";
    EXPECT_TRUE(forward.isEnabled());
    EXPECT_EQ(forward.toolTip(), QStringLiteral("on"));
    EXPECT_EQ(forward.accessibleName(), QStringLiteral("on"));
    const QRect viewport(area.viewport()->pos(), area.viewport()->size());
    EXPECT_FALSE(viewport.intersects(backward.geometry())) << "the arrow covers no template";
    EXPECT_FALSE(viewport.intersects(forward.geometry()));
    EXPECT_FALSE(showsWhole(*buttons.back()));

    const int before = area.horizontalScrollBar()->value();
    click(forward);
    EXPECT_GT(area.horizontalScrollBar()->value(), before);
    EXPECT_TRUE(backward.isEnabled());
    for (int step = 0; step < 10 && forward.isEnabled(); ++step)
        click(forward);
    EXPECT_FALSE(forward.isEnabled()) << "at the end";
    EXPECT_TRUE(showsWhole(*buttons.back()));
    screenshot(area, QStringLiteral("at-the-end"));
}

// A control reached by the keyboard comes into view, as one clicked does.
TEST_F(SidewaysRow, ScrollsTheControlTheFocusReachesIntoView)
{
    showRow(500);
    area.activateWindow();
    ASSERT_FALSE(showsWhole(*buttons[8]));
    buttons[8]->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    ASSERT_TRUE(buttons[8]->hasFocus());
    EXPECT_TRUE(showsWhole(*buttons[8]));
    buttons[0]->setFocus(Qt::BacktabFocusReason);
    QApplication::processEvents();
    EXPECT_TRUE(showsWhole(*buttons[0]));
}

TEST_F(SidewaysRow, ShowsNoArrowsWhenTheRowFits)
{
    showRow(1200);
    EXPECT_FALSE(area.backwardArrow()->isVisible());
    EXPECT_FALSE(area.forwardArrow()->isVisible());
    EXPECT_TRUE(showsWhole(*buttons.back()));
}

} // namespace
} // namespace sorvan::views
