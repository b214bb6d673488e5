/*
 * Raises a window on a simulated desktop and checks what the caller gets back, what the log keeps,
 * which system calls were made and how often the raise paused. Each test starts with another
 * application in front of the target window, scripts what the desktop will do, runs the raise on
 * the test's loop and compares. The counters are cleared at the end of the fixture's setup, so the
 * numbers belong to the raise alone. One table covers how far a raise gets, the other what a
 * person reads when it fails; the single tests cover the log text, cancellation, a caller's own
 * error, raising by identity and the focus read.
 */
#include "WindowAccessTestSupport.h"

#include "foundation/LogCapture.h"
#include "foundation/TaskHandle.h"

namespace sorvan::test {
namespace {

using namespace std::chrono_literals;

// What every failed raise is called: what the person asked for, never one of its steps.
const QString raiseName = QStringLiteral("将窗口移到最前面");

// The raise through the actor over a simulated desktop where another application is in front.
class Raise : public WindowAccessTest {
protected:
    void SetUp() override
    {
        // Has to run first: it creates `access`, which issues the token below, and `clock`, whose
        // pauses are cleared.
        WindowAccessTest::SetUp();
        app = sim().launchApp(QStringLiteral("com.example.notes"));
        window = sim().openWindow(app, {100, 120, 400, 300});
        other = sim().launchApp(QStringLiteral("com.example.mail"));
        sim().openWindow(other, {300, 300, 400, 300});
        // Puts the other application in front explicitly, so the start does not depend on what
        // launching an application or opening a window does to the order.
        sim().desktop().setFrontmostApplication(other.pid);
        // Issued before the counts are reset, so that whatever calls issuing makes stay out of the
        // expected numbers.
        id = issue(app, window);
        sim().desktop().resetCallCounts();
        clock->pauses.clear();
        runs = 0;
    }

    WorkspaceCheckpoint counting()
    {
        // The captured `this` lives in the lambda object and not in the coroutine's frame, so the
        // checkpoint has to stay alive for as long as a task it returned is running.
        return [this]() -> Task<void> {
            ++runs;
            co_return;
        };
    }

    // The trace lines of the last raise, without the request prefix.
    static QStringList traceOf(const LogCapture& log)
    {
        QStringList lines;
        for (const QString& text : log.texts(lcWorkspaceControl())) {
            if (text.startsWith(QStringLiteral("raise request="))) {
                // Fields count from 0, so "raise request=7 result=verified" becomes
                // "result=verified". The begin, complete and failed lines have another word before
                // "request=" and are skipped by the test above.
                lines.append(text.section(QLatin1Char(' '), 2));
            }
        }
        return lines;
    }

    // The request the trace lines are filed under.
    static QString requestOf(const LogCapture& log)
    {
        for (const QString& text : log.texts(lcWorkspaceControl())) {
            // Field 1 is "request=7"; the part after the equals sign, "7", is returned. With no
            // such line the result is empty, which callers have to check before they search for
            // it.
            if (text.startsWith(QStringLiteral("raise request=")))
                return text.section(QLatin1Char(' '), 1, 1).section(QLatin1Char('='), 1);
        }
        return {};
    }

