/*
 * Turns errors, places and apply results into the lines a person reads and the lines the log
 * keeps. Errors are first reduced to a description, domain and code; the shown text takes the
 * description alone, while the log text adds the other two. The member lines build on this,
 * putting an application's title before the error's words. The functions keep no state of their
 * own, but some of them also write to the log as they build their text.
 */
#include "scenes/coordinator/WorkspaceCoordinatorTexts.h"

#include "foundation/Error.h"
#include "foundation/ExceptionDescription.h"
#include "foundation/Log.h"
#include "foundation/LogCategories.h"
#include "localisation/L10n.h"
#include "localisation/Localization.h"
#include "localisation/SeparatedList.h"
#include "localisation/StringInterpolation.h"
#include "model/WorkspaceSpaceDiagnosticSummaries.h"
#include "platform/SystemWorkspace.h"
#include "repository/WorkspaceCatalogWriteFailure.h"
#include "system/windows/records/WorkspaceControlError.h"

#include <QStringList>

namespace sorvan {

namespace {

// An error as the platform's error object would carry it.
struct BridgedError {
    QString description;
    QString domain;
    long long code = 0;
};

// The dynamic type decides: Sorvan's own errors bring their domain and code, which a plain what()
// would lose.
BridgedError bridged(const std::exception& error)
{
    if (const auto* own = dynamic_cast<const Error*>(&error)) {
        return {L10n::localizedDescription(*own), own->domain(), own->code()};
    }
    // Like the platform's bridging of an error that is not one of its objects: the type
    // names the domain, and the code is 1.
    return {QString::fromUtf8(error.what()), exceptionTypeName(error), 1};
}

// For the log: English punctuation, the domain and code after the description.
QString logText(const BridgedError& error)
{
    // A description "Read failed" with domain "Sorvan" and code 3 becomes "Read failed (Sorvan,
    // 3)".
    return error.description + QStringLiteral(" (") + error.domain + QStringLiteral(", ") + QString::number(error.code)
        + QStringLiteral(")");
}

// Unwraps the pointer and hands a standard exception to the overload above. Catching by reference
// keeps the dynamic type which that overload tests. A null pointer and a thrown object of any
// other type both reach the final return, with code 0.
BridgedError bridged(const std::exception_ptr& error)
{
    // Rethrowing a null pointer is undefined behaviour.
    if (error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& caught) {
            return bridged(caught);
        } catch (...) {
        }
    }
    return {describeException(error, ExceptionRendering::description), QStringLiteral("Sorvan"), 0};
}

} // namespace

WorkspaceApplication applicationDisplayName(const platform::SystemWorkspace& workspace, const QString& bundleIdentifier)
{
    const std::optional<QUrl> url = workspace.urlForApplication(bundleIdentifier);
    if (!url) {
        return {bundleIdentifier, bundleIdentifier};
    }
    QString title = workspace.displayName(url->path());
    // The removal is case-sensitive: "Notes.app" becomes "Notes", while "Notes.APP" stays as it
    // is.
    title.remove(QStringLiteral(".app"), Qt::CaseSensitive);
    return {bundleIdentifier, title};
}

QString errorDetailText(const std::exception& error)
{
    return bridged(error).description;
}

QString errorDetailText(const std::exception_ptr& error)
{
    // A catalog that could not be written: what failed, without the catalog's path or a
    // Scene's identifier.
    if (const std::optional<WorkspaceCatalogWriteFailure> write = WorkspaceCatalogWriteFailure::of(error))
        return L10n::text(write->title);
    return bridged(error).description;
}

QString errorLogText(const std::exception& error)
{
    return logText(bridged(error));
}

QString errorLogText(const std::exception_ptr& error)
{
    return logText(bridged(error));
}

QString displayDescription(const WorkspaceLocationEvidence& evidence)
{
    // Only an absent name brings in the fallback with the identifier. Display and desktop are
    // decided separately, so a named display can stand beside a numbered desktop.
    const QString display = evidence.displayName ? *evidence.displayName
                                                 : L10n::text(L10n::message("屏幕 ", evidence.displayUUID));
    const QString desktop = evidence.spaceLabel ? *evidence.spaceLabel
                                                : L10n::text(L10n::message("桌面 ", evidence.spaceID));
    return display + QStringLiteral(" · ") + desktop;
}

WorkspaceLifecycleError lifecycleError(const std::vector<WorkspaceSpaceDiagnostic>& diagnostics, const QString& fallback)
{
    if (diagnostics.empty()) {
        return WorkspaceLifecycleError::unavailable(fallback);
    }
    // Logged here because the returned error carries only the joined summaries, so the details
    // would otherwise be lost to whoever catches it.
    logDiagnostics(lcWorkspaceApply(), "space read failed", diagnostics);
    return WorkspaceLifecycleError::unavailable(summaryClauses(diagnostics));
}

QString localizedText(const QString& key)
{
    return L10n::text(L10n::Message(key));
}

QString memberErrorText(const std::exception_ptr& error)
{
    if (error) {
        try {
            std::rethrow_exception(error);
        } catch (const WorkspaceControlError& control) {
            // The shown detail is preferred; a control error that has none gives its full detail,
            // so the line does not end after the colon.
            return control.shownDetail.isEmpty() ? control.detail : control.shownDetail;
        } catch (...) {
        }
    }
    // Reached by a null pointer as well as by errors of other types; errorDetailText copes with
    // both.
    return errorDetailText(error);
}

QString memberFailureLine(const WorkspaceApplication& application, const std::exception_ptr& error)
{
    // Building this line also logs the failure, so calling it twice for one failure logs it twice.
    // arrangingStoppedLine does not log.
    logNotice(lcWorkspaceApply(), "member failed app=%1 detail=%2", application.rawValue, errorLogText(error));
    return L10n::text(L10n::message(application.title, "：", memberErrorText(error)));
}

QString namesList(const std::vector<QString>& names)
{
    return L10n::separatedList(QStringList(names.begin(), names.end()), Localization::shared().resolved());
}

std::vector<QString> accessibilityNotAllowedLines(const std::vector<QString>& notArranged)
{
    // Two lines when no member was left out, three otherwise, with the names first.
    std::vector<QString> lines;
    if (!notArranged.empty())
        lines.push_back(L10n::text(L10n::message("未排列：", namesList(notArranged), "。")));
    lines.push_back(localizedText(QStringLiteral("Sorvan 需要辅助功能权限，才能识别、排列和切换应用窗口。")));
    lines.push_back(localizedText(QStringLiteral("在系统设置 → 隐私与安全性 → 辅助功能中开启。")));
    return lines;
}

QString arrangingStoppedLine(const WorkspaceApplication& application, const std::exception_ptr& error)
{
    return L10n::text(L10n::message(application.title, "：", memberErrorText(error), "；已停止后续排列"));
}

QString leftUnarrangedLine(const WorkspaceApplication& application)
{
    // Takes no error, because this member did not fail: an earlier one stopped the arranging.
    return L10n::text(L10n::message(application.title, "：本次应用在排列它之前已停止，窗口未移动"));
}

} // namespace sorvan
