// A delete from the drawer that fails says what failed and what to do in the words the editor
// uses for the catalog; domains, codes, the catalog file's path, Scene identifiers and type
// names go to the log only.
#include "overview/OverviewSceneDeleteFailure.h"

#include "foundation/LogCapture.h"
#include "foundation/LogCategories.h"
#include "localisation/AppLanguage.h"
#include "localisation/L10n.h"
#include "localisation/testing/InLanguage.h"
#include "repository/WorkspaceFileError.h"
#include "repository/WorkspaceRepositoryError.h"

#include <QUuid>

#include <gmock/gmock.h>

#include <functional>
#include <ostream>
#include <string>

namespace sorvan::test {
namespace {

// Passed to every save failure below. The test looks for the file name alone in the message,
// because the folder may be named when a person has to make it writable.
const QString catalogPath = QStringLiteral("/home/alice/Library/Application Support/Sorvan/workspaces-v2.json");
// Serves both as the Scene in the conflict and not-found cases and, printed without braces, as one
// of the strings the message must not contain.
const QUuid sceneID = QUuid(QStringLiteral("{5a1e0c9e-2f4b-4c61-9d0a-7a51c0de0001}"));

// Builds the failure without throwing it. The numeric value of the kind becomes the code and the
// reason becomes the description, so each save failure carries a domain, a number and a system
// text that could leak into the message.
std::exception_ptr notSaved(WorkspaceFileError::Kind kind, const char* reason)
{
    return std::make_exception_ptr(WorkspaceRepositoryError::saveFailed(
        catalogPath, WorkspaceRepositoryFailureDetail{QStringLiteral("NSCocoaErrorDomain"), static_cast<long long>(kind),
                                                      QString::fromUtf8(reason)}));
}

// One way a delete can fail, with the log code and the phrase expected in each language. The
// failure is a function, not a ready exception, so that each pass of the language loop builds its
// own.
struct DeleteFailureCase {
    const char* name;
    // Made once the test's language is in effect.
    std::function<std::exception_ptr()> failure;
    // Expected in the log right after "code=", and never in the message, where any "SCENE-" fails
    // the test.
    const char* code;
    // What a person reads, in English and in Simplified Chinese.
    const char* english;
    const char* chinese;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in failure output
// in place of the struct's raw bytes.
void PrintTo(const DeleteFailureCase& c, std::ostream* out)
{
    *out << c.name;
}

class ADeleteFailure : public ::testing::TestWithParam<DeleteFailureCase> {};

TEST_P(ADeleteFailure, SaysWhatFailedAndWhatToDoWithoutInternals)
{
    // Each case runs once per language, with its own language scope and its own log capture, so a
    // line logged in the English pass cannot satisfy the Chinese one.
    for (const AppLanguage language : {AppLanguage::english, AppLanguage::simplifiedChinese}) {
        const InLanguage inLanguage(language);
        const LogCapture log;
        // The language and the capture must both exist before this line: the failure is built,
        // turned into a message and rendered here, and the log line checked below is written on
        // the way.
        const QString text = L10n::text(sceneDeleteFailureMessage(QStringLiteral("Writing"), GetParam().failure()));
        SCOPED_TRACE(text.toStdString());
        // Only a telling phrase is matched, so the rest of the sentence can be reworded without
        // touching the table.
        EXPECT_THAT(text.toStdString(), ::testing::HasSubstr(language == AppLanguage::english ? GetParam().english
                                                                                               : GetParam().chinese));
        EXPECT_TRUE(text.contains(QStringLiteral("Writing")));
        // The search is case-sensitive: "Error" catches type names and the error domain but not
        // the ordinary word "error". "00000000-0000" catches a null identifier, such as the one in
        // the AnotherWritersCatalog case.
        for (const QString& internal :
             {QStringLiteral("NSCocoaErrorDomain"), QStringLiteral("640"), QStringLiteral("513"),
              // The folder a person makes writable is named; the file's own path is not.
              QStringLiteral("workspaces-v2.json"),
              sceneID.toString(QUuid::WithoutBraces), QStringLiteral("00000000-0000"), QStringLiteral("Error"),
              QStringLiteral("No space left"), QStringLiteral("expected"), QStringLiteral("（"),
              QStringLiteral("SCENE-")}) {
            // The full-width bracket is ordinary punctuation in Chinese, so it is forbidden in the
            // English text only. Every other string is checked in both languages.
            if (language == AppLanguage::english || internal != QStringLiteral("（")) {
                EXPECT_FALSE(text.contains(internal)) << internal.toStdString();
            }
        }
        // The captured texts are joined so that the entry may be any of those logged in this
        // category, but event and code must stand next to each other in it.
        EXPECT_THAT(log.texts(lcWorkspaceRepository()).join(u'\n').toStdString(),
                    ::testing::HasSubstr(std::string("event=sceneDeleteFailed code=") + GetParam().code));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Failures, ADeleteFailure,
    ::testing::Values(
        DeleteFailureCase{"FullDisk",
                          [] { return notSaved(WorkspaceFileError::Kind::writeOutOfSpace, "No space left on device"); },
                          "SCENE-106", "The disk is full", "磁盘已满"},
        DeleteFailureCase{"ReadOnly", [] { return notSaved(WorkspaceFileError::Kind::writeNoPermission, "denied"); },
                          "SCENE-105", "then delete the Scene again", "然后再删除一次"},
        DeleteFailureCase{"MissingFolder", [] { return notSaved(WorkspaceFileError::Kind::noSuchFile, "gone"); },
                          "SCENE-111", "Connect the disk", "请连接存放该文件夹的磁盘"},
        DeleteFailureCase{"OtherWriteFailure",
                          [] { return notSaved(WorkspaceFileError::Kind::writeUnknown, "Input/output error"); },
                          "SCENE-107", "delete it again", "请再删除一次"},
        DeleteFailureCase{"AnotherWritersCatalog",
                          [] {
                              // A null identifier makes this a conflict over the catalog as a
                              // whole, expected as SCENE-108.
                              return std::make_exception_ptr(
                                  WorkspaceRepositoryError::revisionConflict(QUuid(), 1, 2));
                          },
                          "SCENE-108", "Another program or another copy of Sorvan changed the Scene catalog",
                          "另一个程序或另一个 Sorvan 副本更改了 Scene 清单"},
        DeleteFailureCase{"TheSceneChangedMeanwhile",
                          [] {
                              // The revisions are the same as in the catalog conflict above. Only
                              // the real Scene identifier differs, and it alone must turn the
                              // result into SCENE-112 with advice to check the list.
                              return std::make_exception_ptr(
                                  WorkspaceRepositoryError::revisionConflict(sceneID, 1, 2));
                          },
                          "SCENE-112", "check the Scene list", "请查看 Scene 列表"},
        DeleteFailureCase{"TheSceneWasDeletedMeanwhile",
                          [] { return std::make_exception_ptr(WorkspaceRepositoryError::workspaceNotFound(sceneID)); },
                          "SCENE-109", "was already deleted by another program", "已被另一个程序或另一个 Sorvan 副本删除"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace sorvan::test
