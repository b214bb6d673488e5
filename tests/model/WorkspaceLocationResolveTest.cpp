/*
 * Exercises resolveTarget, which turns a saved binding into evidence for the one ordinary desktop
 * it names in the current topology, or throws an unavailable error. It first needs a location,
 * then exactly one display with the saved UUID, then exactly one matching desktop on that display,
 * and each step has its own refusal text. The Resolve table runs through these steps, and the last
 * test checks how a desktop's position becomes its label.
 */
#include "LocationFixtures.h"

#include "model/WorkspaceDesktopLabel.h"
#include "model/WorkspaceLifecycleError.h"

#include <gtest/gtest.h>

#include <functional>

namespace sorvan {
namespace {

using namespace samples;

// Each key tells which step refused: no saved location, not exactly one matching display, or not
// exactly one matching desktop. A case that fails with the wrong text has stopped at the wrong
// step.
const char* const kNoTarget = "Scene 尚未指定目标位置，请先选择一个窗口";
const char* const kNoDisplay = "Scene 的目标屏幕当前未连接；连接后可直接应用";
const char* const kNoDesktop = "Scene 的目标桌面当前不存在或无法唯一定位，请更改 Scene 位置";

struct ResolveCase {
    const char* name;
    WorkspaceLocationBinding binding;
    std::function<WorkspaceSpaceTopology()> topology;
    // Made when the test runs (labels follow the language in effect); ignored when refusal is set.
    std::function<WorkspaceLocationEvidence()> expected;
    const char* refusal; // the unavailable text's key, or nullptr
};

void PrintTo(const ResolveCase& c, std::ostream* os)
{
    *os << c.name;
}

class Resolve : public ::testing::TestWithParam<ResolveCase> {};

TEST_P(Resolve, FindsTheOneOrdinaryDesktopTheBindingNames)
{
    const auto& c = GetParam();
    // The refusal alone selects the branch, so expected is never called for a case that sets one.
    if (!c.refusal) {
        EXPECT_EQ(c.binding.resolveTarget(c.topology()), c.expected());
        return;
    }
    try {
        c.binding.resolveTarget(c.topology());
        FAIL() << "resolved";
    } catch (const WorkspaceLifecycleError& error) {
        // Looked up when the test runs, since the thrown error holds the translated text and not
        // the key.
        EXPECT_EQ(error, WorkspaceLifecycleError::unavailable(L10n::text(L10n::Message(QString::fromUtf8(c.refusal)))));
    }
}

const auto bound = [](WorkspaceLocationEvidence e) { return WorkspaceLocationBinding::bound(std::move(e)); };
const auto desktopsOfTwoDisplays = [] { return twoDisplays().build(); };
// An empty function: calling it would throw std::bad_function_call. It may stand only in rows that
// also set a refusal.
const std::function<WorkspaceLocationEvidence()> kRefused;

// A saved UUID outranks the saved number: S-10 saved with number 99 resolves to desktop 10, and
// the result carries the present number 10. If the UUID is gone, a matching number does not help,
// even on a Space without a UUID. The search stays on the saved display, so S-20 on the other one
// is refused. A result keeps the saved observedAt, because resolving takes no new reading.
INSTANTIATE_TEST_SUITE_P(
    Steps, Resolve,
    ::testing::Values(
        // Step 1.
        ResolveCase{"Unbound", WorkspaceLocationBinding::unbound(), desktopsOfTwoDisplays, kRefused, kNoTarget},
        // Step 2: exactly one display with the saved UUID.
        ResolveCase{"DisplayNotConnected",
                    bound([] {
                        auto e = savedPlace(QStringLiteral("S-10"));
                        // No display has this UUID. The desktop S-10 is still there, which shows
                        // that a desktop is not searched for without its display.
                        e.displayUUID = QStringLiteral("DISPLAY-GONE");
                        return e;
                    }()),
                    desktopsOfTwoDisplays, kRefused, kNoDisplay},
        ResolveCase{"TwoDisplaysWithTheSavedUUID", bound(savedPlace(QStringLiteral("S-10"))),
                    [] { return twoDisplays().display(3, kDisplayA, QStringLiteral("Twin")).build(); }, kRefused,
                    kNoDisplay},
        // Steps 3 and 4: by UUID when one was saved (the number is not compared), else by number.
        ResolveCase{"SavedUUIDAfterItsNumberChanged", bound(savedPlace(QStringLiteral("S-10"), 99)), desktopsOfTwoDisplays,
                    [] { return displayAPlace(10, QStringLiteral("S-10"), "1", savedPlace().observedAt); }, nullptr},
        ResolveCase{"NeedsConfirmationBehavesLikeBound",
                    WorkspaceLocationBinding::needsConfirmation(savedPlace(QStringLiteral("S-10"), 99), QStringLiteral("r")),
                    desktopsOfTwoDisplays,
                    [] { return displayAPlace(10, QStringLiteral("S-10"), "1", savedPlace().observedAt); }, nullptr},
        ResolveCase{"SavedNumberWithoutUUID", bound(savedPlace(std::nullopt, 11)), desktopsOfTwoDisplays,
                    [] { return displayAPlace(11, QStringLiteral("S-11"), "2", savedPlace().observedAt); }, nullptr},
        ResolveCase{"SavedUUIDGoneThoughItsNumberRemains", bound(savedPlace(QStringLiteral("S-GONE"), 10)),
                    desktopsOfTwoDisplays, kRefused, kNoDesktop},
        ResolveCase{"SavedUUIDOnlyOnAnotherDisplay", bound(savedPlace(QStringLiteral("S-20"), 20)), desktopsOfTwoDisplays,
                    kRefused, kNoDesktop},
        ResolveCase{"SavedUUIDOnAFullScreenSpace", bound(savedPlace(QStringLiteral("S-12"), 12)), desktopsOfTwoDisplays,
                    kRefused, kNoDesktop},
        ResolveCase{"SavedUUIDOnTwoDesktops", bound(savedPlace(QStringLiteral("S-10"), 10)),
                    [] {
                        // A second group of display 1 holds Space 40, also with the UUID S-10.
                        // Spaces 10 and 40 both match, so the target is not unique and is refused.
                        return twoDisplays().group({1}, {space(40, QStringLiteral("S-10"), 0)}, 40).build();
                    },
                    kRefused, kNoDesktop},
        ResolveCase{"SavedNumberOnASpaceWithoutUUIDWhenAUUIDWasSaved", bound(savedPlace(QStringLiteral("S-13"), 13)),
                    [] { return twoDisplays().group({1}, {space(13, std::nullopt, 0)}, 13).build(); }, kRefused,
                    kNoDesktop},
        // Neither completeness nor the current desktop play a part; a repeated Space counts once.
        ResolveCase{"PartialTopologyAndAnotherCurrentDesktop", bound(savedPlace(std::nullopt, 10)),
                    [] {
                        auto t = twoDisplays().completeness(WorkspaceSpaceCompleteness::partial).build();
                        // Lists Space 10 a second time. It is the same Space and not a rival with
                        // the same UUID, so it must not count as two matches.
                        t.groups[0].spaces.push_back(t.groups[0].spaces[0]);
                        return t;
                    },
                    [] { return displayAPlace(10, QStringLiteral("S-10"), "1", savedPlace().observedAt); }, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DesktopLabel, CountsFromOne)
{
    const auto placeOnThirdDesktop = [] {
        // The last argument of space() is a position counted from zero, so 2 must be labelled 3.
        return twoDisplays().group({1}, {space(50, QStringLiteral("S-50"), 2)}, 50).build();
    };
    const auto resolved = WorkspaceLocationBinding::bound(savedPlace(QStringLiteral("S-50"))).resolveTarget(placeOnThirdDesktop());
    EXPECT_EQ(resolved.spaceLabel, desktopLabel("3"));
    EXPECT_EQ(workspaceDesktopLabelMessage(0), L10n::Message(QStringLiteral("桌面 %1$@"), {QStringLiteral("1")}));
    // The largest 64-bit position plus one does not fit in std::int64_t. The label must still be
    // the next number, so the sum cannot be formed in the signed type.
    EXPECT_EQ(workspaceDesktopLabelMessage(std::numeric_limits<std::int64_t>::max()).arguments,
              QStringList{QStringLiteral("9223372036854775808")});
}

} // namespace
} // namespace sorvan
