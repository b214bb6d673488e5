#include "CatalogFixture.h"

#include <ostream>

namespace sorvan::test {
namespace {

// Two editor windows read through accessibility, from the editor's source; each test then
// reads again without window 1.
class VanishedWindow : public CatalogTest {
protected:
    void SetUp() override
    {
        take(sourceOf(editor()), enumeration({applicationWindow(editor(), 1, 11), applicationWindow(editor(), 2, 12)}));
        gone = idOf(accessibilityOf(editor(), 1));
        kept = *tables.window(idOf(accessibilityOf(editor(), 2)));
        original = *tables.window(gone);
    }

    static LiveWindowSourceIdentity goneIdentity()
    {
        return LiveWindowSourceIdentity::accessibility(accessibilityOf(editor(), 1));
    }

    void expectRemoved()
    {
        EXPECT_EQ(tables.window(gone), std::nullopt);
        EXPECT_FALSE(tables.isSourceIdentityRegistered(goneIdentity()));
        EXPECT_FALSE(tables.sourceIdentities().at(sourceOf(editor())).contains(goneIdentity()));
        EXPECT_FALSE(tables.windowByAccessibilityIdentity().contains(accessibilityOf(editor(), 1)));
        EXPECT_FALSE(tables.windowByServerIdentity().contains({editor().processIdentifier, 11, editor().launchDate}));
    }

    // Kept with every fact of its last read, but stale, of unknown listing and without
    // capabilities; its identity stays with the source, to be judged again next time.
    void expectStale()
    {
        LiveWindow expected = original;
        expected.readState = LiveWindowReadState::stale(QStringLiteral("窗口状态待核验；本次清单未发现该精确窗口。覆盖说明"));
        expected.listingEligibility = WindowListingEligibility::unknown(QStringLiteral("本次未取得该窗口的展示状态"));
        expected.capabilities = {};
        EXPECT_EQ(tables.window(gone), expected);
        EXPECT_TRUE(tables.sourceIdentities().at(sourceOf(editor())).contains(goneIdentity()));
    }

