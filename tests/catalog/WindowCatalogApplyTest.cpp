/*
 * Checks what WindowCatalogTables::apply does with each kind of result: a full enumeration, a bare
 * snapshot of observations, or a failure. The fixture first stores windows of two sources in one
 * generation, and each test then applies a further result and compares windows, source states and
 * coverage. As in the catalog itself, true means dropped and false means taken in. Dropped results
 * must change nothing, while a failure that is taken in keeps the windows but withdraws what was
 * known to be current about them.
 */
#include "CatalogFixture.h"

namespace sorvan::test {
namespace {

// The editor's source has read two windows and the mail source one, in generation 1.
class ApplyResult : public CatalogTest {
protected:
    void SetUp() override
    {
        generation = tables.advanceGeneration();
        take(sourceOf(editor()), enumeration({applicationWindow(editor(), 1, 11), applicationWindow(editor(), 2, 12)}));
        take(sourceOf(mail()), enumeration({applicationWindow(mail(), 1, 21)}));
    }

    // Returns a copy, so a value fetched before an apply still shows the old state afterwards. The
    // token must belong to a stored window, since the lookup is dereferenced unchecked.
    LiveWindow editorWindow(std::int32_t token) const { return *tables.window(idOf(accessibilityOf(editor(), token))); }

    std::uint64_t generation = 0;
};

TEST_F(ApplyResult, DropsAResultOfAnyOtherGenerationThanTheLatest)
{
    // The latest generation is now 2 while the member still holds 1, so the calls below pass 1 as
    // older and 1 + 2 = 3 as newer.
    tables.advanceGeneration();
    const std::string before = stateDump(tables);
    const auto failed = LiveWindowSourceResult::failed(applicationReadFailure(editor()));
    EXPECT_TRUE(tables.apply(failed, sourceOf(editor()), generation, at(3))) << "older";
    EXPECT_TRUE(tables.apply(failed, sourceOf(editor()), generation + 2, at(3))) << "newer";
    EXPECT_TRUE(tables.apply(LiveWindowSourceResult::snapshot({}), sourceOf(editor()), generation, at(3)));
    // Compares the dump of all tables, so a dropped result may not leave a trace in a source state
    // or coverage either.
    EXPECT_EQ(stateDump(tables), before);
}

TEST_F(ApplyResult, AReadWithoutFailuresMakesTheSourceCurrent)
{
    EXPECT_EQ(tables.sourceStates().at(sourceOf(editor())), WindowCatalogSourceState::current(generation));
    EXPECT_EQ(tables.sourceCoverage().at(sourceOf(editor())).reason, QStringLiteral("覆盖说明"));
}

TEST_F(ApplyResult, AReadWithFailuresIsTakenInAndTheSourceIsStaleWithTheFirst)
{
    WindowEnumerationSnapshot read = enumeration({applicationWindow(editor(), 1, 11, QStringLiteral("新"))});
    // Two different failures, so the check below can tell that the first one, the editor's, is
    // kept in the source state.
    read.failures = {applicationReadFailure(editor()), applicationReadFailure(mail())};
    take(sourceOf(editor()), read);

    EXPECT_EQ(editorWindow(1).title, QStringLiteral("新"));
    // The failures make the source stale, not the window: this one was read and stays current.
    EXPECT_TRUE(editorWindow(1).readState.isCurrent());
    EXPECT_EQ(tables.sourceStates().at(sourceOf(editor())),
              WindowCatalogSourceState::stale(generation, applicationReadFailure(editor())));
}

TEST_F(ApplyResult, AFailedReadMarksOnlyThatSourcesWindowsStaleAndRemovesNone)
{
    const LiveWindow mailWindow = *tables.window(idOf(accessibilityOf(mail(), 1)));
    const auto coverage = tables.sourceCoverage().at(sourceOf(editor()));
    std::vector<LiveWindow> expected{editorWindow(1), editorWindow(2)};
    const QString reason = applicationReadFailure(editor()).message();
    // The three fields a failed read may change: read state and eligibility both take the
    // failure's message as reason, and the capabilities are emptied. Since whole windows are
    // compared afterwards, title, bounds and dates must stay as they were.
    for (LiveWindow& window : expected) {
        window.readState = LiveWindowReadState::stale(reason);
        window.listingEligibility = WindowListingEligibility::unknown(reason);
        window.capabilities = {};
    }
    // False, because a failure of the latest generation is a result that is taken in, not one that
    // is dropped.
    EXPECT_FALSE(tables.apply(LiveWindowSourceResult::failed(applicationReadFailure(editor())), sourceOf(editor()),
                              generation, at(3)));

    EXPECT_EQ(editorWindow(1), expected[0]);
    EXPECT_EQ(editorWindow(2), expected[1]);
    EXPECT_EQ(*tables.window(mailWindow.id), mailWindow);
    EXPECT_EQ(tables.sourceStates().at(sourceOf(editor())),
              WindowCatalogSourceState::stale(generation, applicationReadFailure(editor())));
    EXPECT_EQ(tables.sourceCoverage().at(sourceOf(editor())), coverage) << "a failed read covers nothing new";
}

TEST_F(ApplyResult, BareObservationsHaveUnknownCoverageAndNeverRemoveAWindow)
{
    // Even with the first read's coverage verified, bare observations prove nothing.
    const LiveWindow first = editorWindow(1);
    EXPECT_FALSE(tables.apply(LiveWindowSourceResult::snapshot({applicationWindow(editor(), 2, 12)}), sourceOf(editor()),
                              generation, at(3)));

    const WindowEnumerationCoverage& unknown = WindowEnumerationCoverage::unknownDefault();
    EXPECT_EQ(tables.sourceCoverage().at(sourceOf(editor())), unknown);
    EXPECT_EQ(tables.sourceStates().at(sourceOf(editor())), WindowCatalogSourceState::current(generation));
    // Window 1 is missing from the list, so it turns stale. The reason is the catalog's sentence
    // with the coverage's own reason filled in at its end.
    EXPECT_EQ(editorWindow(1).readState,
              LiveWindowReadState::stale(QStringLiteral("窗口状态待核验；本次清单未发现该精确窗口。") + unknown.reason));
    EXPECT_EQ(editorWindow(1).id, first.id);
}

TEST_F(ApplyResult, TheFirstResultOfASourceCreatesItsEntries)
{
    const WindowCatalogSourceID finder = WindowCatalogSourceID::finder();
    EXPECT_FALSE(tables.sourceStates().contains(finder));
    take(finder, enumeration({finderWindow(finderProcess(), 4, 31)}));
    EXPECT_EQ(tables.sourceStates().at(finder), WindowCatalogSourceState::current(generation));
    // The exact set, so the source holds the one identity it reported and none from the editor or
    // mail.
    EXPECT_EQ(tables.sourceIdentities().at(finder),
              LiveWindowSourceIdentitySet{LiveWindowSourceIdentity::finder(90, 4, 31, finderProcess().launchDate)});
}

} // namespace
} // namespace sorvan::test
