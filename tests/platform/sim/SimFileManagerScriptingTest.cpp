/*
 * Exercises the scripting bridge to the simulated file manager: the application object lists
 * browser windows, each window object is asked for properties, and the target property leads on to
 * a further object. Failures travel by two routes, the delegate set on the application and the
 * last error kept by the object that was asked, and the tests compare both. Objects refer to live
 * windows, so a read made after the window closes or the process ends fails.
 */
#include "SimFileManagerTestSupport.h"

#include "platform/AppleEventError.h"
#include "platform/ScriptingBridge.h"

#include <ostream>
#include <vector>

namespace sorvan::sim::test {
namespace {

using namespace std::chrono_literals;
using platform::ErrorObject;
using platform::ScriptingObjectRef;
using platform::ScriptingValue;
using platform::Value;
namespace Code = platform::AppleEventErrorCode;
namespace Property = platform::FinderScripting::Property;

// Keeps the codes of the errors the bridge told it of.
class RecordingDelegate final : public platform::ScriptingErrorDelegate {
public:
    // Codes pile up in the order of the failures and are never cleared, so a test compares the
    // whole list since SetUp.
    void eventDidFail(const ErrorObject& error) override { codes.push_back(error.code()); }
    std::vector<long long> codes;
};

class FileManagerScripting : public SimFileManagerTest {
protected:
    // The base fixture must be set up first, since the application is asked of its simulation. The
    // assertion stops the set-up before a missing application would be dereferenced.
    void SetUp() override
    {
        SimFileManagerTest::SetUp();
        application_ = sim().system().scripting->application(platform::FinderScripting::bundleIdentifier);
        ASSERT_TRUE(application_);
        application_->setDelegate(delegate_);
    }

    // One call makes one list read, which matters for lags and read counts. An item that is no
    // object becomes nullptr and keeps its place. A failed read gives an empty vector, just like
    // an empty list, so tests of failure call elements directly.
    std::vector<ScriptingObjectRef> windows()
    {
        const std::optional<ScriptingValue> list = application_->elements("brow");
        std::vector<ScriptingObjectRef> objects;
        if (list && list->listValue()) {
            for (const ScriptingValue& item : *list->listValue())
                objects.push_back(item.objectValue() ? *item.objectValue() : nullptr);
        }
        return objects;
    }

    // Makes a property read of its own through the bridge. Nothing comes back when the read fails
    // or the value is not a number. The window must not be null.
    static std::optional<std::int64_t> id(const ScriptingObjectRef& window)
    {
        const std::optional<ScriptingValue> value = window->property(Property::id);
        if (!value || !value->plainValue() || !value->plainValue()->number())
            return std::nullopt;
        return value->plainValue()->number()->int64Value();
    }

    static std::optional<long long> lastErrorCode(const platform::ScriptingObject& object)
    {
        const auto error = object.lastError();
        return error ? std::optional(error->code()) : std::nullopt;
    }