    LiveWindowID gone;
    LiveWindow kept = applicationWindow(editor(), 2, 12).window;
    LiveWindow original = kept;
};

// A read that no longer lists window 1: how complete it is, whether it covers the editor's
// process, whether it confirms window 1's identity invalid, and whether that proves it gone.
struct CoverageCase {
    const char* name;
    WindowEnumerationCompleteness completeness;
    bool coversProcess;
    bool confirmsInvalid;
    bool removes;
};

void PrintTo(const CoverageCase& c, std::ostream* os)
{
    *os << c.name;
}

const CoverageCase coverageCases[] = {
    {"VerifiedCoveringAndConfirmedRemoves", WindowEnumerationCompleteness::verified, true, true, true},
    {"PartialKeeps", WindowEnumerationCompleteness::partial, true, true, false},
    {"UnknownKeeps", WindowEnumerationCompleteness::unknown, true, true, false},
    {"VerifiedWithoutTheProcessKeeps", WindowEnumerationCompleteness::verified, false, true, false},
    {"VerifiedWithoutConfirmationKeeps", WindowEnumerationCompleteness::verified, true, false, false},
};

class MissingFromARead : public VanishedWindow, public ::testing::WithParamInterface<CoverageCase> {};

TEST_P(MissingFromARead, IsRemovedOnlyOnProofAndStaleOtherwise)
{
    const CoverageCase& c = GetParam();
    LiveProcessIdentitySet processes{mail()};
    if (c.coversProcess)
        processes.insert(editor());
    LiveWindowSourceIdentitySet invalid;
    if (c.confirmsInvalid)
        invalid.insert(goneIdentity());
    take(sourceOf(editor()), enumeration({applicationWindow(editor(), 2, 12)}, c.completeness, processes, invalid));

    if (c.removes)
        expectRemoved();
    else
        expectStale();
    EXPECT_EQ(tables.window(kept.id), kept);
}

INSTANTIATE_TEST_SUITE_P(Catalog, MissingFromARead, ::testing::ValuesIn(coverageCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(VanishedWindow, AStaleWindowIsJudgedAgainByTheSourcesNextRead)
{
    take(sourceOf(editor()), enumeration({applicationWindow(editor(), 2, 12)}, WindowEnumerationCompleteness::partial));
    expectStale();
    take(sourceOf(editor()), enumeration({applicationWindow(editor(), 2, 12)}, WindowEnumerationCompleteness::verified,
                                         {editor()}, {goneIdentity()}));
    expectRemoved();
}

TEST_F(VanishedWindow, AWindowStaleFromOneReadIsCurrentAgainWhenTheNextListsIt)
{
    take(sourceOf(editor()), enumeration({applicationWindow(editor(), 2, 12)}, WindowEnumerationCompleteness::partial));
    take(sourceOf(editor()), enumeration({applicationWindow(editor(), 1, 11), applicationWindow(editor(), 2, 12)}));
    EXPECT_EQ(tables.window(gone), original);
}

TEST_F(VanishedWindow, ARemovedWindowTakesAllItsSourceIdentitiesWithIt)
{
    // Window 1 is reported under a second identity as well; a verified read that confirms one
    // of them invalid removes the window, and the other may not stay behind in the source's
    // set.
    LiveWindowObservation byNumber = applicationWindow(editor(), 1, 11);
    byNumber.sourceIdentity = LiveWindowSourceIdentity::windowServer(editor(), 11);
    take(sourceOf(editor()), enumeration({byNumber, applicationWindow(editor(), 2, 12)}));
    ASSERT_EQ(tables.sourceIdentities().at(sourceOf(editor())).size(), 3u);

    take(sourceOf(editor()), enumeration({applicationWindow(editor(), 2, 12)}, WindowEnumerationCompleteness::verified,
                                         {editor()}, {goneIdentity()}));
    expectRemoved();
    EXPECT_EQ(tables.sourceIdentities().at(sourceOf(editor())),
              LiveWindowSourceIdentitySet{LiveWindowSourceIdentity::accessibility(accessibilityOf(editor(), 2))});
}

// A disappearance the window-access layer confirmed for window 1, with the read that carries
// it: whether the read lists window 1 again, the accessibility error, whether the number
// matches window 1's, and whether that removes it.
struct DisappearanceCase {
    const char* name;
    std::optional<std::int32_t> axError;
    std::uint32_t number;
    bool readShowsItAgain;
    bool removes;
};

void PrintTo(const DisappearanceCase& c, std::ostream* os)
{
    *os << c.name;
}

const DisappearanceCase disappearanceCases[] = {
    {"InvalidElementWithItsNumberRemoves", -25202, 11, false, true},
    {"AnotherErrorKeeps", -25204, 11, false, false},
    {"NoErrorCodeKeeps", std::nullopt, 11, false, false},
    {"AnotherNumberKeeps", -25202, 99, false, false},
    {"ShownAgainByTheReadKeeps", -25202, 11, true, false},
};

class ConfirmedDisappearance : public VanishedWindow, public ::testing::WithParamInterface<DisappearanceCase> {};

TEST_P(ConfirmedDisappearance, RemovesOnlyAnInvalidElementWithItsWindowNumber)
{
    const DisappearanceCase& c = GetParam();
    std::vector<LiveWindowObservation> observations{applicationWindow(editor(), 2, 12)};
    if (c.readShowsItAgain)
        observations.push_back(applicationWindow(editor(), 1, 11));
    // Partial, so that being missing proves nothing on its own.
    WindowEnumerationSnapshot read = enumeration(observations, WindowEnumerationCompleteness::partial);
    read.confirmedDisappearances = {disappearance(editor(), 1, c.number, c.axError)};
    take(sourceOf(editor()), read);

    if (c.removes) {
        expectRemoved();
    } else if (c.readShowsItAgain) {
        EXPECT_EQ(tables.window(gone), original);
    } else {
        expectStale();
    }
}

INSTANTIATE_TEST_SUITE_P(Catalog, ConfirmedDisappearance, ::testing::ValuesIn(disappearanceCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace sorvan::test
