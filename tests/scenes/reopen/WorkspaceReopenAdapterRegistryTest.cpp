/*
 * Checks WorkspaceReopenAdapterRegistry::validate against a table of descriptors. The helpers
 * build a well-formed launch or Finder descriptor, and most rows then spoil one part of it. A
 * payload that can't be decoded must give json::DecodeError, while one that decodes but doesn't
 * fit its descriptor or adapter must give a WorkspaceLifecycleError with the exact message. The
 * message builders below therefore have to keep the same wording as the registry's.
 */
#include "scenes/reopen/WorkspaceReopenAdapterRegistry.h"

#include "foundation/Json.h"
#include "localisation/L10n.h"
#include "model/WorkspaceLifecycleError.h"
#include "scenes/reopen/WorkspaceReopenPayloads.h"

#include <gtest/gtest.h>

#include <functional>

namespace sorvan {
namespace {

const QString kEditor = QStringLiteral("com.example.editor");

// Takes raw bytes so that malformed payloads can be passed. The descriptor names kEditor
// throughout, so a mismatch comes from the payload unless a case changes the descriptor
// afterwards.
ReopenDescriptor launch(const QByteArray& payload)
{
    return {QStringLiteral("application-launch"), 1, kEditor, payload, QStringLiteral("launch-application-only")};
}

// The address is passed on as text and not checked, which lets the cases hand in a web address or
// nothing at all.
ReopenDescriptor finder(const QString& url)
{
    return {QStringLiteral("finder-folder-window"), 1, QStringLiteral("com.apple.finder"),
            FinderWorkspaceReopenPayload{url, 42}.encoded(), QStringLiteral("finder-location-url-and-new-window-id")};
}

// Must stay below kEditor: globals in one source file are initialised in order of definition.
const QByteArray kEditorPayload = WorkspaceApplicationLaunchPayload{kEditor}.encoded();

enum class Outcome { accepted, decodeError, refused };

struct ValidationCase {
    const char* name;
    // A function, so each descriptor is built when its test runs.
    std::function<ReopenDescriptor()> descriptor;
    Outcome outcome;
    // Left empty in rows with another outcome, which don't read it.
    L10n::Message refusal; // the message whose resolved text a refusal carries
};

// Parameter names in test output instead of raw bytes.
void PrintTo(const ValidationCase& c, std::ostream* os)
{
    *os << c.name;
}

class RegistryValidation : public ::testing::TestWithParam<ValidationCase> {};

TEST_P(RegistryValidation, AcceptsOnlyTheTwoRegisteredKinds)
{
    const auto& c = GetParam();
    const ReopenDescriptor descriptor = c.descriptor();
    // Built without a workspace, as validating launches nothing.
    const WorkspaceReopenAdapterRegistry registry;
    switch (c.outcome) {
    case Outcome::accepted:
        EXPECT_NO_THROW(registry.validate(descriptor));
        break;
    case Outcome::decodeError:
        EXPECT_THROW(registry.validate(descriptor), json::DecodeError);
        break;
    case Outcome::refused:
        try {
            registry.validate(descriptor);
            // FAIL returns from the test and doesn't throw, so the handler below is not involved.
            // An error of another type leaves the body and fails the test as well.
            FAIL() << "accepted";
        } catch (const WorkspaceLifecycleError& error) {
            // Compares the whole error, so the right kind with the wrong text fails.
            EXPECT_EQ(error, WorkspaceLifecycleError::recoveryUnsupported(L10n::text(c.refusal)));
        }
        break;
    }
}

const L10n::Message kOtherBundle(QStringLiteral("应用启动描述中的 Bundle ID 与成员应用不一致"));

// The arguments fill the numbered places in order: for launchVersion2 they are com.example.editor,
// application-launch and 2. The strategy is not part of the text, so launchOtherStrategy expects a
// message that names version 1 and doesn't mention what differs.
L10n::Message unregistered(const ReopenDescriptor& d)
{
    return {QStringLiteral("没有注册适用于 %1$@ 的启动描述（adapter=%2$@，version=%3$@）"),
            {d.applicationBundleIdentifier, d.adapterID, QString::number(d.schemaVersion)}};
}

// Quotes the address as it was given, so for an empty one nothing follows the colon.
L10n::Message notAFolderURL(const QString& url)
{
    return {QStringLiteral("Finder 恢复地址不是本地文件夹 URL：%1$@"), {url}};
}

// The payload stays valid, which leaves the version as the only ground for refusal.
ReopenDescriptor launchVersion2()
{
    auto d = launch(kEditorPayload);
    d.schemaVersion = 2;
    return d;
}

// Borrows the strategy that the Finder descriptors use. It is known to the registry, but only in
// combination with the other adapter.
ReopenDescriptor launchOtherStrategy()
{
    auto d = launch(kEditorPayload);
    d.verificationStrategy = QStringLiteral("finder-location-url-and-new-window-id");
    return d;
}

// The payload is a proper Finder one, but the descriptor belongs to another application. The
// refusal names kEditor.
ReopenDescriptor finderForOtherApplication()
{
    auto d = finder(QStringLiteral("file:///Users/a/"));
    d.applicationBundleIdentifier = kEditor;
    return d;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RegistryValidation,
    ::testing::Values(
        ValidationCase{"LaunchOfTheMembersApplication", [] { return launch(kEditorPayload); }, Outcome::accepted, {}},
        ValidationCase{"LaunchPayloadWithUnknownKey",
                       [] { return launch(R"({"bundleIdentifier":"com.example.editor","note":1})"); },
                       Outcome::accepted, {}},
        ValidationCase{"EmptyPayloadBytes", [] { return launch({}); }, Outcome::decodeError, {}},
        ValidationCase{"EmptyPayloadObject", [] { return launch("{}"); }, Outcome::decodeError, {}},
        ValidationCase{"PayloadIdentifierNotText", [] { return launch(R"({"bundleIdentifier":5})"); },
                       Outcome::decodeError, {}},
        ValidationCase{"PayloadOfAnotherApplication",
                       [] { return launch(WorkspaceApplicationLaunchPayload{QStringLiteral("com.example.other")}.encoded()); },
                       Outcome::refused, kOtherBundle},
        ValidationCase{"EmptyIdentifiers",
                       [] {
                           // Both identifiers are empty and therefore equal, yet the descriptor is
                           // refused as a mismatch: equality alone is not enough.
                           auto d = launch(WorkspaceApplicationLaunchPayload{QString()}.encoded());
                           d.applicationBundleIdentifier.clear();
                           return d;
                       },
                       Outcome::refused, kOtherBundle},
        ValidationCase{"LaunchVersion2", launchVersion2, Outcome::refused, unregistered(launchVersion2())},
        ValidationCase{"LaunchWithAnotherStrategy", launchOtherStrategy, Outcome::refused,
                       unregistered(launchOtherStrategy())},
        ValidationCase{"FinderFolderThatDoesNotExist",
                       [] { return finder(QStringLiteral("file:///Volumes/Gone/Nowhere/")); }, Outcome::accepted, {}},
        ValidationCase{"FinderWebAddress", [] { return finder(QStringLiteral("https://example.com/folder")); },
                       Outcome::refused, notAFolderURL(QStringLiteral("https://example.com/folder"))},
        ValidationCase{"FinderEmptyURL", [] { return finder(QString()); }, Outcome::refused, notAFolderURL(QString())},
        ValidationCase{"FinderPayloadWithoutWindowID",
                       [] {
                           auto d = finder(QStringLiteral("file:///Users/a/"));
                           // The folder address is fine, but the window id is absent, so decoding
                           // fails before the address could matter.
                           d.payloadJSON = R"({"urlString":"file:///Users/a/"})";
                           return d;
                       },
                       Outcome::decodeError, {}},
        ValidationCase{"FinderDescriptorOfAnotherApplication", finderForOtherApplication, Outcome::refused,
                       unregistered(finderForOtherApplication())}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace sorvan
