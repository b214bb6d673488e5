/*
 * Checks that a group of controls acts as one Tab stop with arrow movement inside it. The fixture
 * builds the buttons, the tests place the stop with setRovingStop and step with moveRovingFocus,
 * and policies() lets them compare the whole group at once. The arrow test is one sequence: its
 * later steps rely on the focus that the earlier ones left.
 */
#include "views/RovingFocus.h"

#include "views/testing/ViewTest.h"

#include <QApplication>
#include <QPushButton>
#include <QVBoxLayout>

namespace sorvan::views {
namespace {

// Four buttons in a shown window, the second disabled and the fourth hidden: only the
// first and third can be reached.
class RovingFocusGroup : public ViewTest {
protected:
    void SetUp() override
    {
        auto* column = new QVBoxLayout(&window);
        for (int index = 0; index < 4; ++index) {
            auto* button = new QPushButton(QString::number(index), &window);
            column->addWidget(button);
            controls.push_back(button);
        }
        controls[1]->setEnabled(false);
        controls[3]->hide();
        show(window, Appearance::light);
        window.activateWindow();
    }

    std::vector<Qt::FocusPolicy> policies() const
    {
        std::vector<Qt::FocusPolicy> result;
        for (const QWidget* control : controls)
            result.push_back(control->focusPolicy());
        return result;
    }

    QWidget window;
    std::vector<QWidget*> controls;
};

TEST_F(RovingFocusGroup, OneControlTakesTabAndAnUnreachableStopFallsToTheFirst)
{
    using enum Qt::FocusPolicy;
    // Starting on the third control means the loop's first pass has to move the stop back to the
    // first.
    setRovingStop(controls, controls[2]);
    EXPECT_EQ(policies(), (std::vector{NoFocus, NoFocus, TabFocus, NoFocus}));
    // The cast gives the list a single element type; with a bare nullptr it could not be deduced.
    for (QWidget* unreachable : {controls[1], controls[3], static_cast<QWidget*>(nullptr)}) {
        setRovingStop(controls, unreachable);
        EXPECT_EQ(policies(), (std::vector{TabFocus, NoFocus, NoFocus, NoFocus}));
    }
}

TEST_F(RovingFocusGroup, TheArrowsSkipWhatCannotBeReachedAndStopAtTheEnds)
{
    using enum Qt::FocusPolicy;
    setRovingStop(controls, nullptr);
    controls[0]->setFocus();
    EXPECT_EQ(moveRovingFocus(controls, *controls[0], 1), controls[2]);
    EXPECT_TRUE(controls[2]->hasFocus());
    EXPECT_EQ(policies(), (std::vector{NoFocus, NoFocus, TabFocus, NoFocus}));
    EXPECT_EQ(moveRovingFocus(controls, *controls[2], 1), nullptr);
    // The move starts from the control passed in, not from the focus, which is on the third by
    // now.
    EXPECT_EQ(moveRovingFocus(controls, *controls[0], -1), nullptr);
    EXPECT_TRUE(controls[2]->hasFocus()) << "a move past the end took the focus away";
    QPushButton stranger;
    EXPECT_EQ(moveRovingFocus(controls, stranger, 1), nullptr);
    EXPECT_EQ(moveRovingFocus(controls, *controls[2], -1), controls[0]);
}

} // namespace
} // namespace sorvan::views
