/*
 * Keeps a Localization's language in step with the stored choice and the system's preferences.
 * Creation decides once without posting, then registers observers that lead back to refresh().
 * Each refresh decides from scratch and hands the result to the Localization, whose answer settles
 * whether a notification is posted. Setting a language writes the stored choice first and then
 * takes the same path.
 */
#include "localisation/controller/LanguageController.h"

#include "localisation/Localization.h"
#include "platform/ApplicationNotifications.h"
#include "platform/NotificationCenter.h"
#include "platform/PreferredLanguages.h"
#include "platform/UserDefaults.h"

namespace sorvan {

const QString LanguageController::languageDidChangeNotification = QStringLiteral("SorvanLanguageDidChange");
const QString LanguageController::appLanguageKey = QStringLiteral("appLanguage");

std::shared_ptr<LanguageController>
LanguageController::create(std::shared_ptr<Localization> localization, std::shared_ptr<platform::UserDefaults> defaults,
                           std::shared_ptr<platform::PreferredLanguages> preferredLanguages,
                           std::shared_ptr<platform::NotificationCenter> center)
{
    // The constructor is private, which rules out std::make_shared.
    std::shared_ptr<LanguageController> controller(new LanguageController(
        std::move(localization), std::move(defaults), std::move(preferredLanguages), std::move(center)));
    // Has to wait until the shared pointer owns the object: within the constructor
    // weak_from_this() would be empty, and the observers would never reach the controller.
    controller->installObservers();
    return controller;
}

LanguageController::LanguageController(std::shared_ptr<Localization> localization,
                                       std::shared_ptr<platform::UserDefaults> defaults,
                                       std::shared_ptr<platform::PreferredLanguages> preferredLanguages,
                                       std::shared_ptr<platform::NotificationCenter> center)
    : localization_(std::move(localization))
    , defaults_(std::move(defaults))
    , preferredLanguages_(std::move(preferredLanguages))
    , center_(std::move(center))
{
    // The result is ignored on purpose of order: no notification goes out for the first decision.
    localization_->setResolved(decide());
}

LanguageController::~LanguageController() = default;

void LanguageController::installObservers()
{
    if (!center_)
        return;
    const std::weak_ptr<LanguageController> weakSelf = weak_from_this();
    // Holds the controller weakly, so its own registrations don't keep it alive, and a
    // notification arriving after its end does nothing. The locked pointer keeps it alive while
    // refresh() runs.
    const auto refreshIfAlive = [weakSelf](const platform::Notification&) {
        if (const auto self = weakSelf.lock())
            self->refresh();
    };
    observers_.push_back(center_->addObserver(platform::UserDefaults::didChangeNotification, nullptr, refreshIfAlive));
    observers_.push_back(
        center_->addObserver(platform::ApplicationNotifications::currentLocaleDidChange, nullptr, refreshIfAlive));
    observers_.push_back(center_->addObserver(platform::ApplicationNotifications::didBecomeActive, nullptr, refreshIfAlive));
}

AppLanguage LanguageController::decide() const
{
    return Localization::resolveLanguage(defaults_->string(appLanguageKey), preferredLanguages_->preferredLanguages());
}

void LanguageController::refresh()
{
    // The language is set before the post, so whoever receives the notification already finds the
    // new one in effect.
    if (localization_->setResolved(decide()) && center_)
        center_->post(languageDidChangeNotification, localization_.get());
}

void LanguageController::setPreferredLanguage(AppLanguage language)
{
    // Following the system is expressed by the absence of a stored value, not by a stored code.
    if (language == AppLanguage::system)
        defaults_->remove(appLanguageKey);
    else
        defaults_->set(appLanguageKey, code(language));
    // Called directly, so the choice takes effect even without a notification centre.
    refresh();
}

} // namespace sorvan
