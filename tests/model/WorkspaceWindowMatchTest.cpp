/*
 * Checks how the hints used to recognise a window are brought into a form that can be compared:
 * file URLs become plain paths, and empty texts become absent. Hints built directly, without that
 * step, keep what they were given.
 */
#include "model/WorkspaceWindowMatch.h"

#include <gtest/gtest.h>

namespace sorvan {
namespace {

struct DocumentURLCase {
    const char* text;
    const char* expected;
};

// Parameter names in test output instead of raw bytes.
void PrintTo(const DocumentURLCase& c, std::ostream* os)
{
    *os << c.text;
}

class NormalizedDocumentURL : public ::testing::TestWithParam<DocumentURLCase> {};

TEST_P(NormalizedDocumentURL, GivesTheComparisonForm)
{
    const auto& c = GetParam();
    EXPECT_EQ(WorkspaceWindowMatch::normalizedDocumentURL(QString::fromUtf8(c.text)), QString::fromUtf8(c.expected));
}

// An empty host and localhost both give a local path, while another host stays in front as
// //server. For file URLs, dot segments are resolved, %20 is decoded and the trailing slash goes;
// other text comes back unchanged, even the /../ in an https address.
INSTANTIATE_TEST_SUITE_P(
    Cases, NormalizedDocumentURL,
    ::testing::Values(DocumentURLCase{"file:///tmp/a/../b.txt", "/tmp/b.txt"},
                      DocumentURLCase{"file://localhost/tmp/b.txt", "/tmp/b.txt"},
                      DocumentURLCase{"file:///tmp/./b.txt", "/tmp/b.txt"},
                      DocumentURLCase{"file:///Users/a/Documents/../Desktop/My%20Notes.txt",
                                      "/Users/a/Desktop/My Notes.txt"},
                      DocumentURLCase{"file://server/share/report.txt", "//server/share/report.txt"},
                      DocumentURLCase{"file:///Users/a/Folder/", "/Users/a/Folder"},
                      DocumentURLCase{"https://example.com/a/../b.txt", "https://example.com/a/../b.txt"},
                      DocumentURLCase{"no url at all", "no url at all"},
                      DocumentURLCase{"", ""}));

// A single space survives, so texts are not trimmed before the test for emptiness.
TEST(WorkspaceWindowMatch, NormalizingMakesOnlyEmptyTextsAbsent)
{
    const auto match = WorkspaceWindowMatch::normalizing(QString(), QStringLiteral(" "), std::nullopt);
    EXPECT_EQ(match.title, std::nullopt);
    EXPECT_EQ(match.documentURL, QStringLiteral(" "));
    EXPECT_EQ(match.accessibilityIdentifier, std::nullopt);
}

TEST(WorkspaceWindowMatch, AHintReadWithAnEmptyTitleDiffersFromANormalizedOne)
{
    // Direct initialisation skips the normalising, so the title is present but empty, which is not
    // equal to an absent one.
    const WorkspaceWindowMatch fromFile{QString(), std::nullopt, std::nullopt};
    EXPECT_NE(fromFile, WorkspaceWindowMatch::normalizing(QString(), std::nullopt, std::nullopt));
}

} // namespace
} // namespace sorvan
