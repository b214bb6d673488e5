/*
 * Draws the window console once per parameter and checks the size of the picture. A case names a
 * store state, an appearance and a language; `prepare` puts the store and the recorded permission
 * into that state before the view exists, then `present` picks the tab and opens the prompt on the
 * finished view. That order matters: the view's first layout already sees the prepared data. The
 * macros at the end multiply the scenarios into light, dark, German and Japanese cases, and a
 * case's name serves both as the test's suffix and as the screenshot's name.
 */
#include "ConsoleTestSupport.h"

#include "catalog/LiveWindowSourceFailure.h"
#include "overview/views/OverviewCardViewFactory.h"
#include "overview/views/ScreenRecordingPrompt.h"
#include "system/finder/WindowConsoleStore.h"
#include "system/windows/records/WorkspaceControlError.h"

#include <QApplication>
#include <QTimeZone>

#include <ostream>
#include <string>

namespace sorvan::test {
namespace {

// `prepare` and `present` both switch over this enum without a default, so a new enumerator needs
// a case in each; left out of one, it would pass through that step with nothing done.
enum class Scenario {
    finderLoaded,
    finderLoading,
    appLoaded,
    appLoading,
    scenesLoaded,
    scenesLoading,
    scenesEmpty,
    permissionPanel,
    promptAuthorizationRequired,
    promptRequesting,
    promptSettingsRequired,
    errorMessage,
    issueBanner,
    increasedContrast,
};

// An aggregate filled by position in the macros below, so the order of the fields is part of their
// contract. `language` comes last because the light and dark cases leave it to its default.
struct ScreenshotCase {
    const char* name;
    Scenario scenario;
    views::Appearance appearance;
    // Long German words and Japanese line breaking must fit the same layout.
    AppLanguage language = AppLanguage::simplifiedChinese;
};

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// `ScreenshotCase`. A failing case is then printed by its name instead of as raw bytes.
void PrintTo(const ScreenshotCase& c, std::ostream* os)
{
    *os << c.name;
}

class WindowConsoleScreenshot : public ConsoleFixture, public ::testing::WithParamInterface<ScreenshotCase> {
protected:
    void prepare(Scenario scenario)
    {
        switch (scenario) {
        case Scenario::finderLoaded:
        case Scenario::appLoaded:
        case Scenario::scenesLoaded:
        case Scenario::increasedContrast:
            fillSamples();
            markLoaded();
            break;
        case Scenario::finderLoading:
        case Scenario::appLoading:
        case Scenario::scenesLoading:
            fillSamples();
            // Keeps the first entry and leaves the lists unmarked as loaded, so the picture shows
            // a part-filled list. `begin() + 1` needs at least one sample; on an empty list it
            // would point past the end.
            store->allFinderWindows.modify([](auto& windows) { windows.erase(windows.begin() + 1, windows.end()); });
            store->allWorkspaceCards.modify([](auto& cards) { cards.erase(cards.begin() + 1, cards.end()); });
            break;
        case Scenario::scenesEmpty:
            // Loaded but without samples: this is what separates an empty list from one still
            // loading.
            markLoaded();
            break;
        case Scenario::permissionPanel:
            store->isAccessibilityAuthorized.set(false);
            break;
        case Scenario::promptAuthorizationRequired:
            // The three prompt scenarios differ in this value alone; the cards behind the prompt
            // are the same, so the pictures can be compared.
            operations->permission.set(ScreenCapturePermissionState::authorizationRequired);
            fillSamples();
            markLoaded();
            break;
        case Scenario::promptRequesting:
            operations->permission.set(ScreenCapturePermissionState::requesting);
            fillSamples();
            markLoaded();
            break;
        case Scenario::promptSettingsRequired:
            operations->permission.set(ScreenCapturePermissionState::settingsRequired);
            fillSamples();
            markLoaded();
            break;
        case Scenario::errorMessage:
            fillSamples();
            markLoaded();
            // The text goes in as the argument of a bare "%1$@" format, so it is shown as it
            // stands. The second message, from the Finder store, makes the banner draw two texts
            // with different styles at once.
            store->message.set(OverviewStore::Message{
                OverviewStore::Message::Style::error,
                L10n::Message(QStringLiteral("%1$@"), {QStringLiteral("无法应用 Scene：窗口已关闭")})});
            store->finderStore()->message.set(WindowConsoleStore::Message{WindowConsoleStore::Message::Style::success,
                                                                          L10n::Message(QStringLiteral("已打开"))});
            break;
        case Scenario::issueBanner: {
            fillSamples();
            markLoaded();
            // An application with no card, so its issue concerns the tab.
            const LiveProcessIdentity mail{QStringLiteral("com.example.Music"), 50,
                                           QDateTime(QDate(2026, 1, 1), QTime(0, 0), QTimeZone::utc())};
            const WorkspaceControlError error(QStringLiteral("读取窗口"),
                                              {QStringLiteral("com.example.Music"), QStringLiteral("Music")}, 0,
                                              QStringLiteral("无法读取"), -25211, true);
            NSErrorSnapshot catalogError;
            catalogError.domain = QStringLiteral("Sorvan.WindowCatalogError");
            catalogError.code = 2;
            catalogError.description = QStringLiteral("目录读取失败");
            // Two issues of different kinds, so the banner has to list more than one. The same
            // process identity goes into the source ID and into the failure, which keeps the two
            // parts of the second issue in agreement.
            store->sourceIssues.set({OverviewSourceIssue::catalog(catalogError),
                                     OverviewSourceIssue::liveWindow(
                                         WindowCatalogSourceID::application(mail),
                                         LiveWindowSourceFailure::ApplicationEnumeration{mail, error})});
            break;
        }
        }
    }

