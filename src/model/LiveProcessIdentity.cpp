#include "model/LiveProcessIdentity.h"

#include "foundation/Hash.h"
#include "foundation/Unicode.h"
#include "model/LiveIdentityText.h"

namespace sorvan {

bool operator==(const LiveProcessIdentity& a, const LiveProcessIdentity& b)
{
    return canonicallyEqual(a.applicationBundleIdentifier, b.applicationBundleIdentifier)
        && a.processIdentifier == b.processIdentifier && a.launchDate == b.launchDate;
}

std::size_t hashValue(const LiveProcessIdentity& identity)
{
    // Only whether there is a launch date: hashing a local-time date converts it through the
    // system time zone (a file read on every call), and a process number is seldom reused
    // within a run, so the date would hardly ever tell two identities apart here.
    return Hasher()
        .combine(identity.applicationBundleIdentifier)
        .combine(identity.processIdentifier)
        .combine(identity.launchDate.has_value())
        .finalize();
}

QString argumentText(const LiveProcessIdentity& identity)
{
    return L10n::dumpText(QStringLiteral("LiveProcessIdentity"),
                          {{QStringLiteral("applicationBundleIdentifier"),
                            L10n::quotedText(identity.applicationBundleIdentifier)},
                           {QStringLiteral("processIdentifier"), L10n::argumentText(identity.processIdentifier)},
                           {QStringLiteral("launchDate"), optionalDateText(identity.launchDate)}});
}

} // namespace sorvan
