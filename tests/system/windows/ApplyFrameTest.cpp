/*
 * Pins down how applyFrame and setFrame move and resize a simulated window, down to the number of
 * pauses, writes and frame reads. A table of window behaviours with expected counts drives both
 * calls: the fixture scripts the behaviour, then the test runs the call on a virtual clock and
 * compares what was recorded. The counts reflect one sequence: write the position, pause, poll it,
 * write the size, wait for it to settle, write the position again if it is off, and poll a last
 * time. Further tests break into that sequence with failed encoding or decoding, refused writes,
 * process exit and cancellation.
 */
#include "WindowAccessTestSupport.h"

#include "foundation/LogCapture.h"
#include "localisation/ArgumentText.h"
#include "localisation/testing/InLanguage.h"
#include "system/windows/WorkspaceFrameRefusal.h"

namespace sorvan::test {
namespace {

using namespace std::chrono_literals;
namespace Attribute = platform::AXAttribute;

// applyFrame against applications that answer as scripted: how often it pauses, writes and
// reads, and what it returns. Everything runs under virtual time.
class ApplyFrame : public OneWindowTest {
protected:
    // The size limit is set even when none is given, so a call without one lifts a limit set
    // earlier.
    void script(const sim::SimFrameBehaviour& behaviour, std::optional<WorkspaceSize> maximumSize = std::nullopt)
    {
        sim().desktop().setFrameBehaviour(window.number, behaviour);
        sim().desktop().updateWindow(window.number, [&](sim::SimWindow& w) { w.maximumSize = maximumSize; });
    }

    // Counts by exact length, which tells the two waits of a frame write apart: 300 ms ahead of a
    // resize, 25 ms between polls.
    int pauses(std::chrono::nanoseconds length) const
    {
        return static_cast<int>(std::count(clock->pauses.begin(), clock->pauses.end(), length));
    }
    // A frame read fetches AXPosition once, so counting that attribute counts whole frame reads.
    int frameReads() { return calls(QStringLiteral("AXUIElementCopyAttributeValue(AXPosition)")); }

