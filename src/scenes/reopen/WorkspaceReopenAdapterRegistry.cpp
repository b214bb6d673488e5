/*
 * Checks a reopen descriptor against the accepted forms and opens the member's application.
 * launchApplication passes a copy of the registry and the descriptor to the static coroutine
 * launch, which validates first, then asks the system workspace for the application's location and
 * awaits the open. validate can also be called alone and needs no workspace; mismatches it finds
 * end in refuse.
 */
#include "scenes/reopen/WorkspaceReopenAdapterRegistry.h"

#include "foundation/Unicode.h"
#include "localisation/L10n.h"
#include "model/WorkspaceLifecycleError.h"
#include "platform/ApplicationOpenRequest.h"
#include "scenes/reopen/WorkspaceApplicationNotInstalledError.h"
#include "scenes/reopen/WorkspaceReopenPayloads.h"

#include <QUrl>

#include <exception>
#include <functional>
#include <stdexcept>
#include <utility>

namespace sorvan {

namespace {

const QString kLaunchAdapter = QStringLiteral("application-launch");
const QString kLaunchStrategy = QStringLiteral("launch-application-only");
const QString kFinderAdapter = QStringLiteral("finder-folder-window");
const QString kFinderBundle = QStringLiteral("com.apple.finder");
const QString kFinderStrategy = QStringLiteral("finder-location-url-and-new-window-id");

// Turns the message into text at the moment of refusal, so the error carries finished wording. It
// never returns, which lets validate use it to end a branch.
[[noreturn]] void refuse(const L10n::Message& reason)
{
    throw WorkspaceLifecycleError::recoveryUnsupported(L10n::text(reason));
}

} // namespace

// A copy of the registry: the one asked to launch is a value that may be gone before the
// task runs.
Task<void> WorkspaceReopenAdapterRegistry::launch(WorkspaceReopenAdapterRegistry registry, ReopenDescriptor descriptor)
{
    // Comes before the workspace check, so a bad descriptor is refused as such even by a registry
    // that cannot launch.
    registry.validate(descriptor);
    const std::shared_ptr<platform::SystemWorkspace> workspace = registry.workspace_;
    if (!workspace) {
        throw std::logic_error("a reopen adapter registry made for validation only cannot launch applications");
    }
    const QString bundleIdentifier = descriptor.applicationBundleIdentifier;
    const std::optional<QUrl> url = workspace->urlForApplication(bundleIdentifier);
    if (!url) {
        throw WorkspaceApplicationNotInstalledError(bundleIdentifier);
    }
    // A cancellation ends the wait at once: an open that never answers must not hold the apply.
    const platform::OpenConfiguration inBackground{false};
    co_await platform::openApplicationAndWait(workspace, *url, inBackground);
}

WorkspaceReopenAdapterRegistry::WorkspaceReopenAdapterRegistry(std::shared_ptr<platform::SystemWorkspace> workspace)
    : workspace_(std::move(workspace))
{
}

Task<void> WorkspaceReopenAdapterRegistry::launchApplication(ReopenDescriptor descriptor) const
{
    // *this is copied here, before the task is handed back; a coroutine that was itself a
    // non-static member would keep only the pointer to the registry.
    return launch(*this, std::move(descriptor));
}

void WorkspaceReopenAdapterRegistry::validate(const ReopenDescriptor& descriptor) const
{
    // Adapter, version and strategy must all match, otherwise the descriptor falls through to the
    // final refusal. An "application-launch" descriptor of version 2 is thus reported as
    // unregistered, and its payload is never decoded.
    if (canonicallyEqual(descriptor.adapterID, kLaunchAdapter) && descriptor.schemaVersion == 1
        && canonicallyEqual(descriptor.verificationStrategy, kLaunchStrategy)) {
        const auto payload = WorkspaceApplicationLaunchPayload::decode(descriptor.payloadJSON);
        // The empty case needs its own test: an empty payload identifier would equal an empty
        // descriptor identifier and pass.
        if (payload.bundleIdentifier.isEmpty()
            || !canonicallyEqual(payload.bundleIdentifier, descriptor.applicationBundleIdentifier))
            refuse({QStringLiteral("应用启动描述中的 Bundle ID 与成员应用不一致")});
        return;
    }
    // The application is part of this match, so the Finder adapter combined with another bundle
    // identifier is refused as unregistered.
    if (canonicallyEqual(descriptor.adapterID, kFinderAdapter) && descriptor.schemaVersion == 1
        && canonicallyEqual(descriptor.applicationBundleIdentifier, kFinderBundle)
        && canonicallyEqual(descriptor.verificationStrategy, kFinderStrategy)) {
        const auto payload = FinderWorkspaceReopenPayload::decode(descriptor.payloadJSON);
        // Whether the path exists, or is a folder, plays no part.
        const QUrl url(payload.urlString);
        if (!url.isValid() || !url.isLocalFile())
            refuse({QStringLiteral("Finder 恢复地址不是本地文件夹 URL：%1$@"), {payload.urlString}});
        return;
    }
    refuse({QStringLiteral("没有注册适用于 %1$@ 的启动描述（adapter=%2$@，version=%3$@）"),
            {descriptor.applicationBundleIdentifier, descriptor.adapterID, QString::number(descriptor.schemaVersion)}});
}

} // namespace sorvan
