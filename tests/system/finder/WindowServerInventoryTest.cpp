/*
 * Runs the provider that reads the window server's list against a simulated desktop, and compares
 * both the result and the log lines it leaves. A test first scripts the desktop, then drives the
 * provider's task to its end on a virtual loop, then looks at the outcome. The cases draw one
 * line: a record without a usable window number or owner PID fails the whole read, whereas
 * unreadable bounds, names or on-screen flags are simply absent. A hand-made window list replaces
 * the simulation where the strand and the options of the read matter.
 */
#include "foundation/LogCapture.h"
#include "foundation/VirtualLoop.h"
#include "platform/sim/testing/SimDesktopHarness.h"
#include "system/finder/CoreGraphicsWindowInventoryProvider.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <vector>

namespace sorvan {
namespace {

using platform::Value;
using sim::SimRawAnswer;
using sim::SimWindow;
namespace Key = platform::WindowDescriptionKey;
using Failure = WindowServerInventoryFailure;

// A provider over the window list of a fresh simulated desktop; the log lines of the read are
// captured.
class InventoryTest : public sim::SimDesktopTest {
protected:
    void SetUp() override
    {
        // The base must be set up first, because the next line takes the window list from the
        // simulated system.
        sim::SimDesktopTest::SetUp();
        provider_ = std::make_shared<CoreGraphicsWindowInventoryProvider>(loop_.executor(), sim().system().windowList);
    }

    // Runs the task to completion and hands back its result, so a test may read the log straight
    // afterwards.
    WindowServerInventoryResult load() { return loop_.runTask(provider_->loadInventory()); }

    // The lines of the inventory's category, with their levels.
    std::vector<LogRecord> inventoryLog() const
    {
        std::vector<LogRecord> lines;
        for (const LogRecord& record : log_.records()) {
            // Lines of other categories are left out, since the tests compare the whole list and
            // an unrelated line would break them.
            if (record.category == QLatin1String(lcWindowServerInventory().categoryName()))
                lines.push_back(record);
        }
        return lines;
    }

    static LogRecord line(LogLevel level, const char* text)
    {
        // The category is spelled out here while the filter above asks the category itself, so
        // renaming it makes the comparisons fail.
        return {level, QStringLiteral("WindowServerInventory"), QString::fromUtf8(text)};
    }