    sim::SimProcess app;
    sim::SimProcess other;
    sim::SimWindow window;
    WorkspaceWindowID id;
    int runs = 0;
};

// What the desktop does about the raise: given the desktop, the target application and window.
using RaiseScript = std::function<void(sim::SimDesktopHarness&, const sim::SimProcess&, const sim::SimWindow&)>;

// One row of the table: how the desktop behaves and what the raise must then have done. The three
// counts are exact, so an extra call or pause fails the case as surely as a missing one.
struct RaiseCase {
    const char* name;
    RaiseScript arrange;
    // Only the beginning of the last trace line, so failed cases can leave out the step that
    // follows "error=".
    QString lastLine;
    int raises;
    int activations;
    // Pauses of 25 ms each. The cases that never succeed expect 20, a wait of 500 ms in all.
    int pauses;
    bool succeeds;
};

// GoogleTest finds this by argument type and prints the case's words instead of the bytes of the
// struct.
void PrintTo(const RaiseCase& c, std::ostream* os)
{
    *os << c.name;
}

class RaiseCases : public Raise, public ::testing::WithParamInterface<RaiseCase> {};

// Runs one row. The fixture's setup is complete before the body starts, so the script changes a
// desktop where the token is already issued.
TEST_P(RaiseCases, BringTheWindowForwardAsFarAsTheApplicationLets)
{
    const RaiseCase& c = GetParam();
    // A row may leave the script empty to keep the fixture's state; calling an empty std::function
    // would throw.
    if (c.arrange) {
        c.arrange(sim(), app, window);
    }
    LogCapture log;
    if (c.succeeds) {
        loop.runTask(access->raise(id, counting()));
        EXPECT_EQ(sim().desktop().snapshot().frontmostPID, app.pid);
    } else {
        const auto error = failureOf<WorkspaceControlError>(access->raise(id, counting()));
        EXPECT_EQ(error.operation, raiseName);
        // The trace stays in the log; the detail names the request it is filed under.
        EXPECT_FALSE(requestOf(log).isEmpty());
        // Every string contains the empty string, so this proves something only together with the
        // check before it.
        EXPECT_TRUE(error.detail.contains(requestOf(log))) << error.detail.toStdString();
        EXPECT_FALSE(error.detail.contains(QStringLiteral("phase="))) << error.detail.toStdString();
    }
    // last() must not be called on an empty list, so this relies on the raise having traced at
    // least one line, even when it fails.
    EXPECT_TRUE(traceOf(log).last().startsWith(c.lastLine)) << traceOf(log).join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(calls(QStringLiteral("AXUIElementPerformAction(AXRaise)")), c.raises);
    EXPECT_EQ(calls(QStringLiteral("NSRunningApplication.activate")), c.activations);
    // For example, two raises and no activation must give two runs, and a window already in front
    // gives none.
    EXPECT_EQ(runs, c.raises + c.activations) << "the checkpoint runs before each raise and the activation";
    // Compares the number of pauses and the length of each: for 3 the clock must have recorded
    // exactly 25, 25 and 25 ms.
    EXPECT_EQ(clock->pauses, std::vector<std::chrono::nanoseconds>(static_cast<std::size_t>(c.pauses), 25ms));
}

// With the application behind, a row expects one raise and one activation. With it in front but
// the focus elsewhere, a second raise takes the place of the activation.
INSTANTIATE_TEST_SUITE_P(
    Cases, RaiseCases,
    ::testing::Values(
        RaiseCase{"already in front",
                  [](sim::SimDesktopHarness& sim, const sim::SimProcess& app, const sim::SimWindow&) {
                      // The target is the application's only window here, so having the
                      // application in front is enough for the raise to find nothing left to do.
                      sim.desktop().setFrontmostApplication(app.pid);
                  },
                  QStringLiteral("result=alreadyPresented"), 0, 0, 0, true},
        RaiseCase{"activation brings it at once", {}, QStringLiteral("result=verified"), 1, 1, 0, true},
        RaiseCase{"the application comes after three reads",
                  [](sim::SimDesktopHarness& sim, const sim::SimProcess& app, const sim::SimWindow&) {
                      // The new front application shows only after three reads, which costs three
                      // pauses, 75 ms in all.
                      sim.desktop().setApplicationPresentation(app.pid, {{}, sim::SimWriteTiming::afterReads(3)});
                  },
                  QStringLiteral("result=verified"), 1, 1, 3, true},
        RaiseCase{"the application never comes",
                  [](sim::SimDesktopHarness& sim, const sim::SimProcess& app, const sim::SimWindow&) {
                      // The change never shows, so the raise uses up all 20 pauses before it
                      // fails.
                      sim.desktop().setApplicationPresentation(app.pid, {{}, sim::SimWriteTiming::never()});
                  },
                  QStringLiteral("result=failed error="), 1, 1, 20, false},
        RaiseCase{"activation refused",
                  [](sim::SimDesktopHarness& sim, const sim::SimProcess& app, const sim::SimWindow&) {
                      // A refusal does not cut the wait short: this row expects the same 20 pauses
                      // as an application that never comes.
                      sim.desktop().refuseActivation(app.pid, true);
                  },
                  QStringLiteral("result=failed error="), 1, 1, 20, false},
        // In front, but the raise does not move the focus from its other window.
        RaiseCase{"focus does not follow",
                  [](sim::SimDesktopHarness& sim, const sim::SimProcess& app, const sim::SimWindow& window) {
                      // The second window gives the application somewhere else to keep its focus;
                      // with the target alone, being in front would already count as success.
                      sim.openWindow(app, {700, 100, 300, 200});
                      sim.desktop().setFrontmostApplication(app.pid);
                      sim.desktop().setWindowPresentation(window.number, {{}, false});
                  },
                  QStringLiteral("result=failed error="), 2, 0, 20, false}),
    CaseName());

TEST_F(Raise, LogsTheRequestFromBeginToEnd)
{
    // Takes the shortest way through a raise, which leaves exactly four lines: begin, the first
    // look, the result and the end.
    sim().desktop().setFrontmostApplication(app.pid);
    LogCapture log;
    loop.runTask(access->raise(id, counting()));
    const QStringList lines = log.texts(lcWorkspaceControl());
    // Stops the test here if the number differs, because the lines are read by index below.
    ASSERT_EQ(lines.size(), 4);
    // Field 2 of the begin line is the whole "request=…" word, so it goes into the expected lines
    // as it is.
    const QString request = lines[0].section(QLatin1Char(' '), 2, 2);
    EXPECT_EQ(lines[0], QStringLiteral("raise begin %1 app=com.example.notes pid=%2 token=1").arg(request).arg(app.pid));
    EXPECT_EQ(lines[1], QStringLiteral("raise %1 phase=initial foregroundPID=%2 focusedToken=1 focusReadAXError=0")
                            .arg(request)
                            .arg(app.pid));
    EXPECT_EQ(lines[2], QStringLiteral("raise %1 result=alreadyPresented").arg(request));
    // No pause is made on this path, so the simulated time has not moved.
    EXPECT_EQ(lines[3], QStringLiteral("raise complete %1 elapsed=0 seconds").arg(request));
}

// A refused raise: the step's code in the error, the step and the actions the window offers
// in the log.
TEST_F(Raise, ARefusedRaiseKeepsTheStepsCode)
{
    sim::SimElementScript refusing;
    refusing.actionErrors[platform::AXAction::raise] = platform::AXErrorCode::cannotComplete;
    // The script is set on the target window's element, so the raise action itself answers with
    // the error while the application stays reachable.
    sim().desktop().scriptWindowElement(window.number, refusing);
    LogCapture log;
    const auto error = failureOf<WorkspaceControlError>(access->raise(id, counting()));
    EXPECT_EQ(error.operation, raiseName);
    // -25204 is the number behind cannotComplete, which the error carries as a code of its own
    // below.
    EXPECT_EQ(traceOf(log).last(), QStringLiteral("result=failed error=notes · AXRaise（窗口 1）：AXError=-25204"));
    EXPECT_EQ(error.rawAXError, platform::AXErrorCode::cannotComplete);
    EXPECT_TRUE(log.texts(lcWorkspaceControl())
                    .filter(QStringLiteral("AXError=-25204 actionsReadAXError=0 actions=Optional([\"AXRaise\"])"))
                    .size()
                == 1);
    // The activation comes after the raise action, so a refused action ends the raise before it is
    // reached.
    EXPECT_EQ(calls(QStringLiteral("NSRunningApplication.activate")), 0);
}

// A failed raise says what the cause was and the way out, in words only, named as the raise a
// person asked for; the request that files its trace is in the log's form, and the step that
// failed only in that trace. Without the permission: where to grant it, and still not flagged
// as a permission error. A window or application that went: that it went, not to try again.
struct FailureCase {
    const char* name;
    // Required in this table: the test calls it without checking for an empty function.
    RaiseScript arrange;
    // The step that failed, as the trace names it.
    QString step;
    // What a person reads.
    QString shown;
};

void PrintTo(const FailureCase& c, std::ostream* os)
{
    *os << c.name;
}

class RaiseFailures : public Raise, public ::testing::WithParamInterface<FailureCase> {};

// Separates the two readers of a failure: the person gets the cause and the way out, the log gets
// the step, and the request number in `detail` connects them.
TEST_P(RaiseFailures, SayWhatFailedAndWhatToDo)
{
    const FailureCase& c = GetParam();
    c.arrange(sim(), app, window);
    LogCapture log;
    const auto error = failureOf<WorkspaceControlError>(access->raise(id, counting()));
    EXPECT_EQ(error.operation, raiseName);
    // The shown text is the application's name, the operation and the cause, in the form "notes ·
    // operation：cause".
    EXPECT_EQ(error.shownDescription(), QStringLiteral("notes · ") + raiseName + QStringLiteral("：") + c.shown);
    EXPECT_TRUE(traceOf(log).last().startsWith(QStringLiteral("result=failed error=notes · ") + c.step))
        << traceOf(log).last().toStdString();
    EXPECT_FALSE(error.requiresAccessibilityPermission);
    EXPECT_EQ(error.windowID, id.windowID);
    // The first line is "raise begin request=7 …": field 2 is "request=7", and the part after the
    // equals sign is the number.
    const QString request = log.texts(lcWorkspaceControl()).first().section(QLatin1Char(' '), 2, 2).section(QLatin1Char('='), 1);
    // An empty request would make the check that the shown text does not contain it fail for the
    // wrong reason.
    ASSERT_FALSE(request.isEmpty());
    EXPECT_EQ(error.shownDetail, c.shown);
    EXPECT_TRUE(shownInWords(error, app.pid));
    EXPECT_FALSE(error.shownDescription().contains(request)) << error.shownDescription().toStdString();
    EXPECT_EQ(error.detail, c.shown + QStringLiteral(" request=") + request);
    // The cause's own trace is in the log, under the request.
    EXPECT_EQ(log.texts(lcWorkspaceControl()).filter(QStringLiteral("raise failed request=") + request).size(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Causes, RaiseFailures,
    ::testing::Values(
        FailureCase{"without the permission",
                    [](sim::SimDesktopHarness& sim, const sim::SimProcess&, const sim::SimWindow&) {
                        // Fails at the access step, before any window is looked up or raised.
                        sim.desktop().setAccessibilityTrusted(false);
                    },
                    QStringLiteral("访问窗口"),
                    QStringLiteral("窗口没有来到最前面：Sorvan 没有辅助功能权限。请在系统设置 → 隐私与安全性 → "
                                   "辅助功能中允许 Sorvan。")},
        FailureCase{"the window was closed",
                    [](sim::SimDesktopHarness& sim, const sim::SimProcess&, const sim::SimWindow& window) {
                        // The token was issued while the window was open, so the loss is noticed
                        // only when the raise action is tried on it.
                        sim.desktop().closeWindow(window.number);
                    },
                    QStringLiteral("AXRaise"),
                    QStringLiteral("窗口没有来到最前面：它已在「notes」中关闭。")},
        FailureCase{"the application quit",
                    [](sim::SimDesktopHarness& sim, const sim::SimProcess& app, const sim::SimWindow&) {
                        // With the process gone the failure comes one step sooner than for a
                        // closed window, while the window is being located.
                        sim.desktop().terminateProcess(app.pid);
                    },
                    QStringLiteral("定位窗口"),
                    QStringLiteral("窗口没有来到最前面：「notes」已退出。")},
        FailureCase{"a busy application",
                    [](sim::SimDesktopHarness& sim, const sim::SimProcess&, const sim::SimWindow& window) {
                        // Fails at the same step as the closed window, but the window still
                        // exists, so the text suggests trying again.
                        sim::SimElementScript refusing;
                        refusing.actionErrors[platform::AXAction::raise] = platform::AXErrorCode::cannotComplete;
                        sim.desktop().scriptWindowElement(window.number, refusing);
                    },
                    QStringLiteral("AXRaise"),
                    QStringLiteral("窗口没有来到最前面。请确认它仍在「notes」中打开，然后重试。")},
        FailureCase{"the application never comes",
                    [](sim::SimDesktopHarness& sim, const sim::SimProcess& app, const sim::SimWindow&) {
                        // Each step is accepted and only the check afterwards fails. The person
                        // reads the same words as for a busy application; the trace tells the two
                        // apart.
                        sim.desktop().setApplicationPresentation(app.pid, {{}, sim::SimWriteTiming::never()});
                    },
                    QStringLiteral("verification"),
                    QStringLiteral("窗口没有来到最前面。请确认它仍在「notes」中打开，然后重试。")}),
    CaseName());

TEST_F(Raise, TheCallersOwnErrorPassesUnchanged)
{
    const WorkspaceCheckpoint stopping = []() -> Task<void> {
        throw Stop();
        // Never reached, but it makes the lambda a coroutine, so the error is thrown inside the
        // task and not by the call that creates it.
        co_return;
    };
    LogCapture log;
    EXPECT_THROW(loop.runTask(access->raise(id, stopping)), Stop);
    // The checkpoint runs before the first action, so a caller that stops there leaves the window
    // untouched.
    EXPECT_EQ(calls(QStringLiteral("AXUIElementPerformAction(AXRaise)")), 0);
    EXPECT_TRUE(log.texts(lcWorkspaceControl()).last().endsWith(QStringLiteral(" error=stop")));
}

TEST_F(Raise, ACancelledCallerStopsDuringAPause)
{
    // Keeps the raise waiting, so that there is a pause to cancel.
    sim().desktop().setApplicationPresentation(app.pid, {{}, sim::SimWriteTiming::never()});
    LogCapture log;
    auto handle = spawn(loop.executor(), access->raise(id, counting()));
    // Pauses start at 0, 25 and 50 ms, so at 60 ms the raise is inside its third, which would have
    // ended at 75 ms.
    loop.runFor(60ms);
    handle.cancel();
    // Lets the cancelled raise finish before its result is read.
    loop.runUntilIdle();
    EXPECT_THROW(handle.result(), CancellationError);
    EXPECT_EQ(traceOf(log).last(), QStringLiteral("result=cancelled"));
    EXPECT_EQ(clock->pauses.size(), 3u);
}

TEST_F(Raise, ByIdentityRaisesOnlyTheRetainedWindowOfTheSameProcessInstance)
{
    // Raising by identity is called through the interface, on the same object that issued the
    // token.
    std::shared_ptr<WorkspaceWindowRaising> raising = access;
    // Varies only the launch date; bundle identifier, process number and token stay those of the
    // issued window.
    const auto identityOf = [&](std::optional<QDateTime> launchDate) {
        return AccessibilityWindowIdentity{LiveProcessIdentity{app.bundleIdentifier, app.pid, std::move(launchDate)},
                                           AccessibilityWindowToken{id.windowID}};
    };
    // The token carries the launch date; an identity without one is another instance.
    const auto mismatch = failureOf<WorkspaceControlError>(raising->raise(identityOf(std::nullopt)));
    EXPECT_EQ(mismatch.operation, raiseName);
    EXPECT_EQ(mismatch.shownDetail, QStringLiteral("这个窗口已不在当前窗口列表中；请刷新窗口后重试"));
    // The mismatch is found before anything is done to the desktop, so the other application stays
    // in front.
    EXPECT_EQ(calls(QStringLiteral("AXUIElementPerformAction(AXRaise)")), 0);
    EXPECT_NE(sim().desktop().snapshot().frontmostPID, app.pid);

    // The same identity with its launch date succeeds, which shows that the date alone caused the
    // refusal.
    loop.runTask(raising->raise(identityOf(app.launchDate)));
    EXPECT_EQ(sim().desktop().snapshot().frontmostPID, app.pid);
}

// A minimised window raised by its identity is restored first: a restore that never shows is
// the raise's failure too, in words, its step only in the log.
TEST_F(Raise, ByIdentityARestoreThatNeverShowsIsNamedAsTheRaise)
{
    sim().desktop().setWindowMinimized(window.number, true);
    // The first value keeps a restore from ever showing; the second leaves the focus free to
    // follow a raise, so only the restore can fail.
    sim().desktop().setWindowPresentation(window.number, {sim::SimWriteTiming::never(), true});
    std::shared_ptr<WorkspaceWindowRaising> raisingAccess = access;
    LogCapture log;
    const auto error = failureOf<WorkspaceControlError>(raisingAccess->raise(AccessibilityWindowIdentity{
        LiveProcessIdentity{app.bundleIdentifier, app.pid, app.launchDate}, AccessibilityWindowToken{id.windowID}}));
    EXPECT_EQ(error.shownDescription(), QStringLiteral("notes · ") + raiseName
                                             + QStringLiteral("：窗口仍最小化在程序坞中；请在程序坞中点按它来还原，然后再试一次"));
    // The full description still names the step, while the shown one above leaves it out.
    EXPECT_TRUE(error.errorDescription().contains(QStringLiteral("核验最小化状态"))) << error.errorDescription().toStdString();
    EXPECT_EQ(log.texts(lcWorkspaceControl()).filter(QStringLiteral("notes · 核验最小化状态")).size(), 1)
        << log.texts(lcWorkspaceControl()).join(QLatin1Char('\n')).toStdString();
    // Restoring comes first, so the raise action is never tried on a window that stayed minimised.
    EXPECT_EQ(calls(QStringLiteral("AXUIElementPerformAction(AXRaise)")), 0);
}

TEST_F(Raise, TheRaiseStateReadsTheFocusWithinAQuarterSecond)
{
    sim::SimElementScript hanging;
    hanging.hangs = true;
    // Only the target application hangs. The front process can still be read, so the state below
    // has its number, with no focused window and the error of the focus read.
    sim().desktop().scriptApplicationElement(app.pid, hanging);
    const auto started = loop.clock().elapsed();
    const WorkspaceWindowRaiseState state = loop.runTask(access->readRaiseState(id));
    EXPECT_EQ(state, (WorkspaceWindowRaiseState{other.pid, std::nullopt, platform::AXErrorCode::cannotComplete}));
    // Exact because a blocked call moves the loop's simulated clock instead of taking real time.
    EXPECT_EQ(loop.clock().elapsed() - started, 250ms);
}

} // namespace
} // namespace sorvan::test
