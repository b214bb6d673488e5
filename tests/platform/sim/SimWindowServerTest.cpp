/*
 * Checks the simulated window server's private functions against the desktop model behind them.
 * The tests set up or script the desktop, resolve a function by name through the loader, call it
 * with a connection and compare the returned payload. Answers come from the model unless a test
 * scripts an entry or a whole answer, which then takes its place. The desktop also counts the
 * calls, so a count is reset before it is compared.
 */
#include "SimTestSupport.h"

namespace sorvan::sim {
namespace {

namespace fn = platform::PrivateWindowServerFunctions;
using platform::Value;

class SimWindowServer : public SimDesktopTest {
protected:
    // Makes two counted calls, one for the connection and one for the payload. The optional is
    // empty when the server answers null, so callers check it or rely on a valid connection.
    std::optional<Value> managedDisplaySpaces()
    {
        const auto connection = test::skyLight<fn::MainConnectionID>(sim(), fn::mainConnectionIDName)();
        return test::skyLight<fn::CopyManagedDisplaySpaces>(sim(), fn::copyManagedDisplaySpacesName)(connection);
    }

    // Both helpers dereference the found entry unchecked, so the key must be present and of the
    // right kind. Entries that may be missing or malformed are looked up with find directly.
    static QString text(const Value& v, const char* key) { return *v.find(QString::fromLatin1(key))->text(); }
    static std::int64_t number(const Value& v, const char* key)
    {
        return v.find(QString::fromLatin1(key))->number()->int64Value();
    }
};

TEST_F(SimWindowServer, ListsOneGroupPerDisplayWithItsSpacesAndCurrentSpace)
{
    const std::optional<Value> payload = managedDisplaySpaces();
    // Stops the test here if there is no array, since the next line dereferences both levels.
    ASSERT_TRUE(payload && payload->array());
    const Value::Array& groups = *payload->array();
    ASSERT_EQ(groups.size(), 2u);

    EXPECT_EQ(text(groups[0], "Display Identifier"), sim().desktop().display(1)->uuid.value());
    const Value::Array& spaces = *groups[0].find(QStringLiteral("Spaces"))->array();
    ASSERT_EQ(spaces.size(), 2u);
    // Space 2 is the second entry of display 1, and its id appears under both id64 and
    // ManagedSpaceID.
    EXPECT_EQ(number(spaces[1], "id64"), 2);
    EXPECT_EQ(number(spaces[1], "ManagedSpaceID"), 2);
    EXPECT_EQ(number(spaces[1], "type"), 0);
    EXPECT_EQ(text(spaces[1], "uuid"), QStringLiteral("SPACE-2"));
    // The current Space is a map of its own inside the group, not an index into the Spaces list.
    // Display 1 shows Space 1 and display 2 shows Space 3.
    EXPECT_EQ(number(*groups[0].find(QStringLiteral("Current Space")), "id64"), 1);
    EXPECT_EQ(number(*groups[1].find(QStringLiteral("Current Space")), "id64"), 3);
}

TEST_F(SimWindowServer, SharedSpacesMakeOneMainGroup)
{
    // Without separate Spaces the two groups collapse into one: the two Spaces of display 1 and
    // the one of display 2 give three, and the identifier is a fixed word instead of a display's
    // uuid.
    sim().desktop().setSeparateSpaces(false);
    const std::optional<Value> payload = managedDisplaySpaces();
    ASSERT_EQ(payload->array()->size(), 1u);
    const Value& group = payload->array()->front();
    EXPECT_EQ(text(group, "Display Identifier"), QStringLiteral("Main"));
    EXPECT_EQ(group.find(QStringLiteral("Spaces"))->array()->size(), 3u);
}

TEST_F(SimWindowServer, ScriptedEntriesReplaceWhatTheModelWouldSay)
{
    // An edit with nullopt removes the key, and an edit with a value replaces it. The raw entries
    // need not be maps, which lets a test feed malformed payloads to a reader.
    sim().desktop().editSpaceEntry(1, QStringLiteral("id64"), std::nullopt);
    sim().desktop().editSpaceEntry(2, QStringLiteral("ManagedSpaceID"), Value::fromSigned(99));
    sim().desktop().insertRawSpaceEntry(1, 1, Value::fromText(QStringLiteral("not a map")));
    sim().desktop().editGroupEntry(2, QStringLiteral("Current Space"), std::nullopt);
    sim().desktop().appendRawGroupEntry(Value::fromSigned(7));

    const std::optional<Value> payload = managedDisplaySpaces();
    const Value::Array& groups = *payload->array();
    ASSERT_EQ(groups.size(), 3u);
    const Value::Array& spaces = *groups[0].find(QStringLiteral("Spaces"))->array();
    // Two Spaces from the model plus the raw entry at index 1. Space 2 has moved from index 1 to
    // index 2, which is where its edited ManagedSpaceID is checked.
    ASSERT_EQ(spaces.size(), 3u);
    EXPECT_EQ(spaces[0].find(QStringLiteral("id64")), nullptr);
    EXPECT_EQ(spaces[1], Value::fromText(QStringLiteral("not a map")));
    EXPECT_EQ(number(spaces[2], "ManagedSpaceID"), 99);
    EXPECT_EQ(groups[0].find(QStringLiteral("Current Space"))->find(QStringLiteral("id64")), nullptr)
        << "the current Space entry is the same edited entry";
    EXPECT_EQ(groups[1].find(QStringLiteral("Current Space")), nullptr);
    EXPECT_EQ(groups[2], Value::fromSigned(7));
}

TEST_F(SimWindowServer, NoConnectionAnswersNull)
{
    // Connection 0 stands for having none: the two copy functions then return an empty optional,
    // not an empty array.
    sim().desktop().setConnectionID(0);
    EXPECT_EQ(test::skyLight<fn::MainConnectionID>(sim(), fn::mainConnectionIDName)(), 0);
    EXPECT_FALSE(test::skyLight<fn::CopyManagedDisplaySpaces>(sim(), fn::copyManagedDisplaySpacesName)(0));
    EXPECT_FALSE(test::skyLight<fn::CopySpacesForWindows>(sim(), fn::copySpacesForWindowsName)(
        0, 7, Value::fromArray({Value::fromUnsigned(101)})));
}

TEST_F(SimWindowServer, AnswersWindowSpacesAndSpaceWindowsFromTheModel)
{
    const SimProcess app = sim().launchApp(QStringLiteral("com.example.notes"));
    const SimWindow first = sim().openWindow(app, {{100, 100}, {400, 300}});
    const SimWindow second = sim().openWindow(app, {{1600, 100}, {400, 300}});
    // Puts the second window on two Spaces at once, neither of them Space 1, so the query for
    // Space 1 below must leave it out.
    sim().desktop().setWindowSpaces(second.number, {2, 3});
    const auto connection = test::skyLight<fn::MainConnectionID>(sim(), fn::mainConnectionIDName)();

    const auto spacesOf = test::skyLight<fn::CopySpacesForWindows>(sim(), fn::copySpacesForWindowsName);
    EXPECT_EQ(spacesOf(connection, 7, Value::fromArray({Value::fromUnsigned(second.number)})),
              Value::fromArray({Value::fromSigned(2), Value::fromSigned(3)}));

    const auto windowsOf = test::skyLight<fn::CopyWindowsWithOptionsAndTags>(sim(), fn::copyWindowsWithOptionsAndTagsName);
    std::uint64_t set = 0;
    std::uint64_t clear = 0;
    EXPECT_EQ(windowsOf(connection, 0, Value::fromArray({Value::fromUnsigned(1)}), 7, &set, &clear),
              Value::fromArray({Value::fromSigned(first.number)}));
    EXPECT_EQ(windowsOf(connection, 0, Value::fromArray({Value::fromUnsigned(3)}), 7, &set, &clear),
              Value::fromArray({Value::fromSigned(second.number)}));

    // The second window is still on Space 3, but the scripted answer wins. A negative number could
    // not come from the model, so finding it shows that the value is passed on unchanged.
    sim().desktop().answerSpaceWindows(3, SimRawAnswer::of(Value::fromArray({Value::fromSigned(-4)})));
    EXPECT_EQ(windowsOf(connection, 0, Value::fromArray({Value::fromUnsigned(3)}), 7, &set, &clear),
              Value::fromArray({Value::fromSigned(-4)}));
    // A scripted null replaces the answer for this window, which would otherwise list the Space it
    // is on.
    sim().desktop().answerWindowSpaces(first.number, SimRawAnswer::null());
    EXPECT_FALSE(spacesOf(connection, 7, Value::fromArray({Value::fromUnsigned(first.number)})));
}

TEST_F(SimWindowServer, OrderedInWritesTheModelsAnswerOrTheScriptedOne)
{
    const SimProcess app = sim().launchApp(QStringLiteral("com.example.notes"));
    const SimWindow window = sim().openWindow(app, {{100, 100}, {400, 300}});
    const auto connection = test::skyLight<fn::MainConnectionID>(sim(), fn::mainConnectionIDName)();
    const auto orderedIn = test::skyLight<fn::WindowIsOrderedIn>(sim(), fn::windowIsOrderedInName);

    // Starts as neither 0 nor 1, so reading 1 afterwards proves that the function wrote the byte.
    std::uint8_t byte = 0xFF;
    EXPECT_EQ(orderedIn(connection, window.number, &byte), 0);
    EXPECT_EQ(byte, 1);
    sim().desktop().setWindowOrderedIn(window.number, false);
    EXPECT_EQ(orderedIn(connection, window.number, &byte), 0);
    EXPECT_EQ(byte, 0);

    // The first field is the returned code and the second the byte to write; with nullopt the call
    // reports success and writes nothing.
    sim().desktop().answerOrderedIn(window.number, SimOrderedInAnswer{0, std::nullopt});
    // Set again because the previous call left 0 here, which could not be told from a written
    // answer.
    byte = 0xFF;
    EXPECT_EQ(orderedIn(connection, window.number, &byte), 0);
    EXPECT_EQ(byte, 0xFF) << "a scripted answer can leave the byte untouched";
    // A number that belongs to no window gives an error code, unlike the hidden window above,
    // which gives 0 with the byte at 0.
    EXPECT_EQ(orderedIn(connection, 424242, &byte), platform::CGErrorCode::illegalArgument);
}

TEST_F(SimWindowServer, CountsEveryCallByName)
{
    // Holds the function itself and does not call it yet. Both functions are resolved before the
    // counts are reset, so only the calls below are counted.
    const auto connection = test::skyLight<fn::MainConnectionID>(sim(), fn::mainConnectionIDName);
    const auto spaces = test::skyLight<fn::CopyManagedDisplaySpaces>(sim(), fn::copyManagedDisplaySpacesName);
    sim().desktop().resetCallCounts();
    EXPECT_EQ(sim().desktop().totalCallCount(), 0);
    connection();
    connection();
    EXPECT_EQ(sim().desktop().callCount(fn::mainConnectionIDName), 2);
    EXPECT_EQ(sim().desktop().callCount(fn::copyManagedDisplaySpacesName), 0);
    // The nested connection call counts as well: two calls before, one here and one for the Spaces
    // make four.
    spaces(connection());
    EXPECT_EQ(sim().desktop().totalCallCount(), 4);
}

} // namespace
} // namespace sorvan::sim
