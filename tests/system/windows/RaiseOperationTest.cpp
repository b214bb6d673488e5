#include "system/windows/WorkspaceWindowRaiseOperation.h"

#include "foundation/CancellationError.h"
#include "foundation/TaskHandle.h"
#include "foundation/VirtualLoop.h"
#include "system/windows/records/WorkspaceControlError.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

namespace sorvan::test {
namespace {

using namespace std::chrono_literals;
using State = WorkspaceWindowRaiseState;

// The caller's own way of stopping, neither a control error nor a cancellation.
struct Stop : std::runtime_error {
    Stop() : std::runtime_error("stop") {}
};

const WorkspaceWindowID target{WorkspaceApplication{QStringLiteral("com.example.notes"), QStringLiteral("Notes")}, 501, 7,
                               std::nullopt};
const State inFront{501, 7, 0};
const State otherWindowFocused{501, 3, 0};
const State otherApplication{600, std::nullopt, 0};
const State focusUnreadable{501, std::nullopt, -25204};
// In front, but none of its windows is on show to take the focus (all on another Space).
const State noWindowOnShow{501, std::nullopt, -25212};
const QString requestID = QStringLiteral("REQ-7");
// What every failed raise is called: what the person asked for, never one of its steps.
const QString raiseName = QStringLiteral("将窗口移到最前面");

QString line(const char* phase, const State& state)
{
    return QStringLiteral("phase=%1 %2").arg(QString::fromLatin1(phase), state.summary());
}

// The state machine over scripted operations: reads answer from a list (its last entry
// repeats), raises return scripted codes, and every call is counted.
struct Script {
    std::vector<State> reads;
    std::vector<std::int32_t> raiseCodes;  // the last one repeats
    bool accepted = true;
    std::function<void()> beforeActivation;  // may throw, as a checkpoint does
    std::function<void(int)> beforeRead;      // given the read's number, from 1
    // What the read of the target's presence after a failure answers; absent: it fails.
    std::optional<WorkspaceWindowRaiseOperation::Presence> presence = WorkspaceWindowRaiseOperation::Presence::present;

    static Script of(std::vector<State> reads, std::vector<std::int32_t> raiseCodes, bool accepted = true)
    {
        Script script;
        script.reads = std::move(reads);
        script.raiseCodes = std::move(raiseCodes);
        script.accepted = accepted;
        return script;
    }

    int readCount = 0;
    int raiseCount = 0;
    int activations = 0;
    int pauses = 0;
    int presenceReads = 0;
    QStringList recorded;

