/*
 * Checks how an error, with the errors beneath it, becomes an NSErrorSnapshot, and how that
 * snapshot is compared and written as text. The fixture builds ErrorObjects whose user info points
 * at other errors, a snapshot is taken of the root, and the tree is compared as a short outline
 * string in which order, nesting and dropped entries show at once. The links between errors are
 * shared pointers, so the fixture remembers what it makes and unlinks it after each test. The
 * later tests turn to the diagnostic text, the words and equality.
 */
#include "localisation/SeparatedList.h"
#include "localisation/StringInterpolation.h"
#include "platform/ErrorObject.h"
#include "system/finder/NSErrorSnapshot.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <vector>

namespace sorvan {
namespace {

using platform::ErrorObject;
using platform::Value;
namespace Key = platform::ErrorUserInfoKey;

// A compact outline of a snapshot tree: "domain code[child, child]".
std::string outline(const NSErrorSnapshot& snapshot)
{
    // The recursion relies on the snapshot having cut every cycle already; it has no depth limit
    // of its own.
    std::string text = snapshot.domain.toStdString() + " " + std::to_string(snapshot.code);
    if (snapshot.underlyingErrors.empty())
        return text;
    // Brackets are written only for a node with children, so "Root 1" proves that nothing was kept
    // beneath the root.
    text += "[";
    for (std::size_t i = 0; i < snapshot.underlyingErrors.size(); ++i)
        text += (i ? ", " : "") + outline(snapshot.underlyingErrors[i]);
    return text + "]";
}

// Errors are made here; cycles among them are broken after each test, as their owner would.
class ErrorSnapshotTest : public ::testing::Test {
protected:
    // Two errors that name each other hold each other's reference count above zero, so dropping
    // made_ alone would not free them. Emptying the user info breaks the links while made_ still
    // keeps each error alive for the loop.
    void TearDown() override
    {
        for (const auto& error : made_)
            error->setUserInfo({});
    }

    // Makes an error whose description follows from its domain: "AE" gives "AE 失败", which the
    // expected texts below rely on. Reason and suggestion stay unset. The error is recorded so
    // that TearDown can unlink it, so any error that may join a cycle should be made here.
    std::shared_ptr<ErrorObject> error(const char* domain, long long code, ErrorObject::UserInfo userInfo = {})
    {
        auto made = std::make_shared<ErrorObject>(QString::fromUtf8(domain), code,
                                                  QStringLiteral("%1 失败").arg(QString::fromUtf8(domain)),
                                                  std::nullopt, std::nullopt, std::move(userInfo));
        made_.push_back(made);
        return made;
    }

