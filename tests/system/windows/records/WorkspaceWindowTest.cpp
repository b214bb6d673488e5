/*
 * Checks that a window record stops comparing equal once one of several fields changes, and that
 * its state fields lead to the expected listing, membership and ordered-out decisions. Both tests
 * start from a fresh record made by the same helper and overwrite fields on it, so the fields left
 * alone keep known values. The decision table compares reasons as text, so its test sets the
 * shared language first and sets English at the end.
 */
#include "system/windows/records/WorkspaceWindow.h"

#include "localisation/Localization.h"

#include <gtest/gtest.h>

#include <functional>

namespace sorvan {
namespace {

// The initialiser is positional, so its order must follow the field order of WorkspaceWindow;
// neighbouring flags of the same type would swap without a compile error. The equality test relies
// on some of these values: the two diagnostics differ so that swapping them shows, and the
// unavailable reason is absent so that an empty one counts as a change.
WorkspaceWindow inspected()
{
    return {{{QStringLiteral("com.example.editor"), QStringLiteral("Editor")}, 501, 7, std::nullopt},
            QStringLiteral("Draft"),
            {100, 200, 800, 600},
            false,
            true,
            true,
            true,
            std::nullopt,
            WorkspaceWindowMatch::normalizing(QStringLiteral("Draft"), std::nullopt, std::nullopt),
            WindowBooleanState::value(false),
            WindowBooleanState::value(false),
            4711u,
            {QStringLiteral("first"), QStringLiteral("second")},
            WindowBooleanState::value(true),
            WindowBooleanState::unknown(QStringLiteral("未读取"))};
}

TEST(WorkspaceWindow, ComparesEveryFieldExactly)
{
    // Each entry alters one field to a value that inspected() does not hold. The origin moves from
    // 100 to 100.25, so a comparison that rounds to whole points would fail here, and an empty
    // unavailable reason must differ from none.
    const std::function<void(WorkspaceWindow&)> changes[] = {
        [](WorkspaceWindow& w) { w.bounds.origin.x += 0.25; },
        [](WorkspaceWindow& w) { w.minimized.reset(); },
        [](WorkspaceWindow& w) { w.unavailableReason = QString(); },
        [](WorkspaceWindow& w) { w.exactWindowID.reset(); },
        [](WorkspaceWindow& w) { std::swap(w.identityDiagnostics[0], w.identityDiagnostics[1]); },
        [](WorkspaceWindow& w) { w.orderedInState = WindowBooleanState::unknown(QStringLiteral("另一个原因")); },
        [](WorkspaceWindow& w) { w.hiddenState = WindowBooleanState::unknown(QString()); },
        [](WorkspaceWindow& w) { w.id.processLaunchDate = QDateTime::fromSecsSinceEpoch(0); },
    };
    // The baseline: two records built separately are equal. Without it the inequalities below
    // would also hold for a comparison that never succeeds.
    EXPECT_EQ(inspected(), inspected());
    for (std::size_t i = 0; i < std::size(changes); ++i) {
        // A new record for each round keeps the changes from adding up, so a failure names one
        // field by its index from 0; "change 3" is the reset exactWindowID.
        WorkspaceWindow changed = inspected();
        changes[i](changed);
        EXPECT_NE(changed, inspected()) << "change " << i;
    }
}

// The listing decisions of an inspected window, for the states inspection can report.
TEST(WorkspaceWindow, DecidesListingMembershipAndOrderedOutOnly)
{
    // The expected reasons below are Simplified Chinese literals, so the language is set before a
    // window is asked for its decisions.
    Localization::shared().setResolved(AppLanguage::simplifiedChinese);
    const WindowBooleanState yes = WindowBooleanState::value(true);
    const WindowBooleanState no = WindowBooleanState::value(false);
    // The reason given here comes back inside the longer expected texts, quoted as unknown(reason:
    // ...), so the two must be changed together.
    const WindowBooleanState unread = WindowBooleanState::unknown(QStringLiteral("未读取"));
    const WindowListingEligibility eligible = WindowListingEligibility::eligible();
    const WindowListingEligibility hiddenApp = WindowListingEligibility::excluded(QStringLiteral("应用窗口已隐藏"));
    const WindowListingEligibility orderedOut =
        WindowListingEligibility::excluded(QStringLiteral("窗口已移出显示序列（order out）"));
    const WindowListingEligibility notUser = WindowListingEligibility::excluded(QStringLiteral("不是普通用户窗口或对话框"));
    struct Case {
        const char* name;
        bool isStandard;
        WindowBooleanState user, minimized, hidden, orderedIn;
        // Listing and membership are separate answers: a standard window that is ordered out is
        // excluded from the listing but still eligible as a member.
        WindowListingEligibility listing, member;
        bool orderedOutOnly;
    };
    // Several rows show which state wins. A window that is not a user window gets that reason
    // although it is hidden too, and a minimised one stays eligible although it is ordered out.
    // The two "ordered out" rows differ only in isStandard, which decides membership but not
    // isOrderedOutOnly. With the hidden state unread, the same ordered-out window loses both its
    // membership and the ordered-out-only answer.
    const Case cases[] = {
        {"visible window", true, yes, no, no, yes, eligible, eligible, false},
        // Unhiding the application brings it back; the listing leaves it out.
        {"application hidden", true, yes, no, yes, yes, hiddenApp, eligible, false},
        {"ordered out by its application", true, yes, no, no, no, orderedOut, eligible, true},
        {"ordered out, not standard", false, yes, no, no, no, orderedOut, orderedOut, true},
        {"not a user window", true, no, no, yes, yes, notUser, notUser, false},
        {"minimised and ordered out", true, yes, yes, no, no, eligible, eligible, false},
        // Without a known minimised state the membership falls back to the listing.
        {"hidden, minimised unread", true, yes, unread, yes, yes,
         WindowListingEligibility::unknown(QStringLiteral("应用已隐藏，但最小化状态待核验：unknown(reason: \"未读取\")")),
         WindowListingEligibility::unknown(QStringLiteral("应用已隐藏，但最小化状态待核验：unknown(reason: \"未读取\")")),
         false},
        {"ordered-in state unread", true, yes, no, no, unread,
         WindowListingEligibility::unknown(QStringLiteral("未确认窗口可见或最小化：minimized=value(false)，hidden=value(false)，"
                                                          "orderedIn=unknown(reason: \"未读取\")，"
                                                          "onScreen=unknown(reason: \"未读取屏幕可见性\")")),
         WindowListingEligibility::unknown(QStringLiteral("未确认窗口可见或最小化：minimized=value(false)，hidden=value(false)，"
                                                          "orderedIn=unknown(reason: \"未读取\")，"
                                                          "onScreen=unknown(reason: \"未读取屏幕可见性\")")),
         false},
        {"hidden state unread", true, yes, no, unread, no, orderedOut, orderedOut, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the five states below come from the table. It sets no on-screen state, which is why
        // the reason for the unread ordered-in state reports that one as unread too.
        WorkspaceWindow window = inspected();
        window.isStandard = c.isStandard;
        window.userWindowState = c.user;
        window.minimizedState = c.minimized;
        window.hiddenState = c.hidden;
        window.orderedInState = c.orderedIn;
        EXPECT_EQ(window.listingEligibility(), c.listing);
        EXPECT_EQ(window.memberEligibility(), c.member);
        EXPECT_EQ(window.isOrderedOutOnly(), c.orderedOutOnly);
    }
    // The language is shared by the whole process, so later tests would otherwise see Chinese
    // texts. The expectations above do not return on failure, so this line is still reached; an
    // ASSERT in the loop could skip it.
    Localization::shared().setResolved(AppLanguage::english);
}

} // namespace
} // namespace sorvan
