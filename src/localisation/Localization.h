#pragma once

#include "localisation/AppLanguage.h"
#include "foundation/Observable.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace sorvan::platform {
class NotificationCenter;
class PreferredLanguages;
class UserDefaults;
} // namespace sorvan::platform

namespace sorvan {

// Decides the language in effect, from the user's stored choice or, when the user follows
// the system, from the system's preferred languages, and announces every change: first to
// the observers of `observeResolved` (synchronously), then by the notification
// "SorvanLanguageDidChange" on the notification centre (object: this Localization).
// The language in effect is read from any thread; it changes only on the main executor.
class Localization final : public std::enable_shared_from_this<Localization> {
public:
    static const QString languageDidChangeNotification; // "SorvanLanguageDidChange"
    static const QString appLanguageKey;                // "appLanguage"

    // A Localization that re-decides the language when the user defaults, the current locale
    // or the application's activation change (observers on `center`, delivered on the main
    // executor). Without a centre it neither observes nor posts. Creation posts nothing.
    static std::shared_ptr<Localization> create(std::shared_ptr<platform::UserDefaults> defaults,
                                                std::shared_ptr<platform::PreferredLanguages> preferredLanguages,
                                                std::shared_ptr<platform::NotificationCenter> center);

    // The process's instance. The composition root installs it with installShared before any
    // text is resolved; if nothing was installed, the first use makes one that keeps the
    // choice in memory, follows the system's languages and posts nothing.
    static Localization& shared();
    // False (and nothing changes) when a shared instance exists already.
    static bool installShared(std::shared_ptr<Localization> localization);

    Localization(const Localization&) = delete;
    Localization& operator=(const Localization&) = delete;
    ~Localization();

    // The language in effect; never `system`.
    AppLanguage resolved() const;

    // The language for a stored choice (a code, "system", any text, or nothing) and the
    // system's preferred language tags in order.
    static AppLanguage resolveLanguage(const std::optional<QString>& stored, const QStringList& preferredLanguages);

    // Decides the language again; announces it when it changed. Main executor only.
    void refresh();

    // Stores the choice (`system` removes it) and applies it at once. Main executor only.
    void setPreferredLanguage(AppLanguage language);

    // Called with the new language after every change, before the notification is posted:
    // the hook through which views and models re-render in the new language. Main executor.
    [[nodiscard]] ObservationToken observeResolved(std::function<void(AppLanguage)> observer);

private:
    Localization(std::shared_ptr<platform::UserDefaults> defaults,
                 std::shared_ptr<platform::PreferredLanguages> preferredLanguages,
                 std::shared_ptr<platform::NotificationCenter> center);
    AppLanguage decide() const;
    void installObservers();

    std::shared_ptr<platform::UserDefaults> defaults_;
    std::shared_ptr<platform::PreferredLanguages> preferredLanguages_;
    std::shared_ptr<platform::NotificationCenter> center_;

    mutable std::mutex lock_; // guards resolved_, held only for one read or write
    AppLanguage resolved_ = AppLanguage::english;

    Observable<AppLanguage> registrar_; // main executor only, like its observers
    std::vector<ObservationToken> observers_;
};

} // namespace sorvan
