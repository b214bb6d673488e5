/*
 * Runs launches through WorkspaceReopenAdapterRegistry against a simulated desktop on a virtual
 * clock. The fixture installs one application and builds the registry over the desktop's
 * workspace. Two tests look at launches that succeed; the parameterised one lets each case prepare
 * a descriptor and the desktop, catches the error, and checks both its type and how many open
 * requests reached the system.
 */
#include "scenes/reopen/WorkspaceApplicationNotInstalledError.h"
#include "scenes/reopen/WorkspaceReopenAdapterRegistry.h"

#include "foundation/VirtualLoop.h"
#include "localisation/L10n.h"
#include "model/WorkspaceLifecycleError.h"
#include "platform/ErrorObject.h"
#include "platform/sim/testing/SimDesktopHarness.h"
#include "scenes/reopen/WorkspaceReopenPayloads.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace sorvan {
namespace {

const QString kNotes = QStringLiteral("com.example.notes");

// The identifier goes into both the descriptor and its payload, which have to agree. The
// InvalidDescriptor case below makes them differ.
ReopenDescriptor launchOf(const QString& bundleIdentifier)
{
    return {QStringLiteral("application-launch"), 1, bundleIdentifier,
            WorkspaceApplicationLaunchPayload{bundleIdentifier}.encoded(), QStringLiteral("launch-application-only")};
}

// A desktop on which the notes application is installed, not running, and a registry that
// launches through the desktop's workspace.
class ApplicationLaunch : public sim::SimDesktopTest {
protected:
    void SetUp() override
    {
        SimDesktopTest::SetUp();
        // The desktop shares the loop's clock, so a simulated delay shows up in
        // `loop.clock().elapsed()` without any real waiting.
        sim().useClock(loop.clock());
        sim::SimInstalledApplication notes;
        notes.bundleIdentifier = kNotes;
        notes.path = QStringLiteral("/Applications/Notes.app");
        notes.displayName = QStringLiteral("Notes.app");
        notes.processName = QStringLiteral("Notes");
        sim().desktop().installApplication(notes);
        // The registry is optional because it needs the workspace, which is at hand only during
        // set-up.
        registry.emplace(sim().system().workspace);
    }

    // Runs the launch to its end on the virtual loop. FailedLaunch relies on an error inside the
    // task being thrown from here.
    void launch(const ReopenDescriptor& descriptor) { loop.runTask(registry->launchApplication(descriptor)); }

