#pragma once

#include "localisation/AppLanguage.h"
#include "foundation/Observable.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace sorvan {

// The language in effect, which every text lookup without a language of its own reads, and
// the announcement of its changes to observers. What decides the language (the user's stored
// choice, the system's languages) and who else hears of a change is the business of the
// LanguageController, above the platform; the composition root wires the two.
// The language in effect is read from any thread; it changes only on the main executor.
class Localization final {
public:
    // Starts with `language` in effect (`system`, no language, as English).
    explicit Localization(AppLanguage language = AppLanguage::english);

    // The process's instance. The composition root installs it with installShared before any
    // text is resolved; if nothing was installed, the first use makes one in English.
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

    // Puts `language` in effect and tells the observers of observeResolved when it changed;
    // true then. `system` is a choice, not a language: it changes nothing. Main executor only.
    bool setResolved(AppLanguage language);

    // Called with the new language after every change: the hook through which views and
    // models re-render in the new language. Main executor.
    [[nodiscard]] ObservationToken observeResolved(std::function<void(AppLanguage)> observer);

private:
    mutable std::mutex lock_; // guards resolved_, held only for one read or write
    AppLanguage resolved_;

    Observable<AppLanguage> registrar_; // main executor only, like its observers
};

} // namespace sorvan
