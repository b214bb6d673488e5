/*
 * Compares observed locations and codes them as JSON. There are two levels of comparison:
 * isSameSpace and isSamePlace ask whether two observations mean the same spot, while operator==
 * asks whether the whole records are equal, with names, labels and time.
 */
#include "model/WorkspaceLocationEvidence.h"

#include "foundation/Unicode.h"
#include "model/WorkspaceCoding.h"

namespace sorvan {

// Not transitive, so unfit for grouping or as a key: with equal run and number, evidence without a
// UUID matches both UUID A and UUID B, though those two do not match each other.
bool WorkspaceLocationEvidence::isSameSpace(const WorkspaceLocationEvidence& other) const
{
    // A Space UUID that one side never learnt is no evidence of a different Space.
    const bool uuidsAgree = !spaceUUID || !other.spaceUUID || *spaceUUID == *other.spaceUUID;
    // The number counts only within one run. Evidence from two runs is never the same Space here,
    // even when the UUIDs are equal.
    return runtimeSessionID == other.runtimeSessionID && spaceID == other.spaceID && uuidsAgree;
}

bool WorkspaceLocationEvidence::isSamePlace(const WorkspaceLocationEvidence& other) const
{
    return isSameSpace(other) && displayUUID == other.displayUUID;
}

// The keys must stay the same as in toJson. The Space UUID, name and label may be missing; the
// other four fields are read as required ones.
WorkspaceLocationEvidence WorkspaceLocationEvidence::fromJson(const json::Decoder& decoder)
{
    WorkspaceLocationEvidence evidence;
    evidence.runtimeSessionID = decoder.field("runtimeSessionID").uuid();
    evidence.displayUUID = decoder.field("displayUUID").string();
    evidence.spaceID = decoder.field("spaceID").uint64();
    evidence.spaceUUID = coding::optionalString(decoder, "spaceUUID");
    evidence.displayName = coding::optionalString(decoder, "displayName");
    evidence.spaceLabel = coding::optionalString(decoder, "spaceLabel");
    evidence.observedAt = decoder.field("observedAt").date();
    return evidence;
}

json::Value WorkspaceLocationEvidence::toJson() const
{
    json::Value object = {{"runtimeSessionID", json::uuid(runtimeSessionID)},
                          {"displayUUID", json::string(displayUUID)},
                          {"spaceID", spaceID},
                          {"observedAt", json::date(observedAt)}};
    coding::setOptionalString(object, "spaceUUID", spaceUUID);
    coding::setOptionalString(object, "displayName", displayName);
    coding::setOptionalString(object, "spaceLabel", spaceLabel);
    return object;
}

// Texts are compared by canonical equivalence, including the display UUID, which isSamePlace
// compares exactly.
bool operator==(const WorkspaceLocationEvidence& a, const WorkspaceLocationEvidence& b)
{
    return a.runtimeSessionID == b.runtimeSessionID && canonicallyEqual(a.displayUUID, b.displayUUID)
        && a.spaceID == b.spaceID && canonicallyEqual(a.spaceUUID, b.spaceUUID)
        && canonicallyEqual(a.displayName, b.displayName) && canonicallyEqual(a.spaceLabel, b.spaceLabel)
        && a.observedAt == b.observedAt;
}

} // namespace sorvan
