#include "scenes/coordinator/WorkspaceCoordinatorTexts.h"

#include "foundation/Error.h"
#include "foundation/ExceptionDescription.h"
#include "localisation/L10n.h"
#include "localisation/StringInterpolation.h"
#include "platform/SystemWorkspace.h"

#include <QStringList>

namespace sorvan {

namespace {

// An error as the platform's error object would carry it.
struct BridgedError {
    QString description;
    QString domain;
    long long code = 0;
};

BridgedError bridged(const std::exception& error)
{
    if (const auto* own = dynamic_cast<const Error*>(&error)) {
        return {L10n::localizedDescription(*own), own->domain(), own->code()};
    }
    // Like the platform's bridging of an error that is not one of its objects: the type
    // names the domain, and the code is 1.
    return {QString::fromUtf8(error.what()), exceptionTypeName(error), 1};
}

QString detailText(const BridgedError& error)
{
    return error.description + QStringLiteral("（") + error.domain + QStringLiteral("，") + QString::number(error.code)
        + QStringLiteral("）");
}

} // namespace

WorkspaceApplication applicationDisplayName(const platform::SystemWorkspace& workspace, const QString& bundleIdentifier)
{
    const std::optional<QUrl> url = workspace.urlForApplication(bundleIdentifier);
    if (!url) {
        return {bundleIdentifier, bundleIdentifier};
    }
    QString title = workspace.displayName(url->path());
    title.remove(QStringLiteral(".app"), Qt::CaseSensitive);
    return {bundleIdentifier, title};
}

QString errorDetailText(const std::exception& error)
{
    return detailText(bridged(error));
}

QString errorDetailText(const std::exception_ptr& error)
{
    // Rethrowing a null pointer is undefined behaviour.
    if (!error) {
        return detailText({describeException(error, ExceptionRendering::description), QStringLiteral("Sorvan"), 0});
    }
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& caught) {
        return errorDetailText(caught);
    } catch (...) {
    }
    return detailText({describeException(error, ExceptionRendering::description), QStringLiteral("Sorvan"), 0});
}

QString displayDescription(const WorkspaceLocationEvidence& evidence)
{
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
    QStringList texts;
    for (const WorkspaceSpaceDiagnostic& diagnostic : diagnostics) {
        texts << diagnostic.summary();
    }
    return WorkspaceLifecycleError::unavailable(texts.join(QStringLiteral("；")));
}

QString localizedText(const QString& key)
{
    return L10n::text(L10n::Message(key));
}

QString memberFailureLine(const WorkspaceApplication& application, const std::exception_ptr& error)
{
    return application.title + QStringLiteral("：") + errorDetailText(error);
}

QString arrangingStoppedLine(const WorkspaceApplication& application, const std::exception_ptr& error)
{
    return L10n::text(L10n::message(application.title, "：", errorDetailText(error), "；已停止后续排列"));
}

} // namespace sorvan
