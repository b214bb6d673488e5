#pragma once

#include "foundation/VirtualLoop.h"
#include "system/windows/AccessibilityPermissionAuthorizing.h"
#include "views/testing/ViewTest.h"

#include <memory>

namespace sorvan {
class LanguageController;
class Localization;
} // namespace sorvan

namespace sorvan::platform {
class NotificationCenter;
class UserDefaults;
} // namespace sorvan::platform

namespace sorvan::test {

// The shared localisation the test program installed, with Simplified Chinese in effect.
std::shared_ptr<Localization> sharedLocalization();

// The accessibility trust as the test sets it, counting the requests for it.
class ScriptedAccessibility final : public AccessibilityPermissionAuthorizing {
public:
    bool isAccessibilityTrusted() override
    {
        ++checks;
        return trusted;
    }
    void requestPermission() override
    {
        ++requests;
        trusted = trustedAfterRequest;
    }

    bool trusted = false;
    bool trustedAfterRequest = false;
    int checks = 0;
    int requests = 0;
};

// A virtual loop as the main actor, the default centre, in-memory user defaults posting on
// it, and a language controller over the shared localisation; the language is put back to
// Simplified Chinese after each test.
class SettingsFixture : public views::ViewTest {
protected:
    SettingsFixture();
    ~SettingsFixture() override;

    VirtualLoop loop;
    std::shared_ptr<platform::NotificationCenter> center;
    std::shared_ptr<platform::UserDefaults> defaults;
    std::shared_ptr<LanguageController> languageController;
    std::shared_ptr<ScriptedAccessibility> accessibility = std::make_shared<ScriptedAccessibility>();
};

} // namespace sorvan::test
