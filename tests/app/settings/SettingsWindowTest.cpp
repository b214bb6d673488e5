/*
 * Drives the Settings window from an open request to what the person reads in it. Most window
 * tests go through a scene, whose factory makes the view, and a presenter, which holds a request
 * until a window is registered and then shows it. Others build the view alone, to check the
 * picker, the version line and the accessibility row. Queued work runs only when a test runs the
 * virtual loop, so the checks before and after that call tell what happens at once from what
 * waits. The fixture's defaults, language controller and accessibility stand behind both kinds of
 * test.
 */
#include "SettingsTestSupport.h"

#include "app/settings/SettingsScene.h"
#include "app/settings/SettingsView.h"
#include "app/settings/SettingsWindowPresenter.h"
#include "foundation/LogCapture.h"
#include "localisation/AppLanguage.h"
#include "localisation/controller/LanguageController.h"
#include "platform/ApplicationNotifications.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "views/SymbolLabel.h"
#include "views/theme/SorvanTextActionButton.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>

#include <gtest/gtest.h>


namespace sorvan::test {
namespace {

class SettingsWindowTest : public SettingsFixture {
protected:
    SettingsWindowTest()
    {
        // The two lambdas read and write the fixture's fields at call time, so a test can change
        // the active state after the presenter is made. The last three services, which serve
        // placement, are left empty here.
        presenter = SettingsWindowPresenter::create(SettingsWindowPresenterServices{
            loop.executor(), center, [this] { return active; }, [this] { ++activations; }, nullptr, nullptr, nullptr});
    }

    // Passing std::nullopt stands for a bundle without a version; leaving the argument out gives
    // 2.4.
    std::unique_ptr<SettingsView> makeView(std::optional<QVariant> version = QVariant(QStringLiteral("2.4")))
    {
        return std::make_unique<SettingsView>(
            SettingsViewServices{defaults, languageController, accessibility, center, presenter, std::move(version)});
    }


    // Every text the view shows, in order: what a language change must redraw.
    static QStringList texts(const QWidget& view)
    {
        // The order goes by kind of widget, not by place on the screen: labels, symbol labels,
        // then buttons with their tooltips. Hidden widgets are included, because findChildren does
        // not look at visibility.
        QStringList all;
        for (const QLabel* label : view.findChildren<QLabel*>())
            all << label->text();
        for (const views::SymbolLabel* label : view.findChildren<views::SymbolLabel*>())
            all << label->text();
        for (const SorvanTextActionButton* button : view.findChildren<SorvanTextActionButton*>())
            all << button->text() << button->toolTip();
        return all;
    }

    std::shared_ptr<SettingsWindowPresenter> presenter;
    // Changes only when a test sets it. An activation is counted below but does not make the
    // application active.
    bool active = false;
    int activations = 0;
};

// Checks both sides of the wait: before the loop runs, the request is pending and the application
// has been activated once, but there is no window. Running the loop lets the scene make the
// window, and its registration then fulfils the request.
TEST_F(SettingsWindowTest, AnOpenBeforeTheWindowExistsWaitsForIt)
{
    SettingsScene scene(loop.executor(), [this] { return std::unique_ptr<QWidget>(makeView()); });
    LogCapture logs;

    presenter->open([&scene] { scene.openSettings(); });
    EXPECT_TRUE(presenter->hasPendingRequest());
    EXPECT_EQ(presenter->window(), nullptr);
    EXPECT_EQ(activations, 1);

    loop.runUntilIdle();
    ASSERT_NE(scene.window(), nullptr);
    EXPECT_EQ(presenter->window(), scene.window());
    EXPECT_FALSE(presenter->hasPendingRequest());
    EXPECT_TRUE(scene.window()->isVisible());
    EXPECT_EQ(scene.window()->windowTitle(), QStringLiteral("Sorvan 设置"));
    // The last line still says active=false because the activation lambda only counts and leaves
    // the flag as it was.
    EXPECT_EQ(logs.texts(lcSettingsWindow()),
              (QStringList{QStringLiteral("Open requested registered=false active=false"),
                           QStringLiteral("Settings window registered pending=true"),
                           QStringLiteral("Settings presented key=false active=false")}));
}

// The first open makes the window, which is then hidden but not destroyed, so it stays registered.
// The capture starts after that, and the two lines counted below belong to the second open alone.
TEST_F(SettingsWindowTest, AnOpenWhileTheWindowExistsPresentsAtOnce)
{
    SettingsScene scene(loop.executor(), [this] { return std::unique_ptr<QWidget>(makeView()); });
    presenter->open([&scene] { scene.openSettings(); });
    loop.runUntilIdle();
    scene.window()->hide();
    active = true;
    LogCapture logs;

    presenter->open([&scene] { scene.openSettings(); });
    // The loop has not run since the open, so the window must have been shown within the call
    // itself.
    EXPECT_FALSE(presenter->hasPendingRequest()) << "presented before the platform acted";
    EXPECT_TRUE(scene.window()->isVisible());
    loop.runUntilIdle();
    const QStringList lines = logs.texts(lcSettingsWindow());
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines.front(), QStringLiteral("Open requested registered=true active=true"));
    EXPECT_TRUE(lines.back().startsWith(QStringLiteral("Settings presented"))) << "one presentation, no other";
}

// A registered window alone is no reason to show it. The title is set after the registration has
// run its course, so a retitling by present() would be seen.
TEST_F(SettingsWindowTest, PresentWithoutARequestChangesNothing)
{
    QWidget window;
    presenter->registerWindow(&window);
    loop.runUntilIdle();
    window.setWindowTitle(QStringLiteral("untouched"));
    LogCapture logs;

    presenter->present();
    loop.runUntilIdle();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("untouched"));
    EXPECT_TRUE(logs.texts(lcSettingsWindow()).isEmpty());
}

