/*
 * Codes a migration diagnostic as JSON and compares two of them by value. The operation, domain,
 * message and system version are required; the code, batch ID, source and target may be absent,
 * and toJson leaves out their keys so that fromJson restores them as absent.
 */
#include "model/WorkspaceMigrationDiagnostic.h"

#include "foundation/Unicode.h"
#include "model/WorkspaceCoding.h"

namespace sorvan {

WorkspaceMigrationDiagnostic WorkspaceMigrationDiagnostic::fromJson(const json::Decoder& decoder)
{
    WorkspaceMigrationDiagnostic diagnostic;
    diagnostic.operation = decoder.field("operation").string();
    diagnostic.domain = decoder.field("domain").string();
    // An absent code stays distinct from a code of 0.
    if (const auto code = decoder.optionalField("code"))
        diagnostic.code = code->int64();
    diagnostic.message = decoder.field("message").string();
    if (const auto batch = decoder.optionalField("batchID"))
        diagnostic.batchID = batch->uuid();
    diagnostic.systemVersion = decoder.field("systemVersion").string();
    if (const auto source = decoder.optionalField("source"))
        diagnostic.source = WorkspaceLocationEvidence::fromJson(*source);
    if (const auto target = decoder.optionalField("target"))
        diagnostic.target = WorkspaceLocationEvidence::fromJson(*target);
    return diagnostic;
}

json::Value WorkspaceMigrationDiagnostic::toJson() const
{
    json::Value object = {{"operation", json::string(operation)},
                          {"domain", json::string(domain)},
                          {"message", json::string(message)},
                          {"systemVersion", json::string(systemVersion)}};
    // Tests whether a code is present, not its value, so a code of 0 is still written.
    if (code)
        object["code"] = *code;
    if (batchID)
        object["batchID"] = json::uuid(*batchID);
    if (source)
        object["source"] = source->toJson();
    if (target)
        object["target"] = target->toJson();
    return object;
}

// Source and target use the full comparison of WorkspaceLocationEvidence, so diagnostics that
// differ only in when a location was observed are unequal.
bool operator==(const WorkspaceMigrationDiagnostic& a, const WorkspaceMigrationDiagnostic& b)
{
    return canonicallyEqual(a.operation, b.operation) && canonicallyEqual(a.domain, b.domain) && a.code == b.code
        && canonicallyEqual(a.message, b.message) && a.batchID == b.batchID
        && canonicallyEqual(a.systemVersion, b.systemVersion) && a.source == b.source && a.target == b.target;
}

} // namespace sorvan
