/*
 * Checks the ordered rules that turn five facts about a window, each of them true, false or
 * unknown with a reason, into an outcome of eligible, excluded or unknown. The first test walks
 * the rules row by row, the second pins the exact wording of two reasons, and the third shows that
 * a reason is fixed at the moment of evaluation. Reasons are text in the shared language, so the
 * fixture has to set that language before an outcome or an expected value is built.
 */
#include "localisation/L10n.h"
#include "localisation/Localization.h"
#include "localisation/StringInterpolation.h"
#include "model/WindowListingEligibility.h"

#include <gtest/gtest.h>

namespace sorvan {
namespace {

const WindowBooleanState T = WindowBooleanState::value(true);
const WindowBooleanState F = WindowBooleanState::value(false);

// The reason is part of the state and shows up in the resolved message. The cases therefore give
// different facts different texts, so a message that reports the wrong fact does not compare
// equal.
WindowBooleanState U(const char* reason)
{
    return WindowBooleanState::unknown(QString::fromUtf8(reason));
}

// Reasons are resolved in the shared language in effect; each test fixes it and gives the
// machine's own choice back afterwards.
class WindowListingEligibilityTest : public ::testing::Test {
protected:
    void SetUp() override { Localization::shared().setResolved(AppLanguage::simplifiedChinese); }
    void TearDown() override { Localization::shared().setResolved(AppLanguage::english); }
};

struct RuleCase {
    const char* name;
    WindowBooleanState user, minimized, hidden, orderedIn, onScreen;
    WindowListingEligibility expected;
};

TEST_F(WindowListingEligibilityTest, TheFirstRowThatHoldsDecides)
{
    // These helpers resolve the message to text at once, in the language SetUp chose. The
    // comparison is then between finished strings, not between message keys.
    const auto excluded = [](const L10n::Message& m) { return WindowListingEligibility::excluded(L10n::text(m)); };
    const auto unknown = [](const L10n::Message& m) { return WindowListingEligibility::unknown(L10n::text(m)); };
    const auto eligible = WindowListingEligibility::eligible();
    // The arguments follow the order minimized, hidden, orderedIn, onScreen. The window type is
    // left out because row 10 can be reached only when the type is known to be true.
    const auto fourFacts = [&](const WindowBooleanState& m, const WindowBooleanState& h, const WindowBooleanState& o,
                               const WindowBooleanState& s) {
        return unknown(L10n::message("未确认窗口可见或最小化：minimized=", m, "，hidden=", h, "，orderedIn=", o,
                                     "，onScreen=", s));
    };

    // The number in each name is the row expected to decide, and several cases also satisfy a
    // later row, which proves the order. In case 2 the window is minimised, so row 3 would call it
    // eligible, but row 2 excludes it first. In case 6 orderedIn is false while onScreen is true:
    // row 8 would accept the window, yet row 6 comes earlier and excludes it.
    const RuleCase cases[] = {
        {"1: an unknown window type decides first", U("类型"), T, T, F, T,
         unknown(L10n::message("窗口类型待核验：", U("类型")))},
        {"1: even with every other fact unknown", U("类型"), U("m"), U("h"), U("o"), U("s"),
         unknown(L10n::message("窗口类型待核验：", U("类型")))},
        {"2: not an ordinary window", F, T, F, T, T, excluded(L10n::message("不是普通用户窗口或对话框"))},
        {"3: minimised, hidden and ordered out", T, T, T, F, F, eligible},
        {"3: minimised with the rest unknown", T, T, U("h"), U("o"), U("s"), eligible},
        {"4: a hidden application wins over on screen", T, F, T, T, T,
         excluded(L10n::message("应用窗口已隐藏"))},
        {"5: hidden, minimised unknown", T, U("最小化"), T, T, T,
         unknown(L10n::message("应用已隐藏，但最小化状态待核验：", U("最小化")))},
        {"6: ordered out, not minimised", T, F, U("h"), F, T,
         excluded(L10n::message("窗口已移出显示序列（order out）"))},
        {"7: ordered out, minimised unknown", T, U("最小化"), F, F, U("s"),
         unknown(L10n::message("窗口不在显示序列中，但最小化状态待核验：", U("最小化")))},
        {"8: on screen with hidden and ordered-in unknown", T, F, U("h"), U("o"), T, eligible},
        {"9: ordered in and not hidden, off screen", T, F, F, T, F, eligible},
        {"9: ordered in and not hidden, on-screen unknown", T, F, F, T, U("s"), eligible},
        {"9: ordered in and not hidden, minimised unknown", T, U("m"), F, T, F, eligible},
        {"10: hidden unknown", T, F, U("h"), T, U("s"), fourFacts(F, U("h"), T, U("s"))},
        {"10: ordered-in unknown, minimised among the arguments", T, U("m"), F, U("o"), F,
         fourFacts(U("m"), F, U("o"), F)},
        {"10: everything but the type unknown", T, U("m"), U("h"), U("o"), U("s"),
         fourFacts(U("m"), U("h"), U("o"), U("s"))},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WindowListingEligibility::evaluate(c.user, c.minimized, c.hidden, c.orderedIn, c.onScreen),
                  c.expected)
            << c.name;
    }
}

TEST_F(WindowListingEligibilityTest, ReasonsNameTheStatesInTheirTextForm)
{
    // std::get throws when the outcome holds another alternative, so an eligible or excluded
    // result fails the test instead of giving an empty reason.
    const auto reasonOf = [](const WindowListingEligibility& outcome) {
        return std::get<WindowListingEligibility::Unknown>(outcome.cases()).reason;
    };
    // The expected text is spelled out here. The table above builds both sides from the same state
    // formatting and would not notice if that formatting changed.
    EXPECT_EQ(reasonOf(WindowListingEligibility::evaluate(U("尚未读取"), T, T, T, T)),
              QStringLiteral("窗口类型待核验：unknown(reason: \"尚未读取\")"));
    // No row before the last one fits: the type is true, minimized is false, hidden is unknown so
    // neither row 4 nor row 9 applies, and onScreen is unknown so row 8 does not either.
    EXPECT_EQ(reasonOf(WindowListingEligibility::evaluate(T, F, U("h"), T, U("s"))),
              QStringLiteral("未确认窗口可见或最小化：minimized=value(false)，hidden=unknown(reason: \"h\")，"
                             "orderedIn=value(true)，onScreen=unknown(reason: \"s\")"));
}

TEST_F(WindowListingEligibilityTest, AReasonKeepsTheLanguageItWasEvaluatedIn)
{
    const WindowListingEligibility chinese = WindowListingEligibility::evaluate(T, F, T, T, T);
    EXPECT_EQ(chinese, WindowListingEligibility::excluded(QStringLiteral("应用窗口已隐藏")));

    // The switch comes after the first outcome was evaluated. Comparing that outcome again below
    // shows that it stored text and does not look the message up anew.
    Localization::shared().setResolved(AppLanguage::english);
    const WindowListingEligibility english = WindowListingEligibility::evaluate(T, F, T, T, T);
    EXPECT_EQ(chinese, WindowListingEligibility::excluded(QStringLiteral("应用窗口已隐藏")));
    EXPECT_EQ(english, WindowListingEligibility::excluded(L10n::text(L10n::Message(QStringLiteral("应用窗口已隐藏")),
                                                                     AppLanguage::english)));
    // Without this check the comparison above would also pass if the lookup returned the Chinese
    // text for English.
    EXPECT_NE(english, chinese) << "the English table translates the reason";
}

} // namespace
} // namespace sorvan