    std::shared_ptr<platform::ScriptingApplication> application_;
    std::shared_ptr<RecordingDelegate> delegate_ = std::make_shared<RecordingDelegate>();
};

TEST_F(FileManagerScripting, ListsBrowserWindowsFrontToBackWithTheirProperties)
{
    const std::vector<ScriptingObjectRef> list = windows();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(id(list[0]), documents_.number);
    EXPECT_EQ(id(list[1]), downloads_.number);

    const ScriptingObjectRef& downloads = list[1];
    EXPECT_EQ(*downloads->property(Property::name)->plainValue(), Value::fromText(QStringLiteral("Downloads")));
    EXPECT_EQ(*downloads->property(Property::collapsed)->plainValue(), Value::fromBoolean(false));
    EXPECT_EQ(*downloads->property(Property::resizable)->plainValue(), Value::fromBoolean(true));
    // The target is an object and not a plain value, so its URL and label need a second round of
    // reads.
    const std::optional<ScriptingValue> target = downloads->property(Property::target);
    ASSERT_TRUE(target && target->objectValue());
    const ScriptingObjectRef& folder = *target->objectValue();
    EXPECT_EQ(*folder->property(Property::url)->plainValue(), Value::fromText(QStringLiteral("file:///Users/a/Downloads/")));
    EXPECT_EQ(*folder->property(Property::labelIndex)->plainValue(), Value::fromSigned(4));
    EXPECT_TRUE(delegate_->codes.empty());
}

TEST_F(FileManagerScripting, APlaceThatIsNoFolderHasNoTarget)
{
    fileManager().setTarget(documents_.number, SimFileManagerTarget::virtualPlace());
    const ScriptingObjectRef window = windows().front();

    EXPECT_FALSE(window->property(Property::target));
    EXPECT_EQ(delegate_->codes, (std::vector<long long>{Code::noSuchObject}));
    EXPECT_EQ(lastErrorCode(*window), Code::noSuchObject);

    EXPECT_TRUE(window->property(Property::name));
    EXPECT_EQ(lastErrorCode(*window), std::nullopt) << "a later read that succeeds clears the last error";
}

struct ChannelCase {
    const char* name;
    // Written in braces, the first part is the error told to the delegate and the second the one
    // left as last error. Either can be missing, or they can differ, as in DifferentErrors with
    // -1700 and -1728.
    SimScriptingAnswer answer;
    std::vector<long long> delegateCodes;
    std::optional<long long> lastError;
};

void PrintTo(const ChannelCase& c, std::ostream* os)
{
    *os << c.name;
}

class FileManagerReadErrors : public FileManagerScripting, public ::testing::WithParamInterface<ChannelCase> {};

// No case yields a value; what varies is where the reason can be found. NoValueWithoutError leaves
// both routes silent, so a caller can't take a missing error for success.
TEST_P(FileManagerReadErrors, ReachTheDelegateAndTheLastErrorAsScripted)
{
    fileManager().scriptPropertyRead(documents_.number, Property::name, GetParam().answer);
    const ScriptingObjectRef window = windows().front();

    EXPECT_FALSE(window->property(Property::name));
    EXPECT_EQ(delegate_->codes, GetParam().delegateCodes);
    EXPECT_EQ(lastErrorCode(*window), GetParam().lastError);
}

INSTANTIATE_TEST_SUITE_P(
    Sim, FileManagerReadErrors,
    ::testing::Values(
        ChannelCase{"Both", SimScriptingAnswer::fails(platform::appleEventError(-1700)), {-1700}, -1700},
        ChannelCase{"DelegateOnly", {platform::appleEventError(-1700), std::nullopt, std::nullopt}, {-1700}, std::nullopt},
        ChannelCase{"LastErrorOnly", {std::nullopt, platform::appleEventError(-1728), std::nullopt}, {}, -1728},
        ChannelCase{"DifferentErrors", {platform::appleEventError(-1700), platform::appleEventError(-1728), std::nullopt},
                    {-1700}, -1728},
        ChannelCase{"NoValueWithoutError", SimScriptingAnswer::answersNothing(), {}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileManagerScripting, AnswersValuesOfTheWrongKindAsScripted)
{
    // A number 1 where a boolean is usual keeps its own type name, NSNumber, while the unscripted
    // property still answers a CFBoolean.
    fileManager().scriptPropertyRead(documents_.number, Property::collapsed,
                                     SimScriptingAnswer::answers(ScriptingValue::plain(Value::fromSigned(1))));
    fileManager().scriptTargetRead(documents_.number, Property::labelIndex,
                                   SimScriptingAnswer::answers(ScriptingValue::plain(Value::fromSigned(8))));
    const ScriptingObjectRef window = windows().front();

    const std::optional<ScriptingValue> collapsed = window->property(Property::collapsed);
    EXPECT_EQ(collapsed->typeName(), QStringLiteral("NSNumber"));
    EXPECT_EQ(window->property(Property::resizable)->typeName(), QStringLiteral("CFBoolean"));
    EXPECT_EQ(*(*window->property(Property::target)->objectValue())->property(Property::labelIndex)->plainValue(),
              Value::fromSigned(8));
}

TEST_F(FileManagerScripting, ListsAWindowAsOftenAsScripted)
{
    // Two listings of one window and none of the other still make two entries, so the count alone
    // would not reveal the change; the ids do.
    fileManager().setListings(downloads_.number, 2);
    fileManager().setListings(documents_.number, 0);
    const std::vector<ScriptingObjectRef> list = windows();

    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(id(list[0]), downloads_.number);
    EXPECT_EQ(id(list[1]), downloads_.number);

    // Replaces the whole list with an array of one text item, which windows() turns into nullptr.
    fileManager().scriptBrowserWindows(SimScriptingAnswer::answers(
        ScriptingValue::list({ScriptingValue::plain(Value::fromText(QStringLiteral("not a window")))})));
    EXPECT_EQ(application_->elements("brow")->typeName(), QStringLiteral("NSArray"));
    EXPECT_TRUE(windows() == std::vector<ScriptingObjectRef>{nullptr});
}

TEST_F(FileManagerScripting, ShowsARaiseAndACloseAfterTheirListReads)
{
    // The third field delays the raise and the fourth the close.
    fileManager().setTimings(downloads_.number, {{}, {}, SimWriteTiming::afterReads(1), {}});
    fileManager().setTimings(documents_.number, {{}, {}, {}, SimWriteTiming::afterReads(2)});
    send(sim(), event("misc", "actv", toProcess(finder_.pid), windowSpecifier(downloads_.number)));
    send(sim(), event("core", "clos", toProcess(finder_.pid), windowSpecifier(documents_.number)));

    const auto listedIDs = [&] {
        std::vector<std::int64_t> ids;
        for (const ScriptingObjectRef& window : windows())
            ids.push_back(id(window).value_or(-1));
        return ids;
    };
    // The first list shows the old order. The second has the raise, due after one read; the third
    // lacks documents_, whose close was due after two. The id reads in between don't use up these
    // counts.
    EXPECT_EQ(listedIDs(), (std::vector<std::int64_t>{documents_.number, downloads_.number}));
    EXPECT_EQ(listedIDs(), (std::vector<std::int64_t>{downloads_.number, documents_.number}));
    EXPECT_EQ(listedIDs(), (std::vector<std::int64_t>{downloads_.number}));
}

TEST_F(FileManagerScripting, ReadsOfAWindowThatClosedOrAFileManagerThatQuitFail)
{
    // Fetched before the close, so the object outlives the window it refers to.
    const ScriptingObjectRef window = windows().front();
    sim().desktop().closeWindow(documents_.number);
    EXPECT_FALSE(window->property(Property::name));
    EXPECT_EQ(lastErrorCode(*window), Code::noSuchObject);

    sim().desktop().terminateProcess(finder_.pid);
    EXPECT_FALSE(application_->elements("brow"));
    EXPECT_EQ(lastErrorCode(*application_), Code::processNotFound);
    // Each object keeps its own last error, while the single delegate has seen both failures in
    // order.
    EXPECT_EQ(delegate_->codes, (std::vector<long long>{Code::noSuchObject, Code::processNotFound}));
}

TEST_F(FileManagerScripting, AReadWaitsTheLagAndTimesOutOnTheClock)
{
    fileManager().setLag(2s);
    EXPECT_EQ(windows().size(), 2u);
    EXPECT_EQ(clock_.elapsed(), 2s);

    // Ten minutes exceed the bridge's limit, so the read gives up after 60 s; with the 2 s of the
    // first list that makes 62.
    fileManager().setLag(10min);
    EXPECT_FALSE(application_->elements("brow"));
    EXPECT_EQ(lastErrorCode(*application_), Code::timedOut);
    EXPECT_EQ(clock_.elapsed(), 62s) << "the bridge waited its own time-out";
}

TEST_F(FileManagerScripting, OnlyTheFileManagerCanBeScripted)
{
    EXPECT_FALSE(sim().system().scripting->application(QStringLiteral("com.example.Editor")));
    // application_ was obtained in SetUp, so the switch is checked on a fresh request.
    fileManager().setScriptingUnavailable(true);
    EXPECT_FALSE(sim().system().scripting->application(platform::FinderScripting::bundleIdentifier));
}

} // namespace
} // namespace sorvan::sim::test
