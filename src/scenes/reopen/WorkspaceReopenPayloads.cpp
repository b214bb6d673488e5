/*
 * Converts the two kinds of descriptor payload between JSON bytes and structs, and compares them.
 * Each decode reads its fields by key and the matching encoded writes the same keys, so a key
 * changed in one must change in the other or saved payloads no longer read back.
 */
#include "scenes/reopen/WorkspaceReopenPayloads.h"

#include "foundation/Unicode.h"

namespace sorvan {

WorkspaceApplicationLaunchPayload WorkspaceApplicationLaunchPayload::decode(const QByteArray& payloadJSON)
{
    const json::Value value = json::parse(payloadJSON);
    const json::Decoder decoder(value);
    return {decoder.field("bundleIdentifier").string()};
}

QByteArray WorkspaceApplicationLaunchPayload::encoded() const
{
    return json::encodeCompact({{"bundleIdentifier", json::string(bundleIdentifier)}});
}

bool operator==(const WorkspaceApplicationLaunchPayload& a, const WorkspaceApplicationLaunchPayload& b)
{
    // Uses the same comparison as the registry's validate, not QString's own equality.
    return canonicallyEqual(a.bundleIdentifier, b.bundleIdentifier);
}

FinderWorkspaceReopenPayload FinderWorkspaceReopenPayload::decode(const QByteArray& payloadJSON)
{
    const json::Value value = json::parse(payloadJSON);
    const json::Decoder decoder(value);
    return {decoder.field("urlString").string(), decoder.field("sourceWindowIDAtCapture").int64()};
}

QByteArray FinderWorkspaceReopenPayload::encoded() const
{
    return json::encodeCompact(
        {{"urlString", json::string(urlString)}, {"sourceWindowIDAtCapture", sourceWindowIDAtCapture}});
}

bool operator==(const FinderWorkspaceReopenPayload& a, const FinderWorkspaceReopenPayload& b)
{
    // The address is compared as text and not as a parsed URL, so the same folder written with and
    // without a trailing slash gives unequal payloads.
    return canonicallyEqual(a.urlString, b.urlString) && a.sourceWindowIDAtCapture == b.sourceWindowIDAtCapture;
}

} // namespace sorvan
