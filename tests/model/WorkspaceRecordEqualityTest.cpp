/*
 * Settles what counts as a change to a saved workspace definition. Each equality case alters one
 * aspect of a fresh fullDefinition() and compares it with another fresh one, so the cases do not
 * affect each other. Further tests cover texts in different Unicode forms, NaN, and the layout
 * tree with its leaf and ratio listings. Equality is by value throughout: instants and canonically
 * equivalent texts may be represented differently, but list order and payload bytes count.
 */
#include "WorkspaceSamples.h"

#include "model/WorkspaceDefinition.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace sorvan {
namespace {

using namespace samples;
using Node = WorkspaceLayoutNodeDefinition;

const QString kComposed = QString::fromUtf8("Caf\u00e9");         // é as one code point
const QString kDecomposed = QString::fromUtf8("Cafe\u0301");      // e + combining acute

// The name doubles as the test name, so it has to be unique and made of letters, digits and
// underscores.
struct EqualityCase {
    const char* name;
    std::function<void(WorkspaceDefinition&)> change;
    bool equal;
};

// Parameter names in test output instead of raw bytes.
void PrintTo(const EqualityCase& c, std::ostream* os)
{
    *os << c.name;
}

class DefinitionEquality : public ::testing::TestWithParam<EqualityCase> {};

// Compares in both directions, so an operator that favours its left side is noticed.
TEST_P(DefinitionEquality, ComparesFieldByField)
{
    WorkspaceDefinition changed = fullDefinition();
    GetParam().change(changed);
    EXPECT_EQ(changed == fullDefinition(), GetParam().equal);
    EXPECT_EQ(fullDefinition() == changed, GetParam().equal);
}

// Two changes leave the record equal: -0.0 equals 0 in floating point, and midnight UTC shown as
// 01:00 at offset +1 hour is the same instant. Small differences still count, such as half a unit
// in a frame origin or one second in a time.
INSTANTIATE_TEST_SUITE_P(
    Cases, DefinitionEquality,
    ::testing::Values(
        EqualityCase{"Unchanged", [](WorkspaceDefinition&) {}, true},
        EqualityCase{"NegativeZeroAnchor", [](WorkspaceDefinition& d) { d.placement.normalizedAnchor.x = -0.0; },
                     true},
        EqualityCase{"NameInOtherLetterCase", [](WorkspaceDefinition& d) { d.name = QStringLiteral("WRITING"); },
                     false},
        EqualityCase{"OnlyTheRevision", [](WorkspaceDefinition& d) { d.revision = 3; }, false},
        EqualityCase{"PayloadKeysInOtherOrder",
                     [](WorkspaceDefinition& d) {
                         // Differs from the sample only by a blank after the opening brace. The
                         // payload is compared as bytes, not as parsed JSON.
                         d.members[0].reopenDescriptor.payloadJSON = "{ \"bundleIdentifier\":\"com.example.editor\"}";
                     },
                     false},
        EqualityCase{"MembersSwapped", [](WorkspaceDefinition& d) { std::swap(d.members[0], d.members[1]); }, false},
        EqualityCase{"HintWithAndWithoutTitle",
                     [](WorkspaceDefinition& d) { d.members[0].windowMatch->title.reset(); }, false},
        EqualityCase{"SplitChildrenSwapped",
                     [](WorkspaceDefinition& d) {
                         // Keeps the split's ID, axis and ratio, so that only the order of its
                         // children can make the difference.
                         d.layout.root = Node::split(uuid(30), WorkspaceAxis::columns, 0.5, Node::member(uuid(21)),
                                                     Node::member(uuid(20)));
                     },
                     false},
        EqualityCase{"OtherAxis",
                     [](WorkspaceDefinition& d) {
                         d.layout.root = Node::split(uuid(30), WorkspaceAxis::rows, 0.5, Node::member(uuid(20)),
                                                     Node::member(uuid(21)));
                     },
                     false},
        EqualityCase{"FrameOfTheLastApplyMoved",
                     [](WorkspaceDefinition& d) { d.appliedLayout->frames[uuid(21)].origin.x += 0.5; }, false},
        EqualityCase{"LastClosedAtOneSecondLater",
                     [](WorkspaceDefinition& d) { d.lastClosedAt = d.lastClosedAt->addSecs(1); }, false},
        EqualityCase{"SameInstantInAnotherZone",
                     [](WorkspaceDefinition& d) { d.createdAt = d.createdAt.toOffsetFromUtc(3600); }, true},
        EqualityCase{"EvidenceFromAnotherRun",
                     [](WorkspaceDefinition& d) {
                         // The sample's evidence has run uuid(90); this changes the run alone.
                         auto e = evidence();
                         e.runtimeSessionID = uuid(91);
                         d.location = WorkspaceLocationBinding::bound(e);
                     },
                     false},
        EqualityCase{"BoundAndNeedsConfirmationOfTheSameEvidence",
                     [](WorkspaceDefinition& d) {
                         // The evidence is the same on both sides, so the state of the binding has
                         // to be compared too.
                         d.location = WorkspaceLocationBinding::needsConfirmation(evidence(), QString());
                     },
                     false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WorkspaceRecordEquality, TextsCompareUnderCanonicalEquivalence)
{
    WorkspaceDefinition composed = fullDefinition();
    WorkspaceDefinition decomposed = fullDefinition();
    composed.name = kComposed;
    decomposed.name = kDecomposed;
    // Only the first member of the sample has a window match, so the title can be set on that one
    // alone.
    composed.members[0].windowMatch->title = kComposed;
    decomposed.members[0].windowMatch->title = kDecomposed;
    auto e = evidence();
    e.displayName = kComposed;
    composed.location = WorkspaceLocationBinding::needsConfirmation(e, kComposed);
    e.displayName = kDecomposed;
    decomposed.location = WorkspaceLocationBinding::needsConfirmation(e, kDecomposed);
    // QString itself compares code units. Without this guard the test would prove nothing if both
    // constants ended up with the same units.
    ASSERT_NE(composed.name, decomposed.name); // different code units
    EXPECT_EQ(composed, decomposed);
}

// NaN is unequal to itself, and the records pass that on. Equality must therefore not take a
// shortcut for an object compared with itself, neither for a plain field nor for a ratio inside a
// split.
TEST(WorkspaceRecordEquality, ANaNMakesARecordUnequalToItself)
{
    WorkspaceDefinition d = plainDefinition();
    d.placement.capturedVisibleFrame.size.height = std::nan("");
    EXPECT_NE(d, d);

    const Node split = Node::split(uuid(30), WorkspaceAxis::columns, std::nan(""), Node::member(uuid(1)),
                                   Node::member(uuid(2)));
    EXPECT_NE(split, split);
}

TEST(WorkspaceLayoutNodeDefinition, ALeafNeverEqualsASplit)
{
    const Node leaf = Node::member(uuid(1));
    // The split reuses the leaf's uuid(1), so the IDs cannot be what tells them apart.
    EXPECT_NE(leaf, Node::split(uuid(1), WorkspaceAxis::rows, 0.5, leaf, leaf));
}

TEST(WorkspaceLayoutNodeDefinition, ListsLeavesDepthFirstAndRatiosInPreOrder)
{
    // A lone leaf lists itself and has no ratio.
    const Node leaf = Node::member(uuid(1));
    EXPECT_EQ(leaf.leafIDs(), std::vector<QUuid>{uuid(1)});
    EXPECT_TRUE(leaf.splitRatios().empty());

    // rows 0.3 ( columns 0.6 (1, 2), columns 0.4 (3, 4) )
    const Node tree = Node::split(
        uuid(10), WorkspaceAxis::rows, 0.3,
        Node::split(uuid(11), WorkspaceAxis::columns, 0.6, Node::member(uuid(1)), Node::member(uuid(2))),
        Node::split(uuid(12), WorkspaceAxis::columns, 0.4, Node::member(uuid(3)), Node::member(uuid(4))));
    EXPECT_EQ(tree.leafIDs(), (std::vector<QUuid>{uuid(1), uuid(2), uuid(3), uuid(4)}));
    // The root's ratio comes first, then the first child's and the second's. Listing children
    // before parents would give 0.6, 0.4, 0.3.
    EXPECT_EQ(tree.splitRatios(), (std::vector<double>{0.3, 0.6, 0.4}));
}

} // namespace
} // namespace sorvan
