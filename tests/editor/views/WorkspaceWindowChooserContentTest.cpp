/*
 * Checks what a window chooser would show and answer without opening one: the title of each item,
 * the candidate chosen beforehand, and the window id an answer leads to. Each of the three suites
 * runs a table of cases through one static function, on windows built by hand. Two conventions run
 * through all of them: indexes count from 0 while window numbers and titles count from 1, and a
 * window is unavailable when the map of reasons has an entry for its id.
 */
#include "ChooserWindows.h"

#include "editor/views/WorkspaceWindowChooserContent.h"
#include "views/testing/ViewTest.h"

#include <limits>

namespace sorvan::views {
namespace {

using test::notes;
using test::notesWindowID;

// `minimized` has three states, and an empty one means unknown, which the titles treat differently
// from false.
WorkspaceWindow window(std::int32_t number, QString title, WorkspaceSize size, std::optional<bool> minimized)
{
    return test::notesWindow(number, std::move(title), size, minimized);
}

// Neither this nor infinity has an integer value, and casting one to an integer is undefined
// behaviour in C++. Such a side is expected to read "?", and so is 1e300, which is finite but too
// large.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

struct ItemTitleCase {
    const char* name;
    // Counts from 0; the title shows one more, so index 2 gives "3.".
    std::size_t index;
    WorkspaceWindow window;
    std::optional<QString> label;
    std::optional<QString> reason;
    QString expected;
};

void PrintTo(const ItemTitleCase& c, std::ostream* out)
{
    *out << c.name;
}

// The texts the tests run in are the Simplified Chinese keys themselves.
class ItemTitles : public ViewTest, public ::testing::WithParamInterface<ItemTitleCase> {};

TEST_P(ItemTitles, ListTheirPartsInOrder)
{
    const ItemTitleCase& c = GetParam();
    // An absent part is passed as a null pointer. The pointers lead into the case itself, which
    // outlives the call.
    EXPECT_EQ(WorkspaceWindowChooserContent::itemTitle(c.index, c.window, c.label ? &*c.label : nullptr,
                                                       c.reason ? &*c.reason : nullptr),
              c.expected);
}

// EveryPart fixes the order: number, title, size, place, minimised state, reason. Sizes lose their
// fraction without rounding, so 640.9 by 480.2 reads 640×480, and -0.5 becomes 0 with no minus
// sign. An empty title keeps its place between the separators, which leaves two spaces after the
// number.
INSTANTIATE_TEST_SUITE_P(
    Candidates, ItemTitles,
    ::testing::Values(
        ItemTitleCase{"EveryPart", 2, window(3, QStringLiteral("会议记录"), {640.9, 480.2}, true),
                      QStringLiteral("Studio Display · 桌面 2"), QStringLiteral("窗口已隐藏"),
                      QStringLiteral("3. 会议记录 · 640×480 · Studio Display · 桌面 2 · 已最小化 · 窗口已隐藏")},
        ItemTitleCase{"UnknownMinimisedStateAfterTheLabel", 0, window(1, QStringLiteral("待办"), {800, 600}, std::nullopt),
                      QStringLiteral("内建显示器 · 桌面 1"), std::nullopt,
                      QStringLiteral("1. 待办 · 800×600 · 内建显示器 · 桌面 1 · 最小化状态待核验")},
        ItemTitleCase{"NotMinimisedSaysNothing", 0, window(1, QStringLiteral("待办"), {800, 600}, false), std::nullopt,
                      std::nullopt, QStringLiteral("1. 待办 · 800×600")},
        ItemTitleCase{"EmptyTitleKeepsNumberAndSize", 1, window(2, QString(), {300, 200}, false), std::nullopt,
                      std::nullopt, QStringLiteral("2.  · 300×200")},
        ItemTitleCase{"SizesTruncateTowardZero", 0, window(1, QStringLiteral("A"), {-0.5, 199.99}, false),
                      std::nullopt, std::nullopt, QStringLiteral("1. A · 0×199")},
        ItemTitleCase{"NaNWidth", 0, window(1, QStringLiteral("A"), {nan, 200}, false), std::nullopt, std::nullopt,
                      QStringLiteral("1. A · ?×200")},
        ItemTitleCase{"InfiniteHeight", 0, window(1, QStringLiteral("A"), {300, infinity}, false), std::nullopt,
                      std::nullopt, QStringLiteral("1. A · 300×?")},
        ItemTitleCase{"BeyondEveryInteger", 0, window(1, QStringLiteral("A"), {1e300, -1e300}, false), std::nullopt,
                      std::nullopt, QStringLiteral("1. A · ?×?")}),
    [](const auto& info) { return std::string(info.param.name); });

struct SelectionCase {
    const char* name;
    std::vector<bool> unavailable;  // per candidate
    // Empty when no candidate is available; the test then expects canUse to be false too.
    std::optional<std::size_t> selection;
};

void PrintTo(const SelectionCase& c, std::ostream* out)
{
    *out << c.name;
}

class Selection : public ViewTest, public ::testing::WithParamInterface<SelectionCase> {};

TEST_P(Selection, IsTheFirstAvailableCandidateAndOnlyThenCanBeUsed)
{
    const SelectionCase& c = GetParam();
    std::vector<WorkspaceWindow> windows;
    WorkspaceWindowTexts reasons;
    for (std::size_t index = 0; index < c.unavailable.size(); ++index) {
        windows.push_back(window(std::int32_t(index + 1), QStringLiteral("W"), {100, 100}, false));
        // Available windows get no entry at all, not an empty text.
        if (c.unavailable[index])
            reasons[windows.back().id] = QStringLiteral("不可用");
    }
    const WorkspaceWindowChooserContent content = WorkspaceWindowChooserContent::make(windows, notes, reasons, {});

    EXPECT_EQ(content.selection, c.selection);
    EXPECT_EQ(content.canUse, c.selection.has_value());
    // Stops the test on a mismatch, because the loop below indexes both lists with the same
    // number.
    ASSERT_EQ(content.items.size(), windows.size());
    for (std::size_t index = 0; index < windows.size(); ++index)
        EXPECT_EQ(content.items[index].enabled, !c.unavailable[index]) << "item " << index;
    EXPECT_EQ(content.message, QStringLiteral("选择 Notes 的独立窗口"));
    EXPECT_EQ(content.informativeText, QStringLiteral("请选择要放入此布局位置的窗口。"));
    EXPECT_EQ(content.useButton, QStringLiteral("使用此窗口"));
    EXPECT_EQ(content.cancelButton, QStringLiteral("取消"));
}

// With {true, true, false} the first two are passed over and index 2 is chosen. With {true, true}
// nothing is left to choose, though both items are still listed.
INSTANTIATE_TEST_SUITE_P(Candidates, Selection,
                         ::testing::Values(SelectionCase{"OneAvailable", {false}, 0},
                                           SelectionCase{"FirstTwoUnavailable", {true, true, false}, 2},
                                           SelectionCase{"AllUnavailable", {true, true}, std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

using Response = WorkspaceWindowChooserContent::Response;

struct ResultCase {
    const char* name;
    Response response;
    // Signed, because a combo box without a current item reports -1.
    int selectedIndex;
    std::optional<std::int32_t> chosen;  // the window number
};

void PrintTo(const ResultCase& c, std::ostream* out)
{
    *out << c.name;
}

// No ViewTest here: result() takes and returns plain values and needs no widget.
class Result : public ::testing::TestWithParam<ResultCase> {};

// Candidates 1, 2 (unavailable) and 3.
TEST_P(Result, IsTheUsedAvailableCandidateOrNone)
{
    const ResultCase& c = GetParam();
    const std::vector<WorkspaceWindow> windows{window(1, QStringLiteral("A"), {100, 100}, false),
                                               window(2, QStringLiteral("B"), {100, 100}, false),
                                               window(3, QStringLiteral("C"), {100, 100}, false)};
    // Window number 2 is the candidate at index 1, the one the UsedUnavailable case picks.
    const WorkspaceWindowTexts reasons{{notesWindowID(2), QStringLiteral("不可用")}};
    const std::optional<WorkspaceWindowID> expected = c.chosen ? std::optional(notesWindowID(*c.chosen)) : std::nullopt;
    EXPECT_EQ(WorkspaceWindowChooserContent::result(c.response, c.selectedIndex, windows, reasons), expected);
}

// A valid index is not enough: Cancelled has index 0 and still gives none. IndexPastTheEnd uses 3,
// the first index outside three windows, and NoIndex uses -1, which would turn into a huge number
// if it were made unsigned before the range check.
INSTANTIATE_TEST_SUITE_P(Answers, Result,
                         ::testing::Values(ResultCase{"UsedFirst", Response::use, 0, 1},
                                           ResultCase{"UsedLast", Response::use, 2, 3},
                                           ResultCase{"UsedUnavailable", Response::use, 1, std::nullopt},
                                           ResultCase{"Cancelled", Response::cancel, 0, std::nullopt},
                                           ResultCase{"IndexPastTheEnd", Response::use, 3, std::nullopt},
                                           ResultCase{"NoIndex", Response::use, -1, std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace sorvan::views
