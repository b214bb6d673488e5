/*
 * Tests the overview categories: their order and raw text, the way back from text to category, and
 * the choice of a selected one. Two table-driven suites carry most of it; each has a case struct,
 * a PrintTo that shows the case name, and a list of cases. The last test checks that categories
 * work as keys in hashed containers.
 */
#include "model/OverviewCategory.h"

#include "foundation/Hash.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace sorvan {
namespace {

// Compares the whole list, so a new, missing or moved category fails here.
TEST(OverviewCategory, ListsItsCasesInTabOrderWithTheirRawValues)
{
    std::vector<QString> raw;
    for (const OverviewCategory category : allOverviewCategories)
        raw.push_back(rawValue(category));
    EXPECT_EQ(raw, (std::vector<QString>{"finder", "application", "workspace"}));
}

struct RawValueCase {
    const char* name;
    QString text;
    // nullopt means that the text must not be accepted.
    std::optional<OverviewCategory> expected;
};

// Without this, GoogleTest would fall back to printing the bytes of the struct.
void PrintTo(const RawValueCase& c, std::ostream* os)
{
    *os << c.name;
}

class OverviewCategoryFromRawValue : public ::testing::TestWithParam<RawValueCase> {};

// No trimming and no case folding: "Workspace" and " finder" both give nullopt.
TEST_P(OverviewCategoryFromRawValue, TakesOnlyTheExactText)
{
    EXPECT_EQ(overviewCategory(GetParam().text), GetParam().expected);
}

// The name of each case becomes part of the test name, so it has to be unique and hold no spaces.
INSTANTIATE_TEST_SUITE_P(
    Texts, OverviewCategoryFromRawValue,
    ::testing::Values(RawValueCase{"Workspace", "workspace", OverviewCategory::workspace},
                      RawValueCase{"Finder", "finder", OverviewCategory::finder},
                      RawValueCase{"Application", "application", OverviewCategory::application},
                      RawValueCase{"CapitalFirstLetter", "Workspace", std::nullopt},
                      RawValueCase{"LeadingSpace", " finder", std::nullopt},
                      RawValueCase{"TrailingSpace", "application ", std::nullopt},
                      RawValueCase{"OtherWord", "scenes", std::nullopt},
                      RawValueCase{"Empty", "", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

struct SelectionCase {
    const char* name;
    std::optional<OverviewCategory> selection;
    std::vector<OverviewCategory> available;
    // nullopt is right only where nothing is available to fall back on.
    std::optional<OverviewCategory> expected;
};

void PrintTo(const SelectionCase& c, std::ostream* os)
{
    *os << c.name;
}

class ResolvedSelection : public ::testing::TestWithParam<SelectionCase> {};

TEST_P(ResolvedSelection, KeepsAnAvailableSelectionElseTakesTheFirst)
{
    const auto& c = GetParam();
    EXPECT_EQ(resolvedSelection(c.selection, c.available), c.expected);
}

// Short names for the tables and sets below, where the full names would hide the pattern.
constexpr auto finder = OverviewCategory::finder;
constexpr auto application = OverviewCategory::application;
constexpr auto workspace = OverviewCategory::workspace;

// In the first case workspace isn't in {finder, application}, so the result is finder, the first
// in the list. An empty list gives nullopt even when there is a selection.
INSTANTIATE_TEST_SUITE_P(
    Selections, ResolvedSelection,
    ::testing::Values(SelectionCase{"UnavailableSelectionGivesTheFirst", workspace, {finder, application}, finder},
                      SelectionCase{"AvailableSelectionStays", application, {finder, application}, application},
                      SelectionCase{"NoSelectionGivesTheFirst", std::nullopt, {application, workspace}, application},
                      SelectionCase{"NothingAvailableGivesNone", std::nullopt, {}, std::nullopt},
                      SelectionCase{"ASelectionWithNothingAvailableGivesNone", workspace, {}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OverviewCategory, EqualCategoriesMeetInSetsAndMaps)
{
    // finder is given twice, so three entries leave a set of two.
    std::unordered_set<OverviewCategory, Hash> categories{finder, application, finder};
    EXPECT_EQ(categories.size(), 2u);
    // Pins the hash of a category to the hash of its raw text, so a change to either side alone
    // fails here.
    EXPECT_EQ(hashValue(workspace), hashValue(rawValue(workspace)));

    // Both increments must reach the same entry, so the count ends at 2.
    std::unordered_map<OverviewCategory, int, Hash> counts;
    ++counts[application];
    ++counts[application];
    EXPECT_EQ(counts.at(application), 2);
}

} // namespace
} // namespace sorvan
