/*
 * Checks the window picker in two layers: first the function that turns one application's window
 * read into rows, then the whole picker over a simulated desktop. The picker's main and scan work
 * goes to the fixture's loop, so a test presents it, looks at the provisional rows, runs the loop
 * until idle and then looks at the outcome. Choices and launches reach the test through callbacks
 * that append to vectors. An open panel and a window reader can be held back, to place an event in
 * the middle of a request. Later tests read labels, palettes and screenshots of the same widgets.
 */
#include "PixelProbe.h"
#include "SessionDesktopSupport.h"
#include "foundation/SorvanIdentity.h"

#include "localisation/AppLanguage.h"
#include "localisation/L10n.h"
#include "localisation/controller/LanguageController.h"
#include "localisation/testing/InLanguage.h"
#include "platform/NotificationCenter.h"
#include "platform/OpenPanel.h"
#include "platform/sim/SimDesktopSetup.h"
#include "platform/sim/views/SimApplicationIcons.h"
#include "session/views/WorkspaceApplicationPicker.h"
#include "views/Appearance.h"

#include <asio/io_context.hpp>

#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include <cmath>
#include <limits>
#include <ostream>
#include <set>

namespace sorvan::test {
namespace {

// The lists show these applications as "mail" and "notes" in order of title, so Mail's row comes
// first although Notes is opened first; many tests take row 0 to be Mail's.
const WorkspaceApplication notesApplication{QStringLiteral("com.example.notes"), QStringLiteral("notes")};
const WorkspaceApplication mailApplication{QStringLiteral("com.example.mail"), QStringLiteral("mail")};

// ---- The rows of one application after its read.

struct RowCase {
    const char* name;
    double width = 600.7;
    double height = 400.2;
    bool occupied = false;
    std::optional<QString> unavailable = std::nullopt;
    bool refused = false;
    std::optional<QString> failure = std::nullopt;
    bool noWindow = false;
    // The text is compared as its untranslated key and its arguments, so the outcome does not
    // depend on the language.
    QString key = {};
    QStringList arguments = {};
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name where it would
// otherwise dump the bytes of the struct.
void PrintTo(const RowCase& row, std::ostream* out)
{
    *out << row.name;
}

class ExistingWindowRows : public ::testing::TestWithParam<RowCase> {};

TEST_P(ExistingWindowRows, SayWhyEachWindowCanOrCannotJoin)
{
    const RowCase& c = GetParam();
    const auto known = WindowBooleanState::value(false);
    const WorkspaceWindow window{.id = {notesApplication, 7, 1, std::nullopt},
                                 .title = QStringLiteral("Notes"),
                                 .bounds = {0, 0, c.width, c.height},
                                 .minimized = false,
                                 .supportsClose = true,
                                 .canMove = true,
                                 .isStandard = true,
                                 .unavailableReason = c.unavailable,
                                 .windowMatch = {},
                                 .minimizedState = known,
                                 .hiddenState = known,
                                 .exactWindowID = std::nullopt,
                                 .identityDiagnostics = {},
                                 .userWindowState = known,
                                 .orderedInState = known};
    WorkspaceWindowIDSet occupied;
    if (c.occupied)
        occupied.insert(window.id);
    const WorkspaceAdmissionRule admission = [&](const WorkspaceApplication&) -> std::optional<QString> {
        return c.refused ? std::optional<QString>(QStringLiteral("refused")) : std::nullopt;
    };
    WorkspaceApplicationWindowRead read;
    read.failure = c.failure;
    // A failure does not keep the window out of the read: in read_failed both are present, and the
    // row must still show the failure and carry no window.
    if (!c.noWindow)
        read.windows.push_back(window);

    const auto rows = existingWindowRows(notesApplication, read, occupied, admission);

    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].detail.key, c.key);
    EXPECT_EQ(rows[0].detail.arguments, c.arguments);
    EXPECT_EQ(rows[0].window.has_value(), !c.failure && !c.noWindow);
    // The row's text and isChoosable have to agree: the text that offers the window goes with a
    // window that can be chosen, and every other text with one that cannot or with none.
    EXPECT_EQ(rows[0].window && isChoosable(*rows[0].window, occupied, admission),
              c.key == QStringLiteral("可加入 · %1$@×%2$@"));
}

const double notANumber = std::numeric_limits<double>::quiet_NaN();

// Several reasons set at once show their order: the Scene comes before an unavailable window, and
// that before a refusal. Sizes lose their fraction, 600.7 by 400.2 becoming 600 and 400. NaN,
// infinity and 1e300 fit no integer type, and converting them to one would be undefined, so that
// side alone reads "?".
INSTANTIATE_TEST_SUITE_P(
    Rows, ExistingWindowRows,
    ::testing::Values(
        RowCase{.name = "free_fraction_dropped", .key = "可加入 · %1$@×%2$@", .arguments = {"600", "400"}},
        RowCase{.name = "in_the_scene_first", .occupied = true, .unavailable = "full screen", .refused = true,
                .key = "已放入场景"},
        RowCase{.name = "unavailable_before_refusal", .unavailable = "full screen", .refused = true,
                .key = "%1$@", .arguments = {"full screen"}},
        RowCase{.name = "refused_by_the_pane", .refused = true, .key = "%1$@", .arguments = {"refused"}},
        RowCase{.name = "width_not_a_number", .width = notANumber, .key = "可加入 · %1$@×%2$@",
                .arguments = {"?", "400"}},
        RowCase{.name = "height_beyond_any_integer", .height = 1e300, .key = "可加入 · %1$@×%2$@",
                .arguments = {"600", "?"}},
        RowCase{.name = "infinite_width", .width = std::numeric_limits<double>::infinity(),
                .key = "可加入 · %1$@×%2$@", .arguments = {"?", "400"}},
        RowCase{.name = "read_failed", .failure = "no access", .key = "%1$@", .arguments = {"no access"}},
        RowCase{.name = "no_eligible_window", .noWindow = true, .key = "当前没有普通窗口"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- The picker over the simulated desktop.

// An open panel that keeps each request until the test answers it.
class ScriptedOpenPanel final : public platform::OpenPanel {
public:
    // Returns without calling the completion, so the test decides when the answer comes. The
    // windows and configurations pile up side by side under the same index, but only the latest
    // completion is kept.
    void beginSheet(QObject* window, const platform::OpenPanelConfiguration& configuration,
                    std::function<void(platform::OpenPanelResult)> completion) override
    {
        windows.push_back(window);
        asked.push_back(configuration);
        pending = std::move(completion);
    }

    void answer(platform::OpenPanelResult result)
    {
        // The completion is taken out before it runs, so a second answer to the same request fails
        // the check, and a sheet begun from within the completion is not wiped out afterwards.
        auto completion = std::exchange(pending, nullptr);
        ASSERT_TRUE(completion) << "no panel is open";
        completion(std::move(result));
    }

    std::vector<QObject*> windows;
    std::vector<platform::OpenPanelConfiguration> asked;
    std::function<void(platform::OpenPanelResult)> pending;
};

// Mail with one window and Notes with two, the first of them already in the Scene; Editor
// installed but not running.
class PickerTest : public SessionDesktopTest {
protected:
    // Editor is installed without a process, so it can appear only in the launch list; its display
    // name carries ".app", which the list drops. Notes' second window opens in the process of the
    // first, which makes two windows of one instance.
    PickerTest()
    {
        sim::SimInstalledApplication editor;
        editor.bundleIdentifier = QStringLiteral("com.example.editor");
        editor.path = QStringLiteral("/Applications/Editor.app");
        editor.displayName = QStringLiteral("Editor.app");
        editor.processName = QStringLiteral("Editor");
        sim().desktop().installApplication(editor);
        notes = openWindow(notesApplication.rawValue, {100, 100, 600, 400});
        notesSecond = {notes.app, sim().openWindow(notes.app, {150, 150, 500, 300}).number, {}};
        mail = openWindow(mailApplication.rawValue, {300, 200, 700, 500});
    }

    std::unique_ptr<WorkspaceApplicationPicker> makePicker(WorkspaceAdmissionRule admission = {},
                                                           std::shared_ptr<WorkspaceWindowAccess> reader = nullptr)
    {
        // The main and the scan executor are both the test's loop, so a scan moves on only when
        // the test runs it, and the rows before the first read can be checked.
        WorkspaceApplicationPickerServices services{
            .main = MainExecutor(loop.executor()),
            .workspace = sim().system().workspace,
            .ownBundleIdentifier = sorvanBundleIdentifier,
            .scanExecutor = loop.executor(),
            .folders = ApplicationFolderScanServices{sim().system().folders, sim().system().bundles,
                                                     sim().system().workspace,
                                                     QUrl::fromLocalFile(QStringLiteral("/Users/tester")),
                                                     sorvanBundleIdentifier},
            .screenMapping = nullptr,
            .notifications = notifications,
            .icons = std::make_shared<sim::SimApplicationIcons>(sim().sharedDesktop()),
            .openPanel = openPanel,
        };
        // Without a reader of its own the picker uses the fixture's access; HeldReadsTest passes
        // one whose work waits. Notes' first window is handed in as occupied, which is what puts
        // it in the Scene for these tests.
        auto picker = std::make_unique<WorkspaceApplicationPicker>(reader ? reader : access,
                                                                   WorkspaceWindowIDSet{notes.id},
                                                                   std::move(admission), std::move(services));
        // Records the visibility at the moment of the call, which shows whether the picker had
        // closed first. raw points to the picker that makes the call, as the unique_ptr itself
        // goes to the caller.
        picker->onChooseWindow = [this, raw = picker.get()](const WorkspaceWindow& window) {
            chosenWhileVisible = raw->isVisible();
            chosen.push_back(window.id);
        };
        picker->onLaunch = [this](const WorkspaceApplicationChoice& choice) { launched.push_back(choice); };
        return picker;
    }

    // A row with a window reads as title and window number, such as "mail · 3", a row without one
    // as title and text key, so whole lists can be compared in one expectation.
    static std::vector<QString> names(const WorkspaceApplicationPicker& picker)
    {
        std::vector<QString> result;
        for (const auto& row : picker.windowRows())
            result.push_back(row.window ? row.application.title + " · " + QString::number(row.window->id.windowID)
                                        : row.application.title + " · " + row.detail.key);
        return result;
    }

    // The window's row; the windows of one application come front to back.
    static int rowOf(const WorkspaceApplicationPicker& picker, const WorkspaceWindowID& id)
    {
        const auto& rows = picker.windowRows();
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (rows[i].window && rows[i].window->id == id)
                return static_cast<int>(i);
        }
        // A cast of −1 to std::size_t gives its largest value, so the row has to be checked before
        // it serves as an index.
        return -1;
    }

    // Empty in three cases: no current row, for which Qt gives −1; a current row beyond the rows;
    // and a status row, which has no window.
    static std::optional<WorkspaceWindowID> selectedWindow(const WorkspaceApplicationPicker& picker)
    {
        const int row = picker.table()->currentRow();
        if (row < 0 || static_cast<std::size_t>(row) >= picker.windowRows().size())
            return std::nullopt;
        const auto& window = picker.windowRows()[static_cast<std::size_t>(row)].window;
        return window ? std::optional(window->id) : std::nullopt;
    }

    DesktopWindow notes;
    DesktopWindow notesSecond;
    DesktopWindow mail;
    std::shared_ptr<ScriptedOpenPanel> openPanel = std::make_shared<ScriptedOpenPanel>();
    std::shared_ptr<platform::NotificationCenter> notifications =
        std::make_shared<platform::NotificationCenter>(loop.executor());
    std::vector<WorkspaceWindowID> chosen;
    // Starts as true, so a later false proves that the callback ran and found the picker closed.
    bool chosenWhileVisible = true;
    std::vector<WorkspaceApplicationChoice> launched;
};

TEST_F(PickerTest, ListsEveryRunningApplicationsWindowsByTitleAndSelectsTheFirstFreeOne)
{
    auto picker = makePicker();
    picker->present({100, 100, 1200, 600});
    // present lists the running applications at once, each with a status row in place of its
    // windows; the loop has not run, so nothing has been read and there is nothing to choose.
    EXPECT_EQ(names(*picker), (std::vector<QString>{"mail · 正在读取窗口…", "notes · 正在读取窗口…"}));
    EXPECT_FALSE(picker->primaryButton()->isEnabled());

    loop.runUntilIdle();

    EXPECT_FALSE(picker->isScanning());
    ASSERT_EQ(picker->windowRows().size(), 3u);
    EXPECT_EQ(picker->windowRows()[0].window->id, mail.id);
    ASSERT_GT(rowOf(*picker, notes.id), 0);
    EXPECT_EQ(picker->windowRows()[static_cast<std::size_t>(rowOf(*picker, notes.id))].detail.key,
              QStringLiteral("已放入场景"));
    EXPECT_EQ(selectedWindow(*picker), mail.id);
    EXPECT_TRUE(picker->primaryButton()->isEnabled());
    // The hint opens with the number of running applications, two here, not with the three
    // windows.
    EXPECT_TRUE(picker->hintLabel()->text().startsWith(QStringLiteral("2 ")));
}

// A window on a desktop no display shows would be refused on joining: its row says why, and it
// is neither offered nor chosen.
TEST_F(PickerTest, AWindowOnADesktopOutOfSightSaysWhyAndIsNotOffered)
{
    sim().desktop().setWindowSpaces(mail.number, {sim().desktop().addSpace(1).id});
    auto picker = makePicker();
    picker->present({100, 100, 1200, 600});
    loop.runUntilIdle();

    ASSERT_EQ(picker->windowRows()[0].window->id, mail.id);
    EXPECT_EQ(L10n::text(picker->windowRows()[0].detail),
              QStringLiteral("这个窗口在另一个桌面上；请先把它移到 Scene 所在的桌面，再加入。"));
    EXPECT_NE(selectedWindow(*picker), mail.id) << "the first window that can join is selected";
    picker->table()->setCurrentRow(0);
    EXPECT_FALSE(picker->primaryButton()->isEnabled());
    // Goes past the disabled button, so the picker's own check has to refuse the row, not just the
    // button's state.
    picker->performPrimary();
    EXPECT_TRUE(chosen.empty());
}

TEST_F(PickerTest, KeepsTheSelectedWindowAcrossARefreshAndNeverChoosesOneInTheScene)
{
    auto picker = makePicker();
    picker->present({100, 100, 1200, 600});
    loop.runUntilIdle();
    // Rows 1 and 2 are Notes' windows, front to back. The two row numbers add up to 3, so with the
    // occupied window in row 1 the free one is in row 3 − 1 = 2, and the other way round.
    const int free = 3 - rowOf(*picker, notes.id);  // Notes' other window
    const WorkspaceWindowID second = picker->windowRows()[static_cast<std::size_t>(free)].window->id;
    picker->table()->setCurrentRow(free);

    // A refresh throws the rows with windows away, and the selection with them, as a status row
    // stands for no window. Mail's window is free and takes the selection once it is read, so the
    // test has to set the free row again below.
    picker->performSecondary();  // refresh: every row a status row for a moment
    EXPECT_EQ(selectedWindow(*picker), std::nullopt);
    loop.runUntilIdle();
    EXPECT_EQ(selectedWindow(*picker), mail.id) << "the first free window, once Mail is read";

    picker->table()->setCurrentRow(free);
    // The search text is white space alone, so it filters nothing, and the selection set just
    // above has to survive the change of text.
    picker->searchField()->setText(QStringLiteral("  \n"));
    EXPECT_EQ(picker->windowRows().size(), 3u) << "white space finds every row";
    EXPECT_EQ(selectedWindow(*picker), second);

    picker->table()->setCurrentRow(rowOf(*picker, notes.id));  // the window already in the Scene
    EXPECT_FALSE(picker->primaryButton()->isEnabled());
    picker->performPrimary();
    EXPECT_TRUE(chosen.empty());
    EXPECT_TRUE(picker->isVisible());
}

TEST_F(PickerTest, FindsRowsByBundleIdentifierAndHandsTheChosenWindowOverAfterClosing)
{
    auto picker = makePicker();
    picker->present({100, 100, 1200, 600});
    loop.runUntilIdle();

    // The search ignores case and looks at the bundle identifier too: "EXAMPLE.MAIL" is found in
    // com.example.mail, while the title "mail" is too short to hold it. The one row left is
    // selected without the test's doing, so the primary action can run at once.
    picker->searchField()->setText(QStringLiteral("EXAMPLE.MAIL"));
    ASSERT_EQ(picker->windowRows().size(), 1u);
    picker->performPrimary();

    EXPECT_EQ(chosen, (std::vector<WorkspaceWindowID>{mail.id}));
    // The window is handed over after the picker has closed, so whoever receives it does not act
    // under an open picker.
    EXPECT_FALSE(chosenWhileVisible);
    EXPECT_FALSE(picker->isVisible());
}

// Return in the search field runs the primary action once, in either mode.
class PickerReturn : public PickerTest, public ::testing::WithParamInterface<WorkspaceApplicationPicker::Mode> {};

TEST_P(PickerReturn, RunsThePrimaryActionOnce)
{
    auto picker = makePicker();
    picker->present({100, 100, 1200, 600});
    loop.runUntilIdle();
    picker->setMode(GetParam());
    loop.runUntilIdle();
    ASSERT_GE(picker->table()->currentRow(), 0) << "a row is selected";

    QTest::keyClick(picker->searchField(), Qt::Key_Return);

    if (GetParam() == WorkspaceApplicationPicker::windowMode) {
        // The whole vector is compared, so a key that ran the action twice would fail with two
        // entries.
        EXPECT_EQ(chosen, (std::vector<WorkspaceWindowID>{mail.id}));
        EXPECT_TRUE(launched.empty());
    } else {
        ASSERT_EQ(launched.size(), 1U);
        EXPECT_EQ(launched.front().application.rawValue, QStringLiteral("com.example.editor"));
        EXPECT_TRUE(chosen.empty());
    }
    EXPECT_FALSE(picker->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Picker, PickerReturn,
                         ::testing::Values(WorkspaceApplicationPicker::windowMode, WorkspaceApplicationPicker::launchMode),
                         [](const auto& info) {
                             return info.param == WorkspaceApplicationPicker::windowMode ? std::string("Windows")
                                                                                         : std::string("Launch");
                         });

// Return on a focused button runs that button, not the primary action on the selected row:
// "刷新窗口" reads the windows again and leaves the picker open, Cancel closes it.
TEST_F(PickerTest, ReturnOnAFocusedButtonRunsThatButton)
{
    auto picker = makePicker();
    picker->present({100, 100, 1200, 600});
    loop.runUntilIdle();
    ASSERT_GE(picker->table()->currentRow(), 0) << "a row is selected";

    picker->secondaryButton()->setFocus();
    // focusWidget answers with the child that would have the focus, so this also holds when the
    // test's window is not the active one.
    ASSERT_EQ(picker->window()->focusWidget(), picker->secondaryButton());
    QTest::keyClick(picker->secondaryButton(), Qt::Key_Return);
    EXPECT_TRUE(picker->isScanning()) << "the windows are read again";
    loop.runUntilIdle();
    EXPECT_TRUE(chosen.empty());
    EXPECT_TRUE(picker->isVisible());

    picker->cancelButton()->setFocus();
    QTest::keyClick(picker->cancelButton(), Qt::Key_Return);
    loop.runUntilIdle();
    EXPECT_TRUE(chosen.empty());
    EXPECT_TRUE(launched.empty());
    EXPECT_FALSE(picker->isVisible());
}

TEST_F(PickerTest, TwoInstancesOfOneApplicationGiveOneGroup)
{
    // A second process with the same bundle identifier: the applications are grouped by
    // identifier, while each window keeps its own process id. The rows are 1 for Mail plus 2 and 1
    // for the two instances of Notes, 4 in all.
    const sim::SimProcess secondNotes = sim().launchApp(notesApplication.rawValue);
    sim().openWindow(secondNotes, {700, 300, 400, 300});
    auto picker = makePicker();
    picker->present({100, 100, 1200, 600});
    loop.runUntilIdle();

    ASSERT_EQ(picker->runningApplications().size(), 2u);
    EXPECT_EQ(picker->windowRows().size(), 4u) << "Mail's window and the three of both Notes";
    std::set<std::int32_t> pids;
    for (const auto& row : picker->windowRows()) {
        if (row.application.rawValue == notesApplication.rawValue)
            pids.insert(row.window->id.pid);
    }
    EXPECT_EQ(pids.size(), 2u);
}

TEST_F(PickerTest, ARefusedApplicationShowsWhyAndCannotBeChosen)
{
    auto picker = makePicker([](const WorkspaceApplication& application) -> std::optional<QString> {
        if (application.rawValue == mailApplication.rawValue)
            return QStringLiteral("saved for notes");
        return std::nullopt;
    });
    picker->present({100, 100, 1200, 600});
    loop.runUntilIdle();

    EXPECT_EQ(picker->windowRows()[0].detail.arguments, QStringList{"saved for notes"});
    // A refused window still takes the first selection, even with a free Notes window below it,
    // unlike one on a desktop out of sight. Only the primary action holds back.
    EXPECT_EQ(selectedWindow(*picker), mail.id) << "selected, though refused";
    EXPECT_FALSE(picker->primaryButton()->isEnabled());
    picker->performPrimary();
    EXPECT_TRUE(chosen.empty());
}

TEST_F(PickerTest, ClosingOrDroppingThePickerStopsItsScan)
{
    // Both pickers go while their scans have been started but have not run on the loop: one is
    // closed and still there to be asked, the other destroyed, so the queued work must not touch
    // it.
    auto closed = makePicker();
    closed->present({100, 100, 1200, 600});
    closed->close();
    auto dropped = makePicker();
    dropped->present({100, 100, 1200, 600});
    dropped.reset();

    loop.runUntilIdle();

    EXPECT_FALSE(closed->isScanning());
    EXPECT_EQ(names(*closed), (std::vector<QString>{"mail · 正在读取窗口…", "notes · 正在读取窗口…"}));
    EXPECT_TRUE(chosen.empty());
    EXPECT_TRUE(launched.empty());
}

TEST_F(PickerTest, TheLaunchListFillsWhenTheFolderScanEndsAndSwitchingModesClearsTheSearch)
{
    auto picker = makePicker();
    picker->present({100, 100, 1200, 600});
    picker->setMode(WorkspaceApplicationPicker::launchMode);
    EXPECT_TRUE(picker->launchRows().empty());

    loop.runUntilIdle();

    ASSERT_EQ(picker->launchRows().size(), 1u);
    EXPECT_EQ(picker->launchRows()[0].application.title, QStringLiteral("Editor"));
    EXPECT_TRUE(picker->primaryButton()->isEnabled());
    picker->searchField()->setText(QStringLiteral("nothing like it"));
    EXPECT_TRUE(picker->launchRows().empty());
    picker->setMode(WorkspaceApplicationPicker::windowMode);
    EXPECT_TRUE(picker->searchField()->text().isEmpty());
    // No loop run comes between the return to this mode and the action, so the rows of the
    // finished scan have to be kept and one of them selected.
    picker->setMode(WorkspaceApplicationPicker::launchMode);
    picker->performPrimary();

    ASSERT_EQ(launched.size(), 1u);
    EXPECT_EQ(launched[0].url, QUrl::fromLocalFile(QStringLiteral("/Applications/Editor.app")));
    EXPECT_FALSE(picker->isVisible());
}

// Window control whose reads wait until the test lets them run: its actor serialises on a
// context of its own that runs only when the test polls it.
class HeldReadsTest : public PickerTest {
protected:
    // Runs what is still queued while the fixture's members are alive, since the work waiting on
    // held may refer to them.
    ~HeldReadsTest() override { held.poll(); }

    // Runs the reads waiting now, then what they resume on the main actor.
    std::size_t releaseReads()
    {
        // poll runs what is ready without blocking and returns how many handlers ran; 0 therefore
        // means that no read waits, and the loops below stop on it.
        const std::size_t ran = held.poll();
        // An io_context that runs out of work is stopped, and a later poll would return 0 at once
        // without running anything until restart is called.
        held.restart();
        // The picker takes the results on the main loop, and the next read it asks for then waits
        // on held, ready for the next release.
        loop.runUntilIdle();
        return ran;
    }

    int applicationsRead() { return sim().desktop().callCount(QStringLiteral("AXUIElementCreateApplication")); }

    // What one read of Mail's windows costs, counted as applicationsRead() counts.
    int oneReadOfMail()
    {
        // Clears the counts, so the caller has to take its own applicationsRead() first.
        sim().desktop().resetCallCounts();
        // Goes through access and not heldAccess, whose work would wait for a release, and
        // measures the cost instead of writing down a number that depends on how a read is done.
        run(access->isolated([](WorkspaceWindowAccess& actor) { return actor.eligibleWindows(mailApplication, std::nullopt); }));
        return applicationsRead();
    }

    asio::io_context held;
    // Shares the environment of access, so both read the same simulated desktop. It takes its
    // executor from held and so has to be declared after it: members are built in this order and
    // destroyed in reverse.
    std::shared_ptr<WorkspaceWindowAccess> heldAccess = WorkspaceWindowAccess::create(held.get_executor(),
                                                                                      access->environment());
};

TEST_F(HeldReadsTest, ARefreshDuringAReadShowsNothingOfTheEarlierScan)
{
    auto picker = makePicker({}, heldAccess);
    picker->present({100, 100, 1200, 600});
    loop.runUntilIdle();  // the first scan's read of Mail waits

    // The refresh comes while the first read is asked for but has not run, so two scans overlap
    // and the earlier result arrives when it no longer counts.
    picker->performSecondary();
    EXPECT_EQ(names(*picker), (std::vector<QString>{"mail · 正在读取窗口…", "notes · 正在读取窗口…"}));
    EXPECT_GT(releaseReads(), 0u);  // the earlier read ends; the refresh's read of Mail waits
    EXPECT_EQ(names(*picker), (std::vector<QString>{"mail · 正在读取窗口…", "notes · 正在读取窗口…"}))
        << "the earlier read's Mail window is not shown";

    // Closing Mail's window between the two reads makes their results differ: the earlier read saw
    // one window, the refresh's sees none.
    sim().desktop().closeWindow(mail.number);
    while (releaseReads() > 0) {
    }
    EXPECT_FALSE(picker->isScanning());
    const std::vector<QString> rows = names(*picker);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], QStringLiteral("mail · 当前没有普通窗口")) << "Mail as the refresh read it";
}

TEST_F(HeldReadsTest, ClosingDuringAReadDropsItsResultAndReadsNoMore)
{
    auto picker = makePicker({}, heldAccess);
    picker->present({100, 100, 1200, 600});
    loop.runUntilIdle();

    sim().desktop().resetCallCounts();

    picker->close();
    while (releaseReads() > 0) {
    }
    const int read = applicationsRead();
    EXPECT_EQ(read, oneReadOfMail()) << "Mail's read under way finishes; Notes is never read";
    EXPECT_FALSE(picker->isScanning());
    EXPECT_EQ(names(*picker), (std::vector<QString>{"mail · 正在读取窗口…", "notes · 正在读取窗口…"}));
}

TEST_F(HeldReadsTest, ADroppedPickerLetsItsReadEndWithoutIt)
{
    auto picker = makePicker({}, heldAccess);
    picker->present({100, 100, 1200, 600});
    loop.runUntilIdle();

    sim().desktop().resetCallCounts();

    // The read waiting on held now has no picker to report to. It still runs to its end, as the
    // equal count below shows, and must leave no trace in the callbacks.
    picker.reset();
    while (releaseReads() > 0) {
    }
    const int read = applicationsRead();
    EXPECT_EQ(read, oneReadOfMail());
    EXPECT_TRUE(chosen.empty());
}

TEST_F(PickerTest, RowsShowTheApplicationsIcons)
{
    auto picker = makePicker();
    picker->present({100, 100, 1200, 600});
    loop.runUntilIdle();

    const auto* icon = picker->table()->itemWidget(picker->table()->item(0))->findChild<QLabel*>(QStringLiteral("icon"));
    ASSERT_NE(icon, nullptr);
    EXPECT_FALSE(icon->pixmap().isNull());
    EXPECT_EQ(icon->geometry(), QRect(8, 12, 30, 30));
}

TEST_F(PickerTest, ALanguageChangeSetsEveryTextAgain)
{
    auto picker = makePicker();
    picker->present({100, 100, 1200, 600});
    loop.runUntilIdle();
    picker->setMode(WorkspaceApplicationPicker::launchMode);
    loop.runUntilIdle();

    // The texts were set in Chinese before this line. The notification posted next is the picker's
    // cue to set them again, and the loop, whose executor the notification center was given, then
    // runs.
    const InLanguage english(AppLanguage::english);
    notifications->post(LanguageController::languageDidChangeNotification);
    loop.runUntilIdle();

    EXPECT_EQ(picker->window()->windowTitle(), QStringLiteral("Add Application Window"));
    EXPECT_EQ(picker->modeControl()->tabText(0), QStringLiteral("Open Windows"));
    EXPECT_EQ(picker->modeControl()->tabText(1), QStringLiteral("Launch Application"));
    EXPECT_EQ(picker->searchField()->placeholderText(), QStringLiteral("Search applications or window titles"));
    EXPECT_EQ(picker->primaryButton()->text(), QStringLiteral("Launch and Add"));
    EXPECT_EQ(picker->secondaryButton()->text(), QStringLiteral("Browse…"));
    const auto* cell = picker->table()->itemWidget(picker->table()->item(0));
    EXPECT_TRUE(cell->accessibleName().endsWith(QStringLiteral("Its window joins after launch")))
        << cell->accessibleName().toStdString();

    picker.reset();
    notifications->post(LanguageController::languageDidChangeNotification);  // nobody listens any more
}

// A row too long for the list, in words and languages that take room: its name and its reason
// each end in "…" where they are cut, never mid-letter, and the row's tooltip holds them whole.
class PickerLongRows : public PickerTest, public ::testing::WithParamInterface<AppLanguage> {};
class PickerChosenRow : public PickerTest, public ::testing::WithParamInterface<views::Appearance> {};

TEST_P(PickerLongRows, EndInAnEllipsisWithTheWholeTextInTheTooltip)
{
    const InLanguage language(GetParam());
    sim().desktop().updateWindow(mail.number, [](sim::SimWindow& window) {
        window.title = QStringLiteral("Quarterly report draft — comments from every reviewer, merged and annotated "
                                      "季度报告草稿 Vierteljahresberichtsentwurfsüberarbeitung");
    });
    // On a desktop out of sight, the row says why it cannot join: the longest reason.
    sim().desktop().setWindowSpaces(mail.number, {sim().desktop().addSpace(1).id});
    auto picker = makePicker();
    picker->present({100, 100, 1200, 600});
    loop.runUntilIdle();
    ASSERT_EQ(picker->windowRows()[0].window->id, mail.id);

    const QWidget* cell = picker->table()->itemWidget(picker->table()->item(0));
    ASSERT_NE(cell, nullptr);
    const QStringList whole = cell->toolTip().split(QLatin1Char('\n'));
    ASSERT_EQ(whole.size(), 2) << cell->toolTip().toStdString();
    // The texts as read: without the line breaks and joiners of a wrapped reason.
    const auto bare = [](QString text) {
        // U+2060, the word joiner, is not white space, so isSpace would leave it in.
        text.remove(QChar(0x2060));
        text.removeIf([](QChar c) { return c.isSpace(); });
        return text;
    };
    // Takes the labels in the order findChildren gives them, which has to be the name and then the
    // reason, as whole is compared by the same index.
    QStringList shown;
    for (const QLabel* label : cell->findChildren<QLabel*>()) {
        if (label->objectName() == QStringLiteral("icon"))
            continue;
        shown << label->text();
        for (const QString& line : label->text().split(QLatin1Char('\n'))) {
            // Each line is measured by itself, as a wrapped reason has breaks: taken in one piece,
            // two lines that fit would seem too wide.
            EXPECT_LE(label->fontMetrics().horizontalAdvance(line), label->width())
                << "cut mid-letter: " << line.toStdString();
        }
    }
    ASSERT_EQ(shown.size(), 2);
    // The name is far too long for its line; the reason has two, and shows whole in them.
    EXPECT_NE(shown[0], whole[0]);
    EXPECT_TRUE(shown[0].endsWith(QChar(0x2026))) << shown[0].toStdString();
    // Without its last character, the "…", the shown name must be the beginning of the whole one:
    // a label "abc…" gives "abc", and the tooltip's name has to start with that.
    EXPECT_TRUE(whole[0].startsWith(shown[0].chopped(1))) << whole[0].toStdString();
    EXPECT_EQ(bare(shown[1]), bare(whole[1]));
    EXPECT_TRUE(whole[0].endsWith(QStringLiteral("Vierteljahresberichtsentwurfsüberarbeitung")));
    EXPECT_EQ(whole[1], L10n::text(picker->windowRows()[0].detail));
    screenshot(*picker->window(), QStringLiteral("picker-long-rows-") + code(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Languages, PickerLongRows,
                         ::testing::Values(AppLanguage::simplifiedChinese, AppLanguage::english, AppLanguage::german,
                                           AppLanguage::japanese),
                         [](const ::testing::TestParamInfo<AppLanguage>& info) {
                             // Turns the hyphen of a language code into an underscore, as
                             // GoogleTest allows only letters, digits and underscores in these
                             // names.
                             return code(info.param).replace(QLatin1Char('-'), QLatin1Char('_')).toStdString();
                         });

// The chosen row's texts read on its highlight, the reason smaller than the name, as they
// read on the list's ground on the other rows.
TEST_P(PickerChosenRow, ReadsOnItsHighlightWithTheReasonSmallerThanTheName)
{
    // Gives row 0 a long reason as its detail. Such a row is not selected by itself, so it is made
    // current by hand below.
    sim().desktop().setWindowSpaces(mail.number, {sim().desktop().addSpace(1).id});
    auto picker = makePicker();
    picker->present({100, 100, 1200, 600});
    picker->window()->setPalette(views::ViewEnvironment::palette(GetParam()));
    loop.runUntilIdle();
    QListWidget& table = *picker->table();
    table.setCurrentRow(0);
    QApplication::processEvents();
    for (int row = 0; row < table.count(); ++row) {
        const QWidget* cell = table.itemWidget(table.item(row));
        ASSERT_NE(cell, nullptr);
        const QLabel* name = cell->findChild<QLabel*>(QStringLiteral("name"));
        const QLabel* detail = cell->findChild<QLabel*>(QStringLiteral("detail"));
        ASSERT_TRUE(name && detail);
        // QFontInfo gives the size really used; QFont::pixelSize returns −1 for a font whose size
        // was set in points.
        EXPECT_LT(QFontInfo(detail->font()).pixelSize(), QFontInfo(name->font()).pixelSize());
        // Row 0 is the current one and lies on the highlight, the other rows on the list's base
        // colour. Each label's own WindowText is measured against that ground, so a chosen row
        // that kept the colours of the others could fail.
        const QColor ground = table.palette().color(row == 0 ? QPalette::Highlight : QPalette::Base);
        for (const QLabel* label : {name, detail}) {
            EXPECT_GE(views::contrastRatio(label->palette().color(QPalette::WindowText), ground), 4.5)
                << "row " << row << ": " << label->text().toStdString() << " in "
                << label->palette().color(QPalette::WindowText).name().toStdString() << " on "
                << ground.name().toStdString();
        }
    }
    screenshot(*picker->window(), QStringLiteral("picker-chosen-row-")
                                      + (GetParam() == views::Appearance::dark ? QStringLiteral("dark")
                                                                               : QStringLiteral("light")));
}

INSTANTIATE_TEST_SUITE_P(Appearances, PickerChosenRow,
                         ::testing::Values(views::Appearance::light, views::Appearance::dark),
                         [](const auto& info) {
                             return info.param == views::Appearance::dark ? std::string("Dark") : std::string("Light");
                         });

TEST_F(PickerTest, WithNoOtherApplicationRunningTheListIsEmptyAtOnce)
{
    // Both processes end before the picker is presented, so there is no application to read and
    // the list is empty before the loop has run, without even a status row.
    sim().desktop().terminateProcess(notes.app.pid);
    sim().desktop().terminateProcess(mail.app.pid);
    auto picker = makePicker();
    picker->present({100, 100, 1200, 600});

    EXPECT_TRUE(picker->windowRows().empty());
    loop.runUntilIdle();
    EXPECT_FALSE(picker->isScanning());
    EXPECT_TRUE(picker->windowRows().empty());
    EXPECT_EQ(picker->hintLabel()->text().remove(QChar(0x2060)), QStringLiteral("0 个已打开应用 · 可按应用名或窗口标题搜索"));
    EXPECT_FALSE(picker->primaryButton()->isEnabled());
    EXPECT_TRUE(picker->secondaryButton()->isEnabled());
}

// A search that finds nothing says so where the rows would be, in either mode; clearing it
// brings the rows back without the message.
class PickerNoMatch : public PickerTest, public ::testing::WithParamInterface<WorkspaceApplicationPicker::Mode> {};

TEST_P(PickerNoMatch, SaysThatNothingMatchesWhereTheRowsWouldBe)
{
    const QPalette palette = views::ViewEnvironment::palette(views::Appearance::light);
    auto picker = makePicker();
    picker->present({100, 100, 1200, 600});
    picker->setMode(GetParam());
    loop.runUntilIdle();
    const QWidget& viewport = *picker->table()->viewport();
    // The viewport in the window's coordinates, less 4 pixels on each side so that an edge is not
    // taken for a message: 300 by 200 pixels leave 292 by 192.
    const QRect listInside =
        QRect(viewport.mapTo(picker->window(), QPoint(0, 0)), viewport.size()).adjusted(4, 4, -4, -4);

    picker->searchField()->setText(QStringLiteral("nothing like it"));
    ASSERT_EQ(picker->table()->count(), 0);
    const QImage nothing = screenshot(*picker->window(), GetParam() == WorkspaceApplicationPicker::launchMode
                                                             ? QStringLiteral("no-match-launch")
                                                             : QStringLiteral("no-match-windows"));
    EXPECT_TRUE(showsInk(nothing, listInside, palette.color(QPalette::Base))) << "the list says nothing";
    ASSERT_TRUE(picker->noMatchLabel());
    EXPECT_EQ(picker->noMatchLabel()->text(), QStringLiteral("没有与“nothing like it”匹配的结果"));

    picker->searchField()->clear();
    EXPECT_GT(picker->table()->count(), 0);
    EXPECT_TRUE(picker->noMatchLabel()->isHidden());
}

INSTANTIATE_TEST_SUITE_P(Modes, PickerNoMatch,
                         ::testing::Values(WorkspaceApplicationPicker::windowMode,
                                           WorkspaceApplicationPicker::launchMode),
                         [](const auto& info) {
                             return info.param == WorkspaceApplicationPicker::launchMode ? std::string("Launch")
                                                                                         : std::string("Windows");
                         });

class PickerScreenshot : public PickerTest, public ::testing::WithParamInterface<views::Appearance> {};

TEST_P(PickerScreenshot, BothModesAndAnEmptyList)
{
    const QString suffix = GetParam() == views::Appearance::dark ? QStringLiteral("dark") : QStringLiteral("light");
    // The palette belongs to the whole application, so the old one is put back at the end, or
    // later tests in this process would be drawn in this one. An ASSERT that returned early would
    // skip that; the checks here are all EXPECTs.
    const QPalette before = QApplication::palette();
    QApplication::setPalette(views::ViewEnvironment::palette(GetParam()));
    const QPalette palette = views::ViewEnvironment::palette(GetParam());
    // The first row of the list, and the inside of the list, in the window's pixels.
    const auto firstRow = [](const WorkspaceApplicationPicker& shown) {
        const QListWidget& table = *shown.table();
        // visualItemRect is relative to the viewport, so its corner is mapped to the window, whose
        // pixels the screenshot shows.
        const QRect row = table.visualItemRect(table.item(0));
        return QRect(table.viewport()->mapTo(shown.window(), row.topLeft()), row.size());
    };
    const auto listInside = [](const WorkspaceApplicationPicker& shown) {
        const QWidget& viewport = *shown.table()->viewport();
        return QRect(viewport.mapTo(shown.window(), QPoint(0, 0)), viewport.size()).adjusted(4, 4, -4, -4);
    };

    auto picker = makePicker();
    picker->present({100, 100, 1200, 600});
    loop.runUntilIdle();
    const QImage windows = screenshot(*picker->window(), QStringLiteral("windows-") + suffix);
    EXPECT_EQ(windows.pixelColor(1, 1), palette.color(QPalette::Window)) << "in the appearance's colours";
    EXPECT_TRUE(showsInk(windows, firstRow(*picker), palette.color(QPalette::Base))) << "Mail's row is drawn";
    picker->setMode(WorkspaceApplicationPicker::launchMode);
    // The loop run before the first screenshot also ended the folder scan, so Editor's row is
    // there without another run.
    const QImage launch = screenshot(*picker->window(), QStringLiteral("launch-") + suffix);
    EXPECT_TRUE(showsInk(launch, firstRow(*picker), palette.color(QPalette::Base))) << "Editor's row is drawn";
    picker.reset();

    sim().desktop().terminateProcess(notes.app.pid);
    sim().desktop().terminateProcess(mail.app.pid);
    auto empty = makePicker();
    empty->present({100, 100, 1200, 600});
    loop.runUntilIdle();
    const QImage nothing = screenshot(*empty->window(), QStringLiteral("empty-") + suffix);
    // The base colour alone is expected here: a list that is empty without a search shows no
    // message inside, unlike a search that finds nothing, and the hint outside the list speaks
    // instead.
    EXPECT_FALSE(showsInk(nothing, listInside(*empty), palette.color(QPalette::Base))) << "an empty list";
    EXPECT_TRUE(showsInk(nothing, QRect(empty->hintLabel()->mapTo(empty->window(), QPoint(0, 0)),
                                        empty->hintLabel()->size()),
                         palette.color(QPalette::Window)))
        << "the hint says why";
    QApplication::setPalette(before);
}

INSTANTIATE_TEST_SUITE_P(Picker, PickerScreenshot, ::testing::Values(views::Appearance::light, views::Appearance::dark),
                         [](const auto& info) {
                             return info.param == views::Appearance::dark ? std::string("Dark") : std::string("Light");
                         });

// ---- Browsing for an application to launch.

struct BrowseCase {
    const char* name;
    bool ok = true;
    const char* path = nullptr;       // nullptr: OK without an item
    const char* launched = nullptr;   // the title launched; nullptr: nothing, the picker stays open
};

void PrintTo(const BrowseCase& c, std::ostream* os) { *os << c.name; }

class BrowseTest : public PickerTest, public ::testing::WithParamInterface<BrowseCase> {
protected:
    // Runs after PickerTest's constructor, so Editor is installed too. Each application stands for
    // one way a choice can end: Sorvan's own identifier, one the admission rule refuses, a ".app"
    // in the middle of the display name, and no identifier at all.
    BrowseTest()
    {
        install(sorvanBundleIdentifier, QStringLiteral("/Applications/Sorvan.app"), QStringLiteral("Sorvan.app"));
        install(QStringLiteral("com.example.refused"), QStringLiteral("/Applications/Refused.app"),
                QStringLiteral("Refused.app"));
        install(QStringLiteral("com.example.lab"), QStringLiteral("/Applications/Lab.app"), QStringLiteral("Lab.apps"));
        install(QString(), QStringLiteral("/Applications/Tools.app"), QStringLiteral("Tools.app"));
    }

    void install(const QString& identifier, const QString& path, const QString& displayName)
    {
        sim::SimInstalledApplication app;
        app.bundleIdentifier = identifier;
        app.path = path;
        app.displayName = displayName;
        sim().desktop().installApplication(app);
    }
};

TEST_P(BrowseTest, LaunchesOnlyAnAdmittedApplicationOtherThanSorvan)
{
    const BrowseCase& c = GetParam();
    auto picker = makePicker([](const WorkspaceApplication& application) -> std::optional<QString> {
        if (application.rawValue == QStringLiteral("com.example.refused"))
            return QStringLiteral("not here");
        return std::nullopt;
    });
    picker->present({100, 100, 1200, 600});
    loop.runUntilIdle();
    picker->setMode(WorkspaceApplicationPicker::launchMode);

    picker->performSecondary();
    ASSERT_EQ(openPanel->asked.size(), 1u);
    EXPECT_EQ(openPanel->windows[0], picker->window());
    EXPECT_EQ(openPanel->asked[0].directory, QUrl::fromLocalFile(QStringLiteral("/Applications")));
    EXPECT_EQ(openPanel->asked[0].prompt, QStringLiteral("启动并加入"));
    EXPECT_TRUE(openPanel->asked[0].applicationsOnly);
    std::vector<QUrl> urls;
    if (c.path)
        urls.push_back(QUrl::fromLocalFile(QString::fromUtf8(c.path)));
    openPanel->answer({c.ok, urls});

    // Cancelling, an OK with nothing selected and an application that may not join all end alike:
    // no launch, and the picker stays open for another try.
    if (!c.launched) {
        EXPECT_TRUE(launched.empty());
        EXPECT_TRUE(picker->isVisible());
        return;
    }
    ASSERT_EQ(launched.size(), 1u);
    EXPECT_EQ(launched[0].application.title, QString::fromUtf8(c.launched));
    EXPECT_EQ(launched[0].url, urls[0]);
    EXPECT_FALSE(picker->isVisible());
}

// The case "cancelled" names an application that would be admitted, so only ok = false can stop
// it. Nothing is installed at the path of no_bundle. In app_inside_the_name the title loses its
// ".app" although more follows: "Lab.apps" becomes "Labs".
INSTANTIATE_TEST_SUITE_P(
    Picker, BrowseTest,
    ::testing::Values(BrowseCase{.name = "cancelled", .ok = false, .path = "/Applications/Editor.app"},
                      BrowseCase{.name = "ok_without_item"},
                      BrowseCase{.name = "no_bundle", .path = "/Applications/Nothing.app"},
                      BrowseCase{.name = "no_identifier", .path = "/Applications/Tools.app"},
                      BrowseCase{.name = "sorvan_itself", .path = "/Applications/Sorvan.app"},
                      BrowseCase{.name = "refused", .path = "/Applications/Refused.app"},
                      BrowseCase{.name = "admitted", .path = "/Applications/Editor.app", .launched = "Editor"},
                      BrowseCase{.name = "app_inside_the_name", .path = "/Applications/Lab.app", .launched = "Labs"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PickerTest, AnAnswerAfterThePickerHasGoneDoesNothing)
{
    auto picker = makePicker();
    picker->present({100, 100, 1200, 600});
    picker->setMode(WorkspaceApplicationPicker::launchMode);
    picker->performSecondary();
    picker.reset();

    // The panel still holds the completion the dropped picker gave it. answer fails when there is
    // none, so the completion is known to be called here, and with the picker gone it must launch
    // nothing.
    openPanel->answer({true, {QUrl::fromLocalFile(QStringLiteral("/Applications/Editor.app"))}});
    EXPECT_TRUE(launched.empty());
}

} // namespace
} // namespace sorvan::test
