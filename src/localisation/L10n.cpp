/*
 * Joins the steps of a text lookup: choosing the table, preferring the form for one thing in
 * counted messages, and filling the placeholders. Overloads without a language read the one in
 * effect at each call and pass it on. A bundle given by the caller takes the place of the
 * process-wide tables, so the English fallback does not apply to it.
 */
#include "localisation/L10n.h"

#include "foundation/Error.h"
#include "localisation/Bundle.h"
#include "localisation/LanguageBundles.h"
#include "localisation/Localization.h"
#include "localisation/PlaceholderSubstitution.h"
#include "localisation/PluralRules.h"
#include "localisation/ResourceDirectory.h"

namespace sorvan::L10n {

const LanguageBundles& bundles()
{
    // Built once under the compiler's once-only initialisation, then only read; never
    // destroyed, so lookups on other threads stay valid while the process exits.
    static const LanguageBundles* const shared = new LanguageBundles(LanguageBundles::load(findResourceDirectory()));
    return *shared;
}

QString localizedString(const QString& key, const QStringList& arguments, AppLanguage language, const Bundle* bundle)
{
    if (bundle)
        return substitutePlaceholders(bundle->localizedString(key), arguments);
    return bundles().localizedString(key, arguments, language);
}

QString text(const Message& message, AppLanguage language, const Bundle* bundle)
{
    const std::optional<qsizetype> counting = message.countArgument;
    // The index is checked before at(), which requires a valid one; a message with no count or an
    // index out of range takes its general form below.
    if (counting && *counting >= 0 && *counting < message.arguments.size()
        && takesOneForm(language, message.arguments.at(*counting))) {
        if (const Bundle* table = bundle ? bundle : bundles().bundleFor(language)) {
            // The argument number in the key counts from one, while countArgument counts from
            // zero: index 0 gives the suffix followed by "1".
            const QString oneKey = message.key + pluralOneSuffix + QString::number(*counting + 1);
            const QString one = table->localizedString(oneKey);
            // A lookup returns its key when there is no entry, so getting oneKey back means the
            // table lacks this form and the general one is used.
            if (one != oneKey)
                return substitutePlaceholders(one, message.arguments);
        }
    }
    return localizedString(message.key, message.arguments, language, bundle);
}

QString text(const Message& message)
{
    return text(message, Localization::shared().resolved());
}

QString localizedDescription(const Error& error, AppLanguage language)
{
    return text(error.localizedDescription(), language);
}

QString localizedDescription(const Error& error)
{
    return text(error.localizedDescription());
}

} // namespace sorvan::L10n
