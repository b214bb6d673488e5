/*
 * Pins the JSON form of WorkspaceLocationBinding in both directions. The BindingRead table feeds
 * JSON texts through decode() and expects either a binding or a DecodeError, and the later tests
 * write bindings and read them back. The form is an object with one recognised key naming the
 * case, whose payload holds the evidence under "_0" and, for needsConfirmation, a "reason" beside
 * it.
 */
#include "WorkspaceSamples.h"

#include "foundation/Json.h"
#include "model/WorkspaceLocationBinding.h"

#include <gtest/gtest.h>

namespace sorvan {
namespace {

using namespace samples;

// The JSON twin of sparseEvidence(): it has the required fields and none of the optional ones.
// Change both together, or the Bound cases stop matching.
const char* const kEvidence = R"({"runtimeSessionID":"00000000-0000-4000-8000-000000000090",
    "displayUUID":"DISPLAY-UUID","spaceID":7,"observedAt":"2024-01-01T00:01:00Z"})";

WorkspaceLocationEvidence sparseEvidence()
{
    // The three nullopt fields are the texts that may be absent. at(60) has to be the same instant
    // as observedAt in kEvidence, one minute past midnight UTC.
    return {uuid(90), QStringLiteral("DISPLAY-UUID"), 7, std::nullopt, std::nullopt, std::nullopt, at(60)};
}

WorkspaceLocationBinding decode(const QByteArray& text)
{
    const json::Value value = json::parse(text);
    return WorkspaceLocationBinding::fromJson(json::Decoder(value));
}

QByteArray withEvidence(const char* pattern)
{
    // Puts the shared evidence in place of the bare word EVIDENCE. A pattern without that word
    // comes back unchanged, which lets a case spell out its own payload.
    return QByteArray(pattern).replace("EVIDENCE", kEvidence);
}

struct ReadCase {
    const char* name;
    const char* text;
    std::optional<WorkspaceLocationBinding> expected; // nullopt: decoding fails
    const char* reason;                               // checked when decoding fails and not empty
};

// Parameter names in test output instead of raw bytes.
void PrintTo(const ReadCase& c, std::ostream* os)
{
    *os << c.name;
}

class BindingRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(BindingRead, ReadsTheOneCaseKey)
{
    const auto& c = GetParam();
    const QByteArray text = withEvidence(c.text);
    if (c.expected) {
        EXPECT_EQ(decode(text), *c.expected);
        return;
    }
    // FAIL() returns from the test instead of throwing, so the handler sees only what decode()
    // threw. An exception of another type is not caught here and fails the test.
    try {
        decode(text);
        FAIL() << "decoded";
    } catch (const json::DecodeError& error) {
        // An empty reason means that only the failure counts, not its wording.
        if (*c.reason) {
            EXPECT_EQ(error.reason(), QString::fromUtf8(c.reason));
        }
    }
}

// Expected whenever the count of recognised keys is not one. Unknown keys are not counted, so
// {"note":1} has zero, and so has "Bound", because letter case matters.
const char* const kKeys = "Invalid number of keys found, expected one.";