// The widget is destroyed without a word to the presenter, which must notice this by itself and
// not present a dead window. The empty callback makes no window, so the request is still pending
// after the loop has run, until another window is registered.
TEST_F(SettingsWindowTest, AfterTheWindowIsReleasedTheNextOpenWaitsAgain)
{
    auto window = std::make_unique<QWidget>();
    presenter->registerWindow(window.get());
    loop.runUntilIdle();
    window.reset();

    presenter->open([] {});
    loop.runUntilIdle();
    EXPECT_TRUE(presenter->hasPendingRequest());

    QWidget next;
    presenter->registerWindow(&next);
    loop.runUntilIdle();
    EXPECT_FALSE(presenter->hasPendingRequest());
    EXPECT_TRUE(next.isVisible());
}

TEST_F(SettingsWindowTest, ALanguageChangeRetitlesTheWindowAndRedrawsTheContent)
{
    SettingsScene scene(loop.executor(), [this] { return std::unique_ptr<QWidget>(makeView()); });
    presenter->open([&scene] { scene.openSettings(); });
    loop.runUntilIdle();
    auto* view = scene.window()->findChild<SettingsView*>();
    ASSERT_NE(view, nullptr);
    const QStringList chinese = texts(*view);
    EXPECT_TRUE(chinese.contains(QStringLiteral("语言")));

    // As the picker does.
    const auto english = std::size_t(std::find(allAppLanguages.begin(), allAppLanguages.end(), AppLanguage::english) -
                                      allAppLanguages.begin());
    // setCurrentIndex does not emit activated, which Qt keeps for a choice made by a person, so
    // the signal is emitted by hand.
    view->languagePicker().setCurrentIndex(int(english));
    Q_EMIT view->languagePicker().activated(int(english));
    loop.runUntilIdle();

    EXPECT_EQ(defaults->string(QStringLiteral("appLanguage")), QStringLiteral("en"));
    EXPECT_EQ(scene.window()->windowTitle(), QStringLiteral("Sorvan Settings"));
    const QStringList translated = texts(*view);
    EXPECT_TRUE(translated.contains(QStringLiteral("Language")));
    // The version passed to the view stays the same while the words around it are translated.
    EXPECT_TRUE(translated.contains(QStringLiteral("Version 2.4")));
    EXPECT_EQ(view->languagePicker().currentIndex(), int(english));
    screenshot(*scene.window(), QStringLiteral("settings-english"));
}

// The stored "appLanguage" and the picker's option.
struct PickerCase {
    const char* name;
    // With no value, nothing is written and the key stays absent.
    std::optional<QString> stored;
    AppLanguage shown;
};

void PrintTo(const PickerCase& c, std::ostream* os) { *os << c.name; }

class SettingsPicker : public SettingsWindowTest, public ::testing::WithParamInterface<PickerCase> {};

