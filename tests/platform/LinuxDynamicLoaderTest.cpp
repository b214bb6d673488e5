/*
 * Runs the loader against the real system loader, once with a path that cannot be opened and once
 * with the C library. Failures come back as null or empty results, and the reason is fetched
 * separately with takeError, which hands it out once.
 */
#include "platform/LinuxDynamicLoader.h"

#include <gtest/gtest.h>

namespace sorvan::platform {
namespace {

TEST(LinuxDynamicLoader, ReportsTheSystemLoadersOwnErrorTexts)
{
    LinuxDynamicLoader loader;
    const QString missing = QStringLiteral("/System/Library/PrivateFrameworks/SkyLight.framework/SkyLight");
    // A macOS framework path, so opening it on Linux fails.
    EXPECT_EQ(loader.open(missing, LoaderMode::lazy | LoaderMode::local), nullptr);
    const std::optional<QString> openError = loader.takeError();
    ASSERT_TRUE(openError);
    EXPECT_TRUE(openError->contains(missing)) << openError->toStdString();
    EXPECT_FALSE(loader.takeError()) << "reading the error clears it";
}

TEST(LinuxDynamicLoader, FindsExportedSymbolsAndNamesMissingOnes)
{
    LinuxDynamicLoader loader;
    const auto library = loader.open(QStringLiteral("libc.so.6"), LoaderMode::lazy | LoaderMode::local);
    // The message, and with it takeError, is evaluated only if the library did not open.
    ASSERT_NE(library, nullptr) << loader.takeError().value_or(QString()).toStdString();

    const auto found = loader.lookUp(library, QStringLiteral("strlen"));
    ASSERT_TRUE(found);
    EXPECT_NE(found->address, nullptr);
    EXPECT_FALSE(found->implementation.has_value());

    // A name the C library does not export: the lookup is empty and the error text must contain
    // that name.
    EXPECT_FALSE(loader.lookUp(library, QStringLiteral("SLSMainConnectionID")));
    const std::optional<QString> error = loader.takeError();
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->contains(QStringLiteral("SLSMainConnectionID"))) << error->toStdString();
}

} // namespace
} // namespace sorvan::platform