    // Names the list form of an entry explicitly, so that list({self}) is a list of one error and
    // not the error itself; the two forms are read differently.
    static ErrorObject::Entry list(std::vector<ErrorObject::Element> elements) { return elements; }

private:
    std::vector<std::shared_ptr<ErrorObject>> made_;
};

TEST_F(ErrorSnapshotTest, CopiesTheOwnFieldsAndWritesTheCodeWithItsSign)
{
    // The code is negative so that the sign is tested too: it must come out as "(-7)" in the text.
    const ErrorObject error(QStringLiteral("NSOSStatusErrorDomain"), -7, QStringLiteral("操作无法完成"),
                            QStringLiteral("原因"), QStringLiteral("建议"));
    const NSErrorSnapshot snapshot(error);

    EXPECT_EQ(snapshot.domain, QStringLiteral("NSOSStatusErrorDomain"));
    EXPECT_EQ(snapshot.code, -7);
    EXPECT_EQ(snapshot.description, QStringLiteral("操作无法完成"));
    EXPECT_EQ(snapshot.failureReason, QStringLiteral("原因"));
    EXPECT_EQ(snapshot.recoverySuggestion, QStringLiteral("建议"));
    EXPECT_TRUE(snapshot.underlyingErrors.empty());
    EXPECT_EQ(snapshot.diagnosticText(), QStringLiteral("NSOSStatusErrorDomain (-7): 操作无法完成"))
        << "reason and suggestion never appear in the text";
}

// Sorvan's own errors are read through the same interface: the description in the language in
// effect, the underlying errors they name.
class SampleError final : public Error {
public:
    // Null entries and repeats are accepted here as given; leaving them out is the snapshot's
    // work.
    explicit SampleError(std::vector<std::shared_ptr<const Error>> underlying) : underlying_(std::move(underlying)) {}
    QString domain() const override { return QStringLiteral("Sorvan.Sample"); }
    long long code() const override { return 3; }
    // The number is a separate piece of the message, so the expected "窗口 42 不可用" also shows that
    // the snapshot holds the finished text.
    L10n::Message localizedDescription() const override { return L10n::message("窗口 ", 42, " 不可用"); }
    std::vector<std::shared_ptr<const Error>> underlyingErrors() const override { return underlying_; }

private:
    std::vector<std::shared_ptr<const Error>> underlying_;
};

TEST_F(ErrorSnapshotTest, ReadsAnyErrorThroughTheErrorInterface)
{
    const auto platformError = error("AE", -1712);
    // Three entries go in, an error, a null and the same error again, and one child comes out.
    const SampleError sample({platformError, nullptr, platformError});
    const NSErrorSnapshot snapshot(sample);

    EXPECT_EQ(snapshot.description, QStringLiteral("窗口 42 不可用"));
    EXPECT_EQ(snapshot.failureReason, std::nullopt);
    EXPECT_EQ(outline(snapshot), "Sorvan.Sample 3[AE -1712]") << "a null entry is skipped, a repeat named once";
    EXPECT_EQ(snapshot.diagnosticText(), QStringLiteral("Sorvan.Sample (3): 窗口 42 不可用; underlying: AE (-1712): AE 失败"));
}

struct IgnoredEntryCase {
    const char* name;
    // A function and not a ready map, because the error it may refer to is made by the fixture
    // only when the test runs.
    std::function<ErrorObject::UserInfo(std::shared_ptr<ErrorObject>)> userInfo;
};

void PrintTo(const IgnoredEntryCase& c, std::ostream* os)
{
    *os << c.name;
}

class IgnoredUserInfoEntries : public ErrorSnapshotTest, public ::testing::WithParamInterface<IgnoredEntryCase> {};

// The entry under test could at most lead to "Other 2". If it were read, the outline would be
// "Root 1[Other 2]" and not "Root 1".
TEST_P(IgnoredUserInfoEntries, GiveNoUnderlyingErrors)
{
    const auto other = error("Other", 2);
    const auto root = error("Root", 1, GetParam().userInfo(other));
    EXPECT_EQ(outline(NSErrorSnapshot(*root)), "Root 1");
}

// The cases get GoogleTest's default numbered names, so the descriptions may contain spaces and
// commas; PrintTo shows them when a case fails.
INSTANTIATE_TEST_SUITE_P(
    Table, IgnoredUserInfoEntries,
    ::testing::Values(
        IgnoredEntryCase{"underlying error is a text",
                         [](auto) { return ErrorObject::UserInfo{{Key::underlyingError, Value::fromText("AE")}}; }},
        IgnoredEntryCase{"underlying error is a number",
                         [](auto) { return ErrorObject::UserInfo{{Key::underlyingError, Value::fromSigned(-1712)}}; }},
        IgnoredEntryCase{"underlying error is a list of errors",
                         [](auto e) {
                             // The key for a single error does not take a list, even one that
                             // holds exactly one error.
                             return ErrorObject::UserInfo{{Key::underlyingError, ErrorObject::Entry(
                                                               std::vector<ErrorObject::Element>{e})}};
                         }},
        IgnoredEntryCase{"multiple errors is one error, not a list",
                         [](auto e) { return ErrorObject::UserInfo{{Key::multipleUnderlyingErrors, e}}; }},
        IgnoredEntryCase{"multiple errors mixes an error and a text",
                         [](auto e) {
                             // One element that is not an error discards the whole list; the error
                             // beside it is not rescued.
                             return ErrorObject::UserInfo{{Key::multipleUnderlyingErrors,
                                                           ErrorObject::Entry(std::vector<ErrorObject::Element>{
                                                               e, Value::fromText("x")})}};
                         }},
        IgnoredEntryCase{"multiple errors is a plain array",
                         [](auto) {
                             // This array is a single Value and not a list of elements, so it is a
                             // different kind of entry from the mixed list above.
                             return ErrorObject::UserInfo{
                                 {Key::multipleUnderlyingErrors, Value::fromArray({Value::fromText("x")})}};
                         }},
        IgnoredEntryCase{"an error under another key",
                         [](auto e) { return ErrorObject::UserInfo{{QStringLiteral("NSDebugDescription"), e}}; }}));

TEST_F(ErrorSnapshotTest, NamesTheSameErrorObjectOnceAtItsFirstPlace)
{
    const auto a = error("A", 1);
    const auto b = error("B", 2);
    // The single underlying error is read before the list. A comes first, then B from the list;
    // the A and the second B that follow are repeats and are dropped, which gives [A 1, B 2].
    const auto root = error("Root", 0,
                            {{Key::underlyingError, a},
                             {Key::multipleUnderlyingErrors, list({b, a, b})}});
    EXPECT_EQ(outline(NSErrorSnapshot(*root)), "Root 0[A 1, B 2]");

    // Repeats are found by identity: two distinct errors with equal fields are both kept.
    const auto twin = error("A", 1);
    const auto withTwins = error("Root", 0, {{Key::multipleUnderlyingErrors, list({a, twin})}});
    const NSErrorSnapshot snapshot(*withTwins);
    EXPECT_EQ(outline(snapshot), "Root 0[A 1, A 1]");
    // The two children are equal by value although they came from different objects, so equality
    // cannot be what removes repeats.
    EXPECT_EQ(snapshot.underlyingErrors[0], snapshot.underlyingErrors[1]);
}

TEST_F(ErrorSnapshotTest, AnErrorReachedAlongTwoPathsAppearsOnEach)
{
    // Ancestors are kept per path: a shared error is no cycle.
    const auto shared = error("Shared", 9);
    const auto left = error("Left", 1, {{Key::underlyingError, shared}});
    const auto right = error("Right", 2, {{Key::underlyingError, shared}});
    // Shared is reached three times: under Left, under Right and directly. Were visited errors
    // remembered for the whole tree, only the first of these would remain.
    const auto root = error("Root", 0, {{Key::multipleUnderlyingErrors, list({left, right, shared})}});
    EXPECT_EQ(outline(NSErrorSnapshot(*root)), "Root 0[Left 1[Shared 9], Right 2[Shared 9], Shared 9]");
}

TEST_F(ErrorSnapshotTest, ACycleRepeatsTheErrorOnceWithoutItsUnderlyingErrors)
{
    const auto a = error("A", 1);
    const auto b = error("B", 2, {{Key::underlyingError, a}});
    // The cycle has to be closed afterwards, since B needs A to exist before it can name it.
    a->setUserInfo({{Key::underlyingError, b}});
    // From A the walk goes to B and then meets A again, now an ancestor, so that A is written
    // without children. Starting at B gives the mirror image.
    EXPECT_EQ(outline(NSErrorSnapshot(*a)), "A 1[B 2[A 1]]");
    EXPECT_EQ(outline(NSErrorSnapshot(*b)), "B 2[A 1[B 2]]");

    const auto self = error("Self", -5);
    // The shortest cycle, and through the list key this time: the error is its own parent, so it
    // appears once more as a leaf.
    self->setUserInfo({{Key::multipleUnderlyingErrors, list({self})}});
    const NSErrorSnapshot snapshot(*self);
    EXPECT_EQ(outline(snapshot), "Self -5[Self -5]");
    EXPECT_EQ(snapshot.diagnosticText(), QStringLiteral("Self (-5): Self 失败; underlying: Self (-5): Self 失败"));
}

TEST_F(ErrorSnapshotTest, TheTextFlattensTheUnderlyingEntriesInOrder)
{
    const auto u3 = error("U3", 3);
    const auto u1 = error("U1", 1, {{Key::underlyingError, u3}});
    const auto u2 = error("U2", 2);
    const auto root = error("Root", 0, {{Key::multipleUnderlyingErrors, list({u1, u2})}});
    // The order is depth first: U1, then its child U3, then U2. The same "; underlying: " precedes
    // each entry, so the text does not show that U3 belongs to U1 and U2 to the root.
    EXPECT_EQ(NSErrorSnapshot(*root).diagnosticText(),
              QStringLiteral("Root (0): Root 失败; underlying: U1 (1): U1 失败; underlying: U3 (3): U3 失败; "
                             "underlying: U2 (2): U2 失败"));
}

// What a person reads: the descriptions and reasons in the same order, each once, joined as the
// language joins clauses, with no domain or code.
TEST_F(ErrorSnapshotTest, TheWordsLeaveOutDomainsAndCodes)
{
    const auto u3 = error("U3", 3);
    // Another object with another domain and code but the root's description, so only a comparison
    // of the texts themselves can drop it.
    const auto again = std::make_shared<ErrorObject>(QStringLiteral("Other"), 9, QStringLiteral("Root 失败"));
    const auto u1 = error("U1", 1, {{Key::underlyingError, u3}});
    const auto root = error("Root", 0, {{Key::multipleUnderlyingErrors, list({u1, again})}});
    const NSErrorSnapshot snapshot(*root);
    // The descriptions met are Root, U1, U3 and then Root's text again; the last is left out and
    // three clauses remain.
    EXPECT_EQ(snapshot.words(), L10n::clauses({QStringLiteral("Root 失败"), QStringLiteral("U1 失败"), QStringLiteral("U3 失败")}));

    const ErrorObject withReason(QStringLiteral("NSOSStatusErrorDomain"), -7, QStringLiteral("操作无法完成"),
                                 QStringLiteral("找不到对象"));
    EXPECT_EQ(NSErrorSnapshot(withReason).words(), L10n::clauses({QStringLiteral("操作无法完成"), QStringLiteral("找不到对象")}));
    // A default snapshot has nothing to say and gives an empty text, not a stray separator.
    EXPECT_EQ(NSErrorSnapshot().words(), QString());
}

TEST_F(ErrorSnapshotTest, EqualityComparesEveryFieldAndTheOrderOfUnderlyingErrors)
{
    // The error is a temporary that ends with the return, so the snapshots compared below have to
    // stand without it.
    const auto snapshotOf = [](std::optional<QString> reason, std::optional<QString> suggestion) {
        return NSErrorSnapshot(ErrorObject(QStringLiteral("D"), 1, QStringLiteral("说明"), reason, suggestion));
    };
    const NSErrorSnapshot plain = snapshotOf(std::nullopt, std::nullopt);
    EXPECT_EQ(plain, snapshotOf(std::nullopt, std::nullopt));
    EXPECT_NE(plain, snapshotOf(QStringLiteral("原因"), std::nullopt));
    EXPECT_NE(plain, snapshotOf(std::nullopt, QStringLiteral("建议")));
    // Reason and suggestion count for equality but not for the diagnostic text, so unequal
    // snapshots can share one text.
    EXPECT_EQ(plain.diagnosticText(), snapshotOf(QStringLiteral("原因"), QStringLiteral("建议")).diagnosticText());
    // Canonically equal texts are equal.
    EXPECT_EQ(NSErrorSnapshot(ErrorObject(QStringLiteral("D"), 1, QStringLiteral("caf\u00e9"))),
              NSErrorSnapshot(ErrorObject(QStringLiteral("D"), 1, QStringLiteral("cafe\u0301"))));

    const auto a = error("A", 1);
    const auto b = error("B", 2);
    // The same two children in the other order make a different snapshot.
    EXPECT_NE(NSErrorSnapshot(*error("Root", 0, {{Key::multipleUnderlyingErrors, list({a, b})}})),
              NSErrorSnapshot(*error("Root", 0, {{Key::multipleUnderlyingErrors, list({b, a})}})));
}

} // namespace
} // namespace sorvan