// The value is written after the language controller was made, and the loop is not run before the
// view is built. The picker must therefore show what is stored at that moment. The option is
// compared by its code, so the test does not depend on the order of the list.
TEST_P(SettingsPicker, ShowsTheStoredLanguageOrTheSystem)
{
    if (GetParam().stored)
        defaults->set(QStringLiteral("appLanguage"), *GetParam().stored);
    const std::unique_ptr<SettingsView> view = makeView();
    EXPECT_EQ(view->languagePicker().currentData().toString(), code(GetParam().shown));
    EXPECT_EQ(view->languagePicker().count(), int(allAppLanguages.size()));
    EXPECT_EQ(view->languagePicker().objectName(), QStringLiteral("appLanguagePicker"));
}

// Codes are matched exactly: "ja" selects Japanese, while "JA" falls back to the system option
// just as an unknown code does.
INSTANTIATE_TEST_SUITE_P(Stored, SettingsPicker,
                         ::testing::Values(PickerCase{"Absent", std::nullopt, AppLanguage::system},
                                           PickerCase{"Japanese", QStringLiteral("ja"), AppLanguage::japanese},
                                           PickerCase{"System", QStringLiteral("system"), AppLanguage::system},
                                           PickerCase{"NoLanguage", QStringLiteral("klingon"), AppLanguage::system},
                                           PickerCase{"WrongCase", QStringLiteral("JA"), AppLanguage::system}),
                         [](const ::testing::TestParamInfo<PickerCase>& info) { return std::string(info.param.name); });

TEST_F(SettingsWindowTest, VersionLineNamesTheBundlesVersionOrUnknown)
{
    EXPECT_EQ(SettingsView::versionString(QVariant(QStringLiteral("3.1"))), QStringLiteral("3.1"));
    EXPECT_EQ(SettingsView::versionString(std::nullopt), QStringLiteral("未知"));
    // Only text counts as a version. The number 31 could be turned into "31", yet it is reported
    // as unknown.
    EXPECT_EQ(SettingsView::versionString(QVariant(31)), QStringLiteral("未知"));
    const std::unique_ptr<SettingsView> view = makeView(std::nullopt);
    EXPECT_TRUE(texts(*view).contains(QStringLiteral("版本 未知")));
}

// Follows the row through three states: untrusted at first, still untrusted after a request, and
// trusted once the application becomes active again.
TEST_F(SettingsWindowTest, GrantButtonAsksAndTheRowFollowsTheTrust)
{
    accessibility->trusted = false;
    const std::unique_ptr<SettingsView> view = makeView();
    show(*view, views::Appearance::light);
    EXPECT_FALSE(view->isAccessibilityAuthorized());
    EXPECT_TRUE(view->grantButton().isVisible());
    EXPECT_EQ(view->grantButton().accessibleName(), QStringLiteral("辅助功能权限未授权，点击去授权"));
    screenshot(*view, QStringLiteral("settings-not-granted"));

    // The prompt leaves it untrusted: the button stays.
    view->grantButton().click();
    // trustedAfterRequest is false by default, so the click counts one request and changes no
    // trust.
    EXPECT_EQ(accessibility->requests, 1);
    EXPECT_TRUE(view->grantButton().isVisible());

    // Granted in the system settings; coming back to the application re-checks.
    accessibility->trusted = true;
    // Setting the flag tells the view nothing. The notification makes it check again, and the loop
    // has to run before the result is looked at.
    center->post(platform::ApplicationNotifications::didBecomeActive);
    loop.runUntilIdle();
    EXPECT_TRUE(view->isAccessibilityAuthorized());
    EXPECT_FALSE(view->grantButton().isVisible());
    screenshot(*view, QStringLiteral("settings-granted"));
}

// Long German words and Japanese line breaking in the same layout, for review.
class TranslatedSettings : public SettingsWindowTest, public ::testing::WithParamInterface<AppLanguage> {};

// The language is set and the loop run before the view is made, so this covers a view built in the
// language, not one redrawn into it. The missing Chinese heading shows that the translation is in
// use.
TEST_P(TranslatedSettings, Screenshot)
{
    accessibility->trusted = false;
    languageController->setPreferredLanguage(GetParam());
    loop.runUntilIdle();
    const std::unique_ptr<SettingsView> view = makeView();
    show(*view, views::Appearance::light);
    EXPECT_FALSE(texts(*view).contains(QStringLiteral("语言")));
    EXPECT_FALSE(screenshot(*view, QStringLiteral("settings-") + code(GetParam())).isNull());
}

