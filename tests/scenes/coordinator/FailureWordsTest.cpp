// What a person reads of a failure, in English and in Chinese: words and the language's own
// punctuation, never an error domain, a type name, a code, an identifier or a path.

#include "foundation/LogCapture.h"
#include "localisation/L10n.h"
#include "localisation/testing/InLanguage.h"
#include "model/WorkspaceLifecycleError.h"
#include "model/WorkspaceMigrationNativeFailure.h"
#include "model/WorkspaceSpaceDiagnostic.h"
#include "repository/WorkspaceFileError.h"
#include "repository/WorkspaceRepositoryError.h"
#include "scenes/coordinator/WorkspaceCoordinatorTexts.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <functional>

namespace sorvan::test {
namespace {

// Full of digits, so the ID showing up in a text trips the check for numbers.
const QUuid scene(QStringLiteral("{0f1e2d3c-4b5a-4978-8695-a4b3c2d1e0f9}"));
const QString catalogPath = QStringLiteral("/home/alice/Library/Application Support/Sorvan/workspaces-v2.json");

// Made in the language in effect, as the window-server reads make theirs.
WorkspaceSpaceDiagnostic diagnostic()
{
    WorkspaceSpaceDiagnostic d;
    // The operation and the detail are words a person may read, so they are translated here. The
    // fields after them are for the log alone, and the domain and each number would fail the check
    // if shown.
    d.operation = L10n::text(L10n::Message(QStringLiteral("读取屏幕与桌面拓扑")));
    d.detail = L10n::text(L10n::Message(QStringLiteral("本次没有可核对的屏幕或空间组")));
    d.domain = QStringLiteral("SkyLightPayload");
    d.code = -25202;
    d.processIdentifier = 4242;
    d.windowID = 77;
    d.spaceIDs = {WorkspaceSpaceID{9}};
    d.osVersion = QStringLiteral("14.5");
    d.batchID = QUuid(QStringLiteral("{a1b2c3d4-0000-4000-8000-00000000000a}"));
    return d;
}

std::exception_ptr saveFailed(WorkspaceFileError::Kind kind)
{
    // The kind travels as the numeric code of the underlying failure, so the cases for a full disk
    // and for another failed save differ in their input by that number alone.
    return std::make_exception_ptr(WorkspaceRepositoryError::saveFailed(
        catalogPath, {QStringLiteral("NSCocoaErrorDomain"), static_cast<long long>(kind),
                      QStringLiteral("No space left on device")}));
}

struct FailureCase {
    const char* name;
    // A function and not a finished text: the parameters are built before a test body runs, while
    // the language is set inside the body.
    std::function<QString()> shown; // what a person reads, made in the language in effect
};

// Shows the case's name in GoogleTest's reports, where the function inside could not be printed in
// a useful way.
void PrintTo(const FailureCase& c, std::ostream* os)
{
    *os << c.name;
}

// Pairs a language with the marks that must not appear in its texts.
struct Language {
    AppLanguage language;
    QRegularExpression foreignPunctuation;
};

class FailureWords : public ::testing::TestWithParam<FailureCase> {
protected:
    // Internals: a domain or type name, any number (a code, a process, a window, a revision),
    // a UUID, a path.
    static void expectWordsOnly(const QString& text)
    {
        // A UUID needs no pattern of its own, since its digits give it away, and a path is caught
        // by its slash. The word boundary after `Error` limits that part to names ending there,
        // such as `WorkspaceLifecycleError`. Being static, the expression is built once for all
        // the cases.
        static const QRegularExpression internals(
            QStringLiteral("SkyLight|NSCocoaErrorDomain|Sorvan\\.|[A-Za-z]+Error\\b|[0-9]|/"));
        // An empty text would pass every search for something forbidden, so it has to be ruled out
        // separately.
        EXPECT_FALSE(text.isEmpty());
        const QRegularExpressionMatch found = internals.match(text);
        EXPECT_FALSE(found.hasMatch()) << found.captured().toStdString() << " in " << text.toStdString();
    }
};

TEST_P(FailureWords, AreWordsInTheLanguagesOwnPunctuation)
{
    // Full-width marks are foreign to English and their ASCII forms to Chinese: "a：b" fails in
    // English, "a:b" in Chinese.
    const Language languages[] = {
        {AppLanguage::english, QRegularExpression(QStringLiteral("[：；（），。「」]"))},
        {AppLanguage::simplifiedChinese, QRegularExpression(QStringLiteral("[:;(),]"))},
    };
    const LogCapture log; // the internals go there
    for (const Language& language : languages) {
        // In effect for one turn of the loop, and set before `shown` is called, because the text
        // is made during that call.
        const InLanguage inEffect(language.language);
        const QString text = GetParam().shown();
        SCOPED_TRACE(text.toStdString());
        expectWordsOnly(text);
        const QRegularExpressionMatch foreign = language.foreignPunctuation.match(text);
        EXPECT_FALSE(foreign.hasMatch()) << "punctuation of another language: " << foreign.captured().toStdString();
    }
}

// Makes a case's function from one that builds an error. `make` runs anew at each call, so an
// error that translates its words when constructed does so in the language then in effect. E
// cannot be deduced from a lambda, which is why the callers name it.
template <class E>
std::function<QString()> detailOf(std::function<E()> make)
{
    return [make] { return errorDetailText(std::make_exception_ptr(make())); };
}

INSTANTIATE_TEST_SUITE_P(
    WorkspaceCoordinatorTexts, FailureWords,
    ::testing::Values(
        FailureCase{"SpaceReadDiagnostic",
                    detailOf<WorkspaceSpaceDiagnosticError>([] { return WorkspaceSpaceDiagnosticError(diagnostic()); })},
        FailureCase{"ScenesUnavailableAfterASpaceRead",
                    detailOf<WorkspaceLifecycleError>([] { return lifecycleError({diagnostic(), diagnostic()}, {}); })},
        FailureCase{"MigrationNativeFailure",
                    detailOf<WorkspaceMigrationNativeFailure>(
                        [] { return WorkspaceMigrationNativeFailure({diagnostic(), diagnostic()}); })},
        FailureCase{"MemberUnavailableLine",
                    [] {
                        // The reason is translated first and then set inside the member's line, so
                        // both the line's own punctuation and the text within it are checked.
                        return memberFailureLine({QStringLiteral("com.apple.TextEdit"), QStringLiteral("TextEdit")},
                                                 std::make_exception_ptr(WorkspaceLifecycleError::memberUnavailable(
                                                     L10n::text(L10n::Message(QStringLiteral("本次没有可核对的屏幕或空间组"))))));
                    }},
        FailureCase{"SceneNotFound",
                    detailOf<WorkspaceLifecycleError>([] { return WorkspaceLifecycleError::workspaceNotFound(scene); })},
        FailureCase{"SceneBusy",
                    detailOf<WorkspaceLifecycleError>([] {
                        // The name of the running operation is translated separately and put into
                        // the busy message, which also carries the Scene's ID; only the words may
                        // show.
                        return WorkspaceLifecycleError::operationInProgress(
                            scene, L10n::text(L10n::Message(QStringLiteral("后台迁移"))));
                    })},
        FailureCase{"SceneChangedByAnotherWriter",
                    [] {
                        // The revisions 1 and 2 are part of the error, and either one appearing in
                        // the text would fail the check for digits.
                        const WorkspaceRepositoryError conflict = WorkspaceRepositoryError::revisionConflict(scene, 1, 2);
                        return L10n::localizedDescription(conflict);
                    }},
        FailureCase{"CatalogChangedByAnotherWriter",
                    [] {
                        // With a null ID the conflict concerns no particular Scene, and the
                        // wording for that is checked apart from the one above.
                        return L10n::localizedDescription(WorkspaceRepositoryError::revisionConflict(QUuid(), 1, 2));
                    }},
        FailureCase{"DiskFull", [] { return errorDetailText(saveFailed(WorkspaceFileError::Kind::writeOutOfSpace)); }},
        FailureCase{"SaveFailedOtherwise",
                    [] {
                        const std::exception_ptr failure = saveFailed(WorkspaceFileError::Kind::writeUnknown);
                        try {
                            // The error is held only as an exception pointer, so it has to be
                            // thrown again to be reached. This call never returns, so the
                            // function's value comes from the handler; catching by reference keeps
                            // the error's actual type for the description.
                            std::rethrow_exception(failure);
                        } catch (const Error& error) {
                            return L10n::localizedDescription(error);
                        }
                    }},
        FailureCase{"CatalogUnreadable",
                    [] {
                        // The slashes of the path and the digits of the code 4864 would each fail
                        // the check, so the text has to leave both out.
                        return L10n::localizedDescription(WorkspaceRepositoryError::readFailed(
                            catalogPath, {QStringLiteral("NSCocoaErrorDomain"), 4864, QStringLiteral("damaged")}));
                    }},
        FailureCase{"RepositorySceneNotFound",
                    [] { return L10n::localizedDescription(WorkspaceRepositoryError::workspaceNotFound(scene)); }}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

// What the words leave out is in the log: the diagnostic's domain, code, process and batch.
TEST(FailureWordsLog, ASpaceReadThatMadeScenesUnavailableLogsItsTrace)
{
    // In place before the error is made, because the trace is written while `lifecycleError` runs;
    // its return value is not needed.
    const LogCapture log;
    const WorkspaceSpaceDiagnostic read = diagnostic();
    (void)lifecycleError({read}, {});
    // Joined so that the trace is found in whichever message holds it. The expected text has no
    // line break, so the whole trace must stand on one line.
    const QString logged = log.texts(lcWorkspaceApply()).join(u'\n');
    // The batch was given in lower case and within braces; the log writes it in upper case without
    // them, and a search by batch depends on that form.
    EXPECT_TRUE(logged.contains(QStringLiteral("domain=SkyLightPayload code=-25202 pid=4242 window=77 batch="
                                               "A1B2C3D4-0000-4000-8000-00000000000A")))
        << logged.toStdString();
}

} // namespace
} // namespace sorvan::test
