/*
 * Checks that showSpace brings a Space into view only on the display that holds it. Each case
 * compares the verdict, both displays' current Spaces and the number of switch calls, so that an
 * unwanted switch elsewhere is noticed.
 */
#include "SpaceAccessTestSupport.h"

#include "platform/sim/SimDesktop.h"

#include <string>

namespace sorvan::test {
namespace {

namespace fn = platform::PrivateWindowServerFunctions;

// A Space already in view counts as shown with no switch call; a refused one also makes none, but
// reports false.
struct ShowCase {
    std::string name;
    bool separateSpaces;
    std::uint32_t display;
    std::uint64_t space;
    bool shown;
    // The current desktops of the two displays afterwards.
    std::uint64_t primaryCurrent;
    std::uint64_t secondCurrent;
    int switches;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes.
void PrintTo(const ShowCase& value, std::ostream* out)
{
    *out << value.name;
}

class ShowSpaceTest : public SpaceAccessTest, public ::testing::WithParamInterface<ShowCase> {};

// Desktops 1 and 2 are the primary display's, 3 the second display's; 1 and 3 are in view.
TEST_P(ShowSpaceTest, BringsTheDisplaysDesktopIntoViewAndNoOther)
{
    const ShowCase& c = GetParam();
    sim().desktop().setSeparateSpaces(c.separateSpaces);
    const WorkspaceSpaceAccess& spaces = access();
    // Done right before the call under test, so that only its own switches are counted.
    sim().desktop().resetCallCounts();

    const WorkspaceSpaceRead<bool> read =
        spaces.showSpace(mainActor(), WorkspaceDisplayID{c.display}, WorkspaceSpaceID{c.space}, batch());

    EXPECT_EQ(read.value.value_or(false), c.shown);
    EXPECT_EQ(read.diagnostics.empty(), c.shown) << details(read.diagnostics).join(u'\n').toStdString();
    EXPECT_EQ(sim().desktop().display(1)->currentSpace, c.primaryCurrent);
    EXPECT_EQ(sim().desktop().display(2)->currentSpace, c.secondCurrent);
    EXPECT_EQ(sim().desktop().callCount(fn::managedDisplaySetCurrentSpaceName), c.switches);
}

INSTANTIATE_TEST_SUITE_P(
    Desktops, ShowSpaceTest,
    ::testing::Values(ShowCase{"AnotherDesktopOfTheDisplay", true, 1, 2, true, 2, 3, 1},
                      ShowCase{"TheDesktopInView", true, 1, 1, true, 1, 3, 0},
                      ShowCase{"ADesktopOfTheSecondDisplay", true, 2, 3, true, 1, 3, 0},
                      ShowCase{"ADesktopOfAnotherDisplay", true, 1, 3, false, 1, 3, 0},
                      ShowCase{"AnUnknownDesktop", true, 1, 9, false, 1, 3, 0},
                      ShowCase{"SharedDesktops", false, 1, 2, true, 2, 3, 1}),
    [](const ::testing::TestParamInfo<ShowCase>& info) { return info.param.name; });

using ShowSpaceWithoutItsFunctionTest = SpaceAccessTest;

// The symbol is removed before access() is first used. The value is absent here, not false:
// nothing could be tried.
TEST_F(ShowSpaceWithoutItsFunctionTest, NothingIsShownAndTheLoadErrorSaysWhy)
{
    sim().loader().removeSymbol(fn::managedDisplaySetCurrentSpaceName, QStringLiteral("symbol not found"));
    const WorkspaceSpaceRead<bool> read =
        access().showSpace(mainActor(), WorkspaceDisplayID{1}, WorkspaceSpaceID{2}, batch());

    EXPECT_FALSE(read.value);
    EXPECT_EQ(onlyDiagnostic(read).domain, QStringLiteral("dyld"));
    EXPECT_EQ(onlyDiagnostic(read).detail, QStringLiteral("SLSManagedDisplaySetCurrentSpace: symbol not found"));
    EXPECT_EQ(sim().desktop().display(1)->currentSpace, 1u);
}

} // namespace
} // namespace sorvan::test
