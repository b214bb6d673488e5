#include "OverviewSamples.h"

#include "catalog/WindowCatalog.h"
#include "foundation/VirtualLoop.h"
#include "overview/CatalogApplicationActivator.h"
#include "overview/CatalogApplicationCloser.h"
#include "overview/OverviewApplicationActivationError.h"
#include "system/windows/WorkspaceWindowClosing.h"
#include "system/windows/WorkspaceWindowRaising.h"
#include "system/windows/records/WorkspaceControlError.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace sorvan::test {
namespace {

// Window control as the activator and closer hold it: remembers what it was asked to act on
// and fails with the error it was given.
class RecordingWindowAccess final : public WorkspaceWindowRaising, public WorkspaceWindowClosing {
public:
    Task<void> raise(AccessibilityWindowIdentity identity) override
    {
        // Recorded before the failure is thrown, so a request that fails still counts as asked.
        raised.push_back(identity);
        if (failure)
            throw *failure;
        // This makes the function a coroutine. Without it the body would be an ordinary function
        // that ends without returning a Task, and the exception above would leave the call
        // directly instead of travelling through the task.
        co_return;
    }
    Task<void> close(AccessibilityWindowIdentity identity) override
    {
        closed.push_back(identity);
        if (failure)
            throw *failure;
        co_return;
    }

    // While this is empty, both actions succeed.
    std::optional<WorkspaceControlError> failure;
    std::vector<AccessibilityWindowIdentity> raised;
    std::vector<AccessibilityWindowIdentity> closed;
};

enum class Action { activate, close };

// What the catalog holds for the card's window.
enum class Listing { listed, gone };

struct CatalogActionCase {
    const char* name;
    Action action;
    Listing listing;
    LiveWindowKind kind;
    bool hasAccessibilityIdentity;
    LiveWindowCapabilities capabilities;
    // The refusal expected, as the case's position in OverviewApplicationActivationError;
    // none: window control is asked.
    std::optional<std::size_t> refusal;
};

void PrintTo(const CatalogActionCase& c, std::ostream* os)
{
    *os << c.name;
}

// These four numbers are compared with the index of the alternative held by the error, so they
// must follow the order in which the error type declares its cases.
constexpr std::size_t windowNotFound = 0;
constexpr std::size_t notApplication = 1;
constexpr std::size_t capabilityUnavailable = 2;
constexpr std::size_t identityUnavailable = 3;

const LiveWindowCapabilities bothActions{LiveWindowCapabilities::raise, LiveWindowCapabilities::close};

class CatalogApplicationAction : public ::testing::Test {
protected:
    // The catalog's identifier of the window it took in.
    LiveWindowID list(const LiveWindowObservation& observation)
    {
        // A window is delivered under the source that matches its kind: the Finder source, or the
        // application source of its own process.
        const WindowCatalogSourceID source = observation.window.kind == LiveWindowKind::finder
            ? WindowCatalogSourceID::finder()
            : WindowCatalogSourceID::application(observation.window.process);
        // The result is applied under the generation obtained just before it.
        const std::uint64_t generation = loop.runTask(catalog->advanceGeneration());
        loop.runTask(catalog->apply(LiveWindowSourceResult::snapshot({observation}), source, generation));
        const auto entries = loop.runTask(catalog->displayEntries());
        EXPECT_EQ(entries.size(), 1u);
        // The identifier is taken from the catalog's own entry, so later calls use the one the
        // catalog knows. With no entry, at() throws instead of reading past the end.
        return entries.at(0).window.id;
    }

    // Runs the action and returns the refusal's case position, or none when it passed.
    std::optional<std::size_t> run(Action action, const LiveWindowID& id)
    {
        // Both objects are built for each call, but only the one for the requested action is used.
        CatalogApplicationActivator activator(catalog, access);
        CatalogApplicationCloser closer(catalog, access);
        try {
            loop.runTask(action == Action::activate ? activator.activate(id) : closer.close(id));
        } catch (const OverviewApplicationActivationError& error) {
            // The refusal must name the window that was asked for. An exception of another type is
            // not caught here and fails the test.
            EXPECT_EQ(error.windowID(), id);
            return error.cases().index();
        }
        return std::nullopt;
    }