// Unknown keys are ignored both beside the case key and inside its payload, and a null optional
// reads the same as a missing one. Two recognised keys fail even if each is valid alone. The
// payload is strict where it matters: observedAt and reason are required, spaceID may not be
// negative, and even unbound, which carries nothing, needs an object as its value.
INSTANTIATE_TEST_SUITE_P(
    Cases, BindingRead,
    ::testing::Values(
        ReadCase{"Unbound", R"({"unbound":{}})", WorkspaceLocationBinding::unbound(), ""},
        ReadCase{"UnboundWithANote", R"({"unbound":{"x":1},"note":1})", WorkspaceLocationBinding::unbound(), ""},
        ReadCase{"Bound", R"({"bound":{"_0":EVIDENCE}})", WorkspaceLocationBinding::bound(sparseEvidence()), ""},
        ReadCase{"BoundWithNullOptionals",
                 R"({"bound":{"_0":{"runtimeSessionID":"00000000-0000-4000-8000-000000000090",
                     "displayUUID":"DISPLAY-UUID","spaceID":7,"observedAt":"2024-01-01T00:01:00Z",
                     "spaceUUID":null,"displayName":null,"spaceLabel":null,"extra":"ignored"}}})",
                 WorkspaceLocationBinding::bound(sparseEvidence()), ""},
        ReadCase{"NeedsConfirmation", R"({"needsConfirmation":{"_0":EVIDENCE,"reason":"屏幕已更换"}})",
                 WorkspaceLocationBinding::needsConfirmation(sparseEvidence(), QStringLiteral("屏幕已更换")), ""},
        ReadCase{"NoKey", R"({})", std::nullopt, kKeys},
        ReadCase{"OnlyUnknownKeys", R"({"note":1})", std::nullopt, kKeys},
        ReadCase{"TwoCases", R"({"bound":{"_0":EVIDENCE},"unbound":{}})", std::nullopt, kKeys},
        ReadCase{"CaseInOtherLetterCase", R"({"Bound":{"_0":EVIDENCE}})", std::nullopt, kKeys},
        ReadCase{"BoundWithoutPayload", R"({"bound":{}})", std::nullopt, ""},
        ReadCase{"NeedsConfirmationWithoutReason", R"({"needsConfirmation":{"_0":EVIDENCE}})", std::nullopt, ""},
        ReadCase{"UnboundNotAnObject", R"({"unbound":true})", std::nullopt, ""},
        ReadCase{"EvidenceWithoutObservedAt",
                 R"({"bound":{"_0":{"runtimeSessionID":"00000000-0000-4000-8000-000000000090",
                     "displayUUID":"DISPLAY-UUID","spaceID":7}}})",
                 std::nullopt, ""},
        ReadCase{"NegativeSpaceID",
                 R"({"bound":{"_0":{"runtimeSessionID":"00000000-0000-4000-8000-000000000090",
                     "displayUUID":"DISPLAY-UUID","spaceID":-7,"observedAt":"2024-01-01T00:01:00Z"}}})",
                 std::nullopt, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WorkspaceLocationBindingCoding, WritesEachCaseAsOneKeyAndOmitsAbsentTexts)
{
    EXPECT_EQ(json::encodeCompact(WorkspaceLocationBinding::unbound().toJson()), QByteArray(R"({"unbound":{}})"));
    // Keys come out in alphabetical order, unlike in kEvidence, and the absent texts are left out
    // rather than written as null. The comparison is byte for byte, so a change of key order or
    // spacing fails here.
    EXPECT_EQ(json::encodeCompact(WorkspaceLocationBinding::bound(sparseEvidence()).toJson()),
              QByteArray(R"({"bound":{"_0":{"displayUUID":"DISPLAY-UUID","observedAt":"2024-01-01T00:01:00Z",)"
                         R"("runtimeSessionID":"00000000-0000-4000-8000-000000000090","spaceID":7}}})"));
    const auto pending = WorkspaceLocationBinding::needsConfirmation(evidence(), QStringLiteral("r"));
    const json::Value written = pending.toJson();
    EXPECT_EQ(written["needsConfirmation"]["reason"], "r");
    EXPECT_EQ(written["needsConfirmation"]["_0"]["spaceLabel"], "桌面 1");
    EXPECT_EQ(WorkspaceLocationBinding::fromJson(json::Decoder(written)), pending);
}

TEST(WorkspaceLocationBindingCoding, EvidenceReadsBackEqualOnlyWithoutAFractionalSecond)
{
    WorkspaceLocationEvidence withFraction = evidence();
    // The written time keeps whole seconds only. The added 250 ms are lost on writing, so the
    // binding read back equals the one over the unchanged evidence() and differs from the one in
    // memory.
    withFraction.observedAt = withFraction.observedAt.addMSecs(250);
    const auto bound = WorkspaceLocationBinding::bound(withFraction);
    const json::Value written = bound.toJson();
    EXPECT_NE(WorkspaceLocationBinding::fromJson(json::Decoder(written)), bound);
    EXPECT_EQ(WorkspaceLocationBinding::fromJson(json::Decoder(written)), WorkspaceLocationBinding::bound(evidence()));
}

TEST(WorkspaceLocationBinding, EvidenceIsThatOfBoundAndNeedsConfirmation)
{
    EXPECT_EQ(WorkspaceLocationBinding::unbound().evidence(), std::nullopt);
    EXPECT_EQ(WorkspaceLocationBinding::bound(evidence()).evidence(), evidence());
    // An empty reason does not turn the binding into another case; its evidence is still returned.
    EXPECT_EQ(WorkspaceLocationBinding::needsConfirmation(evidence(), QString()).evidence(), evidence());
}

} // namespace
} // namespace sorvan
