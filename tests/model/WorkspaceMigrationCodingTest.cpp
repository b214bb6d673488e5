/*
 * Takes migration operations through JSON and back, and damages the JSON to see what the decoder
 * tolerates and what it refuses. The tests on whole documents start from fullOperation(), change
 * either the record or its JSON tree, and read the tree back through decode(). They index fixed
 * places such as progress[2].diagnostics[1], so they depend on the shape of that sample. Null or
 * missing optionals and unknown keys are accepted, while a wrong value must end in a
 * json::DecodeError that carries its path.
 */
#include "MigrationSamples.h"

#include "foundation/Json.h"
#include "model/WorkspaceMigrationOperation.h"

#include <gtest/gtest.h>

#include <functional>

namespace sorvan {
namespace {

using namespace samples;

// Lets a json::DecodeError pass through to the caller; RefusesBadValuesWithTheirPath reads the
// path from it.
WorkspaceMigrationOperation decode(const json::Value& value)
{
    return WorkspaceMigrationOperation::fromJson(json::Decoder(value));
}

// Goes through encoded bytes and the parser, not just the JSON tree. The bytes are compared as
// well because record equality is looser than byte equality: texts that are canonically equivalent
// count as equal, so a changed spelling would slip past the first check.
void expectRoundTrip(const WorkspaceMigrationOperation& original)
{
    const QByteArray bytes = json::encodePretty(original.toJson());
    const json::Value parsed = json::parse(bytes);
    const WorkspaceMigrationOperation read = decode(parsed);
    EXPECT_EQ(read, original);
    EXPECT_EQ(json::encodePretty(read.toJson()), bytes);
}

TEST(WorkspaceMigrationCoding, ReadsBackEqualAndWritesTheSameBytes)
{
    expectRoundTrip(fullOperation());

    // The opposite extreme of the full sample: empty lists, an absent verification and an unbound
    // source. An empty list still has to be written, since reading refuses a document without its
    // progress list.
    WorkspaceMigrationOperation sparse = fullOperation();
    sparse.finalVerification.reset();
    sparse.progress.clear();
    sparse.verificationHistory.clear();
    sparse.intent.members.clear();
    sparse.intent.source = WorkspaceLocationBinding::unbound();
    sparse.status = WorkspaceMigrationStatus::completed;
    expectRoundTrip(sparse);
}

TEST(WorkspaceMigrationCoding, WritesEveryStatusAndPhaseAsItsRawValue)
{
    WorkspaceMigrationOperation operation = fullOperation();
    // The expected text comes from rawValue() itself, so both loops prove that toJson() uses that
    // text and that decoding reverses it, not how the text is spelled.
    for (const auto status : {WorkspaceMigrationStatus::active, WorkspaceMigrationStatus::cancelled,
                              WorkspaceMigrationStatus::completed}) {
        operation.status = status;
        const json::Value value = operation.toJson();
        EXPECT_EQ(QString::fromStdString(value["status"].get<std::string>()), rawValue(status));
        EXPECT_EQ(decode(value).status, status);
    }
    for (const auto phase : {WorkspaceMigrationMemberPhase::notStarted, WorkspaceMigrationMemberPhase::movedAwaitingLayout,
                             WorkspaceMigrationMemberPhase::verified, WorkspaceMigrationMemberPhase::failed,
                             WorkspaceMigrationMemberPhase::disappeared}) {
        operation.progress[0].phase = phase;
        const json::Value value = operation.toJson();
        EXPECT_EQ(QString::fromStdString(value["progress"][0]["phase"].get<std::string>()), rawValue(phase));
        EXPECT_EQ(decode(value).progress[0].phase, phase);
    }
}

TEST(WorkspaceMigrationCoding, RawValuesAreExact)
{
    EXPECT_EQ(workspaceMigrationMemberPhase(QStringLiteral("movedAwaitingLayout")),
              WorkspaceMigrationMemberPhase::movedAwaitingLayout);
    EXPECT_EQ(workspaceMigrationStatus(QStringLiteral("cancelled")), WorkspaceMigrationStatus::cancelled);
    // Matching is exact: no case folding, no trimming of the trailing blank in "verified ", and no
    // prefix match for "moved". Unknown text gives nullopt instead of a default phase.
    for (const char* text : {"Verified", "VERIFIED", "verified ", "", "moved"})
        EXPECT_EQ(workspaceMigrationMemberPhase(QString::fromUtf8(text)), std::nullopt) << text;
    for (const char* text : {"paused", "Active", "canceled", ""})
        EXPECT_EQ(workspaceMigrationStatus(QString::fromUtf8(text)), std::nullopt) << text;
}

TEST(WorkspaceMigrationCoding, LeavesOutAbsentOptionalsAndReadsNullAsAbsent)
{
    WorkspaceMigrationOperation operation = fullOperation();
    operation.finalVerification.reset();
    json::Value value = operation.toJson();
    // An absent optional is written as no key at all, not as null.
    EXPECT_FALSE(value.contains("finalVerification"));
    EXPECT_FALSE(value["progress"][0].contains("observedPosition"));
    EXPECT_FALSE(value["viewpointBefore"]["displays"][1].contains("currentSpaceUUID"));

    // The second diagnostic has none of its four optional fields.
    const json::Value& sparse = value["progress"][2]["diagnostics"][1];
    for (const char* key : {"code", "batchID", "source", "target"})
        EXPECT_FALSE(sparse.contains(key)) << key;

    // Assigning null adds the key where toJson() had left it out. The first two fields were
    // already absent, so only the two diagnostic fields have to be reset in the expected record.
    value["finalVerification"] = nullptr;
    value["progress"][0]["observedPosition"] = nullptr;
    value["progress"][2]["diagnostics"][0]["code"] = nullptr;
    value["progress"][2]["diagnostics"][0]["target"] = nullptr;
    WorkspaceMigrationOperation expected = operation;
    expected.progress[2].diagnostics[0].code.reset();
    expected.progress[2].diagnostics[0].target.reset();
    const WorkspaceMigrationOperation read = decode(value);
    EXPECT_EQ(read, expected);
    EXPECT_FALSE(read.progress[2].diagnostics[1].code || read.progress[2].diagnostics[1].batchID
                 || read.progress[2].diagnostics[1].source || read.progress[2].diagnostics[1].target);
}

TEST(WorkspaceMigrationCoding, IgnoresUnknownKeys)
{
    json::Value value = fullOperation().toJson();
    // Unknown keys are planted at the root, in a list member and in a nested diagnostic, because
    // each level is decoded from its own object. The result equals the untouched sample, so the
    // extra values are dropped.
    value["futureField"] = 1;
    value["intent"]["members"][0]["note"] = "kept nowhere";
    value["progress"][2]["diagnostics"][0]["extra"] = {{"a", 1}};
    EXPECT_EQ(decode(value), fullOperation());
}

// One way to spoil a valid document. The path is the exact text expected from DecodeError::path():
// keys joined by dots, list indices from zero in brackets, and no prefix for the root.
struct RefusalCase {
    const char* name;
    std::function<void(json::Value&)> damage;
    const char* path;
};

TEST(WorkspaceMigrationCoding, RefusesBadValuesWithTheirPath)
{
    // For a missing key the path names the key itself, not the object lacking it: erasing the leaf
    // ID of the second member gives intent.members[1].layoutLeafID.
    const RefusalCase cases[] = {
        {"phase in another letter case", [](json::Value& v) { v["progress"][1]["phase"] = "Verified"; },
         "progress[1].phase"},
        {"unknown status", [](json::Value& v) { v["status"] = "paused"; }, "status"},
        {"status as a number", [](json::Value& v) { v["status"] = 0; }, "status"},
        {"missing progress list", [](json::Value& v) { v.erase("progress"); }, "progress"},
        {"null verification history", [](json::Value& v) { v["verificationHistory"] = nullptr; },
         "verificationHistory"},
        {"negative operation version", [](json::Value& v) { v["operationVersion"] = -1; }, "operationVersion"},
        {"fractional diagnostic code", [](json::Value& v) { v["progress"][2]["diagnostics"][0]["code"] = 1.5; },
         "progress[2].diagnostics[0].code"},
        {"viewpoint preserved as text",
         [](json::Value& v) { v["verificationHistory"][0]["viewpointPreserved"] = "true"; },
         "verificationHistory[0].viewpointPreserved"},
        {"member without leaf", [](json::Value& v) { v["intent"]["members"][1].erase("layoutLeafID"); },
         "intent.members[1].layoutLeafID"},
        {"space number of a display as text",
         [](json::Value& v) { v["viewpointBefore"]["displays"][0]["currentSpaceID"] = "7"; },
         "viewpointBefore.displays[0].currentSpaceID"},
    };
    for (const auto& c : cases) {
        // A fresh document for each case keeps the damage of one from hiding that of the next.
        json::Value value = fullOperation().toJson();
        c.damage(value);
        try {
            decode(value);
            // Reached only when decoding did not throw. An exception of another type is not caught
            // here and fails the test without the case name.
            ADD_FAILURE() << c.name << ": decoded";
        } catch (const json::DecodeError& error) {
            EXPECT_EQ(error.path(), QString::fromUtf8(c.path)) << c.name;
        }
    }
}

} // namespace
} // namespace sorvan
