/*
 * Picks a localisation by splitting language tags into language, script and region and scoring
 * each pair. The order of preferences outranks the score: the first preference that matches
 * anything decides, even if a later one would match exactly.
 */
#include "platform/ApplicationBundle.h"

namespace sorvan::platform {

namespace {

struct LanguageTag {
    QString language;
    QString script;  // empty when neither given nor implied
    QString region;
};

LanguageTag parse(const QString& tag)
{
    const QStringList parts = tag.toLower().replace(QLatin1Char('_'), QLatin1Char('-')).split(QLatin1Char('-'));
    LanguageTag result;
    result.language = parts.value(0);
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QString& part = parts[i];
        // A four-character part is a script only while no region has been read; "zh_Hans_CN" gives
        // "zh", "hans", "cn".
        if (part.size() == 4 && result.script.isEmpty() && result.region.isEmpty())
            result.script = part;
        else if ((part.size() == 2 || part.size() == 3) && result.region.isEmpty())
            result.region = part;
    }
    // The implied script keeps "zh-TW" (hant) from matching "zh-Hans", while plain "zh" becomes
    // hans.
    if (result.language == QLatin1String("zh") && result.script.isEmpty()) {
        static const QStringList traditionalRegions{QStringLiteral("tw"), QStringLiteral("hk"), QStringLiteral("mo")};
        result.script = traditionalRegions.contains(result.region) ? QStringLiteral("hant") : QStringLiteral("hans");
    }
    return result;
}

// How well a localisation serves a preferred language: 0 not at all, higher is better.
int matchScore(const LanguageTag& preferred, const LanguageTag& localization)
{
    if (preferred.language.isEmpty() || preferred.language != localization.language)
        return 0;
    if (!preferred.script.isEmpty() && !localization.script.isEmpty() && preferred.script != localization.script)
        return 0;
    // Two absent regions are equal as well. For "en-GB", the localisation "en-GB" scores 3, "en" 2
    // and "en-US" 1.
    if (localization.region == preferred.region)
        return 3;
    return localization.region.isEmpty() ? 2 : 1;
}

} // namespace

QStringList preferredLocalizations(const QStringList& localizations, const QStringList& preferences)
{
    for (const QString& preference : preferences) {
        const LanguageTag preferred = parse(preference);
        int bestScore = 0;
        const QString* best = nullptr;
        for (const QString& localization : localizations) {
            const int score = matchScore(preferred, parse(localization));
            // The strict comparison keeps the earlier localisation on a tie and never selects a
            // score of 0.
            if (score > bestScore) {
                bestScore = score;
                best = &localization;
            }
        }
        if (best)
            return {*best};
    }
    return {};
}

} // namespace sorvan::platform
