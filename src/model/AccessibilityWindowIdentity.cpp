/*
 * Supplies hashing and text output for the window token and the window identity, each identity
 * function covering both the process and the token.
 */
#include "model/AccessibilityWindowIdentity.h"

#include "foundation/Hash.h"
#include "localisation/ArgumentText.h"

namespace sorvan {

// A field added to the struct joins the defaulted equality by itself, but not this hash; equal
// values would still hash alike, only with more collisions.
std::size_t hashValue(const AccessibilityWindowToken& token)
{
    return Hasher().combine(token.rawValue).finalize();
}

std::size_t hashValue(const AccessibilityWindowIdentity& identity)
{
    // The process's three fields, then the token: the same fields that equality compares.
    return Hasher()
        .combine(identity.process.applicationBundleIdentifier)
        .combine(identity.process.processIdentifier)
        .combine(identity.process.launchDate)
        .combine(identity.token)
        .finalize();
}

QString argumentText(const AccessibilityWindowToken& token)
{
    // The number's overload needs the L10n qualifier: a plain integer brings no namespace of its
    // own into the lookup.
    return L10n::dumpText(QStringLiteral("AccessibilityWindowToken"),
                          {{QStringLiteral("rawValue"), L10n::argumentText(token.rawValue)}});
}

QString argumentText(const AccessibilityWindowIdentity& identity)
{
    return L10n::dumpText(QStringLiteral("AccessibilityWindowIdentity"),
                          {{QStringLiteral("process"), argumentText(identity.process)},
                           {QStringLiteral("token"), argumentText(identity.token)}});
}

} // namespace sorvan