    // Declared before the clock and the catalog because both are initialised from it; members are
    // destroyed in reverse order, so it also outlives them.
    VirtualLoop loop;
    // Built with the aliasing constructor from an empty pointer: it points at the loop's clock but
    // owns nothing and will not delete it.
    std::shared_ptr<Clock> clock{std::shared_ptr<Clock>(), &loop.clock()};
    std::shared_ptr<WindowCatalog> catalog = std::make_shared<WindowCatalog>(loop.executor(), clock);
    // Shared with the activator and the closer, so the test can read what they asked for and set a
    // failure for them.
    std::shared_ptr<RecordingWindowAccess> access = std::make_shared<RecordingWindowAccess>();
    LiveProcessIdentity notes = processOf(QStringLiteral("com.example.notes"), 321);
};

class CatalogActionCases : public CatalogApplicationAction, public ::testing::WithParamInterface<CatalogActionCase> {};

// For each row this checks the refusal and also that no window action happened on the way to it.
TEST_P(CatalogActionCases, RefuseInOrderBeforeWindowControlIsAsked)
{
    const CatalogActionCase& c = GetParam();
    // A Finder window gets a token in either case; for an application window, leaving it out is
    // what makes the identity missing.
    const std::optional<std::int32_t> token = c.kind == LiveWindowKind::finder || c.hasAccessibilityIdentity
        ? std::optional<std::int32_t>(7)
        : std::nullopt;
    LiveWindowObservation observation = catalogWindow(c.kind, notes, token, 70, c.capabilities);
    // The identity is set by hand so that the Finder row really has everything else an action
    // needs, and the kind alone can be the reason for the refusal.
    if (c.kind == LiveWindowKind::finder && c.hasAccessibilityIdentity)
        observation.window.accessibilityIdentity = AccessibilityWindowIdentity{notes, AccessibilityWindowToken{7}};
    LiveWindowID id = list(observation);
    // The window is listed first and removed afterwards, so the identifier is one the catalog
    // really gave out.
    if (c.listing == Listing::gone)
        loop.runTask(catalog->removeWindow(id));

    EXPECT_EQ(run(c.action, id), c.refusal);

    const auto& asked = c.action == Action::activate ? access->raised : access->closed;
    const auto& other = c.action == Action::activate ? access->closed : access->raised;
    // Raising must not close and closing must not raise, whether or not the request is refused.
    EXPECT_TRUE(other.empty());
    if (c.refusal) {
        EXPECT_TRUE(asked.empty());
    } else {
        // Exactly one request is expected, carrying the identity and not the catalog identifier.
        EXPECT_EQ(asked, (std::vector{AccessibilityWindowIdentity{notes, AccessibilityWindowToken{7}}}));
    }
}

// Several rows fail more than one check to fix their order. The Finder window with nothing else
// lacks capability and identity too, yet reports its kind; the application window without either
// reports the capability. Each action needs its own capability: having only close allows a close
// but not a raise.
INSTANTIATE_TEST_SUITE_P(
    Checks, CatalogActionCases,
    ::testing::Values(
        CatalogActionCase{"RaiseOfAWindowThatLeftTheCatalog", Action::activate, Listing::gone,
                          LiveWindowKind::application, true, bothActions, windowNotFound},
        CatalogActionCase{"CloseOfAWindowThatLeftTheCatalog", Action::close, Listing::gone,
                          LiveWindowKind::application, true, bothActions, windowNotFound},
        CatalogActionCase{"RaiseOfAFileManagerWindowEvenWithEverythingElse", Action::activate, Listing::listed,
                          LiveWindowKind::finder, true, bothActions, notApplication},
        CatalogActionCase{"CloseOfAFileManagerWindowWithNothingElseEither", Action::close, Listing::listed,
                          LiveWindowKind::finder, false, {}, notApplication},
        CatalogActionCase{"RaiseWithTheCloseCapabilityOnly", Action::activate, Listing::listed,
                          LiveWindowKind::application, true, LiveWindowCapabilities::close, capabilityUnavailable},
        CatalogActionCase{"CloseWithTheCloseCapabilityOnly", Action::close, Listing::listed,
                          LiveWindowKind::application, true, LiveWindowCapabilities::close, std::nullopt},
        CatalogActionCase{"CloseWithTheRaiseCapabilityOnly", Action::close, Listing::listed,
                          LiveWindowKind::application, true, LiveWindowCapabilities::raise, capabilityUnavailable},
        CatalogActionCase{"CapabilityCheckedBeforeTheIdentity", Action::activate, Listing::listed,
                          LiveWindowKind::application, false, {}, capabilityUnavailable},
        CatalogActionCase{"RaiseWithoutAnAccessibilityIdentity", Action::activate, Listing::listed,
                          LiveWindowKind::application, false, bothActions, identityUnavailable},
        CatalogActionCase{"CloseWithoutAnAccessibilityIdentity", Action::close, Listing::listed,
                          LiveWindowKind::application, false, bothActions, identityUnavailable},
        CatalogActionCase{"RaiseOfAnActionableWindow", Action::activate, Listing::listed,
                          LiveWindowKind::application, true, bothActions, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CatalogApplicationAction, WindowControlsErrorPassesUnchanged)
{
    const LiveWindowID id = list(catalogWindow(LiveWindowKind::application, notes, 7, 70, bothActions));
    const WorkspaceControlError notRetained(QStringLiteral("定位窗口"), {notes.applicationBundleIdentifier, QStringLiteral("Notes")},
                                            std::nullopt, QStringLiteral("这个窗口已不在当前窗口列表中；请刷新窗口后重试"));
    // Both actions throw a copy of this from now on.
    access->failure = notRetained;
    CatalogApplicationActivator activator(catalog, access);
    CatalogApplicationCloser closer(catalog, access);
    try {
        loop.runTask(activator.activate(id));
        // ADD_FAILURE records the failure but lets the test continue, so the close is still
        // checked if the raise wrongly passes.
        ADD_FAILURE() << "the raise passed";
    } catch (const WorkspaceControlError& error) {
        EXPECT_EQ(error, notRetained);
    }
    try {
        loop.runTask(closer.close(id));
        ADD_FAILURE() << "the close passed";
    } catch (const WorkspaceControlError& error) {
        EXPECT_EQ(error, notRetained);
    }
}

TEST_F(CatalogApplicationAction, ReadsTheCatalogAgainOnEveryCall)
{
    const LiveWindowID id = list(catalogWindow(LiveWindowKind::application, notes, 7, 70, bothActions));
    CatalogApplicationActivator activator(catalog, access);
    loop.runTask(activator.activate(id));
    loop.runTask(catalog->removeWindow(id));
    EXPECT_EQ(run(Action::activate, id), windowNotFound);
    // The one entry comes from the first activation; the refused second one added nothing.
    EXPECT_EQ(access->raised.size(), 1u);
}

} // namespace
} // namespace sorvan::test
