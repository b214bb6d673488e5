/*
 * Checks how LanguageController turns the stored choice and the system's languages into the
 * language in effect, and when it announces a change. The fixture joins the controller, the
 * defaults and the observers through one notification center whose deliveries run on an asio loop.
 * That loop moves only when a test calls runMainLoop, so tests can look at the state both before
 * and after queued notifications arrive. A change is recorded twice, by a direct observer of
 * Localization and by an observer of the posted notification, and the tests compare the two
 * records.
 */
#include "localisation/controller/LanguageController.h"
#include "localisation/Localization.h"
#include "platform/ApplicationNotifications.h"
#include "platform/InMemoryUserDefaults.h"
#include "platform/NotificationCenter.h"
#include "platform/PreferredLanguages.h"

#include <asio/io_context.hpp>
#include <asio/post.hpp>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace sorvan {
namespace {

using platform::ApplicationNotifications;

// A controller over in-memory defaults and system languages, with a main loop the test runs,
// counting every announcement of a change.
class LanguageControllerTest : public ::testing::Test {
protected:
    // Call once at the start of a test. The order matters: defaults and system languages are in
    // place before the controller is created, because creation already decides the language, and
    // the observers are attached last, so the lists record what happens afterwards.
    void make(std::optional<QString> stored, QStringList systemLanguages)
    {
        if (stored)
            defaults->set(LanguageController::appLanguageKey, *stored);
        system->setPreferredLanguages(std::move(systemLanguages));
        // Drains what the write above may have queued, so that it is not left over to be delivered
        // once the controller and the observers exist.
        runMainLoop();
        controller = LanguageController::create(localization, defaults, system, center);
        notificationToken = center->addObserver(LanguageController::languageDidChangeNotification, nullptr,
                                                [this](const platform::Notification& notification) {
                                                    EXPECT_EQ(notification.object, localization.get());
                                                    // Records the language in effect at delivery, not at
                                                    // posting. Two changes made before one run of the
                                                    // loop could therefore both be recorded as the
                                                    // second language, so tests run the loop between
                                                    // changes they want to tell apart.
                                                    notified.push_back(localization->resolved());
                                                    announcements.push_back(QStringLiteral("notification"));
                                                });
        observationToken = localization->observeResolved([this](AppLanguage language) {
            observed.push_back(language);
            announcements.push_back(QStringLiteral("observation"));
        });
    }
    void runMainLoop()
    {
        // An io_context that has run out of work is stopped, and run() would then return at once
        // without handling anything new; restart() clears that state. run() itself returns when
        // the queue is empty, so this does not block.
        mainLoop.restart();
        mainLoop.run();
    }
    std::optional<QString> stored() const { return defaults->string(LanguageController::appLanguageKey); }

