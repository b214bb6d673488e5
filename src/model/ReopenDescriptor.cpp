/*
 * Converts a reopen descriptor to and from JSON and compares two of them. Both directions must use
 * the same five keys, or a written descriptor cannot be read back.
 */
#include "model/ReopenDescriptor.h"

#include "foundation/Unicode.h"

namespace sorvan {

ReopenDescriptor ReopenDescriptor::fromJson(const json::Decoder& decoder)
{
    // The values fill the struct by position. Three of the fields are strings, so swapping two of
    // those would still compile and silently mix them up.
    return {decoder.field("adapterID").string(), decoder.field("schemaVersion").int64(),
            decoder.field("applicationBundleIdentifier").string(), decoder.field("payloadJSON").data(),
            decoder.field("verificationStrategy").string()};
}

json::Value ReopenDescriptor::toJson() const
{
    return {{"adapterID", json::string(adapterID)},
            {"schemaVersion", schemaVersion},
            {"applicationBundleIdentifier", json::string(applicationBundleIdentifier)},
            {"payloadJSON", json::data(payloadJSON)},
            {"verificationStrategy", json::string(verificationStrategy)}};
}

bool operator==(const ReopenDescriptor& a, const ReopenDescriptor& b)
{
    return canonicallyEqual(a.adapterID, b.adapterID) && a.schemaVersion == b.schemaVersion
        && canonicallyEqual(a.applicationBundleIdentifier, b.applicationBundleIdentifier)
        && a.payloadJSON == b.payloadJSON && canonicallyEqual(a.verificationStrategy, b.verificationStrategy);
}

} // namespace sorvan
