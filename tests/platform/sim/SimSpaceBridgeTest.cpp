#include "SimTestSupport.h"

namespace sorvan::sim {
namespace {

namespace fn = platform::PrivateWindowServerFunctions;
using platform::Value;

class SimBridgedMove : public SimDesktopTest {
protected:
    void SetUp() override
    {
        SimDesktopTest::SetUp();
        window = sim().openWindow(sim().launchApp(QStringLiteral("com.example.notes")), {100, 100, 400, 300});
    }

    // What the window server says of the window's Spaces (one read).
    std::set<std::uint64_t> readSpaces()
    {
        const auto connection = test::skyLight<fn::MainConnectionID>(sim(), fn::mainConnectionIDName)();
        const auto read = test::skyLight<fn::CopySpacesForWindows>(sim(), fn::copySpacesForWindowsName);
        const std::optional<Value> answer = read(connection, 7, Value::fromArray({Value::fromUnsigned(window.number)}));
        std::set<std::uint64_t> spaces;
        for (const Value& space : *answer->array()) {
            spaces.insert(space.number()->uint64Value());
        }
        return spaces;
    }

    // Submits the move through the object runtime as a caller would.
    std::int64_t submit(std::uint64_t space)
    {
        auto& runtime = sim().objectRuntime();
        const auto cls = runtime.classNamed(QStringLiteral("SLSBridgedMoveWindowsToManagedSpaceOperation"));
        const auto initialiser = runtime.registerSelector(QStringLiteral("initWithWindows:spaceID:"));
        const auto operation = runtime.createInstance(
            cls, initialiser, {Value::fromArray({Value::fromUnsigned(window.number)}), space});
        return runtime.callFunction(SimSpaceBridge::performAddress(), operation);
    }

    SimWindow window;
};

TEST_F(SimBridgedMove, LandsAfterTheScriptedNumberOfReadsOfTheWindowsSpaces)
{
    sim().spaceBridge().setMoveBehaviour({.readsBeforeApplied = 2, .landsOn = std::nullopt, .rawResult = 12});
    EXPECT_EQ(submit(2), 12);
    EXPECT_EQ(readSpaces(), (std::set<std::uint64_t>{1}));
    EXPECT_EQ(readSpaces(), (std::set<std::uint64_t>{1}));
    EXPECT_EQ(readSpaces(), (std::set<std::uint64_t>{2}));
    EXPECT_EQ(sim().desktop().window(window.number)->spaces, (std::set<std::uint64_t>{2}));
    EXPECT_EQ(sim().spaceBridge().liveOperations(), 0);
}

TEST_F(SimBridgedMove, ASpaceOfAnotherDisplayCarriesTheWindowOverToThatDisplay)
{
    // Display 2 starts at x 1440 and is 1080 high: the window keeps its offset from the corner.
    submit(3);
    EXPECT_EQ(sim().desktop().window(window.number)->bounds, (WorkspaceRect{1540, 100, 400, 300}));

    // Back on display 1, too far right and low to keep its offset: kept inside the display.
    sim().desktop().setWindowBounds(window.number, {3000, 900, 400, 300});
    submit(2);
    EXPECT_EQ(sim().desktop().window(window.number)->bounds, (WorkspaceRect{1040, 600, 400, 300}));
    EXPECT_EQ(sim().desktop().window(window.number)->spaces, (std::set<std::uint64_t>{2}));

    // A Space of the same display leaves the frame alone, and so does any move once Spaces
    // span the displays.
    submit(1);
    EXPECT_EQ(sim().desktop().window(window.number)->bounds, (WorkspaceRect{1040, 600, 400, 300}));
    sim().desktop().setSeparateSpaces(false);
    submit(3);
    EXPECT_EQ(sim().desktop().window(window.number)->bounds, (WorkspaceRect{1040, 600, 400, 300}));
}

TEST_F(SimBridgedMove, AMoveThatNeverLandsOrAWindowThatClosesChangesNothing)
{
    sim().spaceBridge().setMoveBehaviour({.readsBeforeApplied = std::nullopt, .landsOn = std::nullopt, .rawResult = 0});
    submit(2);
    for (int read = 0; read < 5; ++read) {
        EXPECT_EQ(readSpaces(), (std::set<std::uint64_t>{1}));
    }

    sim().spaceBridge().setMoveBehaviour({.readsBeforeApplied = 1, .landsOn = std::nullopt, .rawResult = 0});
    submit(2);
    sim().desktop().closeWindow(window.number);
    const SimWindow reopened = sim().desktop().openWindow(window);  // the same number, on Space 1 again
    EXPECT_EQ(readSpaces(), (std::set<std::uint64_t>{1}));
    EXPECT_EQ(readSpaces(), (std::set<std::uint64_t>{1})) << "the closed window's pending move was dropped";
    EXPECT_EQ(reopened.number, window.number);
}

TEST_F(SimBridgedMove, ListsSkyLightsImageWithThePerformFunction)
{
    const auto images = sim().loadedImages().images();
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images[1].path, QStringLiteral("/System/Library/PrivateFrameworks/SkyLight.framework/Versions/A/SkyLight"));
    EXPECT_EQ(images[1].slide, SimSpaceBridge::skyLightSlide);
    EXPECT_TRUE(images[1].memory.contains(
        "__ZL54SLSPerformAsynchronousBridgedWindowManagementOperationP47SLSAsynchronousBridgedWindowManagementOperation"));
}

} // namespace
} // namespace sorvan::sim