INSTANTIATE_TEST_SUITE_P(Languages, TranslatedSettings, ::testing::Values(AppLanguage::german, AppLanguage::japanese),
                         [](const auto& info) { return code(info.param).toStdString(); });

// Every text of the window has the room it needs in every language: a wrapping text the
// height of its lines at its width, any other text its whole width, and all of it inside the
// window; with the grant button shown, the row with least room. The language is chosen while
// the window is open, after English, whose texts are short.
class SettingsLayout : public SettingsWindowTest, public ::testing::WithParamInterface<AppLanguage> {};

// Changing the language in an open window makes the layout grow from the short English texts. A
// size kept from English would show up as a text cut off or outside the window.
TEST_P(SettingsLayout, GivesEveryTextTheRoomItNeeds)
{
    accessibility->trusted = false;
    languageController->setPreferredLanguage(AppLanguage::english);
    loop.runUntilIdle();
    SettingsScene scene(loop.executor(), [this] { return std::unique_ptr<QWidget>(makeView()); });
    presenter->open([&scene] { scene.openSettings(); });
    loop.runUntilIdle();
    ASSERT_NE(scene.window(), nullptr);
    // The virtual loop does not handle Qt's own queue, where layout requests wait. Without this
    // call here and after the change, sizes could be read before the layout is done.
    QApplication::processEvents();
    languageController->setPreferredLanguage(GetParam());
    loop.runUntilIdle();
    QApplication::processEvents();

    const QWidget& window = *scene.window();
    const auto* view = window.findChild<SettingsView*>();
    ASSERT_NE(view, nullptr);
    const QRect inside = window.rect();
    // Gives a widget's rectangle in the window's coordinates, since its own geometry is relative
    // to its parent and could not be compared with the window's.
    const auto placed = [&window](const QWidget& widget) {
        return QRect(widget.mapTo(&window, QPoint(0, 0)), widget.size());
    };
    for (const QLabel* label : view->findChildren<QLabel*>()) {
        // A hidden label takes no room in the layout, so its size says nothing about the fit.
        if (!label->isVisible() || label->text().isEmpty())
            continue;
        const std::string name = label->text().toStdString();
        if (label->wordWrap()) {
            // The height needed is worked out for the width the label really got, so a label made
            // narrower needs more lines and must be taller.
            EXPECT_GE(label->height(), label->heightForWidth(label->width())) << name;
            EXPECT_GE(views::lastLineLength(*label), 4) << "a stray last line: " << name;
        } else
            EXPECT_GE(label->width(), label->sizeHint().width()) << name;
        EXPECT_TRUE(inside.contains(placed(*label))) << name;
    }
    // findChild gives null when there is no such button, so the pointer is checked before its use.
    // The casts give both entries one type, which the braced list needs.
    for (const QWidget* control : {static_cast<const QWidget*>(&view->languagePicker()),
                                   static_cast<const QWidget*>(view->findChild<SorvanTextActionButton*>())}) {
        ASSERT_NE(control, nullptr);
        EXPECT_GE(control->width(), control->minimumSizeHint().width());
        EXPECT_TRUE(inside.contains(placed(*control)));
    }
}

INSTANTIATE_TEST_SUITE_P(EveryTable, SettingsLayout,
                         ::testing::ValuesIn([] {
                             // The list is built from allAppLanguages, so a language added there
                             // is tested without a change here. The system option is left out
                             // because it stands for one of the others.
                             std::vector<AppLanguage> languages;
                             for (const AppLanguage language : allAppLanguages) {
                                 if (language != AppLanguage::system)
                                     languages.push_back(language);
                             }
                             return languages;
                         }()),
                         [](const auto& info) {
                             QString name = code(info.param);
                             // googletest allows only letters, digits and underscores in these
                             // names, so a code such as "zh-Hans" becomes "zhHans".
                             name.remove(QLatin1Char('-'));
                             return name.toStdString();
                         });

// With the trust given, the grant button is hidden, so this shows the granted row in the dark
// appearance.
TEST_F(SettingsWindowTest, DarkScreenshot)
{
    accessibility->trusted = true;
    const std::unique_ptr<SettingsView> view = makeView();
    show(*view, views::Appearance::dark);
    EXPECT_FALSE(screenshot(*view, QStringLiteral("settings-dark")).isNull());
}

} // namespace
} // namespace sorvan::test
