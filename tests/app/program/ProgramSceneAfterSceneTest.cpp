#include "ProgramApplyProgress.h"

#include <QMessageBox>

#include <algorithm>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace sorvan::test {
namespace {

const QString safari = QStringLiteral("com.apple.Safari");
const QString textEdit = QStringLiteral("com.apple.TextEdit");
const QString terminal = QStringLiteral("com.apple.Terminal");
constexpr std::uint64_t scenesDesktop = 1;

json::Value memberLeaf(const std::string& leaf)
{
    return json::Value{{"member", {{"layoutLeafID", leaf}}}};
}

json::Value split(const char* axis, double ratio, json::Value first, json::Value second, const std::string& id)
{
    return json::Value{{"split",
                        {{"splitID", id},
                         {"axis", axis},
                         {"ratio", ratio},
                         {"first", std::move(first)},
                         {"second", std::move(second)}}}};
}

// A Scene like the default setup's, on the primary display's first desktop, with one member
// per application in `leaves` (bundle identifier, leaf) and the layout `root`.
json::Value scene(json::Value scene, const std::string& id, const char* name,
                  const std::vector<std::pair<QString, std::string>>& leaves, json::Value root)
{
    scene["workspaceID"] = id;
    scene["name"] = name;
    scene["layout"]["root"] = std::move(root);
    const json::Value model = scene["members"][0];
    json::Value members = json::Value::array();
    int number = 0;
    for (const auto& [bundleID, leaf] : leaves) {
        json::Value member = model;
        member["memberID"] = id.substr(0, 35) + std::to_string(++number);
        member["layoutLeafID"] = leaf;
        member["applicationBundleIdentifier"] = bundleID.toStdString();
        member["reopenDescriptor"]["applicationBundleIdentifier"] = bundleID.toStdString();
        member["reopenDescriptor"]["payloadJSON"] =
            QByteArray(R"({"bundleIdentifier":")" + bundleID.toUtf8() + R"("})").toBase64().toStdString();
        members.push_back(std::move(member));
    }
    scene["members"] = std::move(members);
    return scene;
}

// Two Scenes in place of the default one, both on the primary display's first desktop: "Three
// cols" (Safari | TextEdit | Terminal) and "Two rows" (Terminal over Safari). The second puts
// Terminal, last in the right column, into the whole width of the display.
ProgramSetup threeColumnsThenTwoRows(ProgramSetup setup)
{
    json::Value& workspaces = (*setup.sceneCatalog)["workspaces"];
    const json::Value model = workspaces[0];
    const std::string a = "A1000000-0000-4000-8000-00000000000A";
    const std::string b = "B1000000-0000-4000-8000-00000000000B";
    const std::string c = "C1000000-0000-4000-8000-00000000000C";
    json::Value columns = scene(model, "11111111-0000-4000-8000-000000000001", "Three cols",
                                {{safari, a}, {textEdit, b}, {terminal, c}},
                                split("columns", 1.0 / 3, memberLeaf(a),
                                      split("columns", 0.5, memberLeaf(b), memberLeaf(c),
                                            "51000000-0000-4000-8000-000000000002"),
                                      "51000000-0000-4000-8000-000000000001"));
    const std::string top = "D1000000-0000-4000-8000-00000000000D";
    const std::string bottom = "E1000000-0000-4000-8000-00000000000E";
    json::Value rows = scene(model, "22222222-0000-4000-8000-000000000002", "Two rows",
                             {{terminal, top}, {safari, bottom}},
                             split("rows", 0.5, memberLeaf(top), memberLeaf(bottom),
                                   "52000000-0000-4000-8000-000000000001"));
    workspaces = json::Value::array({std::move(columns), std::move(rows)});
    return setup;
}

class ProgramSceneAfterScene : public ProgramApplyProgress {
protected:
    // The card of the Scene named `name` in the drawer's Scenes tab.
    WorkspaceOverviewCard* cardOf(const QString& name)
    {
        if (!showTheScenesTab())
            return nullptr;
        for (WorkspaceOverviewCard* card : drawer().findChildren<WorkspaceOverviewCard*>()) {
            if (card->card().name == name && card->isVisibleTo(&drawer()))
                return card;
        }
        ADD_FAILURE() << "no card of " << name.toStdString();
        return nullptr;
    }

