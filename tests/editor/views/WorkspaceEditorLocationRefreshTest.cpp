/*
 * Checks how a fresh read of displays and desktops is merged into the location state the editor
 * already has. Most tests start from a state that a clean read has put on one display, pass it to
 * refreshedLocation with another read, and look at what is kept, replaced or forgotten in the
 * returned state. A read may bring a topology, diagnostics, both or neither, and each of these
 * gives a different mix.
 */
#include "editor/views/WorkspaceEditorLocationRefresh.h"
#include "localisation/testing/InLanguage.h"

#include <gtest/gtest.h>

namespace sorvan {
namespace {

const QString deskUUID = QStringLiteral("DESK-UUID");

// One display with one desktop, 7, which is also its current Space. The UUID goes to both the
// display and its group of Spaces, so the two belong together.
WorkspaceSpaceTopology oneDisplay(const QString& uuid)
{
    WorkspaceSpaceTopology topology;
    topology.displays.push_back(WorkspaceDisplaySnapshot{WorkspaceDisplayID{1}, uuid, QStringLiteral("Desk"),
                                                         WorkspaceRect{{0, 0}, {1440, 900}},
                                                         WorkspaceRect{{0, 25}, {1440, 875}}});
    topology.groups.push_back(WorkspaceManagedDisplaySpaces{
        uuid, {WorkspaceDisplayID{1}}, {WorkspaceSpaceDescriptor{WorkspaceSpaceID{7}, std::nullopt, {}, 0}},
        WorkspaceSpaceID{7}});
    return topology;
}

// Two diagnostics made here differ in their detail alone, which is enough to tell their summaries
// apart.
WorkspaceSpaceDiagnostic diagnostic(const QString& detail)
{
    WorkspaceSpaceDiagnostic made;
    made.operation = QStringLiteral("CGSCopyManagedDisplaySpaces");
    made.domain = QStringLiteral("test");
    made.code = 1;
    made.detail = detail;
    return made;
}

// The editor on Desk after a clean read.
WorkspaceEditorLocationState shownOnDesk()
{
    WorkspaceEditorLocationState state;
    // Set before the refresh, which looks for this display in the topology to mark it as current.
    state.editorDisplayID = deskUUID;
    return refreshedLocation(state, {oneDisplay(deskUUID), {}, {}});
}

TEST(EditorLocationRefresh, ACleanReadMarksTheEditorsDisplayCurrentAndVerified)
{
    const WorkspaceEditorLocationState state = shownOnDesk();
    ASSERT_EQ(state.context.displays.size(), 1u);
    EXPECT_EQ(state.context.currentDisplayID, deskUUID);
    EXPECT_TRUE(state.context.currentStateIsVerified);
    EXPECT_EQ(state.context.diagnostic, std::nullopt);
    EXPECT_EQ(state.topology, oneDisplay(deskUUID));
}

TEST(EditorLocationRefresh, DiagnosticsNextToATopologyLeaveItUnverifiedWithTheirSummaries)
{
    const auto state = refreshedLocation(shownOnDesk(), {oneDisplay(deskUUID),
                                                         {diagnostic(QStringLiteral("a")), diagnostic(QStringLiteral("b"))},
                                                         {}});
    EXPECT_FALSE(state.context.currentStateIsVerified);
    // The summaries are joined with a line break, in the order the read reported them.
    EXPECT_EQ(state.context.diagnostic,
              diagnostic(QStringLiteral("a")).summary() + u'\n' + diagnostic(QStringLiteral("b")).summary());
    EXPECT_EQ(state.context.currentDisplayID, deskUUID);
}

TEST(EditorLocationRefresh, AFailedReadKeepsTheDisplaysKnownButForgetsTheTopology)
{
    // The general failure message below is a localised text, so the language has to be fixed.
    const test::InLanguage chinese(AppLanguage::simplifiedChinese);
    const WorkspaceEditorLocationState before = shownOnDesk();

    // Neither a topology nor a reason: displays and Spaces are carried over from the state before,
    // the topology is dropped, and a general message fills the diagnostic.
    const auto silent = refreshedLocation(before, {std::nullopt, {}, {}});
    EXPECT_EQ(silent.context.displays, before.context.displays);
    EXPECT_EQ(silent.context.spaces, before.context.spaces);
    EXPECT_EQ(silent.context.currentDisplayID, deskUUID);
    EXPECT_FALSE(silent.context.currentStateIsVerified);
    EXPECT_EQ(silent.context.diagnostic, QStringLiteral("桌面拓扑读取失败"));
    EXPECT_EQ(silent.topology, std::nullopt);
    EXPECT_EQ(silent.editorDisplayID, deskUUID);

    // With a diagnostic in the read, its summary takes the place of the general message.
    const auto told = refreshedLocation(before, {std::nullopt, {diagnostic(QStringLiteral("gone"))}, {}});
    EXPECT_EQ(told.context.diagnostic, diagnostic(QStringLiteral("gone")).summary());
}

TEST(EditorLocationRefresh, TheEditorsDisplayGoneFromTheTopologyIsForgotten)
{
    // Unlike the failed read above, this one succeeds and shows that the editor's display is gone,
    // so its ID is cleared and not kept.
    const auto state = refreshedLocation(shownOnDesk(), {oneDisplay(QStringLiteral("OTHER-UUID")), {}, {}});
    EXPECT_EQ(state.editorDisplayID, std::nullopt);
    EXPECT_EQ(state.context.currentDisplayID, std::nullopt);
    ASSERT_EQ(state.context.displays.size(), 1u);
    EXPECT_EQ(state.context.displays.front().id, QStringLiteral("OTHER-UUID"));
}

} // namespace
} // namespace sorvan
