/*
 * Checks two reads over a simulated desktop: the Spaces of one window, and the candidate windows
 * of a set of Spaces. A test shapes the desktop or forces a raw answer, runs the read through
 * access(), then compares the value, the completeness and the diagnostics. Failure has a different
 * reach in the two reads: a bad answer leaves the first without a value, while the second keeps
 * what it could read and reports itself partial. The last test calls the candidate builder
 * directly, with no desktop.
 */
#include "SpaceAccessTestSupport.h"

#include "platform/WindowList.h"

namespace sorvan::test {
namespace {

namespace fn = platform::PrivateWindowServerFunctions;
namespace Key = platform::WindowDescriptionKey;
using platform::Value;

class WindowSpaces : public SpaceAccessWindowTest {
protected:
    // Builds a set, so the order of the ids and any duplicates don't matter: spaces({3, 1}) equals
    // spaces({1, 3}).
    static std::set<WorkspaceSpaceID> spaces(std::initializer_list<std::uint64_t> ids)
    {
        std::set<WorkspaceSpaceID> set;
        for (const auto id : ids) {
            set.insert(WorkspaceSpaceID{id});
        }
        return set;
    }
    // Takes any Value, not just numbers, so the tests can also put text or map elements into an
    // answer.
    static Value numbers(std::initializer_list<Value> values) { return Value::fromArray(values); }
};

TEST_F(WindowSpaces, ReadsTheSpacesOfAWindow)
{
    EXPECT_EQ(access().readWindowSpaces(window.number, app.pid, batch()).value, spaces({1}));
    // Set in descending order on purpose; the result is compared as a set.
    sim().desktop().setWindowSpaces(window.number, {3, 2});
    EXPECT_EQ(access().readWindowSpaces(window.number, app.pid, batch()).value, spaces({2, 3}));

    sim().desktop().setWindowSpaces(window.number, {});
    const auto none = access().readWindowSpaces(window.number, app.pid, batch());
    EXPECT_EQ(none.value, spaces({})) << "a window on no Space is an empty set, not a failure";
    EXPECT_TRUE(none.diagnostics.empty());
}

TEST_F(WindowSpaces, RefusesTheWholeAnswerWhenOneSpaceNumberIsInvalid)
{
    const QString invalid = QStringLiteral("窗口空间集合包含无效标识");
    // The first two rows pair a bad number with the valid 2, which must not survive alone. An
    // answer of the wrong shape is reported under SkyLightPayload, a missing one under SkyLight.
    const InvalidAnswerCase cases[] = {
        {"zero", sim::SimRawAnswer::of(numbers({Value::fromSigned(2), Value::fromSigned(0)})), "SkyLightPayload", invalid},
        {"negative", sim::SimRawAnswer::of(numbers({Value::fromSigned(-1), Value::fromSigned(2)})), "SkyLightPayload", invalid},
        {"2^64-1 reads as -1", sim::SimRawAnswer::of(numbers({Value::fromUnsigned(~std::uint64_t{0})})), "SkyLightPayload", invalid},
        {"a text element", sim::SimRawAnswer::of(numbers({Value::fromText(QStringLiteral("2"))})), "SkyLightPayload", invalid},
        {"not an array", sim::SimRawAnswer::of(Value::fromMap({})), "SkyLightPayload", invalid},
        {"null", sim::SimRawAnswer::null(), "SkyLight", QStringLiteral("SLSCopySpacesForWindows 返回 NULL")},
    };
    for (const InvalidAnswerCase& c : cases) {
        SCOPED_TRACE(c.name);
        sim().desktop().answerWindowSpaces(window.number, c.answer);
        const auto read = access().readWindowSpaces(window.number, app.pid, batch());
        EXPECT_FALSE(read.value);
        // The fields left out here are compared too: the diagnostic must carry no code and no
        // Space ids.
        EXPECT_EQ(onlyDiagnosticFields(read), (DiagnosticFields{.operation = QStringLiteral("读取窗口桌面归属"),
                                                                .domain = c.domain,
                                                                .detail = c.detail,
                                                                .processIdentifier = app.pid,
                                                                .windowID = window.number}));
    }
    // The null answer of the last row is still in force, yet the detail names the connection, so
    // the connection is checked before the window's Spaces are used. Without a process identifier
    // from the caller, the diagnostic has none either.
    sim().desktop().setConnectionID(0);
    const auto read = access().readWindowSpaces(window.number, std::nullopt, batch());
    EXPECT_EQ(onlyDiagnostic(read).detail, QStringLiteral("SLSMainConnectionID 返回 0"));
    EXPECT_EQ(onlyDiagnostic(read).processIdentifier, std::nullopt);
}

TEST_F(WindowSpaces, CandidatesOfNoSpaceCallNothingAfterTheConnection)
{
    // Drops the calls counted during SetUp, so the counts below belong to this read alone.
    sim().desktop().resetCallCounts();
    const auto read = access().readSpaceWindowCandidates({}, batch());
    ASSERT_TRUE(read.value);
    EXPECT_TRUE(read.value->candidates.empty());
    // Nothing was asked and nothing failed, so the result is neither partial nor claimed to be
    // complete.
    EXPECT_EQ(read.value->completeness, WorkspaceSpaceCompleteness::unknown);
    EXPECT_EQ(read.value->source, QStringLiteral("SLSCopyWindowsWithOptionsAndTags"));
    EXPECT_TRUE(read.diagnostics.empty());
    EXPECT_EQ(sim().desktop().callCount(fn::mainConnectionIDName), 1);
    EXPECT_EQ(sim().desktop().callCount(fn::copyWindowsWithOptionsAndTagsName), 0);
    EXPECT_EQ(sim().desktop().callCount(QStringLiteral("CGWindowListCreateDescriptionFromArray")), 0);
}

TEST_F(WindowSpaces, AWindowInTwoQueriedSpacesIsOneCandidateWithItsDescription)
{
    const sim::SimWindow other = sim().openWindow(app, {1600, 100, 300, 200});  // Space 3
    // Space 1 now lists this window, and Space 3 lists both. The three listings must merge into
    // two candidates.
    sim().desktop().setWindowSpaces(window.number, {1, 3});
    sim().desktop().resetCallCounts();

    // The larger id is written first, but the set hands the Spaces over in ascending order.
    const auto read = access().readSpaceWindowCandidates(spaces({3, 1}), batch());
    ASSERT_TRUE(read.value);
    EXPECT_TRUE(read.diagnostics.empty());
    EXPECT_EQ(read.value->queriedSpaceIDs, spaces({1, 3}));
    ASSERT_EQ(read.value->candidates.size(), 2u);
    const WorkspaceSpaceWindowCandidate& first = read.value->candidates[0];
    EXPECT_EQ(first.windowID, window.number) << "ascending window numbers";
    EXPECT_EQ(first.returnedForSpaceIDs, spaces({1, 3}));
    EXPECT_EQ(first.ownerPID, app.pid);
    EXPECT_EQ(first.layer, 0);
    EXPECT_EQ(first.bounds, (WorkspaceRect{100, 100, 400, 300}));
    EXPECT_EQ(first.isOnScreen, true);
    EXPECT_EQ(read.value->candidates[1].returnedForSpaceIDs, spaces({3}));
    EXPECT_EQ(read.value->candidates[1].windowID, other.number);
    EXPECT_EQ(sim().desktop().callCount(fn::copyWindowsWithOptionsAndTagsName), 2) << "one call per Space";
    // One description call serves both Spaces; calling it per Space or per window would raise this
    // count.
    EXPECT_EQ(sim().desktop().callCount(QStringLiteral("CGWindowListCreateDescriptionFromArray")), 1);
}

TEST_F(WindowSpaces, ASpaceWhoseListIsInvalidContributesNothing)
{
    // This window really is in Space 3, so its absence from the results below shows that the list
    // was refused as a whole.
    const sim::SimWindow other = sim().openWindow(app, {1600, 100, 300, 200});  // Space 3
    const QString invalid = QStringLiteral("候选清单包含无效窗口编号");
    // Window numbers are 32 bits wide. 2^32 is one past the largest and would become 0 if it were
    // simply truncated; it follows a valid number, which must be dropped with it.
    const InvalidAnswerCase cases[] = {
        {"2^32", sim::SimRawAnswer::of(numbers({Value::fromSigned(other.number), Value::fromSigned(1ll << 32)})),
         "SkyLightPayload", invalid},
        {"zero", sim::SimRawAnswer::of(numbers({Value::fromSigned(0)})), "SkyLightPayload", invalid},
        {"a map element", sim::SimRawAnswer::of(numbers({Value::fromMap({})})), "SkyLightPayload", invalid},
        {"null", sim::SimRawAnswer::null(), "SkyLight", QStringLiteral("SLSCopyWindowsWithOptionsAndTags 返回 NULL")},
    };
    for (const InvalidAnswerCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Space 1 keeps its normal answer, so its window is expected in every row.
        sim().desktop().answerSpaceWindows(3, c.answer);
        const auto read = access().readSpaceWindowCandidates(spaces({1, 3}), batch());
        ASSERT_TRUE(read.value);
        // The read still has a value when one Space fails; partial completeness and the diagnostic
        // are what tell the caller that something is missing.
        EXPECT_EQ(read.value->completeness, WorkspaceSpaceCompleteness::partial);
        ASSERT_EQ(read.value->candidates.size(), 1u);
        EXPECT_EQ(read.value->candidates[0].windowID, window.number);
        // The diagnostic names the failed Space and leaves out Space 1, which was read without
        // trouble.
        EXPECT_EQ(onlyDiagnosticFields(read), (DiagnosticFields{.operation = QStringLiteral("按桌面读取窗口候选"),
                                                                .domain = c.domain,
                                                                .detail = c.detail,
                                                                .spaceIDs = {WorkspaceSpaceID{3}}}));
    }
}

TEST_F(WindowSpaces, AWindowWithoutDescriptionIsStillACandidate)
{
    // No window 4000 was opened here, so the list names it but the description call has nothing to
    // say about it.
    sim().desktop().answerSpaceWindows(1, sim::SimRawAnswer::of(numbers({Value::fromSigned(window.number), Value::fromSigned(4000)})));
    const auto read = access().readSpaceWindowCandidates(spaces({1}), batch());
    ASSERT_TRUE(read.value);
    EXPECT_TRUE(read.diagnostics.empty()) << "a window that closed in between is no failure";
    // A missing description doesn't lower the result to partial, unlike a description answer that
    // can't be read at all.
    EXPECT_EQ(read.value->completeness, WorkspaceSpaceCompleteness::unknown);
    ASSERT_EQ(read.value->candidates.size(), 2u);
    const WorkspaceSpaceWindowCandidate& closed = read.value->candidates[1];
    EXPECT_EQ(closed.windowID, 4000u);
    EXPECT_EQ(closed.returnedForSpaceIDs, spaces({1}));
    // Tests presence, not value: a layer of 0 or an on-screen state of false would count as set
    // and fail here.
    EXPECT_FALSE(closed.ownerPID || closed.layer || closed.bounds || closed.isOnScreen);
}

TEST_F(WindowSpaces, UnreadableDescriptionsLeaveEveryCandidateBare)
{
    // Taken before any answer is forced, so it is a genuine description. In the third case below
    // it stands beside a plain number, and that one bad element makes the whole array unreadable.
    const Value description = sim().system().windowList->createDescriptionFromArray({window.number})->array()->front();
    for (const sim::SimRawAnswer& answer :
         {sim::SimRawAnswer::null(), sim::SimRawAnswer::of(Value::fromMap({})),
          sim::SimRawAnswer::of(numbers({description, Value::fromSigned(1)}))}) {
        sim().desktop().answerWindowDescriptions(answer);
        const auto read = access().readSpaceWindowCandidates(spaces({1}), batch());
        ASSERT_TRUE(read.value);
        EXPECT_EQ(read.value->completeness, WorkspaceSpaceCompleteness::partial);
        EXPECT_EQ(onlyDiagnostic(read).domain, QStringLiteral("CoreGraphics"));
        EXPECT_EQ(onlyDiagnostic(read).detail, QStringLiteral("CGWindowListCreateDescriptionFromArray 返回 NULL 或无法解析"));
        // The descriptions are requested once for the windows of every queried Space, so a failure
        // can't be pinned to one of them.
        EXPECT_TRUE(onlyDiagnostic(read).spaceIDs.empty());
        // The window list itself was valid, so the window stays a candidate and loses just its
        // described fields.
        ASSERT_EQ(read.value->candidates.size(), 1u);
        EXPECT_FALSE(read.value->candidates[0].ownerPID);
    }
}

TEST_F(WindowSpaces, DescriptionsAreIndexedByTheirOwnNumberTheLaterWinning)
{
    // Three copies of one description differ in layer, so the result shows which was used: the
    // original has 0, the second 8, and the one without a number 9. The answer 8 means that the
    // later entry replaced the earlier and the unnumbered one was skipped, although it came last.
    Value::Map first = *sim().system().windowList->createDescriptionFromArray({window.number})->array()->front().map();
    Value::Map second = first;
    second[Key::layer] = Value::fromSigned(8);
    Value::Map unnumbered = first;
    unnumbered.erase(Key::number);
    unnumbered[Key::layer] = Value::fromSigned(9);
    sim().desktop().answerWindowDescriptions(sim::SimRawAnswer::of(
        numbers({Value::fromMap(first), Value::fromMap(second), Value::fromMap(unnumbered)})));
    const auto read = access().readSpaceWindowCandidates(spaces({1}), batch());
    ASSERT_TRUE(read.value);
    ASSERT_EQ(read.value->candidates.size(), 1u);
    EXPECT_EQ(read.value->candidates[0].layer, 8);
}

TEST(MakeWindowCandidate, ReadsEachFieldOnItsOwn)
{
    const WorkspaceSpaceID space{5};
    const std::map<std::uint32_t, std::set<WorkspaceSpaceID>> spacesByWindow{{7, {space}}};
    // Two fields have the wrong type, bounds as text and the on-screen flag as a number, and two
    // are valid. The valid ones must come through: a bad field empties itself, not its neighbours.
    const Value::Map description{{Key::bounds, Value::fromText(QStringLiteral("0 0 10 10"))},
                                 {Key::ownerPID, Value::fromSigned(44)},
                                 {Key::layer, Value::fromSigned(-20)},
                                 {Key::isOnscreen, Value::fromSigned(1)}};
    const auto candidate = WorkspaceSpaceAccess::makeWindowCandidate(7, {{7, description}}, spacesByWindow);
    EXPECT_EQ(candidate.windowID, 7u);
    EXPECT_EQ(candidate.returnedForSpaceIDs.size(), 1u);
    EXPECT_FALSE(candidate.bounds) << "bounds that are no dictionary";
    EXPECT_EQ(candidate.ownerPID, 44);
    // Negative layers are valid and keep their sign.
    EXPECT_EQ(candidate.layer, -20);
    EXPECT_FALSE(candidate.isOnScreen) << "a number is no Boolean";

    // Window 8 is in neither map. It still yields a candidate, with no Spaces and no described
    // fields, so a caller needs no lookup beforehand.
    const auto bare = WorkspaceSpaceAccess::makeWindowCandidate(8, {{7, description}}, spacesByWindow);
    EXPECT_TRUE(bare.returnedForSpaceIDs.empty());
    EXPECT_FALSE(bare.ownerPID || bare.layer || bare.bounds || bare.isOnScreen);
}

} // namespace
} // namespace sorvan::test
