#pragma once

#include "foundation/Observable.h"
#include "localisation/AppLanguage.h"

#include <QString>

#include <memory>
#include <vector>

namespace sorvan::platform {
class NotificationCenter;
class PreferredLanguages;
class UserDefaults;
} // namespace sorvan::platform

namespace sorvan {

class Localization;

// Decides the language in effect of a Localization from the user's stored choice or, when
// the user follows the system, from the system's preferred languages, stores the user's
// choice, and announces every change: first to the Localization's observers (synchronously),
// then by the notification "SorvanLanguageDidChange" on the notification centre (object: the
// Localization). Main executor only.
class LanguageController final : public std::enable_shared_from_this<LanguageController> {
public:
    static const QString languageDidChangeNotification; // "SorvanLanguageDidChange"
    static const QString appLanguageKey;                // "appLanguage"

    // Puts the decided language in effect at once, posting nothing, then decides again when
    // the user defaults, the current locale or the application's activation change (observers
    // on `center`, delivered on the main executor). Without a centre it neither observes nor
    // posts.
    static std::shared_ptr<LanguageController> create(std::shared_ptr<Localization> localization,
                                                      std::shared_ptr<platform::UserDefaults> defaults,
                                                      std::shared_ptr<platform::PreferredLanguages> preferredLanguages,
                                                      std::shared_ptr<platform::NotificationCenter> center);

    LanguageController(const LanguageController&) = delete;
    LanguageController& operator=(const LanguageController&) = delete;
    ~LanguageController();

    const std::shared_ptr<Localization>& localization() const { return localization_; }

    // Decides the language again; announces it when it changed.
    void refresh();

    // Stores the choice (`system` removes it) and applies it at once.
    void setPreferredLanguage(AppLanguage language);

private:
    LanguageController(std::shared_ptr<Localization> localization, std::shared_ptr<platform::UserDefaults> defaults,
                       std::shared_ptr<platform::PreferredLanguages> preferredLanguages,
                       std::shared_ptr<platform::NotificationCenter> center);
    AppLanguage decide() const;
    void installObservers();

    std::shared_ptr<Localization> localization_;
    std::shared_ptr<platform::UserDefaults> defaults_;
    std::shared_ptr<platform::PreferredLanguages> preferredLanguages_;
    std::shared_ptr<platform::NotificationCenter> center_;
    std::vector<ObservationToken> observers_;
};

} // namespace sorvan