    void present(WindowConsoleView& console, Scenario scenario)
    {
        // The tab is chosen explicitly in each scenario. Left alone, the view may pick the
        // application tab itself once both lists have loaded, and the picture would then depend on
        // the sample counts.
        switch (scenario) {
        case Scenario::finderLoaded:
        case Scenario::finderLoading:
        case Scenario::permissionPanel:
        case Scenario::errorMessage:
            console.chooseCategory(OverviewCategory::finder);
            break;
        case Scenario::appLoaded:
        case Scenario::appLoading:
        case Scenario::issueBanner:
            console.chooseCategory(OverviewCategory::application);
            break;
        case Scenario::scenesLoaded:
        case Scenario::scenesLoading:
        case Scenario::scenesEmpty:
            console.chooseCategory(OverviewCategory::workspace);
            break;
        case Scenario::increasedContrast:
            // The second argument is the one that raises the contrast of the cards.
            console.setDisplayOptions(true, true);
            console.chooseCategory(OverviewCategory::workspace);
            break;
        case Scenario::promptAuthorizationRequired:
        case Scenario::promptRequesting:
        case Scenario::promptSettingsRequired:
            console.chooseCategory(OverviewCategory::workspace);
            // Comes after the tab choice because the prompt is visible on the Scenes tab alone.
            console.toggleScreenCaptureWarning();
            break;
        }
    }
};

TEST_P(WindowConsoleScreenshot, Draws)
{
    const auto& c = GetParam();
    // Holds the language until the end of the test, so it has to be a named object and stand
    // before the view is made.
    const InLanguage language(c.language);
    // The real cards, over two displays.
    CardWorld world(loop);
    // Replaces the fixture's factory before `console()` is called, so the view is built with these
    // cards. `world` comes first because it supplies the services.
    cardFactory = std::make_shared<OverviewCardViewFactory>(mainActor, world.services, cardOperations);
    prepare(c.scenario);
    // `this->` is required: the local reference is already in scope in its own initializer and
    // hides the method of the same name.
    WindowConsoleView& console = this->console(c.appearance);
    present(console, c.scenario);
    QApplication::processEvents();
    if (c.scenario == Scenario::promptAuthorizationRequired) {
        // Part way in: faded and a little small, growing from the top-left corner.
        loop.runFor(std::chrono::milliseconds(32));
        screenshot(console, QString::fromLatin1(c.name) + QStringLiteral("_entering"));
    }
    // Let the prompt's entrance finish.
    loop.runFor(std::chrono::milliseconds(200));
    const QImage image = screenshot(console, QString::fromLatin1(c.name));
    // Stops here on a null image, whose size would make the next check fail with a misleading
    // message.
    ASSERT_FALSE(image.isNull());
    // The image is measured in device pixels: at a ratio of 2 the expected size is 1240 × 1120.
    EXPECT_EQ(image.size(), QSize(620, 560) * image.devicePixelRatio());
}

// Joins adjacent literals, so `name` must be a string literal: "finder_loaded" gives
// "finder_loaded_light" and "finder_loaded_dark". The expansion is two comma-separated values,
// meant for an argument list.
#define SCREENSHOT_CASES(scenario, name)                                                                               \
    ScreenshotCase{name "_light", Scenario::scenario, views::Appearance::light},                                      \
        ScreenshotCase{name "_dark", Scenario::scenario, views::Appearance::dark}

#define TRANSLATED_CASES(scenario, name)                                                                               \
    ScreenshotCase{name "_de", Scenario::scenario, views::Appearance::light, AppLanguage::german},                     \
        ScreenshotCase{name "_ja", Scenario::scenario, views::Appearance::light, AppLanguage::japanese}

// Fourteen scenarios in two appearances and seven in two further languages give 42 tests.
// GoogleTest needs the names to be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    States, WindowConsoleScreenshot,
    ::testing::Values(SCREENSHOT_CASES(finderLoaded, "finder_loaded"), SCREENSHOT_CASES(finderLoading, "finder_loading"),
                      SCREENSHOT_CASES(appLoaded, "app_loaded"), SCREENSHOT_CASES(appLoading, "app_loading"),
                      SCREENSHOT_CASES(scenesLoaded, "scenes_loaded"), SCREENSHOT_CASES(scenesLoading, "scenes_loading"),
                      SCREENSHOT_CASES(scenesEmpty, "scenes_empty"),
                      SCREENSHOT_CASES(permissionPanel, "permission_panel"),
                      SCREENSHOT_CASES(promptAuthorizationRequired, "prompt_authorization_required"),
                      SCREENSHOT_CASES(promptRequesting, "prompt_requesting"),
                      SCREENSHOT_CASES(promptSettingsRequired, "prompt_settings_required"),
                      SCREENSHOT_CASES(errorMessage, "error_message"), SCREENSHOT_CASES(issueBanner, "issue_banner"),
                      SCREENSHOT_CASES(increasedContrast, "increased_contrast"),
                      TRANSLATED_CASES(finderLoaded, "finder_loaded"), TRANSLATED_CASES(appLoaded, "app_loaded"),
                      TRANSLATED_CASES(scenesLoaded, "scenes_loaded"), TRANSLATED_CASES(scenesEmpty, "scenes_empty"),
                      TRANSLATED_CASES(permissionPanel, "permission_panel"),
                      TRANSLATED_CASES(promptSettingsRequired, "prompt_settings_required"),
                      TRANSLATED_CASES(issueBanner, "issue_banner")),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace sorvan::test
