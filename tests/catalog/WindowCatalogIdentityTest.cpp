/*
 * Checks that a window keeps its catalog id when later reads describe it differently. A read can
 * lead to a stored window by its source identity, its accessibility identity or its window-server
 * identity, and the tests change one of these while another still matches. They then compare the
 * stored window and the indexes, since an index left behind would lead later reads to the wrong
 * window. Process and launch date belong to these identities, so equal window numbers alone never
 * join two windows.
 */
#include "CatalogFixture.h"

namespace sorvan::test {
namespace {

using IdentityContinuity = CatalogTest;

TEST_F(IdentityContinuity, AWindowKeepsItsIdUnderANewSourceIdentityWithTheSameAccessibilityIdentity)
{
    take(sourceOf(editor()), enumeration({applicationWindow(editor(), 1, 11), applicationWindow(editor(), 2, 12)}));
    const LiveWindowID first = idOf(accessibilityOf(editor(), 1));

    // Reported under its window-server number this time, with a new title.
    LiveWindowObservation again = applicationWindow(editor(), 1, 11, QStringLiteral("文稿 2"));
    // Only the source identity changes; the window inside still carries the accessibility identity
    // of token 1, which is what links it to the stored one.
    again.sourceIdentity = LiveWindowSourceIdentity::windowServer(editor(), 11);
    take(sourceOf(editor()), enumeration({again, applicationWindow(editor(), 2, 12), applicationWindow(editor(), 3, 13)}));

    EXPECT_EQ(idOf(accessibilityOf(editor(), 1)), first);
    // Everything but the id comes from the new read, including the title 文稿 2.
    EXPECT_EQ(tables.window(first), rekeyed(again.window, first));
    EXPECT_EQ(tables.windowsByID().size(), 3u);
    EXPECT_NE(idOf(accessibilityOf(editor(), 3)), first);
    // Both source identities now lead to the window; neither proves it gone.
    EXPECT_EQ(tables.windowBySourceIdentity().at(LiveWindowSourceIdentity::windowServer(editor(), 11)), first);
    EXPECT_EQ(tables.windowBySourceIdentity().at(LiveWindowSourceIdentity::accessibility(accessibilityOf(editor(), 1))),
              first);
}

TEST_F(IdentityContinuity, AWindowReadOnlyFromTheWindowServerListKeepsItsAccessibilityFactsAndTurnsStale)
{
    LiveWindowObservation full = applicationWindow(editor(), 1, 11);
    // Differs from the false that the server-only sample carries, so the check below shows whether
    // the stored value or the new one won.
    full.window.minimizedState = WindowBooleanState::value(true);
    take(sourceOf(editor()), enumeration({full}));
    const LiveWindowID id = idOf(accessibilityOf(editor(), 1));

    // Has no accessibility identity; window-server number 11 of the same process launch is the
    // link to the stored window.
    LiveWindowObservation serverOnly = serverOnlyWindow(editor(), 11, QStringLiteral("新标题"));
    serverOnly.window.bounds = {0, 0, 640, 480};
    take(sourceOf(editor()), enumeration({serverOnly}, WindowEnumerationCompleteness::partial));

    // Starts from the server reading, so title, bounds and on-screen state are the new ones. The
    // accessibility identity and the minimized and hidden states are then taken from the earlier
    // read, and the window is marked as no longer confirmed.
    LiveWindow expected = rekeyed(serverOnly.window, id);
    expected.accessibilityIdentity = accessibilityOf(editor(), 1);
    expected.minimizedState = WindowBooleanState::value(true);
    expected.hiddenState = full.window.hiddenState;
    expected.readState = LiveWindowReadState::stale(QStringLiteral("窗口状态待核验；当前仅取得系统窗口信息，保留上次 AX 事实"));
    expected.listingEligibility =
        WindowListingEligibility::unknown(QStringLiteral("本次仅取得系统候选，历史 AX 状态不能证明当前可见"));
    expected.capabilities = {};
    EXPECT_EQ(tables.window(id), expected);
    EXPECT_EQ(tables.windowsByID().size(), 1u);
}

TEST_F(IdentityContinuity, OfTwoObservationsOfOneWindowTheLaterIsStored)
{
    take(sourceOf(editor()), enumeration({applicationWindow(editor(), 1, 11)}));
    LiveWindowObservation byNumber = applicationWindow(editor(), 1, 11);
    byNumber.sourceIdentity = LiveWindowSourceIdentity::windowServer(editor(), 11);
    // Leaves the window registered under both source identities, token 1 and number 11, so the
    // next read can name it twice without repeating a source identity, which would be refused.
    take(sourceOf(editor()), enumeration({byNumber}));
    const LiveWindowID id = idOf(accessibilityOf(editor(), 1));

    // One read lists the window under both of its source identities: first as read through
    // accessibility, then from the window-server list under a new number.
    LiveWindowObservation later = serverOnlyWindow(editor(), 14, QStringLiteral("后者"));
    // The source identity still says number 11 and finds the window, while the window itself now
    // carries number 14.
    later.sourceIdentity = LiveWindowSourceIdentity::windowServer(editor(), 11);
    take(sourceOf(editor()), enumeration({applicationWindow(editor(), 1, 11, QStringLiteral("前者")), later}));

    ASSERT_EQ(tables.windowsByID().size(), 1u);
    const LiveWindow stored = *tables.window(id);
    EXPECT_EQ(stored.title, QStringLiteral("后者"));
    EXPECT_EQ(stored.accessibilityIdentity, accessibilityOf(editor(), 1)) << "inherited from the earlier observation";
    EXPECT_EQ(tables.windowByServerIdentity().size(), 1u) << "the number it no longer carries left the index";
    // Number 14 is the single entry left; had 11 stayed too, the size above would be 2.
    EXPECT_EQ(tables.windowByServerIdentity().at({editor().processIdentifier, 14, editor().launchDate}), id);
}

TEST_F(IdentityContinuity, WindowsOfOneProcessInOtherSourcesKeepTheirOwnIds)
{
    take(sourceOf(editor()), enumeration({applicationWindow(editor(), 1, 11)}));
    // Reuses window number 11, but under process 90 instead of the editor's 101.
    take(WindowCatalogSourceID::finder(), enumeration({finderWindow(finderProcess(), 4, 11)}));

    EXPECT_EQ(tables.windowsByID().size(), 2u) << "the same window number under another process is another window";
    EXPECT_EQ(tables.sourceIdentities().at(sourceOf(editor())).size(), 1u);
    EXPECT_EQ(tables.sourceIdentities().at(WindowCatalogSourceID::finder()).size(), 1u);
}

} // namespace
} // namespace sorvan::test