    std::vector<SimWindow> openThreeWindows()
    {
        const sim::SimProcess editor = sim().launchApp(QStringLiteral("com.example.editor"));
        // A braced list is evaluated left to right, so index 0 is the window opened first and
        // therefore the one furthest back. The inventory lists windows front to back, the opposite
        // order.
        return {sim().openWindow(editor, {{0, 30}, {400, 300}}), sim().openWindow(editor, {{50, 80}, {400, 300}}),
                sim().openWindow(editor, {{100, 130}, {400, 300}})};
    }

private:
    // Declared before provider_ and so destroyed after it, since the provider was given this
    // loop's executor.
    VirtualLoop loop_;
    LogCapture log_{LogPrivacy::reveal};
    std::shared_ptr<CoreGraphicsWindowInventoryProvider> provider_;
};

TEST_F(InventoryTest, ListsEveryWindowFrontToBackWithItsRecordFields)
{
    const sim::SimProcess finder = sim().launchApp(QStringLiteral("com.apple.finder"));
    const sim::SimProcess editor = sim().launchApp(QStringLiteral("com.example.editor"));
    // Opened first, so it ends up behind the next window and comes second in the result.
    const SimWindow back = sim().openWindow(finder, {{100, 100}, {800, 600}});
    // The half point in the height shows that bounds are not rounded to whole numbers.
    const SimWindow front = sim().openWindow(editor, {{1500, 50}, {600, 400.5}});
    // Changes the flag but not the place in the list: the window is still reported, with false as
    // its last field.
    sim().desktop().setWindowOnScreen(back.number, false);

    const WindowServerInventoryResult result = load();

    // Stops the test here on failure, because the next check dereferences the pointer.
    ASSERT_NE(result.inventory(), nullptr);
    EXPECT_EQ(result.inventory()->windows,
              (std::vector<WindowServerWindow>{
                  {front.number, editor.pid, QStringLiteral("editor"), QStringLiteral("editor"),
                   WindowServerBounds{1500, 50, 600, 400.5}, true},
                  {back.number, finder.pid, QStringLiteral("finder"), QStringLiteral("finder"),
                   WindowServerBounds{100, 100, 800, 600}, false},
              }))
        << "windows off screen are listed too";
    // Comparing the complete list also proves that a successful read writes exactly one line.
    EXPECT_EQ(inventoryLog(),
              std::vector<LogRecord>{line(LogLevel::info, "Window server inventory loaded parsedCount=2 rawCount=2")});
}

TEST_F(InventoryTest, AnEmptyListIsAnEmptyInventory)
{
    // No windows is a success with nothing in it, unlike a missing list, which is a failure in the
    // table below.
    EXPECT_EQ(load(), WindowServerInventoryResult::available({}));
    EXPECT_EQ(inventoryLog(),
              std::vector<LogRecord>{line(LogLevel::info, "Window server inventory loaded parsedCount=0 rawCount=0")});
}

TEST_F(InventoryTest, UnreadableFieldsBesideTheIdentityAreAbsent)
{
    const sim::SimProcess editor = sim().launchApp(QStringLiteral("com.example.editor"));
    std::vector<SimWindow> windows;
    // The left edge is ten times the index, so window 5 must come back at x = 50 and window 3 at x
    // = 30; a mix-up of records would show.
    for (int i = 0; i < 6; ++i)
        windows.push_back(sim().openWindow(editor, {{10.0 * i, 40}, {300, 200}}));
    sim::SimDesktop& desktop = sim().desktop();
    desktop.editWindowDescription(windows[0].number, Key::bounds, std::nullopt);
    desktop.editWindowDescription(windows[1].number, Key::bounds, Value::fromText(QStringLiteral("0 0 300 200")));
    // Height is left out. Bounds with a missing side are dropped as a whole rather than filled
    // with a zero.
    desktop.editWindowDescription(windows[2].number, Key::bounds,
                                  Value::fromMap({{QStringLiteral("X"), Value::fromReal(0)},
                                                  {QStringLiteral("Y"), Value::fromReal(0)},
                                                  {QStringLiteral("Width"), Value::fromReal(300)}}));
    desktop.editWindowDescription(windows[3].number, Key::isOnscreen, std::nullopt);
    desktop.setWindowOnScreen(windows[4].number, false);
    // A number where text belongs counts as no name; it is not turned into "7".
    desktop.editWindowDescription(windows[5].number, Key::name, Value::fromSigned(7));
    desktop.editWindowDescription(windows[5].number, Key::ownerName, std::nullopt);
    // A numeric 0 does read as false, unlike the removed flag of window 3, which stays unknown.
    desktop.editWindowDescription(windows[5].number, Key::isOnscreen, Value::fromSigned(0));

    const WindowServerInventoryResult result = load();

    ASSERT_NE(result.inventory(), nullptr);
    // The same name is expected for the owner and the window, as both are "editor" unless a case
    // passes something else.
    const auto expected = [&](int i, std::optional<WindowServerBounds> bounds, std::optional<bool> onScreen,
                              std::optional<QString> name = QStringLiteral("editor")) {
        return WindowServerWindow{windows[i].number, editor.pid, name, name, bounds, onScreen};
    };
    const auto frame = [](double x) { return WindowServerBounds{x, 40, 300, 200}; };
    EXPECT_EQ(result.inventory()->windows,
              (std::vector<WindowServerWindow>{
                  // Front to back means last opened first, so the indices run from 5 down to 0.
                  expected(5, frame(50), false, std::nullopt),
                  expected(4, frame(40), false),
                  expected(3, frame(30), std::nullopt),
                  expected(2, std::nullopt, true),
                  expected(1, std::nullopt, true),
                  expected(0, std::nullopt, true),
              }))
        << "an absent on-screen flag is not false";
}

struct FailureCase {
    const char* name;
    // Called once three windows are open and given them in opening order, so that a script can
    // edit a record by its number.
    std::function<void(sim::SimDesktop&, const std::vector<SimWindow>&)> script;
    Failure expected;
    const char* logLine;
};

void PrintTo(const FailureCase& c, std::ostream* os)
{
    *os << c.name;
}

// InventoryTest already derives from the GoogleTest base class, so only the parameter interface is
// added; TestWithParam would bring in that base a second time.
class InventoryFailure : public InventoryTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(InventoryFailure, FailsTheWholeReadAndLogsItOnce)
{
    const std::vector<SimWindow> windows = openThreeWindows();
    GetParam().script(sim().desktop(), windows);