    WorkspaceWindowRaiseOperation operation(VirtualClock& clock)
    {
        WorkspaceWindowRaiseOperation op;
        op.target = target;
        op.requestID = requestID;
        op.readState = [this]() -> Task<State> {
            ++readCount;
            if (beforeRead) {
                beforeRead(readCount);
            }
            co_return reads.at(std::min<std::size_t>(static_cast<std::size_t>(readCount) - 1, reads.size() - 1));
        };
        op.performRaise = [this]() -> Task<std::int32_t> {
            ++raiseCount;
            co_return raiseCodes.at(std::min<std::size_t>(static_cast<std::size_t>(raiseCount) - 1, raiseCodes.size() - 1));
        };
        op.activate = [this]() -> Task<bool> {
            if (beforeActivation) {
                beforeActivation();
            }
            ++activations;
            co_return accepted;
        };
        op.record = [this](const QString& text) { recorded.append(text); };
        op.pause = [this, &clock]() -> Task<void> {
            ++pauses;
            co_await clock.sleep(25ms);
        };
        op.readPresence = [this]() -> Task<WorkspaceWindowRaiseOperation::Presence> {
            ++presenceReads;
            if (!presence)
                throw Stop();
            co_return *presence;
        };
        return op;
    }
};

TEST(RaiseOperation, ReachesItsResultThroughTheStepsEachStateCallsFor)
{
    const std::vector<State> neverInFront(1, otherApplication);
    struct Case {
        const char* name;
        std::vector<State> reads;
        std::vector<std::int32_t> raiseCodes;
        bool accepted;
        QStringList trace;  // without the failure line
        // The failure: the step its trace line names, and its code.
        std::optional<QString> step;
        std::optional<std::int32_t> rawAXError;
        int raises;
        int activations;
        int pauses;
    };
    const QString verifying = QStringLiteral("verification");
    const Case cases[] = {
        {"already presented", {inFront}, {0}, true,
         {line("initial", inFront), QStringLiteral("result=alreadyPresented")}, {}, {}, 0, 0, 0},
        {"the first raise does it", {otherApplication, inFront}, {0}, true,
         {line("initial", otherApplication), QStringLiteral("phase=AXRaise AXError=0"), line("afterRaise", inFront),
          QStringLiteral("result=verified")},
         {}, {}, 1, 0, 0},
        // The application is in front already: the second raise follows at once, no activation.
        {"another window of the application has the focus", {otherWindowFocused, otherWindowFocused, inFront}, {0}, true,
         {line("initial", otherWindowFocused), QStringLiteral("phase=AXRaise AXError=0"),
          line("afterRaise", otherWindowFocused), QStringLiteral("phase=AXRaise after activation AXError=0"),
          line("final", inFront), QStringLiteral("result=verified")},
         {}, {}, 2, 0, 0},
        {"the application comes after two pauses, the window after one more",
         {otherApplication, otherApplication, otherApplication, otherApplication, otherWindowFocused, otherWindowFocused,
          inFront},
         {0}, true,
         {line("initial", otherApplication), QStringLiteral("phase=AXRaise AXError=0"),
          line("afterRaise", otherApplication), QStringLiteral("phase=activate accepted=true"),
          line("afterActivation", otherWindowFocused), QStringLiteral("phase=AXRaise after activation AXError=0"),
          line("final", inFront), QStringLiteral("result=verified")},
         {}, {}, 2, 1, 3},
        // A refused activation changes nothing but its line.
        {"activation refused, the window comes anyway", {otherApplication, otherApplication, inFront}, {0}, false,
         {line("initial", otherApplication), QStringLiteral("phase=AXRaise AXError=0"),
          line("afterRaise", otherApplication), QStringLiteral("phase=activate accepted=false"),
          line("afterActivation", inFront), QStringLiteral("result=verified")},
         {}, {}, 1, 1, 0},
        // Twenty reads and twenty pauses after the activation, then no second raise.
        {"the application never comes", neverInFront, {0}, true,
         {line("initial", otherApplication), QStringLiteral("phase=AXRaise AXError=0"),
          line("afterRaise", otherApplication), QStringLiteral("phase=activate accepted=true"),
          line("afterActivation", otherApplication), line("final", otherApplication)},
         verifying, {}, 1, 1, 20},
        {"unsupported raise goes on, and its code is the verification's", {otherWindowFocused}, {-25205, 0}, true,
         {line("initial", otherWindowFocused), QStringLiteral("phase=AXRaise AXError=-25205"),
          line("afterRaise", otherWindowFocused), QStringLiteral("phase=AXRaise after activation AXError=0"),
          line("final", otherWindowFocused)},
         verifying, -25205, 2, 0, 20},
        {"a busy application fails the raise", {otherApplication}, {-25204}, true,
         {line("initial", otherApplication), QStringLiteral("phase=AXRaise AXError=-25204")},
         QStringLiteral("AXRaise"), -25204, 1, 0, 0},
        {"the second raise fails", {otherWindowFocused}, {0, -25200}, true,
         {line("initial", otherWindowFocused), QStringLiteral("phase=AXRaise AXError=0"),
          line("afterRaise", otherWindowFocused), QStringLiteral("phase=AXRaise after activation AXError=-25200")},
         QStringLiteral("AXRaise after activation"), -25200, 2, 0, 0},
        // Only an activation brings the Space of its windows on show.
        {"the application is in front without a window on show", {noWindowOnShow, noWindowOnShow, inFront}, {0}, true,
         {line("initial", noWindowOnShow), QStringLiteral("phase=AXRaise AXError=0"), line("afterRaise", noWindowOnShow),
          QStringLiteral("phase=activate accepted=true"), line("afterActivation", inFront),
          QStringLiteral("result=verified")},
         {}, {}, 1, 1, 0},
        // A focus read that fails never shows the target; its code explains the failure.
        {"the focused window cannot be read", {focusUnreadable}, {0}, true,
         {line("initial", focusUnreadable), QStringLiteral("phase=AXRaise AXError=0"), line("afterRaise", focusUnreadable),
          QStringLiteral("phase=AXRaise after activation AXError=0"), line("final", focusUnreadable)},
         verifying, -25204, 2, 0, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VirtualLoop loop;
        Script script = Script::of(c.reads, c.raiseCodes, c.accepted);
        const WorkspaceWindowRaiseOperation op = script.operation(loop.clock());
        if (!c.step) {
            loop.runTask(op.run());
            EXPECT_EQ(script.recorded, c.trace);
        } else {
            try {
                loop.runTask(op.run());
                ADD_FAILURE() << "no error";
            } catch (const WorkspaceControlError& error) {
                // Named as the raise the person asked for; the step only in the trace.
                EXPECT_EQ(error.operation, raiseName);
                EXPECT_EQ(error.rawAXError, c.rawAXError);
                EXPECT_EQ(error.application, target.application);
                EXPECT_EQ(error.windowID, target.windowID);
                EXPECT_FALSE(error.requiresAccessibilityPermission);
                ASSERT_EQ(script.recorded.size(), c.trace.size() + 1);
                EXPECT_EQ(script.recorded.mid(0, c.trace.size()), c.trace);
                EXPECT_TRUE(script.recorded.last().startsWith(QStringLiteral("result=failed error=Notes · ") + *c.step));
                // Words for a person; the request that files the trace only in the log's form,
                // never the trace itself.
                EXPECT_TRUE(error.detail.endsWith(QStringLiteral(" request=") + requestID)) << error.detail.toStdString();
                const QString shown = error.shownDescription();
                EXPECT_TRUE(shown.contains(target.application.title)) << shown.toStdString();
                for (const QString& trace : {requestID, QStringLiteral("phase="), QStringLiteral("PID"),
                                             QStringLiteral("AXError"), QStringLiteral("request"), QStringLiteral("AXRaise"),
                                             verifying})
                    EXPECT_FALSE(shown.contains(trace)) << trace.toStdString() << " in " << shown.toStdString();
                EXPECT_FALSE(error.detail.contains(QStringLiteral("phase="))) << error.detail.toStdString();
            }
        }
        EXPECT_EQ(script.raiseCount, c.raises);
        EXPECT_EQ(script.activations, c.activations);
        EXPECT_EQ(script.pauses, c.pauses);
        EXPECT_EQ(loop.clock().elapsed(), c.pauses * 25ms);
    }
}

TEST(RaiseOperation, TheVerificationErrorNamesTheTargetAndTheLastState)
{
    VirtualLoop loop;
    Script script = Script::of({otherApplication}, {0});
    const WorkspaceWindowRaiseOperation op = script.operation(loop.clock());
    try {
        loop.runTask(op.run());
        ADD_FAILURE() << "no error";
    } catch (const WorkspaceControlError& error) {
        EXPECT_EQ(script.readCount, 22) << "the initial read, the one after the raise, twenty in the wait";
        EXPECT_EQ(error.rawAXError, std::nullopt);
        EXPECT_EQ(script.recorded.last(),
                  QStringLiteral("result=failed error=Notes · verification（窗口 7）：预期 PID=501、token=7；")
                      + otherApplication.summary());
    }
}

TEST(RaiseOperation, ErrorsOfTheOperationsLeaveAsTheirKindRequires)
{
    // A foreign error, such as the caller's checkpoint throws, passes unchanged.
    {
        VirtualLoop loop;
        Script script = Script::of({otherApplication}, {0});
        script.beforeActivation = [] { throw Stop(); };
        const WorkspaceWindowRaiseOperation op = script.operation(loop.clock());
        EXPECT_THROW(loop.runTask(op.run()), Stop);
        ASSERT_FALSE(script.recorded.isEmpty());
        EXPECT_TRUE(script.recorded.last().startsWith(QStringLiteral("result=failed error=")));
        EXPECT_TRUE(script.recorded.last().contains(QStringLiteral("Stop(\"stop\")"))) << script.recorded.last().toStdString();
    }
}

// A failed raise keeps its cause's words and way out, the request only in the log's form: a missing
// permission says where to grant it and is not read further; otherwise the target's presence,
// read once, tells a closed window and a quit application from a failure worth retrying.
TEST(RaiseOperation, AFailureSaysItsCauseAndItsWayOut)
{
    using Presence = WorkspaceWindowRaiseOperation::Presence;
    const WorkspaceControlError permission(QStringLiteral("访问窗口"), target.application, std::nullopt,
                                           QStringLiteral("请在系统设置中允许"), std::nullopt, true);
    const WorkspaceControlError locate(QStringLiteral("定位窗口"), target.application, target.windowID,
                                       QStringLiteral("窗口已关闭或应用已退出；请重新打开窗口后再试"));
    const QString retry = QStringLiteral("窗口没有来到最前面。请确认它仍在「Notes」中打开，然后重试。");
    struct Case {
        const char* name;
        std::optional<WorkspaceControlError> readFails;  // else the application never comes
        std::optional<Presence> presence;                // none: its read fails
        QString detail;
        int presenceReads;
    };
    const Case cases[] = {
        {"without the permission", permission, Presence::present,
         QStringLiteral("窗口没有来到最前面：Sorvan 没有辅助功能权限。请在系统设置中允许。"), 0},
        {"the window was closed", locate, Presence::windowClosed,
         QStringLiteral("窗口没有来到最前面：它已在「Notes」中关闭。"), 1},
        {"the application quit", locate, Presence::applicationQuit,
         QStringLiteral("窗口没有来到最前面：「Notes」已退出。"), 1},
        {"the window is there but never comes", std::nullopt, Presence::present, retry, 1},
        {"the presence cannot be read", locate, std::nullopt, retry, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VirtualLoop loop;
        Script script = Script::of({otherApplication}, {0});
        script.presence = c.presence;
        if (c.readFails)
            script.beforeRead = [&c](int) { throw *c.readFails; };
        const WorkspaceWindowRaiseOperation op = script.operation(loop.clock());
        try {
            loop.runTask(op.run());
            ADD_FAILURE() << "no error";
        } catch (const WorkspaceControlError& error) {
            EXPECT_EQ(error.shownDetail, c.detail);
            EXPECT_EQ(error.detail, c.detail + QStringLiteral(" request=REQ-7"));
            EXPECT_FALSE(error.requiresAccessibilityPermission);
            EXPECT_EQ(error.windowID, target.windowID);
            EXPECT_EQ(error.operation, raiseName);
            EXPECT_TRUE(script.recorded.last().startsWith(
                QStringLiteral("result=failed error=Notes · ")
                + (c.readFails ? c.readFails->operation : QStringLiteral("verification"))))
                << script.recorded.last().toStdString();
        }
        EXPECT_EQ(script.presenceReads, c.presenceReads);
    }
}

TEST(RaiseOperation, ACancellationDuringAPauseEndsTheRunAsCancelled)
{
    VirtualLoop loop;
    Script script = Script::of({otherApplication}, {0});
    const WorkspaceWindowRaiseOperation op = script.operation(loop.clock());
    auto handle = spawn(loop.executor(), op.run());
    loop.runFor(60ms);  // inside the third pause of the activation wait
    handle.cancel();
    loop.runUntilIdle();
    EXPECT_THROW(handle.result(), CancellationError);
    EXPECT_EQ(script.pauses, 3);
    EXPECT_EQ(script.readCount, 5) << "no read after the cancelled pause";
    EXPECT_EQ(script.recorded.last(), QStringLiteral("result=cancelled"));
}

} // namespace
} // namespace sorvan::test
