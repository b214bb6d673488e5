/*
 * Checks how readTopology joins the window server's list of Space groups with the connected
 * screens. Each test alters what the simulated desktop answers, reads once or more, and compares
 * the groups, the diagnostics and the completeness. Two kinds of trouble are kept apart: a failed
 * window server call gives no value at all, while a damaged entry is dropped with a diagnostic and
 * the rest is still returned as partial. Tests that need a different desktop for each case build
 * their own harness and an access over it; the others share the fixture's.
 */
#include "SpaceAccessTestSupport.h"

#include "platform/sim/testing/SimDesktopBuilder.h"

namespace sorvan::test {
namespace {

namespace fn = platform::PrivateWindowServerFunctions;
using platform::Value;
using sim::SimDesktopBuilder;

class ReadTopology : public SpaceAccessTest {
protected:
    sim::SimDesktop& desktop() { return sim().desktop(); }
    static QString uuid(std::uint32_t display) { return SimDesktopBuilder::displayUUID(display); }
    // Builds a set because the order of displays within a group does not matter; an empty list
    // stands for a group that matches no screen.
    static std::set<WorkspaceDisplayID> displays(std::initializer_list<std::uint32_t> ids)
    {
        std::set<WorkspaceDisplayID> set;
        for (const auto id : ids) {
            set.insert(WorkspaceDisplayID{id});
        }
        return set;
    }
    // Collects the positions the kept Spaces report, which makes gaps left by dropped entries
    // visible.
    static std::vector<int> orderIndexes(const WorkspaceManagedDisplaySpaces& group)
    {
        std::vector<int> indexes;
        for (const auto& space : group.spaces) {
            indexes.push_back(static_cast<int>(space.orderIndex));
        }
        return indexes;
    }
};

// The baseline: two screens, two groups matched by UUID, nothing dropped and so no diagnostic.
TEST_F(ReadTopology, JoinsScreensAndGroupsOfACleanDesktop)
{
    const auto read = access().readTopology(mainActor(), batch());
    ASSERT_TRUE(read.value);
    EXPECT_TRUE(read.diagnostics.empty());
    EXPECT_EQ(read.batch, batch());
    const WorkspaceSpaceTopology& topology = *read.value;
    EXPECT_TRUE(topology.separateSpaces);
    // Even a read without any diagnostic claims no more than unknown; partial is what reads with
    // dropped entries report.
    EXPECT_EQ(topology.completeness, WorkspaceSpaceCompleteness::unknown) << "never verifiedCoveredRange";

    ASSERT_EQ(topology.displays.size(), 2u);
    const WorkspaceDisplaySnapshot& second = topology.displays[1];
    EXPECT_EQ(second.id, WorkspaceDisplayID{2});
    EXPECT_EQ(second.uuid, uuid(2));
    EXPECT_EQ(second.name, QStringLiteral("显示器 2"));
    EXPECT_EQ(second.frame, (WorkspaceRect{1440, 0, 1920, 1080}));
    // On a screen 900 high, a visible area of height 875 that starts at the bottom edge has y 0
    // when measured upwards. Measured from the top it starts at 900 - 875 = 25.
    EXPECT_EQ(topology.displays[0].visibleFrame, (WorkspaceRect{0, 25, 1440, 875})) << "flipped back to top-left";

    ASSERT_EQ(topology.groups.size(), 2u);
    EXPECT_EQ(topology.groups[0].managedDisplayIdentifier, uuid(1));
    EXPECT_EQ(topology.groups[0].displayIDs, displays({1}));
    EXPECT_EQ(topology.groups[0].spaces.size(), 2u);
    EXPECT_EQ(topology.groups[0].currentSpaceID, WorkspaceSpaceID{1});
    EXPECT_EQ(topology.groups[1].displayIDs, displays({2}));
    EXPECT_EQ(topology.groups[1].currentSpaceID, WorkspaceSpaceID{3});
}

// Space 3 and the Spaces 4 to 11 fill positions 0 to 8 of the second display, and a text entry
// takes position 9. Positions 1 to 4 and 9 are dropped, and the rest keep their original numbers
// 0, 5, 6, 7 and 8 instead of being renumbered.
TEST_F(ReadTopology, DropsInvalidSpaceEntriesAndKeepsThePositionsOfTheOthers)
{
    for (int i = 0; i < 8; ++i) {
        sim().addSpace(2);  // Spaces 4 to 11 after Space 3
    }
    // An id must be positive: 0 is rejected just like the negative one on the next line.
    desktop().editSpaceEntry(4, QStringLiteral("id64"), Value::fromSigned(0));
    desktop().editSpaceEntry(5, QStringLiteral("id64"), Value::fromSigned(-5));
    desktop().editSpaceEntry(6, QStringLiteral("type"), std::nullopt);
    // A numeric ManagedSpaceID that disagrees with id64, here 70 against 7, makes the entry
    // invalid; on the next line the value is text, so it is ignored and id64 alone counts.
    desktop().editSpaceEntry(7, QStringLiteral("ManagedSpaceID"), Value::fromSigned(70));
    desktop().editSpaceEntry(8, QStringLiteral("ManagedSpaceID"), Value::fromText(QStringLiteral("8")));
    desktop().editSpaceEntry(9, QStringLiteral("type"), Value::fromSigned(4));
    // An unfamiliar type is kept and passed on with its number, unlike the missing type of Space
    // 6, which costs the whole entry.
    desktop().editSpaceEntry(10, QStringLiteral("type"), Value::fromSigned(2));
    // A bad uuid, whether empty or not a text, only leaves the uuid out. The Space stays and no
    // diagnostic is written.
    desktop().editSpaceEntry(11, QStringLiteral("uuid"), Value::fromText(QString()));
    desktop().editSpaceEntry(3, QStringLiteral("uuid"), Value::fromSigned(3));
    // Position 9 lies just behind the nine entries already there, so the positions of the others
    // do not shift.
    desktop().insertRawSpaceEntry(2, 9, Value::fromText(QStringLiteral("not a map")));

    const auto read = access().readTopology(mainActor(), batch());
    ASSERT_TRUE(read.value);
    const WorkspaceManagedDisplaySpaces& group = read.value->groups[1];
    EXPECT_EQ(orderIndexes(group), (std::vector<int>{0, 5, 6, 7, 8}));
    const QString id = uuid(2);
    // The numbers in these texts count from 0 in the list as the window server sent it, dropped
    // entries included.
    EXPECT_EQ(details(read.diagnostics),
              (QStringList{QStringLiteral("显示器 %1 的空间条目 1 缺少有效 id64/type").arg(id),
                           QStringLiteral("显示器 %1 的空间条目 2 缺少有效 id64/type").arg(id),
                           QStringLiteral("显示器 %1 的空间条目 3 缺少有效 id64/type").arg(id),
                           QStringLiteral("显示器 %1 的空间条目 4 缺少有效 id64/type").arg(id),
                           QStringLiteral("显示器 %1 的空间条目 9 缺少有效 id64/type").arg(id)}));
    EXPECT_EQ(read.value->completeness, WorkspaceSpaceCompleteness::partial);

    const auto& spaces = group.spaces;
    ASSERT_EQ(spaces.size(), 5u);
    EXPECT_EQ(spaces[0].uuid, std::nullopt) << "a uuid that is no text";
    EXPECT_EQ(spaces[0].kind, WorkspaceSpaceKind::user());
    EXPECT_EQ(spaces[1].id, WorkspaceSpaceID{8}) << "a ManagedSpaceID that is no number is ignored";
    // Index 5 in the simulator's full list is Space 8, which is only the second Space kept.
    EXPECT_EQ(spaces[1].uuid, desktop().display(2)->spaces[5].uuid);
    EXPECT_EQ(spaces[2].kind, WorkspaceSpaceKind::fullscreen());
    EXPECT_EQ(spaces[3].kind, WorkspaceSpaceKind::other(2));
    EXPECT_EQ(spaces[4].uuid, std::nullopt) << "an empty uuid";
}

// The current Space must be one of the Spaces kept in the same group. Display 2 still names Space
// 3, but that entry was dropped for its missing type, so the group ends up with neither Spaces nor
// a current one.
TEST_F(ReadTopology, ACurrentSpaceThatWasDroppedIsNoCurrentSpace)
{
    desktop().editSpaceEntry(3, QStringLiteral("type"), std::nullopt);  // still a valid id for "Current Space"
    // Text where a map is expected gives display 1 no current Space, although its list of Spaces
    // is intact.
    desktop().editGroupEntry(1, QStringLiteral("Current Space"), Value::fromText(QStringLiteral("1")));

    const auto read = access().readTopology(mainActor(), batch());
    ASSERT_TRUE(read.value);
    EXPECT_EQ(read.value->groups[0].currentSpaceID, std::nullopt);
    EXPECT_EQ(read.value->groups[1].currentSpaceID, std::nullopt);
    EXPECT_TRUE(read.value->groups[1].spaces.empty());
    // Diagnostics follow the order of the groups, and within a group the entries come before the
    // current Space.
    EXPECT_EQ(details(read.diagnostics),
              (QStringList{QStringLiteral("显示器 %1 的当前空间缺失或不在本次空间集合").arg(uuid(1)),
                           QStringLiteral("显示器 %1 的空间条目 0 缺少有效 id64/type").arg(uuid(2)),
                           QStringLiteral("显示器 %1 的当前空间缺失或不在本次空间集合").arg(uuid(2))}));
}

// Identifiers decide which screen a group belongs to, with one exception: if Spaces are shared and
// there is a single entry, that group covers every display, whatever it is called.
TEST_F(ReadTopology, MatchesGroupsToDisplays)
{
    struct Case {
        const char* name;
        std::function<void(sim::SimDesktop&)> script;
        // The display ids expected for each group, in group order. A malformed entry yields a
        // diagnostic but no group, which is why the case with two entries lists only one.
        std::vector<std::set<WorkspaceDisplayID>> groups;
        QStringList details;
    };
    const Case cases[] = {
        {"one shared group names every display, whatever its identifier",
         [](sim::SimDesktop& d) { d.setSeparateSpaces(false); }, {displays({1, 2})}, {}},
        {"with separate Spaces the identifier must match",
         [](sim::SimDesktop& d) { d.editGroupEntry(1, QStringLiteral("Display Identifier"), Value::fromText(QStringLiteral("Main"))); },
         {displays({}), displays({2})}, {QStringLiteral("空间组 Main 未能对应已连接屏幕")}},
        {"shared Spaces but two entries fall back to the identifiers",
         [](sim::SimDesktop& d) {
             // The extra entry is invalid, yet it counts: with two entries the single-group
             // exception no longer applies, and "Main" equals neither display's UUID.
             d.setSeparateSpaces(false);
             d.appendRawGroupEntry(Value::fromSigned(1));
         },
         {displays({})},
         {QStringLiteral("空间组 Main 未能对应已连接屏幕"), QStringLiteral("显示器条目 1 缺少 Display Identifier 或 Spaces")}},
        {"identifiers match ignoring case",
         [](sim::SimDesktop& d) {
             // Lower-cases the identifier to show that the comparison ignores case; the group
             // still finds display 2.
             d.editGroupEntry(2, QStringLiteral("Display Identifier"),
                              Value::fromText(SimDesktopBuilder::displayUUID(2).toLower()));
         },
         {displays({1}), displays({2})}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case scripts its own desktop, and the access is declared after the harness so that
        // it is destroyed before it.
        sim::SimDesktopHarness harness(sim::SimDesktopHarness::twoDisplaysWithMenuBar());
        c.script(harness.desktop());
        const WorkspaceSpaceAccess access = accessOver(harness);
        const auto read = access.readTopology(mainActor(), batch());
        ASSERT_TRUE(read.value);
        std::vector<std::set<WorkspaceDisplayID>> groups;
        for (const auto& group : read.value->groups) {
            groups.push_back({group.displayIDs.begin(), group.displayIDs.end()});
        }
        EXPECT_EQ(groups, c.groups);
        EXPECT_EQ(details(read.diagnostics), c.details);
    }
}

// A screen without a number has no id to match by, so it is left out without a diagnostic of its
// own. It shows up indirectly, through the group that no longer finds a screen.
TEST_F(ReadTopology, AScreenWithoutNumberIsSkipped)
{
    sim::SimDesktopSetup setup = sim::SimDesktopHarness::twoDisplaysWithMenuBar();
    setup.displays[1].reportsScreenNumber = false;
    sim::SimDesktopHarness harness(setup);
    const WorkspaceSpaceAccess access = accessOver(harness);
    const auto read = access.readTopology(mainActor(), batch());
    ASSERT_TRUE(read.value);
    ASSERT_EQ(read.value->displays.size(), 1u);
    EXPECT_EQ(read.value->displays[0].id, WorkspaceDisplayID{1});
    EXPECT_EQ(details(read.diagnostics), QStringList{QStringLiteral("空间组 %1 未能对应已连接屏幕").arg(uuid(2))})
        << "the group of the skipped screen matches nothing";

    // The setup still has the second screen without a number from above, so now neither screen has
    // one.
    setup.displays[0].reportsScreenNumber = false;
    sim::SimDesktopHarness noNumbers(setup);
    const WorkspaceSpaceAccess access2 = accessOver(noNumbers);
    const auto empty = access2.readTopology(mainActor(), batch());
    ASSERT_TRUE(empty.value) << "the value is still returned";
    EXPECT_TRUE(empty.value->displays.empty());
    EXPECT_EQ(empty.value->completeness, WorkspaceSpaceCompleteness::partial);
    // Checks the last entry because this summary comes after the diagnostics of the single groups.
    EXPECT_EQ(details(empty.diagnostics).last(), QStringLiteral("本次没有可核对的屏幕或空间组"));
}

// The window server is asked before the screens: when the connection or the group list fails, the
// read stops there with one diagnostic and the screen list is not requested at all.
TEST_F(ReadTopology, WindowServerFailuresGiveNoValueAndReadNoScreen)
{
    struct Case {
        const char* name;
        std::function<void(sim::SimDesktop&)> script;
        QString detail;
    };
    const Case cases[] = {
        {"no connection", [](sim::SimDesktop& d) { d.setConnectionID(0); }, QStringLiteral("SLSMainConnectionID 返回 0")},
        {"null groups", [](sim::SimDesktop& d) { d.answerManagedDisplaySpaces(sim::SimRawAnswer::null()); },
         QStringLiteral("SLSCopyManagedDisplaySpaces 返回 NULL")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim::SimDesktopHarness harness(sim::SimDesktopHarness::twoDisplaysWithMenuBar());
        c.script(harness.desktop());
        const WorkspaceSpaceAccess access = accessOver(harness);
        const auto read = access.readTopology(mainActor(), batch());
        EXPECT_FALSE(read.value);
        const WorkspaceSpaceDiagnostic& diagnostic = onlyDiagnostic(read);
        EXPECT_EQ(diagnostic.operation, QStringLiteral("读取屏幕与桌面拓扑"));
        EXPECT_EQ(diagnostic.domain, QStringLiteral("SkyLight"));
        EXPECT_EQ(diagnostic.detail, c.detail);
        EXPECT_EQ(diagnostic.code, std::nullopt);
        EXPECT_EQ(diagnostic.osVersion, QStringLiteral("Version 14.5 (Build 23F79)"));
        EXPECT_EQ(diagnostic.batchID, batch().id);
        EXPECT_EQ(harness.desktop().callCount(QStringLiteral("NSScreen.screens")), 0);
        // The connection may be asked for at most once in a read; a failed answer must not lead to
        // another try.
        EXPECT_LE(harness.desktop().callCount(fn::mainConnectionIDName), 1);
    }
}

// A call that succeeds but delivers the wrong shape still gives a value. What cannot be used is
// dropped, reported and reflected in the partial completeness.
TEST_F(ReadTopology, DoesNotCrashWhenThePayloadHasTheWrongTypes)
{
    // The damage moves inwards from one payload to the next: no array at all, an identifier that
    // is a number, Spaces that are a text, and finally entries and a current Space of the wrong
    // type inside a well-formed group.
    const Value payloads[] = {
        Value::fromSigned(5),
        Value::fromArray({Value::fromMap({{QStringLiteral("Display Identifier"), Value::fromSigned(1)},
                                          {QStringLiteral("Spaces"), Value::fromArray({})}})}),
        Value::fromArray({Value::fromMap({{QStringLiteral("Display Identifier"), Value::fromText(uuid(1))},
                                          {QStringLiteral("Spaces"), Value::fromText(QStringLiteral("[]"))}})}),
        Value::fromArray({Value::fromMap({{QStringLiteral("Display Identifier"), Value::fromText(uuid(1))},
                                          {QStringLiteral("Spaces"), Value::fromArray({Value(), Value::fromArray({})})},
                                          {QStringLiteral("Current Space"), Value::fromArray({})}})}),
    };
    for (const Value& payload : payloads) {
        SCOPED_TRACE(payload.debugDescription().toStdString());
        // Replaces the answer on the same desktop and access, so each turn also relies on the
        // payload being read afresh.
        desktop().answerManagedDisplaySpaces(sim::SimRawAnswer::of(payload));
        const auto read = access().readTopology(mainActor(), batch());
        ASSERT_TRUE(read.value);
        EXPECT_FALSE(read.diagnostics.empty());
        EXPECT_EQ(read.value->completeness, WorkspaceSpaceCompleteness::partial);
        for (const auto& diagnostic : read.diagnostics) {
            // The domain separates a damaged answer from a failed call, which is reported under
            // "SkyLight".
            EXPECT_EQ(diagnostic.domain, QStringLiteral("SkyLightPayload"));
        }
    }
}

} // namespace
} // namespace sorvan::test
