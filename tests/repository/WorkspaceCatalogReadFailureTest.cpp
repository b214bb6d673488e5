#include "localisation/AppLanguage.h"
#include "localisation/L10n.h"
#include "repository/WorkspaceCatalogReadFailure.h"
#include "repository/WorkspaceRepositoryError.h"

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>

namespace sorvan {
namespace {

using Cause = WorkspaceCatalogReadFailure::Cause;

const QString folder = QStringLiteral("/Users/alice/Library/Application Support/Sorvan");

struct TextCase {
    const char* name;
    Cause cause;
    const char* english;
};

void PrintTo(const TextCase& c, std::ostream* os)
{
    *os << c.name;
}

class CatalogReadFailureTexts : public ::testing::TestWithParam<TextCase> {};

// Each cause in words a person can act on, in every language Sorvan speaks: what happened, that
// the file is kept unchanged, the folder it is in, and what to do; never the error's internals.
TEST_P(CatalogReadFailureTexts, SayWhatHappenedThatTheFileIsKeptWhereItIsAndWhatToDo)
{
    const TextCase& c = GetParam();
    const WorkspaceCatalogReadFailure failure{c.cause, folder};
    EXPECT_EQ(L10n::text(failure.explanation(), AppLanguage::english), QString::fromUtf8(c.english));
    EXPECT_EQ(L10n::text(failure.title(), AppLanguage::english), QStringLiteral("Sorvan cannot read the Scene catalog"));
    for (const AppLanguage language : allAppLanguages) {
        if (language == AppLanguage::system)
            continue;
        SCOPED_TRACE(code(language).toStdString());
        const QString explanation = L10n::text(failure.explanation(), language);
        EXPECT_TRUE(explanation.contains(folder)) << explanation.toStdString();
        EXPECT_FALSE(explanation.contains(u'%')) << explanation.toStdString();
        // Every table has its own words for each text: none falls back to the key.
        if (language != AppLanguage::simplifiedChinese) {
            EXPECT_NE(explanation, L10n::text(failure.explanation(), AppLanguage::simplifiedChinese));
            EXPECT_NE(L10n::text(failure.title(), language), failure.title().key);
            EXPECT_NE(L10n::text(WorkspaceCatalogReadFailure::savingUnavailable(), language),
                      WorkspaceCatalogReadFailure::savingUnavailable().key);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Causes, CatalogReadFailureTexts,
    ::testing::Values(
        TextCase{"Damaged", Cause::damaged,
                 "The catalog file is damaged or incomplete. Sorvan leaves it as it is in the folder “/Users/alice/Library/"
                 "Application Support/Sorvan” and will not change it. Restore it from a backup, or move it elsewhere and "
                 "restart Sorvan to begin without Scenes."},
        TextCase{"NotReadable", Cause::notReadable,
                 "The catalog file could not be opened. Sorvan leaves it as it is in the folder “/Users/alice/Library/"
                 "Application Support/Sorvan” and will not change it. Make sure the file can be read, then restart Sorvan."},
        TextCase{"NewerVersion", Cause::newerVersion,
                 "The catalog was written by a newer version of Sorvan. Sorvan leaves it as it is in the folder “/Users/"
                 "alice/Library/Application Support/Sorvan” and will not change it. Use the newer Sorvan to work with "
                 "these Scenes."}),
    [](const auto& info) { return std::string(info.param.name); });

// The folder is the catalog file's, as a person would type it; anything thrown that is not the
// repository's own failure reads as a file that could not be opened.
TEST(CatalogReadFailure, NamesTheFolderOfTheFileAndTakesAnyOtherFailureAsUnreadable)
{
    const WorkspaceCatalogReadFailure failure = WorkspaceCatalogReadFailure::of(
        WorkspaceRepositoryError::unsupportedSchema(3), folder + QStringLiteral("/workspaces-v2.json"));
    EXPECT_EQ(failure, (WorkspaceCatalogReadFailure{Cause::newerVersion, folder}));
    EXPECT_EQ(WorkspaceCatalogReadFailure::causeOf(std::runtime_error("no memory")), Cause::notReadable);
    EXPECT_EQ(WorkspaceCatalogReadFailure::causeOf(WorkspaceRepositoryError::readFailed(
                  folder, {QStringLiteral("NSCocoaErrorDomain"), 257, QStringLiteral("denied")})),
              Cause::notReadable);
}

} // namespace
} // namespace sorvan
