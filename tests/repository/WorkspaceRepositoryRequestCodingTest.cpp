/*
 * Turns repository requests into JSON and back, checking both the shape written and what the
 * decoder accepts. A change is an object with one key that names its case and holds the payload;
 * keys that name no case are passed over, while no case or two cases are refused. The expected
 * revision is optional, the operation ID is required.
 */
#include "RequestSamples.h"

#include "foundation/Json.h"

#include <gtest/gtest.h>

namespace sorvan {
namespace {

using namespace samples;

WorkspaceRepositoryRequest decode(const json::Value& value)
{
    return WorkspaceRepositoryRequest::fromJson(json::Decoder(value));
}

TEST(WorkspaceRepositoryRequestCoding, EveryChangeReadsBackEqualAndTheRevisionIsWrittenOnlyWhenPresent)
{
    const WorkspaceRepositoryRequest requests[] = {createRequest(60, fullDefinition()),
                                                   updateRequest(61, plainDefinition(), 2),
                                                   deleteRequest(62, 1, 0)};
    for (const WorkspaceRepositoryRequest& request : requests) {
        const json::Value encoded = request.toJson();
        // An absent revision must leave the key out altogether; a key written as null would fail
        // here.
        EXPECT_EQ(encoded.contains("expectedWorkspaceRevision"), request.expectedWorkspaceRevision.has_value());
        EXPECT_EQ(decode(encoded), request) << encoded.dump();
    }
    EXPECT_EQ(deleteRequest(62, 1, 0).toJson()["change"], json::Value::parse(R"({"delete": {}})"));
    // A create holds its definition under _0, whereas a delete carries an empty object.
    EXPECT_EQ(createRequest(60, fullDefinition()).toJson()["change"]["create"]["_0"], fullDefinition().toJson());
}

TEST(WorkspaceRepositoryRequestCoding, OnlyTheCaseKeysCountAndExactlyOneMustBePresent)
{
    json::Value request = deleteRequest(62, 1, 3).toJson();

    request["change"] = json::Value::parse(R"({"delete": {}, "note": 1})");
    EXPECT_EQ(decode(request).change, WorkspaceRepositoryRequest::Change::deleteWorkspace());

    // No key, an unknown key (which counts as none) and two cases. In the last, the empty update
    // payload is not reached: the count is checked first, so the error path stops at change.
    for (const char* change : {R"({})", R"({"note": {}})", R"({"delete": {}, "update": {"_0": {}}})"}) {
        request["change"] = json::Value::parse(change);
        try {
            decode(request);
            ADD_FAILURE() << change << " decoded";
        } catch (const json::DecodeError& error) {
            EXPECT_EQ(error.reason(), QStringLiteral("Invalid number of keys found, expected one.")) << change;
            EXPECT_EQ(error.path(), QStringLiteral("change")) << change;
        }
    }

    json::Value missing = deleteRequest(62, 1, 3).toJson();
    missing.erase("operationID");
    EXPECT_THROW(decode(missing), json::DecodeError);
    json::Value nullRevision = deleteRequest(62, 1, 3).toJson();
    // Reading accepts more than writing produces: null counts as an absent revision.
    nullRevision["expectedWorkspaceRevision"] = nullptr;
    EXPECT_EQ(decode(nullRevision).expectedWorkspaceRevision, std::nullopt);
}

} // namespace
} // namespace sorvan
