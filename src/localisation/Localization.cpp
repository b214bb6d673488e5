#include "localisation/Localization.h"

#include "foundation/Log.h"
#include "platform/ApplicationNotifications.h"
#include "platform/InMemoryUserDefaults.h"
#include "platform/NotificationCenter.h"
#include "platform/PreferredLanguages.h"
#include "platform/UserDefaults.h"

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

const QString Localization::languageDidChangeNotification = QStringLiteral("SorvanLanguageDidChange");
const QString Localization::appLanguageKey = QStringLiteral("appLanguage");

std::shared_ptr<Localization> Localization::create(std::shared_ptr<platform::UserDefaults> defaults,
                                                   std::shared_ptr<platform::PreferredLanguages> preferredLanguages,
                                                   std::shared_ptr<platform::NotificationCenter> center)
{
    std::shared_ptr<Localization> localization(
        new Localization(std::move(defaults), std::move(preferredLanguages), std::move(center)));
    localization->installObservers();
    return localization;
}

Localization::Localization(std::shared_ptr<platform::UserDefaults> defaults,
                           std::shared_ptr<platform::PreferredLanguages> preferredLanguages,
                           std::shared_ptr<platform::NotificationCenter> center)
    : defaults_(std::move(defaults)), preferredLanguages_(std::move(preferredLanguages)), center_(std::move(center))
{
    resolved_ = decide();
    registrar_.set(resolved_);
}

Localization::~Localization() = default;

void Localization::installObservers()
{
    if (!center_)
        return;
    const std::weak_ptr<Localization> weakSelf = weak_from_this();
    const auto refreshIfAlive = [weakSelf](const platform::Notification&) {
        if (const auto self = weakSelf.lock())
            self->refresh();
    };
    observers_.push_back(center_->addObserver(platform::UserDefaults::didChangeNotification, nullptr, refreshIfAlive));
    observers_.push_back(
        center_->addObserver(platform::ApplicationNotifications::currentLocaleDidChange, nullptr, refreshIfAlive));
    observers_.push_back(center_->addObserver(platform::ApplicationNotifications::didBecomeActive, nullptr, refreshIfAlive));
}

Localization& Localization::shared()
{
    if (const auto* instance = sharedInstance.load(std::memory_order_acquire))
        return **instance;
    std::lock_guard guard(sharedMutex);
    if (const auto* instance = sharedInstance.load(std::memory_order_acquire))
        return **instance;
    logInfo(lcLocalization(), "event=sharedCreatedWithoutInstall defaults=inMemory");
    auto fallback = create(std::make_shared<platform::InMemoryUserDefaults>(),
                           std::make_shared<platform::SystemPreferredLanguages>(), nullptr);
    keepForever(fallback);
    return *fallback;
}

bool Localization::installShared(std::shared_ptr<Localization> localization)
{
    if (!localization)
        return false;
    std::lock_guard guard(sharedMutex);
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
        if (const auto chosen = appLanguageFromCode(*stored); chosen && *chosen != AppLanguage::system)
            return *chosen;
    }
    for (const QString& entry : preferredLanguages) {
        QString normalised = entry;
        normalised.replace(QLatin1Char('_'), QLatin1Char('-'));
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
            if (candidate != AppLanguage::system && code(candidate) == language)
                return candidate;
        }
    }
    return AppLanguage::english;
}

AppLanguage Localization::decide() const
{
    return resolveLanguage(defaults_->string(appLanguageKey), preferredLanguages_->preferredLanguages());
}

void Localization::refresh()
{
    const AppLanguage decided = decide();
    if (decided == resolved())
        return;
    {
        std::lock_guard guard(lock_);
        resolved_ = decided;
    }
    logInfo(lcLocalization(), "event=languageChanged language=%1", code(decided));
    registrar_.set(decided);
    if (center_)
        center_->post(languageDidChangeNotification, this);
}

void Localization::setPreferredLanguage(AppLanguage language)
{
    if (language == AppLanguage::system)
        defaults_->remove(appLanguageKey);
    else
        defaults_->set(appLanguageKey, code(language));
    refresh();
}

ObservationToken Localization::observeResolved(std::function<void(AppLanguage)> observer)
{
    return registrar_.observe([observer = std::move(observer)](const AppLanguage& language) { observer(language); });
}

} // namespace sorvan
