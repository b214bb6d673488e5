/*
 * Hashes and dumps the identity under which a source reported a window. Each hash combines the
 * fields that the defaulted equality compares, so equal identities hash alike and can serve as
 * keys. The dump visits the variant and writes the case name with its fields.
 */
#include "catalog/LiveWindowSourceIdentity.h"

#include "foundation/Hash.h"
#include "localisation/ArgumentText.h"

namespace sorvan {

std::size_t hashValue(const LiveWindowSourceIdentity::Finder& finder)
{
    // A field added to Finder joins the defaulted equality by itself but must be combined here by
    // hand; until then, identities differing only in that field would collide.
    return Hasher()
        .combine(finder.processIdentifier)
        .combine(finder.sourceWindowID)
        .combine(finder.cgWindowID)
        .combine(finder.processLaunchDate)
        .finalize();
}

std::size_t hashValue(const LiveWindowSourceIdentity::WindowServer& windowServer)
{
    return Hasher().combine(windowServer.process).combine(windowServer.windowID).finalize();
}

std::size_t hashValue(const LiveWindowSourceIdentity& identity)
{
    // Hashes the whole variant, the same member that equality compares; friendship gives access to
    // it.
    return hashValue(identity.case_);
}

namespace {

struct Dump {
    QString operator()(const LiveWindowSourceIdentity::Finder& finder) const
    {
        // A missing launch date is written as nil, so the label stays in the text.
        return L10n::dumpText(QStringLiteral("finder"),
                              {{QStringLiteral("processIdentifier"), L10n::argumentText(finder.processIdentifier)},
                               {QStringLiteral("sourceWindowID"), L10n::argumentText(finder.sourceWindowID)},
                               {QStringLiteral("cgWindowID"), L10n::argumentText(finder.cgWindowID)},
                               {QStringLiteral("processLaunchDate"), finder.processLaunchDate
                                                                         ? L10n::argumentText(*finder.processLaunchDate)
                                                                         : QStringLiteral("nil")}});
    }
    QString operator()(const LiveWindowSourceIdentity::WindowServer& windowServer) const
    {
        return L10n::dumpText(QStringLiteral("windowServer"),
                              {{QStringLiteral("process"), argumentText(windowServer.process)},
                               {QStringLiteral("windowID"), L10n::argumentText(windowServer.windowID)}});
    }
    QString operator()(const LiveWindowSourceIdentity::Accessibility& accessibility) const
    {
        // The empty label marks a value written without a name.
        return L10n::dumpText(QStringLiteral("accessibility"), {{QString(), argumentText(accessibility.identity)}});
    }
};

} // namespace

QString argumentText(const LiveWindowSourceIdentity& identity)
{
    return std::visit(Dump{}, identity.cases());
}

} // namespace sorvan
