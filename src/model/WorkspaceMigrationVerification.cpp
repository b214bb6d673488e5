/*
 * Codes one verification, with the viewpoint seen after the move as a nested object. The
 * viewpointPreserved flag is stored as the outcome reached at the time of the check; decoding
 * takes it as written and compares nothing again, since the viewpoint before the move is not part
 * of this value.
 */
#include "model/WorkspaceMigrationVerification.h"

namespace sorvan {

WorkspaceMigrationVerification WorkspaceMigrationVerification::fromJson(const json::Decoder& decoder)
{
    WorkspaceMigrationVerification verification;
    verification.operationVersion = decoder.field("operationVersion").uint64();
    verification.runtimeSessionID = decoder.field("runtimeSessionID").uuid();
    verification.verifiedAt = decoder.field("verifiedAt").date();
    verification.viewpointAfter = WorkspaceMigrationViewpoint::fromJson(decoder.field("viewpointAfter"));
    verification.viewpointPreserved = decoder.field("viewpointPreserved").boolean();
    return verification;
}

json::Value WorkspaceMigrationVerification::toJson() const
{
    return {{"operationVersion", operationVersion},
            {"runtimeSessionID", json::uuid(runtimeSessionID)},
            {"verifiedAt", json::date(verifiedAt)},
            {"viewpointAfter", viewpointAfter.toJson()},
            {"viewpointPreserved", viewpointPreserved}};
}

} // namespace sorvan