    // Applies the Scene from its card and waits until the apply has ended.
    void apply(const QString& name)
    {
        WorkspaceOverviewCard* card = cardOf(name);
        ASSERT_NE(card, nullptr);
        const QUuid id = card->card().id;
        click(*card->face());
        loop.runUntilIdle();
        const QMessageBox* alert = shownWindow<QMessageBox>();
        EXPECT_EQ(alert, nullptr) << name.toStdString() << ": " << (alert ? alert->text().toStdString() : "");
        const QList<WorkspaceOverviewCard*> all = cards();
        const auto shown = std::find_if(all.begin(), all.end(), [&](const WorkspaceOverviewCard* other) {
            return other->card().id == id;
        });
        ASSERT_NE(shown, all.end());
        EXPECT_TRUE(WorkspaceOverviewCard::isApplied((*shown)->card().runtimeStatus)) << name.toStdString();
    }

    QList<WorkspaceOverviewCard*> cards() const { return drawer().findChildren<WorkspaceOverviewCard*>(); }

    const OverviewWorkspaceCard& sceneNamed(const QString& name) const
    {
        for (const WorkspaceOverviewCard* card : cards()) {
            if (card->card().name == name)
                return card->card();
        }
        throw std::invalid_argument("no such Scene");
    }

    // The one ordinary window of the application.
    std::uint32_t windowOf(const QString& bundleID) const
    {
        const sim::SimDesktopSetup desktop = program->desktop()->snapshot();
        for (const sim::SimProcess& process : desktop.processes) {
            if (process.bundleIdentifier != bundleID)
                continue;
            for (const sim::SimWindow& window : desktop.windows) {
                if (window.ownerPID == process.pid && window.layer == 0)
                    return window.number;
            }
        }
        ADD_FAILURE() << "no window of " << bundleID.toStdString();
        return 0;
    }
};

// Where Terminal's window stands when "Two rows" is applied: as "Three cols" left it, or
// across both displays, still on the first one's desktop, as an earlier apply could leave it.
struct TerminalBeforeCase {
    const char* name;
    std::optional<WorkspaceRect> frame;  // none: where "Three cols" put it
};

void PrintTo(const TerminalBeforeCase& c, std::ostream* os)
{
    *os << c.name;
}

class ProgramTwoRowsAfterThreeColumns : public ProgramSceneAfterScene,
                                        public ::testing::WithParamInterface<TerminalBeforeCase> {};

TEST_P(ProgramTwoRowsAfterThreeColumns, PlacesBothWindowsWithinTheirDisplay)
{
    startShowing(threeColumnsThenTwoRows(defaultSetup()));
    ASSERT_NO_FATAL_FAILURE(apply(QStringLiteral("Three cols")));
    for (const QString& application : {safari, textEdit, terminal}) {
        EXPECT_TRUE(liesInTileOf(windowOf(application), sceneNamed(QStringLiteral("Three cols")), application))
            << application.toStdString();
    }
    if (GetParam().frame) {
        // A person's drag would take it to the desktop of the display under it; a write does not.
        program->desktop()->setWindowBounds(windowOf(terminal), *GetParam().frame);
        program->desktop()->setWindowSpaces(windowOf(terminal), {scenesDesktop});
        loop.runUntilIdle();
    }

    ASSERT_NO_FATAL_FAILURE(apply(QStringLiteral("Two rows")));
    for (const QString& application : {terminal, safari}) {
        EXPECT_TRUE(liesInTileOf(windowOf(application), sceneNamed(QStringLiteral("Two rows")), application))
            << application.toStdString();
    }
    const WorkspaceRect display = program->desktop()->display(1)->frame;
    for (const QString& application : {safari, textEdit, terminal}) {
        const WorkspaceRect frame = program->desktop()->window(windowOf(application))->bounds;
        EXPECT_TRUE(display.intersection(frame) == frame)
            << application.toStdString() << " at (" << frame.origin.x << ", " << frame.origin.y << ", "
            << frame.size.width << ", " << frame.size.height << ")";
    }
    screenshotOfTheScreen(QStringLiteral("two-rows-after-three-columns-") + QString::fromUtf8(GetParam().name));
}

INSTANTIATE_TEST_SUITE_P(
    Terminal, ProgramTwoRowsAfterThreeColumns,
    ::testing::Values(TerminalBeforeCase{"InTheRightColumn", std::nullopt},
                      TerminalBeforeCase{"AcrossBothDisplays", WorkspaceRect{1008, 33, 1512, 438}}),
    [](const ::testing::TestParamInfo<TerminalBeforeCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace sorvan::test
