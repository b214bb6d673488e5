/*
 * Gives a window server identity its hash, for use as a key, and its text, with an absent launch
 * date handled by the date helper.
 */
#include "model/WindowServerWindowIdentity.h"

#include "foundation/Hash.h"
#include "model/LiveIdentityText.h"

namespace sorvan {

std::size_t hashValue(const WindowServerWindowIdentity& identity)
{
    // Mixes only fields that equality also compares; anything else here could give equal
    // identities different hashes.
    return Hasher()
        .combine(identity.processIdentifier)
        .combine(identity.cgWindowID)
        .combine(identity.processLaunchDate)
        .finalize();
}

QString argumentText(const WindowServerWindowIdentity& identity)
{
    return L10n::dumpText(QStringLiteral("WindowServerWindowIdentity"),
                          {{QStringLiteral("processIdentifier"), L10n::argumentText(identity.processIdentifier)},
                           {QStringLiteral("cgWindowID"), L10n::argumentText(identity.cgWindowID)},
                           {QStringLiteral("processLaunchDate"), optionalDateText(identity.processLaunchDate)}});
}

} // namespace sorvan