    EXPECT_EQ(load(), WindowServerInventoryResult::unavailable(GetParam().expected));
    // The list must hold this one error line, so a read that fails may not also report an
    // inventory as loaded.
    EXPECT_EQ(inventoryLog(), std::vector<LogRecord>{line(LogLevel::error, GetParam().logLine)});
}

// No name generator is given, so GoogleTest numbers these tests, and the row names are free to
// contain spaces.
INSTANTIATE_TEST_SUITE_P(
    Table, InventoryFailure,
    ::testing::Values(
        FailureCase{"two of three records without an owner",
                    [](sim::SimDesktop& desktop, const std::vector<SimWindow>& windows) {
                        // Windows 0 and 2 lose their owner while window 1 stays intact. The count
                        // is 2, and the good record is not returned on its own.
                        desktop.editWindowDescription(windows[0].number, Key::ownerPID, std::nullopt);
                        desktop.editWindowDescription(windows[2].number, Key::ownerPID, std::nullopt);
                    },
                    Failure::WindowRecordsMissingIdentity{2}, "CG window list has records missing identity count=2"},
        FailureCase{"a window number given as text",
                    [](sim::SimDesktop& desktop, const std::vector<SimWindow>& windows) {
                        // The digits are right but the type is not: text is not converted into a
                        // window number, so the record counts as lacking its identity.
                        desktop.editWindowDescription(windows[1].number, Key::number,
                                                      Value::fromText(QString::number(windows[1].number)));
                    },
                    Failure::WindowRecordsMissingIdentity{1}, "CG window list has records missing identity count=1"},
        FailureCase{"a record without a window number",
                    [](sim::SimDesktop& desktop, const std::vector<SimWindow>& windows) {
                        desktop.editWindowDescription(windows[2].number, Key::number, std::nullopt);
                    },
                    Failure::WindowRecordsMissingIdentity{1}, "CG window list has records missing identity count=1"},
        FailureCase{"no list at all",
                    [](sim::SimDesktop& desktop, const std::vector<SimWindow>&) {
                        // The call gives no answer at all. The next row gives an answer that holds
                        // a null value, and that is a different failure.
                        desktop.answerWindowList(SimRawAnswer::null());
                    },
                    Failure::WindowListReturnedNil{}, "CGWindowListCopyWindowInfo returned nil without NSError"},
        FailureCase{"the null object",
                    [](sim::SimDesktop& desktop, const std::vector<SimWindow>&) {
                        desktop.answerWindowList(SimRawAnswer::of(Value()));
                    },
                    Failure::InvalidWindowListRepresentation{QStringLiteral("null")},
                    "CG window list bridge failed actualType=null"},
        FailureCase{"a dictionary instead of a list",
                    [](sim::SimDesktop& desktop, const std::vector<SimWindow>&) {
                        desktop.answerWindowList(SimRawAnswer::of(Value::fromMap({})));
                    },
                    Failure::InvalidWindowListRepresentation{QStringLiteral("map")},
                    "CG window list bridge failed actualType=map"},
        FailureCase{"a list holding a text among the records",
                    [](sim::SimDesktop& desktop, const std::vector<SimWindow>&) {
                        // The first record has both numbers, so it is the text after it that
                        // spoils the list. The reported type is that of the outer value, array,
                        // not that of the faulty element.
                        desktop.answerWindowList(SimRawAnswer::of(Value::fromArray(
                            {Value::fromMap({{Key::number, Value::fromSigned(1)}, {Key::ownerPID, Value::fromSigned(2)}}),
                             Value::fromText(QStringLiteral("window"))})));
                    },
                    Failure::InvalidWindowListRepresentation{QStringLiteral("array")},
                    "CG window list bridge failed actualType=array"}));

// A window list that notes whether it is read on the provider's strand.
class StrandCheckingWindowList final : public platform::WindowList {
public:
    std::optional<Value> copyWindowInfo(std::uint32_t options, std::uint32_t) override
    {
        // Without a provider this records false, so forgetting to set the pointer fails the test
        // instead of crashing it.
        readOnStrand.push_back(provider && provider->isOnActor());
        readOptions.push_back(options);
        // An empty list is a valid answer, so the read finishes normally.
        return Value::fromArray({});
    }
    std::optional<Value> createDescriptionFromArray(const std::vector<std::uint32_t>&) override { return {}; }

