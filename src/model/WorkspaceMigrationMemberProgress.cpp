/*
 * Codes one reading of a member for the journal. Decoding treats observedPosition as the one
 * optional key, and encoding leaves that key out when no position was read. The phase travels as
 * text, converted through the functions of WorkspaceMigrationMemberPhase.
 */
#include "model/WorkspaceMigrationMemberProgress.h"

#include "model/WorkspaceCoding.h"

namespace sorvan {

WorkspaceMigrationMemberProgress WorkspaceMigrationMemberProgress::fromJson(const json::Decoder& decoder)
{
    WorkspaceMigrationMemberProgress progress;
    progress.memberID = decoder.field("memberID").uuid();
    progress.operationVersion = decoder.field("operationVersion").uint64();
    progress.runtimeSessionID = decoder.field("runtimeSessionID").uuid();
    progress.sequence = decoder.field("sequence").uint64();
    // The helper is given the conversion function together with the type's name; for a text
    // outside the phase table that function returns no phase.
    progress.phase = coding::decodeRawValue(decoder.field("phase"), "WorkspaceMigrationMemberPhase",
                                            &workspaceMigrationMemberPhase);
    if (const auto position = decoder.optionalField("observedPosition"))
        progress.observedPosition = WorkspaceLocationEvidence::fromJson(*position);
    progress.diagnostics = coding::decodeList<WorkspaceMigrationDiagnostic>(decoder.field("diagnostics"));
    progress.observedAt = decoder.field("observedAt").date();
    return progress;
}

json::Value WorkspaceMigrationMemberProgress::toJson() const
{
    json::Value object = {{"memberID", json::uuid(memberID)},
                          {"operationVersion", operationVersion},
                          {"runtimeSessionID", json::uuid(runtimeSessionID)},
                          {"sequence", sequence},
                          {"phase", json::string(rawValue(phase))},
                          {"diagnostics", coding::encodeList(diagnostics)},
                          {"observedAt", json::date(observedAt)}};
    // Absence is written as a missing key, not as a null or an empty object.
    if (observedPosition)
        object["observedPosition"] = observedPosition->toJson();
    return object;
}

} // namespace sorvan
