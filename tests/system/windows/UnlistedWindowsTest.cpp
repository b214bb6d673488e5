/*
 * Asks which of two issued windows the window server no longer lists, and checks both the answer
 * and what it cost. For each case two windows of one application get their tokens, a script
 * changes what the list says, and the call counts are cleared just before the question. The answer
 * has to keep the order in which the windows were asked about.
 */
#include "WindowAccessTestSupport.h"

#include "platform/WindowList.h"

#include <functional>
#include <vector>

namespace sorvan::test {
namespace {

// Two windows of one application, Kept and Asked about, their tokens issued (which
// establishes their window-server numbers).
struct UnlistedCase {
    const char* name;
    // Gets the second window only; the first changes its answer just when the whole list read
    // fails.
    std::function<void(sim::SimDesktop&, const sim::SimWindow& asked)> arrange;
    bool keptUnlisted;   // Kept counts as unlisted too
    bool askedUnlisted;
};

void PrintTo(const UnlistedCase& c, std::ostream* os)
{
    *os << c.name;
}

class UnlistedWindows : public WindowAccessTest, public ::testing::WithParamInterface<UnlistedCase> {};

// Whatever the list answers, the look is one read of it and no other call; a window counts as
// listed only under its number and its own process.
TEST_P(UnlistedWindows, AreFoundInOneReadOfTheList)
{
    const UnlistedCase& c = GetParam();
    const sim::SimProcess app = sim().launchApp(QStringLiteral("com.example.notes"));
    const sim::SimWindow kept = sim().openWindow(app, {100, 120, 400, 300});
    const sim::SimWindow asked = sim().openWindow(app, {500, 120, 400, 300});
    const WorkspaceWindowID keptID = issue(app, kept);
    const WorkspaceWindowID askedID = issue(app, asked);
    c.arrange(sim().desktop(), asked);
    // Cleared after issuing and arranging, so that the totals below cover the question alone.
    sim().desktop().resetCallCounts();

    const std::vector<WorkspaceWindowID> unlisted =
        on([&](WorkspaceWindowAccess& a) { return a.unlistedWindows({keptID, askedID}); });

    // Filled in the order of the question, because the comparison below is sensitive to order.
    std::vector<WorkspaceWindowID> expected;
    if (c.keptUnlisted)
        expected.push_back(keptID);
    if (c.askedUnlisted)
        expected.push_back(askedID);
    EXPECT_EQ(unlisted, expected);
    EXPECT_EQ(calls(QStringLiteral("CGWindowListCreateDescriptionFromArray")), 1);
    // Together with the line above, this shows that the one read of the list was the only call.
    EXPECT_EQ(sim().desktop().totalCallCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnlistedWindows,
    ::testing::Values(
        UnlistedCase{"both listed", [](sim::SimDesktop&, const sim::SimWindow&) {}, false, false},
        UnlistedCase{"closed",
                     [](sim::SimDesktop& desktop, const sim::SimWindow& asked) { desktop.closeWindow(asked.number); },
                     false, true},
        UnlistedCase{"listed as another process's",
                     [](sim::SimDesktop& desktop, const sim::SimWindow& asked) {
                         // The window's number is still listed, but one above the real process
                         // number is enough to make the owner a different one.
                         desktop.editWindowDescription(asked.number, platform::WindowDescriptionKey::ownerPID,
                                                       platform::Value::fromSigned(asked.ownerPID + 1));
                     },
                     false, true},
        UnlistedCase{"listed without an owner",
                     [](sim::SimDesktop& desktop, const sim::SimWindow& asked) {
                         // An entry that names no owner cannot confirm the process, so the window
                         // counts as unlisted.
                         desktop.editWindowDescription(asked.number, platform::WindowDescriptionKey::ownerPID,
                                                       std::nullopt);
                     },
                     false, true},
        UnlistedCase{"the list read fails",
                     [](sim::SimDesktop& desktop, const sim::SimWindow&) {
                         // A failed read confirms no window, so both are reported and not just the
                         // second.
                         desktop.answerWindowDescriptions(sim::SimRawAnswer::null());
                     },
                     true, true}),
    CaseName());

} // namespace
} // namespace sorvan::test
