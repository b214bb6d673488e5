/*
 * Tests the LiveWindow record and the LiveWindowCapabilities flag set. The record tests run under
 * a fixture that switches the shared localisation to simplified Chinese, because a new record
 * resolves its "not yet read" reasons in the current language. sampleWindow gives them a filled
 * record to copy and change one field at a time. The capability test needs no language and stands
 * outside the fixture.
 */
#include "foundation/VirtualClock.h"
#include "localisation/L10n.h"
#include "localisation/Localization.h"
#include "model/LiveWindow.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace sorvan {
namespace {

const QDateTime kObserved(QDate(2024, 5, 1), QTime(12, 0), QTimeZone::utc());

// Calls with the same time give equal records only while the language stays the same, since the
// default reasons are stored as resolved text.
LiveWindow sampleWindow(const QDateTime& observedAt)
{
    const LiveProcessIdentity process{QStringLiteral("com.example.editor"), 42, std::nullopt};
    return LiveWindow({QUuid(QStringLiteral("{00000000-0000-4000-8000-000000000001}"))}, LiveWindowKind::application,
                      process, QStringLiteral("Editor"), QStringLiteral("Draft"), {10, 20, 300, 200},
                      LiveWindowDesktopMembership::verifiedCurrent(), {}, LiveWindowReadState::current(),
                      AccessibilityWindowIdentity{process, {3}}, WindowServerWindowIdentity{42, 7, std::nullopt},
                      WindowListingEligibility::eligible(), observedAt);
}

// The language is process-wide state, so TearDown puts it to English for whatever test runs next.
class LiveWindowTest : public ::testing::Test {
protected:
    void SetUp() override { Localization::shared().setResolved(AppLanguage::simplifiedChinese); }
    void TearDown() override { Localization::shared().setResolved(AppLanguage::english); }
};

TEST_F(LiveWindowTest, StartsWithTheThreeFactsNotYetReadAndTheClocksTime)
{
    // This constructor form takes a clock in place of a date, and a VirtualClock makes the time it
    // reads predictable.
    VirtualClock clock(kObserved);
    const LiveWindow fromClock(sampleWindow(kObserved).id, LiveWindowKind::finder, {}, {}, {}, {},
                               LiveWindowDesktopMembership::unknown(QStringLiteral("未知")), {},
                               LiveWindowReadState::unavailable(QStringLiteral("仅有窗口列表")), std::nullopt,
                               std::nullopt, WindowListingEligibility::unknown(QStringLiteral("待定")), clock);
    EXPECT_EQ(fromClock.observedAt, kObserved);
    EXPECT_EQ(fromClock.minimizedState, WindowBooleanState::unknown(QStringLiteral("尚未读取最小化状态")));
    EXPECT_EQ(fromClock.hiddenState, WindowBooleanState::unknown(QStringLiteral("尚未读取应用隐藏状态")));
    EXPECT_EQ(fromClock.onScreenState, WindowBooleanState::unknown(QStringLiteral("尚未读取系统可见性")));

    // The reasons are resolved when the record is made and keep that language.
    Localization::shared().setResolved(AppLanguage::english);
    // Made after the switch, so its reasons are English; fromClock was made before and must not
    // change with it.
    const LiveWindow english = sampleWindow(kObserved);
    // The expected text is looked up with the language named, so the test doesn't depend on the
    // English wording.
    EXPECT_EQ(english.minimizedState,
              WindowBooleanState::unknown(
                  L10n::text(L10n::Message(QStringLiteral("尚未读取最小化状态")), AppLanguage::english)));
    EXPECT_NE(english.minimizedState, fromClock.minimizedState);
    EXPECT_EQ(fromClock.minimizedState, WindowBooleanState::unknown(QStringLiteral("尚未读取最小化状态")));
}

TEST_F(LiveWindowTest, RecordsCompareOnEveryField)
{
    const LiveWindow window = sampleWindow(kObserved);
    EXPECT_EQ(sampleWindow(kObserved), window);
    // One millisecond is enough to make two records differ.
    EXPECT_NE(sampleWindow(kObserved.addMSecs(1)), window);

    LiveWindow other = window;
    other.onScreenState = WindowBooleanState::value(true);
    EXPECT_NE(other, window);

    other = window;
    other.readState = LiveWindowReadState::stale(QStringLiteral("上次读取"));
    EXPECT_NE(other, window);

    other = window;
    // The sample always carries a window server identity, so the optional can be dereferenced
    // here.
    other.windowServerIdentity->processLaunchDate = kObserved;
    EXPECT_NE(other, window);

    other = window;
    other.title = QStringLiteral("Draft 2");
    EXPECT_NE(other, window);

    // Texts compare under canonical equivalence.
    other.title = QStringLiteral("Caf\u00e9");
    // other was last reset from window, so the spelling of the title is the only thing that
    // differs between the two records.
    LiveWindow decomposed = window;
    decomposed.title = QStringLiteral("Cafe\u0301");
    EXPECT_EQ(other, decomposed);
}

TEST(LiveWindowCapabilities, IsASetOfSixteenBitFlags)
{
    using C = LiveWindowCapabilities;
    const C placing{C::move, C::resize};
    // move and resize hold the bits 4 and 8 between them, which add up to 12.
    EXPECT_EQ(placing.rawValue(), 12);
    EXPECT_TRUE(C{}.isEmpty());
    // 1 + 2 + 4 + 8 + 16 = 31: the five flags fill the low five bits without overlap. The extra
    // parentheses keep the macro from splitting the braces at their commas.
    EXPECT_EQ((C{C::raise, C::close, C::move, C::resize, C::finderScripting}).rawValue(), 31);

    EXPECT_EQ(placing | C::raise, (C{C::raise, C::move, C::resize}));
    EXPECT_EQ((placing & C{C::move, C::close}), C::move);
    // move is in both sets and cancels out, leaving close and resize.
    EXPECT_EQ((placing ^ C{C::move, C::close}), (C{C::close, C::resize}));
    EXPECT_EQ(placing - C::move, C::resize);
    EXPECT_TRUE(placing.contains(C::move));
    // contains asks for all the given flags, so having move without raise is not enough.
    EXPECT_FALSE(placing.contains(C{C::move, C::raise}));
    EXPECT_TRUE(C::move.isSubset(placing));
    EXPECT_TRUE(placing.isSuperset(C::resize));
    EXPECT_TRUE(placing.isDisjoint(C{C::raise, C::finderScripting}));
    EXPECT_FALSE(placing.isDisjoint(C::resize));

    C set;
    // insert reports whether the flag was new, so the second try gives false.
    EXPECT_TRUE(set.insert(C::raise));
    EXPECT_FALSE(set.insert(C::raise));
    // update returns the flags that were already there, here only raise, and nullopt when there
    // were none.
    EXPECT_EQ(set.update({C::raise, C::close}), C::raise);
    EXPECT_EQ(set.update(C::move), std::nullopt);
    EXPECT_EQ(set, (C{C::raise, C::close, C::move}));
    // remove returns what it really took out: resize wasn't in the set, so only close comes back.
    EXPECT_EQ(set.remove({C::close, C::resize}), C::close);
    EXPECT_EQ(set.remove(C::resize), std::nullopt);
    EXPECT_EQ(set, (C{C::raise, C::move}));
}

} // namespace
} // namespace sorvan
