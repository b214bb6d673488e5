/*
 * Runs workspaceEditorSceneLocation over a table of saved bindings and compares the message it
 * returns as localised text. A case starts from a fresh studio() context, which it may alter
 * through its change function, and pairs that with a binding, mostly one made by on(). The
 * expected texts are the place alone, the place followed by the hint that it is not in front, or
 * no line at all.
 */
#include "editor/views/WorkspaceEditorSceneLocation.h"

#include "localisation/L10n.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>

namespace sorvan {
namespace {

// One display, "Studio", with desktops 1 (Space 11, in front) and 2 (Space 12).
WorkspaceLocationContext studio()
{
    WorkspaceLocationContext context;
    context.displays.push_back({QStringLiteral("D1"), QStringLiteral("Studio"), {0, 0, 1440, 900}, {11, 12}, 11});
    // The last number of a space counts from zero: Space 12 holds 1 and is expected to read 桌面 2.
    context.spaces = {{11, WorkspaceLocationSpace::Kind::desktop, std::nullopt, 0},
                      {12, WorkspaceLocationSpace::Kind::desktop, std::nullopt, 1}};
    context.currentDisplayID = QStringLiteral("D1");
    context.currentStateIsVerified = true;
    return context;
}

WorkspaceLocationBinding on(std::uint64_t space, const QString& display = QStringLiteral("D1"))
{
    WorkspaceLocationEvidence evidence;
    evidence.displayUUID = display;
    evidence.spaceID = space;
    evidence.displayName = QStringLiteral("Saved display");
    // Neither the saved name nor this number matches the live context, so the text tells which
    // source it came from. For the unconnected D9 the name is the saved one, yet the desktop reads
    // 2, not 7.
    evidence.spaceLabel = QStringLiteral("桌面 7");
    return WorkspaceLocationBinding::bound(evidence);
}

struct SceneLocationCase {
    const char* name;
    WorkspaceLocationBinding binding;
    std::function<void(WorkspaceLocationContext&)> change;
    std::optional<QString> expected;
};

void PrintTo(const SceneLocationCase& c, std::ostream* os)
{
    *os << c.name;
}

class SceneLocation : public ::testing::TestWithParam<SceneLocationCase> {};

TEST_P(SceneLocation, SaysWhereTheSceneIsAndWhetherThatIsTheDesktopInFront)
{
    WorkspaceLocationContext context = studio();
    if (GetParam().change)
        GetParam().change(context);
    const std::optional<L10n::Message> line = workspaceEditorSceneLocation(GetParam().binding, context);
    // An absent line stays nullopt instead of turning into an empty text, so the two cannot be
    // confused.
    EXPECT_EQ(line ? std::optional<QString>(L10n::text(*line)) : std::nullopt, GetParam().expected);
}

const QString notInFront = QStringLiteral("。这不是眼前的桌面：保存并应用会带你和它的窗口去那里。");

INSTANTIATE_TEST_SUITE_P(
    Cases, SceneLocation,
    ::testing::Values(
        SceneLocationCase{"NoPlaceYet", WorkspaceLocationBinding::unbound(), nullptr, std::nullopt},
        SceneLocationCase{"TheDesktopInFront", on(11), nullptr, QStringLiteral("Scene 位置：Studio · 桌面 1")},
        SceneLocationCase{"AnotherDesktop", on(12), nullptr, QStringLiteral("Scene 位置：Studio · 桌面 2") + notInFront},
        // What is in front is not known for sure: only the place is said.
        SceneLocationCase{"AnUnverifiedReading", on(12),
                          [](WorkspaceLocationContext& c) { c.currentStateIsVerified = false; },
                          QStringLiteral("Scene 位置：Studio · 桌面 2")},
        // A display not connected now: the place as it was saved.
        SceneLocationCase{"ADisplayNotConnected", on(12, QStringLiteral("D9")), nullptr,
                          QStringLiteral("Scene 位置：Saved display · 桌面 2")}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace sorvan
