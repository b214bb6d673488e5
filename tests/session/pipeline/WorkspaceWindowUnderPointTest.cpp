/*
 * Runs workspaceWindowUnderPoint over a made-up window list and compares the window it picks for a
 * point. The list is built front to back as platform values, and each case may put further windows
 * ahead of the standard ones. The order matters, because the first acceptable window containing
 * the point is the answer. Two last checks feed it values that are not lists.
 */
#include "platform/WindowList.h"
#include "session/pipeline/WorkspaceWindowUnderPoint.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace sorvan {
namespace {

namespace Key = platform::WindowDescriptionKey;
using platform::Value;

// The process identifier that marks a window as Sorvan's own; passing it to the function is what
// makes the panel transparent to the search.
constexpr std::int32_t sorvan = 90;

Value entry(std::uint32_t number, std::int32_t owner, WorkspaceRect bounds, std::int64_t layer = 0)
{
    return Value::fromMap({{Key::number, Value::fromUnsigned(number)},
                           {Key::ownerPID, Value::fromSigned(owner)},
                           {Key::bounds, platform::dictionaryFromRect(bounds)},
                           {Key::layer, Value::fromSigned(layer)}});
}

// Front to back: Sorvan's panel over Documents, which lies over Safari; the Dock along the
// bottom; a malformed entry in front of them all.
Value desktop(std::vector<Value> front = {})
{
    Value::Array list = std::move(front);
    // This entry has a fractional number and no layer, and its 2000 × 2000 bounds contain every
    // point tested below. If it were accepted, it would hide the expected answer in the cases
    // without extra front windows.
    list.push_back(Value::fromMap({{Key::number, Value::fromReal(3.5)}, {Key::ownerPID, Value::fromSigned(7)},
                                   {Key::bounds, platform::dictionaryFromRect({0, 0, 2000, 2000})}}));
    // The Dock differs from the other windows in its layer, 20 instead of 0. It spans y 850 to
    // 900, so (350, 860) falls in it and below Safari, which ends at y 820.
    list.push_back(entry(20, 55, {0, 850, 1440, 50}, 20));
    list.push_back(entry(11, sorvan, {100, 100, 1000, 600}));
    list.push_back(entry(250, 412, {300, 300, 400, 300}));
    list.push_back(entry(212, 1207, {80, 60, 1100, 760}));
    return Value::fromArray(std::move(list));
}

struct UnderPointCase {
    const char* name;
    WorkspacePoint point;
    std::optional<WorkspaceListedWindow> expected;
    std::vector<Value> front = {};
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in failures instead
// of the raw bytes of the struct.
void PrintTo(const UnderPointCase& c, std::ostream* os)
{
    *os << c.name;
}

class WindowUnderPoint : public ::testing::TestWithParam<UnderPointCase> {};

TEST_P(WindowUnderPoint, IsTheFrontmostWindowThereLookingThroughSorvansOwn)
{
    const UnderPointCase& c = GetParam();
    EXPECT_EQ(workspaceWindowUnderPoint(desktop(c.front), c.point, sorvan), c.expected);
}

// At (350, 320) the panel is passed over and Documents, spanning x 300 to 700 and y 300 to 600,
// wins. At (150, 150) Documents is missed, so Safari answers. x = 1150 lies past the panel's right
// edge at 1100 but inside Safari's at 1180. The last case covers (350, 320) with a foreign window
// ahead of the panel, which must win over Documents.
INSTANTIATE_TEST_SUITE_P(
    Cases, WindowUnderPoint,
    ::testing::Values(
        UnderPointCase{"ThroughThePanel", {350, 320}, WorkspaceListedWindow{250, 412}},
        UnderPointCase{"ThroughThePanelBesideDocuments", {150, 150}, WorkspaceListedWindow{212, 1207}},
        UnderPointCase{"OutsideThePanel", {1150, 300}, WorkspaceListedWindow{212, 1207}},
        UnderPointCase{"TheDockInFront", {350, 860}, std::nullopt},
        UnderPointCase{"NothingThere", {1300, 20}, std::nullopt},
        UnderPointCase{"AnotherApplicationsWindowInFrontOfThePanel", {350, 320}, WorkspaceListedWindow{300, 1388},
                       {entry(300, 1388, {320, 310, 200, 100})}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WindowUnderPoint, IsNoneForAnAnswerThatIsNoList)
{
    EXPECT_EQ(workspaceWindowUnderPoint(Value(), {350, 320}, sorvan), std::nullopt);
    // The same entry would match this point inside a list; passed bare, it is a map and must give
    // no window.
    EXPECT_EQ(workspaceWindowUnderPoint(entry(250, 412, {300, 300, 400, 300}), {350, 320}, sorvan), std::nullopt);
}

} // namespace
} // namespace sorvan
