/*
 * Checks how a location context is derived from a Space topology, and how displays are then
 * identified by frame or by screen. The first two tests share one hand-made topology, whose second
 * display lacks a UUID and so exercises the fallback key "runtime-display:" plus the display
 * number. The last test takes real screen records from a simulated desktop and alters their device
 * description. An empty result stands for a display that can't be told, rather than a guess.
 */
#include "platform/sim/testing/SimDesktopHarness.h"
#include "system/spaces/WorkspaceLocationContext.h"

#include <gtest/gtest.h>

#include <limits>

namespace sorvan::test {
namespace {

using Kind = WorkspaceLocationSpace::Kind;

WorkspaceSpaceDescriptor descriptor(std::uint64_t id, WorkspaceSpaceKind kind, int orderIndex,
                                    std::optional<QString> uuid = {})
{
    return {WorkspaceSpaceID{id}, std::move(uuid), kind, orderIndex};
}

// Two displays, the second without a UUID; Space 12 is listed by both display groups.
WorkspaceSpaceTopology topology()
{
    WorkspaceSpaceTopology t;
    // The first display's two rectangles differ by a strip 25 high at the top, which shows below
    // that the context takes the full frame, not the smaller one.
    t.displays = {{WorkspaceDisplayID{1}, QStringLiteral("37D8832A-2D66-02CA-B9F7-8F30A301B230"), QStringLiteral("内建显示器"),
                   {0, 0, 1440, 900}, {0, 25, 1440, 875}},
                  {WorkspaceDisplayID{7}, std::nullopt, QStringLiteral("DELL U2720Q"), {1440, 0, 1920, 1080},
                   {1440, 0, 1920, 1080}}};
    // The second group has no current Space and lists 13 before 12, so both the missing value and
    // the order within a group can be checked.
    t.groups = {{QStringLiteral("37D8832A-2D66-02CA-B9F7-8F30A301B230"), {WorkspaceDisplayID{1}},
                 {descriptor(11, WorkspaceSpaceKind::user(), 0, QStringLiteral("S-11")),
                  descriptor(12, WorkspaceSpaceKind::fullscreen(), 1)},
                 WorkspaceSpaceID{11}},
                {QStringLiteral("Other"), {WorkspaceDisplayID{7}},
                 {descriptor(13, WorkspaceSpaceKind::other(2), 0), descriptor(12, WorkspaceSpaceKind::fullscreen(), 1)},
                 std::nullopt}};
    return t;
}

TEST(WorkspaceLocationContext, IsBuiltFromTheTopologyWithDisplayKeysAndUniqueSpaces)
{
    const auto context = WorkspaceLocationContext::fromTopology(topology(), QStringLiteral("runtime-display:7"), true,
                                                                QStringLiteral("诊断"));
    ASSERT_EQ(context.displays.size(), 2u);
    // Display 1 has a UUID, which serves as its key; its Spaces keep the order of the group, and
    // 11 is the current one.
    EXPECT_EQ(context.displays[0],
              (WorkspaceLocationDisplay{QStringLiteral("37D8832A-2D66-02CA-B9F7-8F30A301B230"), QStringLiteral("内建显示器"),
                                        {0, 0, 1440, 900}, {11, 12}, 11}));
    // Display 7 has no UUID, so its key is made from its number. The group's own identifier
    // "Other" isn't used for it.
    EXPECT_EQ(context.displays[1], (WorkspaceLocationDisplay{QStringLiteral("runtime-display:7"),
                                                             QStringLiteral("DELL U2720Q"),
                                                             {1440, 0, 1920, 1080},
                                                             {13, 12},
                                                             std::nullopt}));
    // Spaces come in the order they are first met, 11, 12, then 13, and the second mention of 12
    // adds nothing. The number inside other(2) isn't kept, just the kind.
    EXPECT_EQ(context.spaces, (std::vector<WorkspaceLocationSpace>{{11, Kind::desktop, QStringLiteral("S-11"), 0},
                                                                    {12, Kind::fullScreen, std::nullopt, 1},
                                                                    {13, Kind::other, std::nullopt, 0}}))
        << "each with its place on its display";
    EXPECT_EQ(context.currentDisplayID, QStringLiteral("runtime-display:7"));
    EXPECT_TRUE(context.currentStateIsVerified);
    EXPECT_EQ(context.diagnostic, QStringLiteral("诊断"));

    WorkspaceLocationContext repeated = context;
    // The repeated entry has no UUID while the first has "S-11", so equality with the original
    // list also proves that the first entry wins.
    repeated.spaces.push_back({11, Kind::desktop, std::nullopt});
    EXPECT_EQ(repeated.uniqueSpaces(), context.spaces) << "a Space listed twice counts once";
}

TEST(WorkspaceLocationContext, NamesTheDisplayHoldingTheLargerPartOfAFrame)
{
    WorkspaceLocationContext context = WorkspaceLocationContext::fromTopology(topology(), std::nullopt, true, std::nullopt);
    const QString first = context.displays[0].id;
    const QString second = context.displays[1].id;
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double infinity = std::numeric_limits<double>::infinity();
    // An empty display means that no display can be named for the frame.
    struct Case {
        const char* name;
        WorkspaceRect frame;
        std::optional<QString> display;
    };
    // Overlap areas decide. The frame at x 1400 has 40 of its 400 width on the first display and
    // 360 on the second. At x 1240 each side gets 200 by 300, a tie. A frame at x 1430 has 10 by
    // 10 = 100 on the first; a width of 20.00005 leaves 100.0005 on the second, still a tie, while
    // 20.0002 leaves 100.002 and wins. The sliver covers just 0.0001, yet a display with no
    // overlap must not count as tied with it.
    const Case cases[] = {
        {"inside the first", {100, 100, 400, 300}, first},
        {"mostly on the second", {1400, 100, 400, 300}, second},
        {"half on each", {1240, 100, 400, 300}, std::nullopt},
        {"100 against 100.0005 is a tie", {1430, 0, 20.00005, 10}, std::nullopt},
        {"100 against 100.002 is not", {1430, 0, 20.0002, 10}, second},
        {"zero width", {100, 100, 0, 300}, std::nullopt},
        {"a NaN coordinate", {nan, 100, 400, 300}, std::nullopt},
        {"an infinite size", {100, 100, infinity, 300}, std::nullopt},
        {"outside every display", {5000, 5000, 100, 100}, std::nullopt},
        {"a sliver far smaller than the tie tolerance", {10, 10, 0.01, 0.01}, first},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(context.displayForFrame(c.frame), c.display);
    }
}

TEST(WorkspaceLocationContext, KeysAScreenByItsDisplaysUUIDOrItsNumber)
{
    sim::SimDesktopHarness sim(sim::SimDesktopHarness::twoDisplaysWithMenuBar());
    const std::vector<platform::Screen> screens = sim.system().screens->screens();
    ASSERT_EQ(screens.size(), 2u);
    const platform::DisplayServices& displays = *sim.system().displays;
    // The key must equal the UUID that the display services give for display 1, so that screens
    // and topology displays can be matched by key.
    EXPECT_EQ(WorkspaceLocationContext::displayKeyForScreen(screens[0], displays), displays.uuidString(1));
    EXPECT_EQ(WorkspaceLocationContext::displayKeyForScreen(std::nullopt, displays), std::nullopt);

    // Without a screen number there is nothing to look up or to build a fallback from, so no key
    // results.
    platform::Screen unnumbered = screens[0];
    unnumbered.deviceDescription = platform::Value::fromMap({});
    EXPECT_EQ(WorkspaceLocationContext::displayKeyForScreen(unnumbered, displays), std::nullopt);
    // The text "1" isn't converted, even though display 1 exists; the number must be numeric.
    platform::Screen textNumber = screens[0];
    textNumber.deviceDescription = platform::Value::fromMap(
        {{platform::ScreenDeviceKey::screenNumber, platform::Value::fromText(QStringLiteral("1"))}});
    EXPECT_EQ(WorkspaceLocationContext::displayKeyForScreen(textNumber, displays), std::nullopt);
    // The number is well formed, but the display services have no UUID for 42, so the fallback key
    // is used instead of an empty result.
    platform::Screen unknownDisplay = screens[0];
    unknownDisplay.deviceDescription =
        platform::Value::fromMap({{platform::ScreenDeviceKey::screenNumber, platform::Value::fromUnsigned(42)}});
    EXPECT_EQ(WorkspaceLocationContext::displayKeyForScreen(unknownDisplay, displays),
              QStringLiteral("runtime-display:42"));
}

} // namespace
} // namespace sorvan::test
