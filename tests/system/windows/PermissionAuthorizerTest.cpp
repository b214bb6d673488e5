/*
 * Checks that requestPermission stays silent while the process is trusted, and prompts once and
 * opens the privacy settings when it is not.
 */
#include "platform/sim/testing/SimDesktopHarness.h"
#include "system/windows/SystemAccessibilityPermissionAuthorizer.h"

namespace sorvan::test {
namespace {

using PermissionAuthorizer = sim::SimDesktopTest;

TEST_F(PermissionAuthorizer, PromptsAndOpensTheSettingsOnlyWhileUntrusted)
{
    SystemAccessibilityPermissionAuthorizer authorizer(sim().system().accessibility, sim().system().workspace);
    EXPECT_TRUE(authorizer.isAccessibilityTrusted());
    authorizer.requestPermission();
    EXPECT_TRUE(sim().desktop().openedURLs().empty());
    EXPECT_EQ(sim().desktop().callCount(QStringLiteral("AXIsProcessTrustedWithOptions.prompt")), 0);

    // The same authorizer must notice the change, so trust cannot be remembered from the first
    // query. The counter is not reset: going from 0 to 1 means exactly one prompt.
    sim().desktop().setAccessibilityTrusted(false);
    EXPECT_FALSE(authorizer.isAccessibilityTrusted());
    authorizer.requestPermission();
    EXPECT_EQ(sim().desktop().callCount(QStringLiteral("AXIsProcessTrustedWithOptions.prompt")), 1);
    EXPECT_EQ(sim().desktop().openedURLs(),
              std::vector<QUrl>{QUrl(QStringLiteral("x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility"))});
}

} // namespace
} // namespace sorvan::test