    // A plain pointer, because the provider is given shared ownership of this list and a shared
    // pointer back could keep both alive for good. It must be set before the first read.
    const CoreGraphicsWindowInventoryProvider* provider = nullptr;
    std::vector<bool> readOnStrand;
    std::vector<std::uint32_t> readOptions;
};

TEST(InventoryProvider, ReadsTheWholeListOnItsOwnStrandAfresh)
{
    VirtualLoop loop;
    const auto list = std::make_shared<StrandCheckingWindowList>();
    const auto provider = std::make_shared<CoreGraphicsWindowInventoryProvider>(loop.executor(), list);
    // Can only be set now, since the provider needs the list in order to be constructed.
    list->provider = provider.get();

    loop.runTask(provider->loadInventory());
    // The second read shows that nothing is kept: an answer from memory would leave one entry in
    // the vectors instead of two.
    loop.runTask(provider->loadInventory());

    EXPECT_EQ(list->readOnStrand, (std::vector<bool>{true, true}));
    EXPECT_EQ(list->readOptions, (std::vector<std::uint32_t>{platform::WindowListOption::all,
                                                             platform::WindowListOption::all}));
}

TEST(InventoryFailureMessage, NamesWhatFailed)
{
    // The two Finder process failures do not occur in the table above, so their wording is checked
    // only here. Several PIDs are joined with a comma and a space, as in "77, 301".
    EXPECT_EQ(Failure(Failure::FinderProcessNotFound{QStringLiteral("com.apple.finder")}).localizedMessage(),
              QStringLiteral("未找到正在运行的 Finder 进程（com.apple.finder）"));
    EXPECT_EQ(Failure(Failure::FinderProcessAmbiguous{{77, 301}}).localizedMessage(),
              QStringLiteral("发现多个 Finder 进程 PID：77, 301"));
    EXPECT_EQ(Failure(Failure::InvalidWindowListRepresentation{QStringLiteral("map")}).localizedMessage(),
              QStringLiteral("CGWindowListCopyWindowInfo 返回了无法解析的列表类型：map"));
    EXPECT_EQ(Failure(Failure::WindowRecordsMissingIdentity{2}).localizedMessage(),
              QStringLiteral("CG 窗口清单中有 2 条记录缺少 Window ID 或 ownerPID，清单身份不完整"));
    EXPECT_EQ(Failure(Failure::WindowListReturnedNil{}).localizedMessage(),
              QStringLiteral("CGWindowListCopyWindowInfo 返回 nil；该接口没有提供 NSError"));
}

} // namespace
} // namespace sorvan
