/*
 * Checks that reads reserved to the main actor refuse a call from another thread, and do so before
 * they touch the screens. Each read is a test parameter, run first on the test's own thread and
 * then on a thread started for it, whose exception is carried back and examined. The simulated
 * desktop's call counter shows whether the screens were read.
 */
#include "SpaceAccessTestSupport.h"

#include "system/spaces/FinderWindowScreen.h"

#include <exception>
#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>

namespace sorvan::test {
namespace {

// A read reserved to the main actor, and the operation its misuse report names.
struct MainActorRead {
    // Becomes the suffix of the test's name, so it may hold only letters, digits and underscores;
    // the "::" in operation would not do.
    std::string name;
    std::string operation;
    std::function<void(const WorkspaceSpaceAccess&, const MainExecutor&, const WorkspaceSpaceReadBatch&)> read;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in place of the raw
// bytes.
void PrintTo(const MainActorRead& read, std::ostream* out)
{
    *out << read.name;
}

class MainActorReads : public SpaceAccessTest, public ::testing::WithParamInterface<MainActorRead> {
protected:
    // What the read threw on a thread of its own; null when it answered.
    std::exception_ptr readOnAnotherThread()
    {
        const WorkspaceSpaceAccess& space = access();
        std::exception_ptr thrown;
        std::thread other([&] {
            try {
                GetParam().read(space, mainActor(), batch());
            } catch (...) {
                // An exception that left the thread's function would end the whole process, so it
                // is stored and handed over.
                thrown = std::current_exception();
            }
        });
        // The lambda refers to locals of this method, and thrown may be read only once the other
        // thread is done.
        other.join();
        return thrown;
    }
};

TEST_P(MainActorReads, ReportACallFromAnotherThreadWithoutReadingTheScreens)
{
    EXPECT_NO_THROW(GetParam().read(access(), mainActor(), batch()));
    // The permitted call above may have read the screens, so counting starts afresh here.
    sim().desktop().resetCallCounts();

    const std::exception_ptr thrown = readOnAnotherThread();

    // Must stop the test when null, since rethrowing a null exception_ptr is undefined.
    ASSERT_TRUE(thrown) << "answered silently off the main actor";
    try {
        std::rethrow_exception(thrown);
    } catch (const std::logic_error& error) {
        EXPECT_EQ(std::string(error.what()), GetParam().operation + " runs only on the main actor");
    } catch (...) {
        ADD_FAILURE() << "not reported as a programming error (std::logic_error)";
    }
    EXPECT_EQ(sim().desktop().callCount(QStringLiteral("NSScreen.screens")), 0);
}

INSTANTIATE_TEST_SUITE_P(
    ScreenAndTopologyReads, MainActorReads,
    ::testing::Values(
        MainActorRead{"currentScreens", "FinderWindowScreen::currentScreens",
                      [](const WorkspaceSpaceAccess& space, const MainExecutor& main, const WorkspaceSpaceReadBatch&) {
                          // The result is dropped; only whether the call throws matters.
                          FinderWindowScreen::currentScreens(main, *space.system.screens);
                      }},
        MainActorRead{"readTopology", "WorkspaceSpaceAccess::readTopology",
                      [](const WorkspaceSpaceAccess& space, const MainExecutor& main,
                         const WorkspaceSpaceReadBatch& batch) { space.readTopology(main, batch); }}),
    [](const ::testing::TestParamInfo<MainActorRead>& info) { return info.param.name; });

} // namespace
} // namespace sorvan::test
