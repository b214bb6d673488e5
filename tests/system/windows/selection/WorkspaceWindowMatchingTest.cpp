/*
 * Checks how a list of windows is narrowed, first by document and title hints and then after an
 * application launch. The hint cases form a table run over four fixed windows; the launch cases
 * pass in the attached windows and a second set of identities. Results are compared as ordered
 * window numbers.
 */
#include "WindowFixtures.h"

#include "system/windows/selection/WorkspaceWindowMatching.h"

#include <gtest/gtest.h>

namespace sorvan {
namespace {

using namespace sorvan::testkit;

// Both strings must stay above the list that copies them, since objects in one source file are
// initialised in order of definition.
const QString report = QStringLiteral("file:///Users/a/report.txt");
const QString notes = QStringLiteral("file:///Users/a/notes.txt");

// Windows 1 and 2 show the report (2 under a path that normalises to it), 3 the notes,
// 4 nothing; titles as given.
const std::vector<WorkspaceWindow> windows{
    window(editor, 1, QStringLiteral("Report"), report),
    window(editor, 2, QStringLiteral("Report — copy"), QStringLiteral("file:///Users/a/drafts/../report.txt")),
    window(editor, 3, QStringLiteral("Notes"), notes, QStringLiteral("report")),
    window(editor, 4, QStringLiteral("Caf\u00e9")),
};

struct MatchCase {
    const char* name;
    std::optional<QString> title;
    std::optional<QString> documentURL;
    std::vector<int> tokens;
};

void PrintTo(const MatchCase& c, std::ostream* os)
{
    *os << c.name;
}

class MatchingWindows : public ::testing::TestWithParam<MatchCase> {};

TEST_P(MatchingWindows, NarrowByDocumentThenTitle)
{
    const auto& c = GetParam();
    EXPECT_EQ(tokens(matchingWindows(c.title, c.documentURL, windows)), c.tokens);
}

// For "Report" with the report document, the document leaves 1 and 2 and the exact title then
// leaves 1. With the notes document the answer is 3 although its title differs. Lower-case
// "report" is window 3's accessibility identifier, yet finds nothing.
INSTANTIATE_TEST_SUITE_P(
    Table, MatchingWindows,
    ::testing::Values(
        MatchCase{"the title picks one of the document's windows", QStringLiteral("Report"), report, {1}},
        MatchCase{"a title naming none keeps the document's windows", QStringLiteral("Other"), report, {1, 2}},
        MatchCase{"no title keeps the document's windows", std::nullopt, report, {1, 2}},
        MatchCase{"one window of the document needs no title", QStringLiteral("Report"), notes, {3}},
        MatchCase{"a document nobody shows matches nothing", QStringLiteral("Report"),
                  QStringLiteral("file:///elsewhere.txt"), {}},
        MatchCase{"without a document the title decides", QStringLiteral("Notes"), std::nullopt, {3}},
        MatchCase{"titles compare canonically", QStringLiteral("Cafe\u0301"), std::nullopt, {4}},
        MatchCase{"letter case counts", QStringLiteral("notes"), std::nullopt, {}},
        MatchCase{"the accessibility identifier takes no part", QStringLiteral("report"), std::nullopt, {}},
        MatchCase{"without either nothing matches", std::nullopt, std::nullopt, {}}));

TEST(LaunchedWindowCandidates, PreferWindowsThatAppearedWithTheLaunch)
{
    const std::vector<WorkspaceWindow> all{window(editor, 1), window(editor, 2), window(editor, 3), window(editor, 4)};
    const WorkspaceWindowIDSet attached{all[0].id};
    // Window 1 is attached and 2 is in the second set, which leaves 3 and 4.
    EXPECT_EQ(tokens(launchedWindowCandidates(all, attached, {all[1].id})), (std::vector<int>{3, 4}));
    // Here the second set covers every unattached window, so the result falls back to 2, 3 and 4;
    // the attached window 1 stays out.
    EXPECT_EQ(tokens(launchedWindowCandidates(all, attached, {all[1].id, all[2].id, all[3].id})),
              (std::vector<int>{2, 3, 4}))
        << "nothing new: every unattached window";
    // The fallback never reaches attached windows: with all four attached the result is empty.
    EXPECT_EQ(tokens(launchedWindowCandidates(all, {all[0].id, all[1].id, all[2].id, all[3].id}, {})),
              std::vector<int>{});
}

} // namespace
} // namespace sorvan
