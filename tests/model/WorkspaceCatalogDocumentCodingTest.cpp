/*
 * Checks the JSON form of the whole catalog document against a stored example file, whose bytes
 * must be reproduced exactly, and against altered copies of it. The mutation tests parse the
 * example afresh, change the JSON tree and decode it, which gives either a document or a
 * json::DecodeError. The last tests follow single keys through reading and writing to show what is
 * dropped or left out.
 */
#include "foundation/Json.h"
#include "model/WorkspaceCatalogDocument.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>

namespace sorvan {
namespace {

QByteArray goldenBytes()
{
    // The macro must expand to a string literal, since it is joined with the file name at compile
    // time. A fatal assertion cannot be used in a function that returns a value, so a failed open
    // is recorded and the caller goes on with empty bytes.
    QFile file(QStringLiteral(SORVAN_MODEL_TEST_DATA "/catalog-worked-example.json"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    return file.readAll();
}

WorkspaceCatalogDocument decode(const json::Value& value)
{
    return WorkspaceCatalogDocument::fromJson(json::Decoder(value));
}

TEST(CatalogDocumentCoding, WorkedExampleReadsBackEqualAndKeepsItsBytes)
{
    const QByteArray golden = goldenBytes();
    const WorkspaceCatalogDocument document = decode(json::parse(golden));

    // Sizes are asserted before the elements are indexed, because an index past the end would be
    // undefined behaviour and not a test failure.
    ASSERT_EQ(document.workspaces.size(), 1u);
    const WorkspaceDefinition& scene = document.workspaces[0];
    EXPECT_EQ(document.catalogRevision, 2u);
    EXPECT_EQ(scene.revision, 2u);
    ASSERT_TRUE(scene.appliedLayout);
    EXPECT_EQ(scene.appliedLayout->frames.size(), 2u);
    EXPECT_FALSE(scene.lastClosedSnapshot);
    ASSERT_EQ(document.completedOperations.size(), 2u);
    EXPECT_EQ(document.completedOperations[1].resultingWorkspaceRevision, 2u);

    const QByteArray encoded = json::encodePretty(document.toJson());
    EXPECT_EQ(decode(json::parse(encoded)), document);
    // The file layout is what stored fingerprints are compared against: it must not drift.
    EXPECT_EQ(encoded, golden);
}

TEST(CatalogDocumentCoding, EmptyDocumentWritesAllFiveKeys)
{
    const json::Value value = WorkspaceCatalogDocument::empty().toJson();
    // Keys are written in alphabetical order, and empty lists are written as [] instead of being
    // left out. Reading depends on that: the MissingJournal case below shows that an absent
    // migrationOperations is refused.
    EXPECT_EQ(json::encodeCompact(value),
              QByteArray(R"({"catalogRevision":0,"completedOperations":[],"migrationOperations":[],)"
                         R"("schemaVersion":2,"workspaces":[]})"));
    EXPECT_EQ(decode(value), WorkspaceCatalogDocument::empty());
}

struct Mutation {
    const char* name;
    std::function<void(json::Value&)> apply;
    // True means decode must not throw. False means it must throw json::DecodeError; another
    // exception type also fails the test.
    bool decodes;
};

void PrintTo(const Mutation& m, std::ostream* os)
{
    *os << m.name;
}

class CatalogDocumentMutation : public ::testing::TestWithParam<Mutation> {};

TEST_P(CatalogDocumentMutation, DecodesOnlyAWellFormedDocument)
{
    json::Value value = json::parse(goldenBytes());
    GetParam().apply(value);
    if (GetParam().decodes)
        EXPECT_NO_THROW(decode(value));
    else
        EXPECT_THROW(decode(value), json::DecodeError);
}

json::Value& frames(json::Value& root)
{
    // The result refers into the given tree, so erasing from it changes the document about to be
    // decoded.
    return root["workspaces"][0]["appliedLayout"]["frames"];
}

// Frames are a flat list of alternating leaf identifier and rectangle. The example has two frames
// and so four entries; erasing the last leaves an identifier without its rectangle. Absent and
// null lists are both refused, and so are numbers of the wrong sign or with a fraction, but an
// additional root key does no harm.
INSTANTIATE_TEST_SUITE_P(
    RootAndRecords, CatalogDocumentMutation,
    ::testing::Values(
        Mutation{"MissingJournal", [](json::Value& v) { v.erase("migrationOperations"); }, false},
        Mutation{"NullJournal", [](json::Value& v) { v["migrationOperations"] = nullptr; }, false},
        Mutation{"MissingRevision", [](json::Value& v) { v.erase("catalogRevision"); }, false},
        Mutation{"NegativeRevision", [](json::Value& v) { v["catalogRevision"] = -1; }, false},
        Mutation{"FractionalSchema", [](json::Value& v) { v["schemaVersion"] = 2.5; }, false},
        Mutation{"ScenesAsObject", [](json::Value& v) { v["workspaces"] = json::Value::object(); }, false},
        Mutation{"ReceiptsAsObject", [](json::Value& v) { v["completedOperations"] = json::Value::object(); }, false},
        Mutation{"EmptyFingerprintIsWellFormed",
                 [](json::Value& v) { v["completedOperations"][0]["requestFingerprint"] = ""; }, true},
        Mutation{"FingerprintNotBase64",
                 [](json::Value& v) { v["completedOperations"][0]["requestFingerprint"] = "not base64!"; }, false},
        Mutation{"ReceiptWithoutOperationID",
                 [](json::Value& v) { v["completedOperations"][0].erase("operationID"); }, false},
        Mutation{"FramesOfOddLength", [](json::Value& v) { frames(v).erase(frames(v).size() - 1); }, false},
        Mutation{"SceneWithoutName", [](json::Value& v) { v["workspaces"][0].erase("name"); }, false},
        Mutation{"AdditionalRootKey", [](json::Value& v) { v["note"] = "kept by nobody"; }, true}));

TEST(CatalogDocumentCoding, AdditionalRootKeyIsGoneAfterWriting)
{
    json::Value value = json::parse(goldenBytes());
    value["note"] = 1;
    EXPECT_FALSE(decode(value).toJson().contains("note"));
}

TEST(CatalogDocumentCoding, ReceiptOfADeletionHasNoResultingRevision)
{
    json::Value value = json::parse(goldenBytes());
    // An absent key reads as an absent optional, and writing leaves the key out again instead of
    // storing null.
    value["completedOperations"][1].erase("resultingWorkspaceRevision");
    const WorkspaceCatalogDocument document = decode(value);
    EXPECT_FALSE(document.completedOperations[1].resultingWorkspaceRevision);
    EXPECT_FALSE(document.toJson()["completedOperations"][1].contains("resultingWorkspaceRevision"));
}

} // namespace
} // namespace sorvan