    // Members are built in this order and destroyed in reverse: the loop must outlive the center,
    // which holds its executor, and the center must exist before the defaults that are given it.
    asio::io_context mainLoop;
    std::shared_ptr<platform::NotificationCenter> center =
        std::make_shared<platform::NotificationCenter>(mainLoop.get_executor());
    std::shared_ptr<platform::InMemoryUserDefaults> defaults = std::make_shared<platform::InMemoryUserDefaults>(center);
    // Made without the center, so tests that change the system's languages post the matching
    // notification themselves.
    std::shared_ptr<platform::InMemoryPreferredLanguages> system = std::make_shared<platform::InMemoryPreferredLanguages>();
    std::shared_ptr<Localization> localization = std::make_shared<Localization>();
    std::shared_ptr<LanguageController> controller;
    ObservationToken notificationToken;
    ObservationToken observationToken;
    std::vector<AppLanguage> notified;
    std::vector<AppLanguage> observed;
    QStringList announcements;
};

TEST_F(LanguageControllerTest, CreationDecidesTheLanguageWithoutAnnouncingIt)
{
    // The stored "de" must win over the system's "ja".
    make(QStringLiteral("de"), {QStringLiteral("ja")});
    runMainLoop();
    EXPECT_EQ(localization->resolved(), AppLanguage::german);
    EXPECT_TRUE(notified.empty());
}

TEST_F(LanguageControllerTest, EachChoiceThatChangesTheLanguageIsAnnouncedOnce)
{
    make(std::nullopt, {QStringLiteral("ja-JP")});
    ASSERT_EQ(localization->resolved(), AppLanguage::japanese);

    struct Step {
        AppLanguage choice;
        std::optional<QString> stored;
        AppLanguage inEffect;
        bool announced;
    };
    // What counts is the language in effect, not the stored value. Choosing Japanese while the
    // system already leads to Japanese changes the store from nothing to "ja", yet announces
    // nothing.
    const Step steps[] = {
        {AppLanguage::french, QStringLiteral("fr"), AppLanguage::french, true},
        {AppLanguage::french, QStringLiteral("fr"), AppLanguage::french, false},
        {AppLanguage::system, std::nullopt, AppLanguage::japanese, true},
        {AppLanguage::japanese, QStringLiteral("ja"), AppLanguage::japanese, false},
        // Back to the system, which leads to the language already in effect.
        {AppLanguage::system, std::nullopt, AppLanguage::japanese, false},
        {AppLanguage::brazilianPortuguese, QStringLiteral("pt-BR"), AppLanguage::brazilianPortuguese, true},
    };
    for (const auto& step : steps) {
        // Cleared for each step, so an announcement is charged to the choice that caused it.
        notified.clear();
        observed.clear();
        controller->setPreferredLanguage(step.choice);
        // In effect as soon as the call returns, before the main loop delivers anything.
        EXPECT_EQ(localization->resolved(), step.inEffect);
        EXPECT_EQ(stored(), step.stored);
        runMainLoop(); // the user-defaults observer refreshes too, and must find nothing new
        const std::vector<AppLanguage> expected = step.announced ? std::vector{step.inEffect} : std::vector<AppLanguage>{};
        EXPECT_EQ(notified, expected) << "choosing " << code(step.choice).toStdString();
        EXPECT_EQ(observed, expected) << "choosing " << code(step.choice).toStdString();
    }
}

TEST_F(LanguageControllerTest, ChoosingTheSystemFromTheMainLoopAnnouncesOnce)
{
    // Korean is stored and the system prefers Italian, so dropping the stored choice must change
    // the language.
    make(QStringLiteral("ko"), {QStringLiteral("it-IT")});
    // On the main executor the user-defaults observer runs inside the write, before the
    // choice's own refresh: still one announcement.
    asio::post(mainLoop, [this] { controller->setPreferredLanguage(AppLanguage::system); });
    runMainLoop();
    EXPECT_EQ(notified, std::vector{AppLanguage::italian});
    EXPECT_EQ(observed, std::vector{AppLanguage::italian});
    // The direct observation comes before the posted notification, and each appears once.
    EXPECT_EQ(announcements, (QStringList{QStringLiteral("observation"), QStringLiteral("notification")}));
    EXPECT_FALSE(stored().has_value());
}

TEST_F(LanguageControllerTest, FollowsDefaultsLocaleAndActivationNotifications)
{
    // A stored string that names no language is passed over and the system's es-ES decides.
    make(QStringLiteral("not a code"), {QStringLiteral("es-ES")});
    ASSERT_EQ(localization->resolved(), AppLanguage::spanish);

    // Another writer of the user defaults.
    defaults->set(LanguageController::appLanguageKey, QStringLiteral("it"));
    EXPECT_EQ(localization->resolved(), AppLanguage::spanish) << "decided again only on the main loop";
    runMainLoop();
    EXPECT_EQ(localization->resolved(), AppLanguage::italian);

    // With the stored value gone the decision falls back to the system, which still prefers es-ES.
    defaults->remove(LanguageController::appLanguageKey);
    runMainLoop();
    EXPECT_EQ(localization->resolved(), AppLanguage::spanish);

    system->setPreferredLanguages({QStringLiteral("zh-TW")});
    center->post(ApplicationNotifications::currentLocaleDidChange);
    runMainLoop();
    EXPECT_EQ(localization->resolved(), AppLanguage::traditionalChinese);

    system->setPreferredLanguages({QStringLiteral("ko-KR")});
    center->post(ApplicationNotifications::didBecomeActive);
    runMainLoop();
    EXPECT_EQ(localization->resolved(), AppLanguage::korean);

    // A notification that changes nothing announces nothing.
    center->post(ApplicationNotifications::didBecomeActive);
    runMainLoop();
    // Four changes for five runs of the loop since the first write: the last activation found
    // Korean already in effect.
    EXPECT_EQ(notified, (std::vector{AppLanguage::italian, AppLanguage::spanish, AppLanguage::traditionalChinese,
                                     AppLanguage::korean}));
}

TEST_F(LanguageControllerTest, DoesNotCrashWhenReleasedWithNotificationsQueued)
{
    make(std::nullopt, {QStringLiteral("en")});
    // Written from outside the running loop, so the controller's reaction is still queued when the
    // controller is released.
    defaults->set(LanguageController::appLanguageKey, QStringLiteral("fr"));
    center->post(ApplicationNotifications::didBecomeActive);
    std::weak_ptr<LanguageController> weak = controller;
    controller.reset();
    // The fixture held the last owning reference: if a queued handler or an observer kept the
    // controller alive, this would fail.
    EXPECT_TRUE(weak.expired());
    runMainLoop();
    // The stored "fr" must not take effect once the controller is gone, even though its
    // notifications are delivered now.
    EXPECT_TRUE(notified.empty());
}

TEST_F(LanguageControllerTest, ReadersOnOtherThreadsSeeOnlyWholeLanguagesWhileItChanges)
{
    make(QStringLiteral("en"), {});
    std::atomic<bool> done{false};
    std::atomic<int> reads{0};
    std::atomic<int> unexpected{0};
    std::thread reader([&] {
        // Goes on until at least one read is made, even if all changes are over before this thread
        // gets to run; otherwise the check on reads could fail by chance.
        while (!done.load() || reads.load() == 0) {
            const AppLanguage language = localization->resolved();
            if (language != AppLanguage::english && language != AppLanguage::german)
                ++unexpected;
            ++reads;
        }
    });
    // Starts from English, so even steps go to German and odd ones back, and each of the 2000
    // calls is a real change. The last, 1999, is odd and leaves English.
    for (int change = 0; change < 2000; ++change)
        controller->setPreferredLanguage(change % 2 == 0 ? AppLanguage::german : AppLanguage::english);
    done = true;
    // Must come before the test ends, as the reader uses its local variables by reference.
    reader.join();
    EXPECT_EQ(unexpected.load(), 0);
    EXPECT_GT(reads.load(), 0);
    EXPECT_EQ(localization->resolved(), AppLanguage::english);
    // The main loop is not run during the changes, so this count also shows that direct observers
    // are called within setPreferredLanguage itself.
    EXPECT_EQ(observed.size(), 2000u);
}

} // namespace
} // namespace sorvan
