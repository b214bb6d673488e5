/*
 * Checks which built-in template, if any, a layout tree is recognised as. Small helpers build
 * trees of splits and leaves, which go through matchingTemplate and are compared with the expected
 * template or with none.
 */
#include "editor/WorkspaceLayoutTemplateMatching.h"

#include "CoordinatorTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace sorvan::test {
namespace {

// Leaves and splits get a fresh id each time, so a match has to rest on the shape, axes and ratios
// of the tree.
WorkspaceLayoutNodeDefinition leaf()
{
    return WorkspaceLayoutNodeDefinition::member(QUuid::createUuid());
}

WorkspaceLayoutNodeDefinition split(WorkspaceAxis axis, double ratio, WorkspaceLayoutNodeDefinition first,
                                    WorkspaceLayoutNodeDefinition second)
{
    return WorkspaceLayoutNodeDefinition::split(QUuid::createUuid(), axis, ratio, std::move(first), std::move(second));
}

WorkspaceLayoutDefinition layoutOf(WorkspaceLayoutNodeDefinition root)
{
    return WorkspaceLayoutDefinition{std::move(root), {}};
}

TEST(MatchingTemplate, EveryTemplateIsRecognisedInItsOwnLayout)
{
    // Takes each template to a layout and back, so if two had layouts that match each other, one
    // of them would come back as the other and fail here.
    for (const WorkspaceLayoutTemplate candidate : allWorkspaceLayoutTemplates()) {
        EXPECT_EQ(matchingTemplate(makeLayoutDefinition(candidate)), candidate) << rawValue(candidate).toStdString();
    }
}

struct MatchCase {
    const char* name;
    std::function<WorkspaceLayoutDefinition()> layout;
    std::optional<WorkspaceLayoutTemplate> expected;
};

void PrintTo(const MatchCase& c, std::ostream* os)
{
    *os << c.name;
}

class MatchingTemplateCases : public ::testing::TestWithParam<MatchCase> {};

TEST_P(MatchingTemplateCases, FindsTheTemplateWithinAThousandth)
{
    EXPECT_EQ(matchingTemplate(GetParam().layout()), GetParam().expected);
}

constexpr WorkspaceAxis columns = WorkspaceAxis::columns;
constexpr WorkspaceAxis rows = WorkspaceAxis::rows;

// A ratio is the first part's share and may be off by less than 0.001: 0.5009 differs from 0.5 by
// 0.0009 and matches, 0.501 does not. A single leaf and a layout without a root give no template.
INSTANTIATE_TEST_SUITE_P(
    MatchingTemplate, MatchingTemplateCases,
    ::testing::Values(
        MatchCase{"JustWithin", [] { return layoutOf(split(columns, 0.5009, leaf(), leaf())); },
                  WorkspaceLayoutTemplate::twoColumns},
        MatchCase{"OffByAThousandth", [] { return layoutOf(split(columns, 0.501, leaf(), leaf())); }, std::nullopt},
        MatchCase{"TwoThirdsIsItsOwnTemplate", [] { return layoutOf(split(columns, 2.0 / 3.0, leaf(), leaf())); },
                  WorkspaceLayoutTemplate::leftTwoRightOne},
        MatchCase{"TopRowFirst", [] { return layoutOf(split(rows, 0.5, leaf(), split(columns, 0.5, leaf(), leaf()))); },
                  WorkspaceLayoutTemplate::oneAboveTwoBelow},
        MatchCase{"FiveTilesNoTemplateHas",
                  [] {
                      // Five equal columns: 0.2 of the whole, then 0.25 of the remaining 0.8, a
                      // third of 0.6 and half of 0.4 come to 0.2 each.
                      return layoutOf(split(columns, 0.2, leaf(),
                                            split(columns, 0.25, leaf(),
                                                  split(columns, 1.0 / 3.0, leaf(), split(columns, 0.5, leaf(), leaf())))));
                  },
                  std::nullopt},
        MatchCase{"OneTile", [] { return layoutOf(leaf()); }, std::nullopt},
        MatchCase{"NoRoot", [] { return WorkspaceLayoutDefinition{}; }, std::nullopt}),
    CaseName());

} // namespace
} // namespace sorvan::test
