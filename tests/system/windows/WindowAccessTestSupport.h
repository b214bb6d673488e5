#pragma once

#include "foundation/VirtualLoop.h"
#include "platform/sim/testing/SimDesktopHarness.h"
#include "system/windows/WorkspaceWindowAccess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

// Readable failure messages for the texts and records the window-control tests compare.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace sorvan {

void PrintTo(const WorkspaceControlError& error, std::ostream* os);
void PrintTo(const WorkspaceWindow& window, std::ostream* os);
void PrintTo(const WorkspaceWindowDisappearance& disappearance, std::ostream* os);

} // namespace sorvan

namespace sorvan::test {

// The test name of a case described in words: "origin 1.5 pt off" reports as Origin15PtOff.
std::string caseName(const char* words);

// The name generator of a parameterised suite whose cases carry their words in `name`.
struct CaseName {
    template<class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const
    {
        return caseName(info.param.name);
    }
};

// Whether what a person reads of the error is words only: none of the process number, the
// result codes, the window tokens or the names of the calls that its log form carries.
::testing::AssertionResult shownInWords(const WorkspaceControlError& error, std::int32_t pid);

// The test's virtual clock, recording every pause asked of it.
class RecordingClock final : public Clock {
public:
    explicit RecordingClock(VirtualClock& clock) : clock_(clock) {}

    QDateTime now() const override { return clock_.now(); }
    double uptime() const override { return clock_.uptime(); }
    Task<void> sleep(std::chrono::nanoseconds duration) override
    {
        pauses.push_back(duration);
        return clock_.sleep(duration);
    }

    std::vector<std::chrono::nanoseconds> pauses;

private:
    VirtualClock& clock_;
};

// The window-control actor over a fresh simulated desktop, on a virtual-time loop that also
// serves as the main actor. Blocking calls of the desktop make the loop's clock jump.
class WindowAccessTest : public sim::SimDesktopTest {
protected:
    void SetUp() override;
    void TearDown() override;

    static WorkspaceApplication applicationOf(const sim::SimProcess& process);

    // Runs body(actor) on the actor and returns its result.
    template <class F>
    auto on(F body)
    {
        return loop.runTask(access->isolated(std::move(body)));
    }

    // The token of a window, issued from a fresh element of it.
    WorkspaceWindowID issue(const sim::SimProcess& process, const sim::SimWindow& window);

    // Runs task and returns the error of type E it ended with; fails the test otherwise.
    template <class E, class T>
    E failureOf(Task<T> task)
    {
        try {
            loop.runTask(std::move(task));
            ADD_FAILURE() << "no error";
        } catch (const E& error) {
            return error;
        } catch (const std::exception& other) {
            ADD_FAILURE() << "another error: " << other.what();
        }
        return E();
    }

    // The control error a synchronous operation throws.
    template <class F>
    WorkspaceControlError controlErrorOf(F body)
    {
        return failureOf<WorkspaceControlError>(access->isolated([body = std::move(body)](WorkspaceWindowAccess& a) {
            body(a);
            return 0;
        }));
    }

    int calls(const QString& function) { return sim().desktop().callCount(function); }
    int writes(const QString& attribute) { return calls(QStringLiteral("AXUIElementSetAttributeValue(%1)").arg(attribute)); }
    int reads(const QString& attribute) { return calls(QStringLiteral("AXUIElementCopyAttributeValue(%1)").arg(attribute)); }

    VirtualLoop loop;
    std::shared_ptr<RecordingClock> clock;
    std::shared_ptr<WorkspaceWindowAccess> access;
};

// One application with one ordinary window and its token, the call counts reset: where most
// window-control tests start.
class OneWindowTest : public WindowAccessTest {
protected:
    void SetUp() override;

    sim::SimProcess app;
    sim::SimWindow window;
    WorkspaceWindowID id;
};

// The caller's own way of stopping, told apart from window-control failures by type.
struct Stop : std::runtime_error {
    Stop() : std::runtime_error("stop") {}
};

} // namespace sorvan::test