    const WorkspaceRect requested{10, 40, 500, 350};
};

struct ApplyCase {
    const char* name;
    sim::SimFrameBehaviour behaviour;
    std::optional<WorkspaceSize> maximumSize;
    // The frame the caller says the window has now. When its size equals the requested one,
    // applyFrame skips the resize and the 300 ms pause.
    std::optional<WorkspaceRect> current;
    int resizePauses;
    int shortPauses;
    int positionWrites;
    int sizeWrites;
    int reads;
    // Both the value applyFrame returns and the bounds the window must end with, even where they
    // miss the request.
    WorkspaceRect result;
    // Whether setFrame returns for this outcome instead of throwing; the applyFrame test ignores
    // it.
    bool setFrameAccepts;
};

// googletest finds this by argument-dependent lookup and reports a failing case by name instead of
// dumping its bytes.
void PrintTo(const ApplyCase& c, std::ostream* os)
{
    *os << c.name;
}

std::vector<ApplyCase> applyCases()
{
    // Must stay equal to ApplyFrame::requested: the table is built outside the fixture, and its
    // results are worked out from this copy.
    const WorkspaceRect requested{10, 40, 500, 350};
    sim::SimFrameBehaviour immediate;
    sim::SimFrameBehaviour offByHalf;  // the position a resize leaves is within the tolerance
    offByHalf.originShiftOnResize = {0, 0.5};
    sim::SimFrameBehaviour offByOneAndAHalf;
    // Added to each position written, so 10 lands at 11.5 and the second write misses by the same
    // amount.
    offByOneAndAHalf.positionOffset = {1.5, 0};
    sim::SimFrameBehaviour offByThree;
    offByThree.positionOffset = {0, 3};
    sim::SimFrameBehaviour unsettled;
    // The width grows by 1 with each read: 21 reads after the size write, 500 has become 521.
    unsettled.sizeDriftPerRead = {1, 0};
    sim::SimFrameBehaviour nothingHolds = offByThree;
    nothingHolds.sizeDriftPerRead = {0, 1};
    sim::SimFrameBehaviour late;
    // Two polls still see the old position and the third the new one, which costs two short pauses
    // more than a window that moves at once.
    late.position = sim::SimWriteTiming::afterReads(2);
    // A position poll, or a size that settles, takes one read more than it pauses. For the 3 pt
    // miss that is 21 reads and 20 pauses, then 4 and 3 while the size settles, then 13 and 12: 38
    // reads and 35 pauses. A size that never settles takes 20 of both. The last column follows a
    // looser tolerance than the poll: an origin 1.5 pt off is written again, yet setFrame accepts
    // it.
    return {
        // Position poll without pauses; four identical reads at the requested size settle it.
        {"applies at once", immediate, {}, {}, 1, 3, 1, 1, 6, requested, true},
        // The size is taken on the caller's word: not written, and no pause for it.
        {"size known already", immediate, {}, WorkspaceRect{0, 0, 500, 350}, 0, 0, 1, 0, 2, {10, 40, 400, 300}, false},
        {"size off by a fraction", immediate, {}, WorkspaceRect{0, 0, 500, 349.5}, 1, 3, 1, 1, 6, requested, true},
        {"half a point off after resizing", offByHalf, {}, {}, 1, 3, 1, 1, 6, {10, 40.5, 500, 350}, true},
        // Off by more than 1 pt: the poll gives up after 20 pauses, the position is written again
        // and the final poll pauses 12 times.
        {"origin 1.5 pt off", offByOneAndAHalf, {}, {}, 1, 35, 2, 1, 38, {11.5, 40, 500, 350}, true},
        {"origin 3 pt off", offByThree, {}, {}, 1, 35, 2, 1, 38, {10, 43, 500, 350}, false},
        // A refused size settles anywhere after nine identical reads.
        {"size clamped by 12 pt", immediate, WorkspaceSize{488, 350}, {}, 1, 8, 1, 1, 11, {10, 40, 488, 350}, true},
        {"size clamped by 12.5 pt", immediate, WorkspaceSize{487.5, 350}, {}, 1, 8, 1, 1, 11, {10, 40, 487.5, 350}, false},
        // Every read differs from the one before: 19 settle attempts, 20 pauses.
        {"size never settles", unsettled, {}, {}, 1, 20, 1, 1, 22, {10, 40, 521, 350}, false},
        {"position shows after two reads", late, {}, {}, 1, 5, 1, 1, 8, requested, true},
        // The longest a write can take: 300 ms + 20 + 20 + 12 pauses of 25 ms.
        {"nothing holds", nothingHolds, {}, {}, 1, 52, 2, 1, 54, {10, 43, 500, 383}, false},
    };
}

// setFrame always writes the size, so the cases with a known size are not its own.
std::vector<ApplyCase> setFrameCases()
{
    // Two of the eleven cases carry a current frame, which leaves nine.
    std::vector<ApplyCase> cases = applyCases();
    std::erase_if(cases, [](const ApplyCase& c) { return c.current.has_value(); });
    return cases;
}

class ApplyFrameCases : public ApplyFrame, public ::testing::WithParamInterface<ApplyCase> {
protected:
    void SetUp() override
    {
        // The base set-up comes first because scripting needs the window's number. Pauses recorded
        // so far are dropped, but the clock is not reset, so the elapsed-time check also relies on
        // set-up taking no virtual time.
        ApplyFrame::SetUp();
        script(GetParam().behaviour, GetParam().maximumSize);
        clock->pauses.clear();
    }
};

TEST_P(ApplyFrameCases, WritesPositionBeforeSizeAndWaitsOnlyAsLongAsTheWindowNeeds)
{
    const ApplyCase& c = GetParam();
    const WorkspaceRect result = loop.runTask(access->applyFrame(id, requested, c.current, std::nullopt));
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(pauses(300ms), c.resizePauses);
    EXPECT_EQ(pauses(25ms), c.shortPauses);
    // Catches a pause of some third length, which the two counts above would miss.
    EXPECT_EQ(static_cast<int>(clock->pauses.size()), c.resizePauses + c.shortPauses);
    // Virtual time advances by the pauses alone; the longest case comes to 300 ms + 52 * 25 ms =
    // 1600 ms.
    EXPECT_EQ(loop.clock().elapsed(), c.resizePauses * 300ms + c.shortPauses * 25ms);
    EXPECT_EQ(writes(Attribute::position), c.positionWrites);
    EXPECT_EQ(writes(Attribute::size), c.sizeWrites);
    EXPECT_EQ(frameReads(), c.reads);
    EXPECT_EQ(sim().desktop().window(window.number)->bounds, result) << "what the window server reports";
}

INSTANTIATE_TEST_SUITE_P(Cases, ApplyFrameCases, ::testing::ValuesIn(applyCases()), CaseName());

using SetFrameCases = ApplyFrameCases;

// The alias gives the same fixture a second suite name, so setFrame can be instantiated with its
// own, shorter list of cases.
TEST_P(SetFrameCases, AcceptsOnlyAFrameWithinTheSharedTolerance)
{
    const ApplyCase& c = GetParam();
    // Returning and throwing are both checked against the case, so neither outcome can pass
    // unnoticed.
    try {
        loop.runTask(access->setFrame(id, requested));
        EXPECT_TRUE(c.setFrameAccepts);
    } catch (const WorkspaceControlError& error) {
        // The expected error is built from the frame the window ended with, so a wrong final read
        // shows up here too.
        EXPECT_FALSE(c.setFrameAccepts);
        // In words, what the window refused; the frames are in the log.
        EXPECT_EQ(error, frameRefusalError(id, requested, c.result));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SetFrameCases, ::testing::ValuesIn(setFrameCases()), CaseName());

TEST_F(ApplyFrame, LogsEachPhase)
{
    LogCapture log;
    // The window is not scripted and obeys at once. The first line is logged between the two
    // writes, so it shows the new origin with the old size of 400 by 300.
    loop.runTask(access->setFrame(id, requested));
    EXPECT_EQ(log.texts(lcWorkspaceControl()),
              (QStringList{QStringLiteral("position-before-size token=1 requested=(10.0, 40.0, 500.0, 350.0) "
                                          "actual=(10.0, 40.0, 400.0, 300.0)"),
                           QStringLiteral("size-settled token=1 actual=(10.0, 40.0, 500.0, 350.0)"),
                           QStringLiteral("placement app=com.example.notes token=1 requested=(10.0, 40.0, 500.0, 350.0) "
                                          "actual=(10.0, 40.0, 500.0, 350.0)")}));
}

TEST_F(ApplyFrame, FailsBeforeWritingWhatItCannotEncode)
{
    // Encoding comes before the first write: when it is refused, not even the position is touched.
    sim().desktop().refuseValueCreation(true);
    const auto error = failureOf<WorkspaceControlError>(access->applyFrame(id, requested, std::nullopt, std::nullopt));
    EXPECT_EQ(error.operation, QStringLiteral("调整位置"));
    EXPECT_EQ(error.detail, QStringLiteral("无法编码位置或尺寸：(10.0, 40.0, 500.0, 350.0)"));
    EXPECT_EQ(writes(Attribute::position), 0);
}

struct UndecodableCase {
    const char* name;
    platform::AccessibilityValue position;
    QString detail;
};

void PrintTo(const UndecodableCase& c, std::ostream* os)
{
    *os << c.name;
}

class UndecodableFrames : public ApplyFrame, public ::testing::WithParamInterface<UndecodableCase> {};

TEST_P(UndecodableFrames, EndTheWriteAfterThePositionWasWritten)
{
    sim::SimElementScript answers;
    // Only the answer to reads is replaced. The position write still reaches the window, which is
    // why the last check asks the desktop for the bounds and not the element.
    answers.readAnswers[Attribute::position] = GetParam().position;
    sim().desktop().scriptWindowElement(window.number, answers);
    const auto error = failureOf<WorkspaceControlError>(access->applyFrame(id, requested, std::nullopt, std::nullopt));
    EXPECT_EQ(error, WorkspaceControlError(QStringLiteral("读取位置"), applicationOf(app), id.windowID, GetParam().detail));
    EXPECT_EQ(sim().desktop().window(window.number)->bounds.origin, requested.origin);
}

// Text is no AXValue at all and has its own message. A boxed size gets past that check and then
// fails to decode as a point, like the undecodable one.
INSTANTIATE_TEST_SUITE_P(
    Cases, UndecodableFrames,
    ::testing::Values(UndecodableCase{"not a boxed value", platform::AccessibilityValue::fromText(QStringLiteral("10,40")),
                                      QStringLiteral("AXPosition / AXSize 不是 AXValue")},
                      UndecodableCase{"a point that cannot be decoded",
                                      platform::AccessibilityValue::undecodable(platform::AXValueType::cgPoint),
                                      QStringLiteral("无法解码 AXPosition / AXSize")},
                      UndecodableCase{"a size where a point belongs", platform::AccessibilityValue::fromSize({1, 1}),
                                      QStringLiteral("无法解码 AXPosition / AXSize")}),
    CaseName());

// A refused write is the application's error, said in words: the action ("move the window")
// and what the result means (-25204: the app could not complete the request, which is not
// "not responding"); the attribute and the code go to the log.
TEST_F(ApplyFrame, ARefusedWriteSaysWhatCouldNotBeDoneAndWhy)
{
    // The expected sentences are English, so the language is fixed before any error is described.
    const test::InLanguage english(AppLanguage::english);
    for (const auto& [attribute, action] : {std::pair{Attribute::position, "Move window"},
                                           std::pair{Attribute::size, "Resize window"}}) {
        SCOPED_TRACE(attribute.toStdString());
        sim::SimElementScript refusing;
        // One attribute refuses per pass. In the size pass the position write must succeed first,
        // or the error would say "Move window" again.
        refusing.writeErrors[attribute] = platform::AXErrorCode::cannotComplete;
        sim().desktop().scriptWindowElement(window.number, refusing);
        const auto error = failureOf<WorkspaceControlError>(access->applyFrame(id, requested, std::nullopt, std::nullopt));
        EXPECT_EQ(error.rawAXError, platform::AXErrorCode::cannotComplete);
        EXPECT_EQ(error.shownDescription(),
                  error.application.title + QStringLiteral(" · ") + QString::fromUtf8(action)
                      + QStringLiteral(": The app could not complete the request; try again later"));
        EXPECT_TRUE(error.errorDescription().contains(QStringLiteral("AXError=-25204")))
            << error.errorDescription().toStdString();
    }
}

TEST_F(ApplyFrame, ATokenWhoseProcessQuitMidwayIsNeitherReadNorWritten)
{
    auto handle = spawn(loop.executor(), access->applyFrame(id, requested, std::nullopt, std::nullopt));
    loop.runFor(100ms);  // inside the 300 ms pause after the position write
    sim().desktop().terminateProcess(app.pid);
    loop.runUntilIdle();
    try {
        handle.result();
        ADD_FAILURE() << "no error";
    } catch (const WorkspaceControlError& error) {
        // The error names the step that locates the window, not a read or a write: the token is
        // resolved again after the pause, before the frame is polled.
        EXPECT_EQ(error.operation, QStringLiteral("定位窗口"));
    }
}

TEST_F(ApplyFrame, CancellationDuringThePauseAfterThePositionWriteKeepsThePosition)
{
    auto handle = spawn(loop.executor(), access->applyFrame(id, requested, std::nullopt, std::nullopt));
    loop.runFor(100ms);
    // A single long pause on record shows that the position is written and the resize still ahead
    // when the cancellation arrives.
    EXPECT_EQ(clock->pauses, std::vector<std::chrono::nanoseconds>{300ms});
    handle.cancel();
    // The task has to run on and unwind before its result can be asked for.
    loop.runUntilIdle();
    EXPECT_THROW(handle.result(), CancellationError);
    EXPECT_LT(loop.clock().elapsed(), 300ms) << "the pause ended at once";
    // The new origin with the old size: cancelling does not move the window back.
    EXPECT_EQ(sim().desktop().window(window.number)->bounds, (WorkspaceRect{10, 40, 400, 300}));
    EXPECT_EQ(writes(Attribute::size), 0);
}

} // namespace
} // namespace sorvan::test
