/*
 * Codes a Scene member as JSON and compares members by value. Both directions use the same keys,
 * and the nested descriptor and window match code themselves; windowMatch is the one field that
 * may be absent.
 */
#include "model/WorkspaceMemberDefinition.h"

#include "foundation/Unicode.h"

namespace sorvan {

WorkspaceMemberDefinition WorkspaceMemberDefinition::fromJson(const json::Decoder& decoder)
{
    WorkspaceMemberDefinition member;
    member.memberID = decoder.field("memberID").uuid();
    member.applicationBundleIdentifier = decoder.field("applicationBundleIdentifier").string();
    member.reopenDescriptor = ReopenDescriptor::fromJson(decoder.field("reopenDescriptor"));
    member.layoutLeafID = decoder.field("layoutLeafID").uuid();
    // Absence is kept as an empty optional, so a member saved without a window match still loads.
    if (const auto match = decoder.optionalField("windowMatch"))
        member.windowMatch = WorkspaceWindowMatch::fromJson(*match);
    return member;
}

json::Value WorkspaceMemberDefinition::toJson() const
{
    json::Value object = {{"memberID", json::uuid(memberID)},
                          {"applicationBundleIdentifier", json::string(applicationBundleIdentifier)},
                          {"reopenDescriptor", reopenDescriptor.toJson()},
                          {"layoutLeafID", json::uuid(layoutLeafID)}};
    // The key is left out when there is no match, which is what optionalField in fromJson looks
    // for.
    if (windowMatch)
        object["windowMatch"] = windowMatch->toJson();
    return object;
}

// Compares every field, so two members with the same memberID but different tiles are unequal. The
// bundle identifier is compared by canonical equivalence.
bool operator==(const WorkspaceMemberDefinition& a, const WorkspaceMemberDefinition& b)
{
    return a.memberID == b.memberID
        && canonicallyEqual(a.applicationBundleIdentifier, b.applicationBundleIdentifier)
        && a.reopenDescriptor == b.reopenDescriptor && a.layoutLeafID == b.layoutLeafID
        && a.windowMatch == b.windowMatch;
}

} // namespace sorvan
