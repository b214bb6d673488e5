// A window card whose action failed, as a person meets it: a click on the card or its ×, then
// the pointer on the card's mark, whose tool tip names the action that failed and why.

#include "ProgramEndToEnd.h"

#include "overview/views/CardCircleButton.h"
#include "overview/views/ScopePicker.h"
#include "platform/Accessibility.h"
#include "platform/sim/SimAccessibilityScript.h"
#include "platform/sim/SimPresentationScript.h"

#include <QPushButton>

#include <functional>
#include <ostream>

namespace sorvan::test {
namespace {

// Which part of the window's card is clicked: its face or its close button.
enum class Press { card, closeButton };

// One row of the table: the window to act on, its state at the start, how its application refuses,
// the click that sets the action off, and the words expected on the card.
struct CardFailureCase {
    const char* name;
    const char* title;
    // Applied to the setup before the program starts, so the window is minimised from the first
    // listing on.
    bool minimised;
    // What the window's application does about the action, given the desktop and the window.
    std::function<void(sim::SimDesktop&, std::uint32_t)> script;
    Press press;
    QString status;
    // How the tool tip begins: the status, then the window's application and the action.
    QString toolTipStart;
};

// GoogleTest finds this by argument-dependent lookup and prints the case by name instead of
// dumping the bytes of the struct.
void PrintTo(const CardFailureCase& c, std::ostream* out)
{
    *out << c.name;
}

class ProgramWindowCardFailure : public ProgramEndToEnd, public ::testing::WithParamInterface<CardFailureCase> {
protected:
    // Searches only the cards on show now and returns the first with this title, or null when
    // there is none.
    WindowOverviewCard* windowCard(const QString& title)
    {
        for (WindowOverviewCard* card : shownCards<WindowOverviewCard>()) {
            if (card->content().title == title)
                return card;
        }
        return nullptr;
    }
};

TEST_P(ProgramWindowCardFailure, ItsMarkNamesTheActionThatFailedInWords)
{
    // For the case "Close" the window is "Untitled", its close button is clicked, the status must
    // be "Last close failed" and the tool tip must begin "Last close failed: TextEdit · Close
    // window: ".
    const CardFailureCase& c = GetParam();
    const QString title = QString::fromUtf8(c.title);
    ProgramSetup setup = defaultSetup();
    // Zero stands for "not found" until the loop meets the title; the assertion after the loop
    // relies on it.
    std::uint32_t number = 0;
    for (sim::SimWindow& window : setup.desktop.windows) {
        if (window.title != title)
            continue;
        // The loop does not stop at a match, so the title must be unique in the setup: with two,
        // the last number would win.
        number = window.number;
        // The three flags change together, since a minimised window is neither ordered in nor on
        // screen.
        if (c.minimised) {
            window.minimized = true;
            window.orderedIn = false;
            window.onScreen = false;
        }
    }
    ASSERT_NE(number, 0u) << "fixture: the default setup has the window";
    startShowing(setup);
    // The script acts on the running desktop, so it comes after the start, and before the click
    // whose action it makes fail.
    c.script(*program->desktop(), number);
    openTab(OverviewCategory::application);
    // With all windows in scope, the search by title can also find the minimised one.
    clickOn(*console()->scopePicker()->segment(OverviewWindowScope::all));
    WindowOverviewCard* card = windowCard(title);
    ASSERT_NE(card, nullptr);

    // The cast gives both branches of the conditional the common type QWidget&, which clickOn can
    // then take.
    clickOn(c.press == Press::card ? static_cast<QWidget&>(*card->face()) : *card->closeButton());

    // Looked up afresh, because the list may have been rebuilt after the action and the earlier
    // pointer must not be relied on.
    card = windowCard(title);
    ASSERT_NE(card, nullptr) << "the window stays listed";
    QWidget& mark = *card->statusBadge();
    ASSERT_TRUE(mark.isVisible());
    const QPoint onTheMark = DesktopPointer::centreOf(mark);
    pointer->moveTo(onTheMark);
    // Lets the pointer's move be handled before the window under it is asked for and the
    // screenshot is taken.
    loop.runUntilIdle();
    EXPECT_EQ(pointer->windowAt(onTheMark), mark.window()->windowHandle()) << "the mark is in sight, on top";
    screenshotOfTheScreen(QStringLiteral("window-card-failure-") + QString::fromUtf8(c.name));

    EXPECT_EQ(card->content().status, c.status);
    const QString toolTip = mark.toolTip();
    // Only the beginning is compared: the "Restore" and "Close" cases stop after the action's name
    // and leave the wording of the reason open.
    EXPECT_TRUE(toolTip.startsWith(c.toolTipStart)) << toolTip.toStdString();
    // The steps, codes and requests behind it are the log's.
    for (const QString& trace : {QStringLiteral("AX"), QStringLiteral("request="), QStringLiteral("verification"),
                                 QStringLiteral("PID"), QStringLiteral("token")})
        EXPECT_FALSE(toolTip.contains(trace)) << trace.toStdString() << " in " << toolTip.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ProgramWindowCardFailure,
    ::testing::Values(
        CardFailureCase{"BringToFront", "Start Page", false,
                        [](sim::SimDesktop& desktop, std::uint32_t number) {
                            // Only the raise action is given an error here, so the failure comes
                            // from bringing the window forward.
                            sim::SimElementScript refusing;
                            refusing.actionErrors[platform::AXAction::raise] = platform::AXErrorCode::cannotComplete;
                            desktop.scriptWindowElement(number, refusing);
                        },
                        Press::card, QStringLiteral("Last bring-to-front failed"),
                        QStringLiteral("Last bring-to-front failed: Safari · Bring the window to the front: The window "
                                       "did not come to the front")},
        CardFailureCase{"Restore", "Start Page", true,
                        [](sim::SimDesktop& desktop, std::uint32_t number) {
                            // The change of presentation is timed never to happen, so the window
                            // stays minimised. The status speaks of a restore, while the tool tip
                            // names the action as bringing the window to the front.
                            desktop.setWindowPresentation(number, {sim::SimWriteTiming::never(), true});
                        },
                        Press::card, QStringLiteral("Last restore failed"),
                        QStringLiteral("Last restore failed: Safari · Bring the window to the front: ")},
        CardFailureCase{"Close", "Untitled", false,
                        [](sim::SimDesktop& desktop, std::uint32_t number) {
                            // The application answers the close with a save sheet, so the window
                            // stays open and its card remains to carry the mark.
                            desktop.setCloseBehaviour(number, sim::SimCloseBehaviour::saveSheet());
                        },
                        Press::closeButton, QStringLiteral("Last close failed"),
                        QStringLiteral("Last close failed: TextEdit · Close window: ")}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace sorvan::test
