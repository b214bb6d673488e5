/*
 * Opens two system libraries and fills a table with the private functions found in them. A
 * function that cannot be had stays empty and gets a readable reason in the error map, and loading
 * goes on with the next one. Callers therefore receive a table in any case and must test a
 * function before calling it. The loader's pending error is shared state, so the order of opening,
 * taking errors and looking up matters.
 */
#include "system/spaces/WorkspaceSpaceNativeSymbols.h"

#include "localisation/L10n.h"

namespace sorvan {

namespace fn = platform::PrivateWindowServerFunctions;

namespace {

QString localized(const char* key)
{
    return L10n::text(L10n::Message(QString::fromUtf8(key)));
}

QString errorText(const QString& name, const QString& reason)
{
    return name + QStringLiteral(": ") + reason;
}

} // namespace

std::optional<platform::DynamicLoader::Symbol>
WorkspaceSpaceNativeSymbols::lookUp(const QString& name, platform::DynamicLoader& loader,
                                    platform::DynamicLoader::LibraryHandle library,
                                    const std::optional<QString>& openError, std::map<QString, QString>& errors)
{
    // The two branches record different causes: with the library open the reason comes from this
    // lookup, otherwise the earlier open error is repeated for every function wanted from that
    // library.
    if (library) {
        loader.takeError();  // a stale error must not be taken for this lookup's
        if (auto symbol = loader.lookUp(library, name)) {
            return symbol;
        }
        errors[name] = errorText(name, loader.takeError().value_or(localized("dlsym 返回 NULL")));
        return std::nullopt;
    }
    errors[name] = errorText(name, openError.value_or(localized("dlopen 返回 NULL")));
    return std::nullopt;
}

// Used when the name was found but what it led to cannot be called as the wanted function type, so
// the loader has no error of its own to offer.
void WorkspaceSpaceNativeSymbols::recordUnusable(const QString& name, std::map<QString, QString>& errors)
{
    errors[name] = errorText(name, localized("私有接口符号不可用"));
}

std::shared_ptr<const WorkspaceSpaceNativeSymbols> WorkspaceSpaceNativeSymbols::load(platform::DynamicLoader& loader)
{
    constexpr int mode = platform::LoaderMode::lazy | platform::LoaderMode::local;
    auto table = std::make_shared<WorkspaceSpaceNativeSymbols>();

    const auto skyLight = loader.open(fn::skyLightPath, mode);
    // The error is taken before the second library is opened, so that each library keeps its own
    // reason.
    const std::optional<QString> skyLightError = skyLight ? std::nullopt : loader.takeError();
    const auto applicationServices = loader.open(fn::applicationServicesPath, mode);
    const std::optional<QString> applicationServicesError =
        applicationServices ? std::nullopt : loader.takeError();

    // A reference into the table, so reasons recorded by the lookups below land in the result
    // directly.
    auto& errors = table->errors;
    table->mainConnection =
        resolveSymbol<fn::MainConnectionID>(fn::mainConnectionIDName, loader, skyLight, skyLightError, errors);
    table->managedDisplaySpaces = resolveSymbol<fn::CopyManagedDisplaySpaces>(
        fn::copyManagedDisplaySpacesName, loader, skyLight, skyLightError, errors);
    table->spacesForWindows = resolveSymbol<fn::CopySpacesForWindows>(fn::copySpacesForWindowsName, loader, skyLight,
                                                                     skyLightError, errors);
    table->windowsWithTags = resolveSymbol<fn::CopyWindowsWithOptionsAndTags>(
        fn::copyWindowsWithOptionsAndTagsName, loader, skyLight, skyLightError, errors);
    table->axWindow = resolveSymbol<fn::GetWindow>(fn::getWindowName, loader, applicationServices,
                                                   applicationServicesError, errors);
    table->remoteElement = resolveSymbol<fn::CreateWithRemoteToken>(
        fn::createWithRemoteTokenName, loader, applicationServices, applicationServicesError, errors);
    table->windowIsOrderedIn = resolveSymbol<fn::WindowIsOrderedIn>(fn::windowIsOrderedInName, loader, skyLight,
                                                                    skyLightError, errors);
    table->setCurrentSpace = resolveSymbol<fn::ManagedDisplaySetCurrentSpace>(
        fn::managedDisplaySetCurrentSpaceName, loader, skyLight, skyLightError, errors);
    // The table becomes const on return, so holders of the shared pointer can read it but not
    // refill it.
    return table;
}

} // namespace sorvan