    VirtualLoop loop;
    std::optional<WorkspaceReopenAdapterRegistry> registry;
};

TEST_F(ApplicationLaunch, OpensTheApplicationWithoutActivatingItAlsoWhenItRuns)
{
    launch(launchOf(kNotes));
    const auto running = sim().system().workspace->runningApplications(kNotes);
    ASSERT_EQ(running.size(), 1u);
    EXPECT_FALSE(running.front().isActive);

    launch(launchOf(kNotes));
    // The second launch must not start a second process.
    EXPECT_EQ(sim().system().workspace->runningApplications(kNotes).size(), 1u);
    const sim::SimOpenRequest background{QUrl::fromLocalFile(QStringLiteral("/Applications/Notes.app")), false};
    // Both launches have to reach the system as the same request; the second is not skipped
    // because the application already runs.
    EXPECT_EQ(sim().desktop().openRequests(), (std::vector<sim::SimOpenRequest>{background, background}));
}

TEST_F(ApplicationLaunch, DoesNotWaitForAWindow)
{
    // Takes the first installed application to be the one from SetUp, so this relies on no other
    // standing before it.
    sim::SimInstalledApplication notes = sim().desktop().snapshot().installedApplications.front();
    sim::SimWindow window;
    window.bounds = {100, 100, 400, 300};
    notes.windowsOnOpen = {window};
    // The window comes five virtual seconds after opening. A launch that waited for it would move
    // the clock, and the elapsed time below would no longer be zero.
    notes.windowDelay = std::chrono::seconds(5);
    // Installing under the same identifier replaces the bundle from SetUp.
    sim().desktop().installApplication(notes);

    launch(launchOf(kNotes));
    EXPECT_EQ(loop.clock().elapsed(), VirtualClock::Duration::zero());
}

// A launch that fails, and whether anything was asked of the system first.
struct FailedLaunchCase {
    const char* name;
    // Gets the harness so that a case can change the desktop just before its launch.
    std::function<ReopenDescriptor(sim::SimDesktopHarness&)> descriptor;
    std::function<void(const std::exception_ptr&)> check;
    // Zero when the registry gives up before asking the system, one when the system itself
    // refuses.
    std::size_t openRequests;
};

// Googletest finds this through the argument's namespace, so it has to stay beside the struct.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const FailedLaunchCase& c, std::ostream* os)
{
    *os << c.name;
}

// The fixture is already a test class, so the parameter comes in through WithParamInterface rather
// than TestWithParam.
class FailedLaunch : public ApplicationLaunch, public ::testing::WithParamInterface<FailedLaunchCase> {};

TEST_P(FailedLaunch, ReportsWhyAndOpensOnlyWhatWasFound)
{
    std::exception_ptr error;
    try {
        // The descriptor is built inside the try as well, so an exception from the case's own
        // preparation would also land in `error`.
        launch(GetParam().descriptor(sim()));
    } catch (...) {
        error = std::current_exception();
    }
    // Has to stop the test here, since the checks rethrow the pointer and rethrowing a null one is
    // undefined.
    ASSERT_TRUE(error) << "launched";
    GetParam().check(error);
    EXPECT_EQ(sim().desktop().openRequests().size(), GetParam().openRequests);
}

// Rethrows to get the typed error back, then hands it to `check`. Another std::exception is
// recorded as a failure with its text; anything else leaves this function. E must be named by the
// caller, as it can't be deduced from a lambda.
template <class E>
void expectError(const std::exception_ptr& error, const std::function<void(const E&)>& check)
{
    try {
        std::rethrow_exception(error);
    } catch (const E& caught) {
        check(caught);
    } catch (const std::exception& other) {
        ADD_FAILURE() << "another error: " << other.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    ApplicationLaunch, FailedLaunch,
    ::testing::Values(
        FailedLaunchCase{"NotInstalled",
                         [](sim::SimDesktopHarness&) { return launchOf(QStringLiteral("com.example.absent")); },
                         [](const std::exception_ptr& error) {
                             expectError<WorkspaceApplicationNotInstalledError>(
                                 error, [](const WorkspaceApplicationNotInstalledError& e) {
                                     EXPECT_EQ(e.bundleIdentifier(), QStringLiteral("com.example.absent"));
                                     // Looks for the fragment "com." rather than the whole
                                     // identifier, so a shortened one would be caught too.
                                     EXPECT_FALSE(L10n::text(e.localizedDescription()).contains(QStringLiteral("com.")))
                                         << "the identifier is for the log";
                                 });
                         },
                         0},
        FailedLaunchCase{"InvalidDescriptor",
                         [](sim::SimDesktopHarness&) {
                             ReopenDescriptor descriptor = launchOf(kNotes);
                             // The descriptor still names the notes application while the payload
                             // names another, so the launch is rejected with no open request.
                             descriptor.payloadJSON =
                                 WorkspaceApplicationLaunchPayload{QStringLiteral("com.example.other")}.encoded();
                             return descriptor;
                         },
                         [](const std::exception_ptr& error) {
                             expectError<WorkspaceLifecycleError>(error, [](const WorkspaceLifecycleError& e) {
                                 EXPECT_TRUE(std::holds_alternative<WorkspaceLifecycleError::RecoveryUnsupported>(e.cases()));
                             });
                         },
                         0},
        FailedLaunchCase{"RefusedByTheSystem",
                         [](sim::SimDesktopHarness& sim) {
                             sim::SimInstalledApplication notes = sim.desktop().snapshot().installedApplications.front();
                             // The bundle is still found, but opening it fails. That is why this
                             // case counts one request, and why the error must arrive with the
                             // domain and code set here.
                             notes.openFailure = sim::SimOpenFailure{QStringLiteral("NSOSStatusErrorDomain"), -10810,
                                                                     QStringLiteral("launch failed")};
                             sim.desktop().installApplication(notes);
                             return launchOf(kNotes);
                         },
                         [](const std::exception_ptr& error) {
                             expectError<platform::ErrorObject>(error, [](const platform::ErrorObject& e) {
                                 EXPECT_EQ(e.domain(), QStringLiteral("NSOSStatusErrorDomain"));
                                 EXPECT_EQ(e.code(), -10810);
                             });
                         },
                         1}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace sorvan
