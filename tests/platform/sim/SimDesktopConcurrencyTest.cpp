/*
 * One stress test: a writer thread opens and closes windows and adds and removes Spaces while the
 * test's own thread reads the desktop through three listing functions and checks that each one
 * answers.
 */
#include "SimTestSupport.h"

#include <thread>

namespace sorvan::sim {
namespace {

namespace fn = platform::PrivateWindowServerFunctions;
using platform::Value;

// In the program, actors read the desktop on a background thread while the main actor
// changes it; every read must see a whole state.
TEST_F(SimDesktopTest, DoesNotCrashWhenReadWhileAnotherThreadChangesIt)
{
    const SimProcess app = sim().launchApp(QStringLiteral("com.example.notes"));
    const auto connection = test::skyLight<fn::MainConnectionID>(sim(), fn::mainConnectionIDName)();
    const auto windowsOf = test::skyLight<fn::CopyWindowsWithOptionsAndTags>(sim(), fn::copyWindowsWithOptionsAndTagsName);
    const auto groups = test::skyLight<fn::CopyManagedDisplaySpaces>(sim(), fn::copyManagedDisplaySpacesName);

    std::thread writer([&] {
        for (int i = 0; i < 300; ++i) {
            const SimWindow window = sim().openWindow(app, {100, 100, 400, 300});
            const SimSpace space = sim().addSpace(1);
            sim().desktop().setWindowSpaces(window.number, {space.id});
            // The Space goes while the window is still assigned to it, so the reader may look at
            // the desktop in the middle of that change.
            sim().desktop().removeSpace(space.id);
            sim().desktop().closeWindow(window.number);
        }
    });
    std::uint64_t set = 0;
    std::uint64_t clear = 0;
    for (int i = 0; i < 300; ++i) {
        const auto windows = windowsOf(connection, 0, Value::fromArray({Value::fromUnsigned(1)}), 7, &set, &clear);
        ASSERT_TRUE(windows && windows->array());
        ASSERT_TRUE(groups(connection));
        ASSERT_TRUE(sim().system().windowList->copyWindowInfo(platform::WindowListOption::all));
    }
    writer.join();
    // Each of the writer's 300 rounds closes the window it opened, so none may remain. The join
    // above makes sure that the last round has finished.
    EXPECT_TRUE(sim().desktop().snapshot().windows.empty());
}

} // namespace
} // namespace sorvan::sim
