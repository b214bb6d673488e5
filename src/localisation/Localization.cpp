/*
 * Keeps the language in effect, announces its changes and works out a language from a stored
 * choice and the system's tags. The process-wide instance is published once through an atomic
 * pointer: either installShared supplies it or the first call of shared() creates it, and it is
 * not replaced afterwards. resolveLanguage only computes a result; setResolved is what puts a
 * language in effect.
 */
#include "localisation/Localization.h"

#include "foundation/Log.h"

#include <atomic>

namespace sorvan {
namespace {

std::mutex sharedMutex;
// Never destroyed: lookups on other threads may read it while the process exits.
std::atomic<const std::shared_ptr<Localization>*> sharedInstance{nullptr};

void keepForever(std::shared_ptr<Localization> localization)
{
    sharedInstance.store(new std::shared_ptr<Localization>(std::move(localization)), std::memory_order_release);
}

} // namespace

// registrar_ is initialised from resolved_, which must therefore stay declared before it. Both
// start with the same language, `system` already turned into English.
Localization::Localization(AppLanguage language)
    : resolved_(language == AppLanguage::system ? AppLanguage::english : language)
    , registrar_(resolved_)
{
}

Localization::~Localization() = default;

Localization& Localization::shared()
{
    if (const auto* instance = sharedInstance.load(std::memory_order_acquire))
        return **instance;
    std::lock_guard guard(sharedMutex);
    // Checked again under the mutex, because another thread may have published an instance between
    // the first load and the lock.
    if (const auto* instance = sharedInstance.load(std::memory_order_acquire))
        return **instance;
    auto fallback = std::make_shared<Localization>();
    logInfo(lcLocalization(), "event=sharedCreatedWithoutInstall language=%1", code(fallback->resolved()));
    keepForever(fallback);
    // The pointer kept forever shares ownership, so the reference stays valid after the local one
    // is gone.
    return *fallback;
}

bool Localization::installShared(std::shared_ptr<Localization> localization)
{
    if (!localization)
        return false;
    std::lock_guard guard(sharedMutex);
    // installShared takes the same mutex as the creation in shared(), so only one of them can
    // publish. Once shared() has made its own instance, installing fails.
    if (sharedInstance.load(std::memory_order_acquire))
        return false;
    keepForever(std::move(localization));
    return true;
}

AppLanguage Localization::resolved() const
{
    std::lock_guard guard(lock_);
    return resolved_;
}

AppLanguage Localization::resolveLanguage(const std::optional<QString>& stored, const QStringList& preferredLanguages)
{
    if (stored) {
        // "system" and unknown texts are treated like no stored choice and fall through to the
        // system's tags.
        if (const auto chosen = appLanguageFromCode(*stored); chosen && *chosen != AppLanguage::system)
            return *chosen;
    }
    for (const QString& entry : preferredLanguages) {
        QString normalised = entry;
        normalised.replace(QLatin1Char('_'), QLatin1Char('-'));
        // Lower case and one separator make the spellings equal: "zh_TW" becomes "zh", "tw". An
        // empty tag leaves no parts and is skipped.
        const QStringList parts = normalised.toLower().split(QLatin1Char('-'), Qt::SkipEmptyParts);
        if (parts.isEmpty())
            continue;
        const QString& language = parts.front();
        if (language == u"zh") {
            // Script before region: zh-Hans-HK is simplified.
            if (parts.contains(QStringLiteral("hant")))
                return AppLanguage::traditionalChinese;
            if (parts.contains(QStringLiteral("hans")))
                return AppLanguage::simplifiedChinese;
            if (parts.contains(QStringLiteral("tw")) || parts.contains(QStringLiteral("hk"))
                || parts.contains(QStringLiteral("mo")))
                return AppLanguage::traditionalChinese;
            return AppLanguage::simplifiedChinese;
        }
        if (language == u"pt")
            return AppLanguage::brazilianPortuguese;
        // `system` is a choice, not a language: a tag reading "system" decides nothing.
        for (const auto candidate : allAppLanguages) {
            // Only the first part is compared, so "de-AT" gives German. "zh-Hans", "zh-Hant" and
            // "pt-BR" can never equal a single lower-case part, which is why Chinese and
            // Portuguese are handled above. A tag without a match passes to the next: "nl-NL",
            // "fr-CA" gives French.
            if (candidate != AppLanguage::system && code(candidate) == language)
                return candidate;
        }
    }
    return AppLanguage::english;
}

bool Localization::setResolved(AppLanguage language)
{
    if (language == AppLanguage::system)
        return false;
    {
        // The lock ends with this block, before the observers are told. An observer that calls
        // resolved() takes the same non-recursive mutex and would otherwise deadlock; this way it
        // reads the new language.
        std::lock_guard guard(lock_);
        if (resolved_ == language)
            return false;
        resolved_ = language;
    }
    logInfo(lcLocalization(), "event=languageChanged language=%1", code(language));
    registrar_.set(language);
    return true;
}

ObservationToken Localization::observeResolved(std::function<void(AppLanguage)> observer)
{
    return registrar_.observe([observer = std::move(observer)](const AppLanguage& language) { observer(language); });
}

} // namespace sorvan
