#include "ProgramApplyProgress.h"

#include "foundation/LogCapture.h"
#include "foundation/LogCategories.h"

#include <chrono>
#include <optional>

namespace sorvan::test {
namespace {

using namespace std::chrono_literals;

const QString terminal = QStringLiteral("com.apple.Terminal");

// The default setup's Scene with Terminal in Safari's place, Terminal's one window on the
// other desktop of the primary display, on a system that has not allowed Sorvan yet.
ProgramSetup terminalSceneNotYetAllowed(ProgramSetup setup)
{
    setup.desktop.accessibilityTrusted = false;
    json::Value& member = (*setup.sceneCatalog)["workspaces"][0]["members"][1];
    member["applicationBundleIdentifier"] = terminal.toStdString();
    member["reopenDescriptor"]["applicationBundleIdentifier"] = terminal.toStdString();
    member["reopenDescriptor"]["payloadJSON"] =
        QByteArray(R"({"bundleIdentifier":"com.apple.Terminal"})").toBase64().toStdString();
    return setup;
}

class ProgramApplyAfterALateGrant : public ProgramApplyProgress {};

// Allowed while Sorvan runs, the drawer lists the windows, the background search finding
// Terminal's on the other desktop; the searches go on past where they found it. The first
// apply then takes its usual time: the window found once is found again without a search.
TEST_F(ProgramApplyAfterALateGrant, TheFirstApplyTakesItsUsualTime)
{
    startShowing(terminalSceneNotYetAllowed(defaultSetup()));
    program->desktop()->setAccessibilityTrusted(true);
    loop.runUntilIdle();
    ASSERT_TRUE(showTheScenesTab());
    auto* console = drawer().findChild<WindowConsoleView*>();
    ASSERT_NE(console, nullptr);
    click(*console->tab(OverviewCategory::application));
    // The drawer's reads of the windows, a few rounds of them.
    loop.runFor(7s);

    const LogCapture log;
    const double clicked = loop.clock().uptime();
    WorkspaceOverviewCard* card = clickTheScenesCard();
    ASSERT_NE(card, nullptr);
    std::optional<double> completed;
    for (int step = 0; step < 400 && !completed; ++step) {
        loop.runFor(25ms);
        if (!log.texts(lcWorkspaceApply()).filter(QStringLiteral("apply complete")).isEmpty())
            completed = loop.clock().uptime() - clicked;
    }
    ASSERT_TRUE(completed) << "the apply did not end";
    EXPECT_LE(*completed, 1.5) << log.texts(lcWorkspaceControl()).filter(QStringLiteral("background discovery"))
                                      .join(u'\n').toStdString();
    const QStringList applied = log.texts(lcWorkspaceApply()).filter(QStringLiteral("apply complete"));
    EXPECT_TRUE(applied.front().endsWith(QStringLiteral(" placed=2 pending=0 failures=0"))) << applied.front().toStdString();
}

} // namespace
} // namespace sorvan::test
