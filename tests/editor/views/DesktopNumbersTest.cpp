/*
 * Checks that a desktop carries the same number wherever it is shown. A simulated desktop is built
 * and its topology read once per case; the location picker, the target evidence and the window
 * badges work from that topology, while the viewer's strip is drawn from a snapshot of the same
 * simulated desktop. Each case names one display and Space and gives the number expected from all
 * of them.
 */
#include "editor/views/WorkspaceEditorLocationChoices.h"
#include "foundation/MainExecutor.h"
#include "foundation/VirtualLoop.h"
#include "model/WorkspaceLocationBinding.h"
#include "model/WorkspaceRuntimeSession.h"
#include "platform/sim/testing/SimDesktopBuilder.h"
#include "platform/sim/testing/SimDesktopHarness.h"
#include "platform/sim/views/SimDesktopPicture.h"
#include "system/spaces/WorkspaceLocationPresentation.h"
#include "system/spaces/WorkspaceSpaceAccess.h"
#include "views/testing/ViewTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

namespace sorvan::test {
namespace {

// One desktop, and the number a person counts for it on its own display.
struct DesktopNumberCase {
    const char* name;
    std::uint32_t display;
    // The window server's Space number, which differs from the counted number on the second
    // display.
    std::uint64_t space;
    const char* number;
    // The location picker's row: the number, and whether it is the display's current desktop.
    const char* pickerTitle;
};

// Found by GoogleTest through the parameter's type; without it a failure would print the struct's
// raw bytes.
void PrintTo(const DesktopNumberCase& c, std::ostream* os)
{
    *os << c.name;
}

// Two displays of three desktops each, the second's numbered out of order by the window
// server, as the simulated desktop reads them; the primary display shows the Scene editor.
class DesktopNumbers : public ::testing::TestWithParam<DesktopNumberCase> {
protected:
    // The fixture derives straight from GoogleTest rather than from ViewTest, so it prepares the
    // view environment itself, once for the suite.
    static void SetUpTestSuite() { views::ViewEnvironment::ensure(); }

    void SetUp() override
    {
        // The topology is read through the simulated native symbols instead of being written by
        // hand, so the order of the Spaces is the one that reading yields. A failed assertion here
        // keeps the test body from running on an empty topology.
        const WorkspaceSpaceAccess access(WorkspaceSpaceNativeSymbols::load(sim.loader()), sim.system());
        const auto read = access.readTopology(mainActor, WorkspaceSpaceReadBatch::make(loop.clock().now()));
        ASSERT_TRUE(read.value) << "fixture: the topology reads";
        ASSERT_TRUE(read.diagnostics.empty()) << "fixture: a clean read";
        topology = *read.value;
        context = WorkspaceLocationContext::fromTopology(topology, key(1), true, std::nullopt);
    }

    static QString key(std::uint32_t display)
    {
        return WorkspaceLocationContext::displayKey(sim::SimDesktopBuilder::displayUUID(display), display);
    }

    // The loop comes first because the executor below is made from it, and SetUp takes the read
    // time from its clock.
    VirtualLoop loop;
    MainExecutor mainActor{loop.executor()};
    // Display 2 lists its Spaces as 9, 4, 12, so they count as 1, 2, 3; sorting by Space number
    // would wrongly make 4 the first. Display 1 names no current Space, and the cases expect its
    // first one to be current.
    sim::SimDesktopHarness sim{sim::SimDesktopBuilder()
                                   .display(1, {{0, 0}, {1440, 900}}, 25)
                                   .space(1)
                                   .space(2)
                                   .space(3)
                                   .display(2, {{1440, 0}, {1920, 1080}})
                                   .space(9)
                                   .space(4)
                                   .space(12)
                                   .currentSpace(4)
                                   .build()};
    WorkspaceSpaceTopology topology;
    WorkspaceLocationContext context;
};

TEST_P(DesktopNumbers, AgreeInThePickerTheCatalogTheBadgeAndTheViewersStrip)
{
    const DesktopNumberCase& c = GetParam();
    const std::string label = std::string("桌面 ") + c.number;

    EXPECT_EQ(spaceTitle(context, topology, key(c.display), c.space).toStdString(), c.pickerTitle);
    // The time only stamps the evidence; no expectation below depends on it.
    const std::optional<WorkspaceLocationEvidence> target =
        selectedTargetEvidence(topology, key(c.display), c.space, QDateTime::currentDateTimeUtc());
    ASSERT_TRUE(target);
    EXPECT_EQ(target->spaceLabel.value_or(QString()).toStdString(), label) << "the label the catalog keeps";
    // Binding the evidence and resolving it against the topology again must give back the same
    // label, not just the stored one.
    EXPECT_EQ(WorkspaceLocationBinding::bound(*target).resolveTarget(topology).spaceLabel.value_or(QString()).toStdString(),
              label)
        << "the label of the Scene's target when it is applied";

    const WorkspaceLocationPresentation badges = WorkspaceLocationPresentation::forWindow(
        {key(c.display), std::vector<std::uint64_t>{c.space}, std::nullopt, false, true}, context);
    // Badges are found by the Space number in their id, so a wrong text shows up as a mismatch and
    // a missing badge stops the test.
    const auto badge = std::find_if(badges.badges.begin(), badges.badges.end(), [&](const auto& b) {
        return b.id == QStringLiteral("space:") + QString::number(c.space);
    });
    ASSERT_NE(badge, badges.badges.end());
    EXPECT_EQ(badge->text.toStdString(), c.number);

    const sim::SimDesktopPicture picture = sim::SimDesktopPicture::of(sim.desktop().snapshot(), QSizeF(1600, 1000));
    // Stays empty when no tab carries this Space, which then fails the comparison below.
    std::string tab;
    for (const sim::SimDisplayPicture& display : picture.displays) {
        for (const sim::SimSpaceTab& t : display.tabs) {
            if (t.space == c.space)
                tab = t.label.toStdString();
        }
    }
    EXPECT_EQ(tab, c.number) << "the viewer's Space strip";
}

// The names become part of the test names, so they must be unique and hold no spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    TwoDisplays, DesktopNumbers,
    ::testing::Values(DesktopNumberCase{"PrimarysCurrentDesktop", 1, 1, "1", "桌面 1 · 该屏幕当前桌面"},
                      DesktopNumberCase{"PrimarysLastDesktop", 1, 3, "3", "桌面 3"},
                      DesktopNumberCase{"SecondDisplaysFirstDesktop", 2, 9, "1", "桌面 1"},
                      DesktopNumberCase{"SecondDisplaysCurrentDesktop", 2, 4, "2", "桌面 2 · 该屏幕当前桌面"},
                      DesktopNumberCase{"SecondDisplaysLastDesktop", 2, 12, "3", "桌面 3"}),
    [](const ::testing::TestParamInfo<DesktopNumberCase>& info) { return info.param.name; });

} // namespace
} // namespace sorvan::test
