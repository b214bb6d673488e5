/*
 * Checks how a Scene's session takes in windows, either chosen in a picker or awaited after
 * launching an application. A test calls the applications flow with the controller, runs the
 * virtual loop to a chosen moment, and then reads the operation's state, the panes' attachments,
 * the status line, the log and the records of the scripted pickers. The operation ties these
 * together: it is busy while something runs and launching while a launch waits, and a busy session
 * opens no picker. Results arrive through the loop, so nothing that waits can be judged before it
 * has run.
 */
#include "ScriptedPicker.h"
#include "SessionDesktopSupport.h"

#include "foundation/LogCategories.h"
#include "localisation/L10n.h"
#include "localisation/testing/InLanguage.h"
#include "platform/sim/SimDesktopSetup.h"
#include "session/views/WorkspacePanel.h"
#include "session/views/WorkspaceSessionApplicationsFlow.h"
#include "session/views/WorkspaceSurface.h"

#include <QLabel>

#include <ostream>

namespace sorvan::test {
namespace {

using namespace std::chrono_literals;

// A Scene whose left pane holds a window of Notes, next to a pane reserved for Mail and an
// empty one; the panel built, the pickers scripted, and Editor installed: it shows one window
// 0.9 s after it is opened.
class AddingTest : public SessionDesktopTest {
protected:
    AddingTest()
    {
        // Set before the controller is made, so that each picker it opens leaves a record in
        // `pickers` for the tests to read.
        makePicker = ScriptedPicker::factory(pickers);
        controller = makeController(columns({100, 100, 1200, 600}, {left, reserved, empty}));
        controller->buildPanels();
        controller->layout().frame = {100, 100, 1200, 600};
        // The applied layout is made equal to the wanted one, so both start with the same frame
        // and panes.
        controller->appliedLayout() = controller->layout();
        attach(*controller, left, notes);
        // Saves the application without a window: the pane is reserved, yet has no attachment.
        controller->members().saveApplication(reserved, mailApplication);
        // Drops what the set-up itself logged, so a test finds just its own lines.
        capture.clear();
    }

    // Installs Editor without starting it. `windows` is how many it opens, with 0 for an
    // application that opens and shows none, and `delay` is the time until they show. The two
    // flags make the open request fail or stay without an answer.
    void installEditor(int windows, std::chrono::nanoseconds delay = 900ms, bool openFails = false,
                       bool openNeverAnswers = false)
    {
        sim::SimInstalledApplication editor;
        editor.bundleIdentifier = QStringLiteral("com.example.editor");
        editor.path = QStringLiteral("/Applications/Editor.app");
        editor.displayName = QStringLiteral("Editor.app");
        editor.processName = QStringLiteral("Editor");
        for (int index = 0; index < windows; ++index) {
            sim::SimWindow window;
            // Each window is 40 points right of the one before, at x 200, 240 and so on, so no two
            // have the same frame.
            window.bounds = {200.0 + 40 * index, 150, 500, 400};
            window.title = QStringLiteral("Untitled %1").arg(index + 1);
            editor.windowsOnOpen.push_back(window);
        }
        editor.windowDelay = delay;
        editor.openNeverAnswers = openNeverAnswers;
        if (openFails) {
            // The description is what the status line repeats to the person, while the domain is
            // looked for in the log.
            editor.openFailure = sim::SimOpenFailure{QStringLiteral("NSOSStatusErrorDomain"), -10810,
                                                     QStringLiteral("The application could not be launched.")};
        }
        sim().desktop().installApplication(editor);
    }

    // The pane holding a window of the application, if any.
    std::optional<QUuid> paneOf(const QString& bundleIdentifier) const
    {
        // Matches by application and not by window, and returns the first match, which is enough
        // while at most one Editor window is attached. A pane merely reserved for the application
        // is not found, as it has no attachment.
        for (const auto& [pane, window] : controller->members().attachments()) {
            if (window.id.application.rawValue == bundleIdentifier)
                return pane;
        }
        return std::nullopt;
    }

    QString statusText() const
    {
        // A hidden label may still hold its old text, so it counts as no status. isHidden() is
        // asked because isVisible() would also be false whenever a parent is not shown.
        const QLabel* status = controller->surface()->status();
        return status->isHidden() ? QString() : status->text();
    }

    // The ids are initialised before the constructor's body runs, which builds the columns from
    // them.
    const QUuid left = QUuid::createUuid();
    const QUuid reserved = QUuid::createUuid();
    const QUuid empty = QUuid::createUuid();
    const WorkspaceApplication mailApplication{QStringLiteral("com.example.mail"), QStringLiteral("Mail")};
    const WorkspaceApplicationChoice editorChoice{{QStringLiteral("com.example.editor"), QStringLiteral("Editor")},
                                                  QUrl::fromLocalFile(QStringLiteral("/Applications/Editor.app"))};
    // Opened while the members are initialised, so it exists before the controller does.
    const DesktopWindow notes = openWindow(QStringLiteral("com.example.notes"), {50, 60, 300, 250});
    // Declared before the controller, so the fixture lets go of the controller first and the
    // records are still there while it closes.
    std::vector<std::shared_ptr<PickerRecord>> pickers;
    std::shared_ptr<WorkspaceSessionController> controller;
};

struct PickerRefusalCase {
    const char* name;
    bool busy;
    // True asks for the left pane, which holds Notes; false names no pane, so that being busy is
    // the one reason to refuse.
    bool occupiedPane;
};

void PrintTo(const PickerRefusalCase& c, std::ostream* os)
{
    *os << c.name;
}

class PickerRefusal : public AddingTest, public ::testing::WithParamInterface<PickerRefusalCase> {};

TEST_P(PickerRefusal, OpensNothing)
{
    // Begins an operation that nothing ends, so the session is busy when the picker is asked for.
    if (GetParam().busy)
        controller->operation().begin();
    WorkspaceSessionApplicationsFlow::openApplicationPicker(*controller, GetParam().occupiedPane ? std::optional<QUuid>(left) : std::nullopt);
    EXPECT_TRUE(pickers.empty());
    EXPECT_FALSE(controller->picker());
    // A refused request must leave no trace: the count goes up by one for each picker opened, as
    // the test with two pickers shows.
    EXPECT_EQ(controller->drags().generation(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, PickerRefusal,
                         ::testing::Values(PickerRefusalCase{"Busy", true, false},
                                           PickerRefusalCase{"PaneHoldingAWindow", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AddingTest, WithoutThePermissionThePickerStaysClosedAndTheSystemAsks)
{
    sim().desktop().setAccessibilityTrusted(false);
    WorkspaceSessionApplicationsFlow::openApplicationPicker(*controller, std::nullopt);

    EXPECT_TRUE(pickers.empty());
    EXPECT_EQ(statusText(), QStringLiteral("请在系统设置 → 隐私与安全性 → 辅助功能中允许 Sorvan，再次添加窗口。"));
    // Counted exactly, so the system's question is asked once and not repeated for the same
    // request.
    EXPECT_EQ(sim().desktop().callCount(QStringLiteral("AXIsProcessTrustedWithOptions.prompt")), 1);

    // The hint stays while the permission is not given, and goes at the next tick once it is,
    // before any window is added.
    controller->dropGrantedPermissionHint();
    EXPECT_FALSE(statusText().isEmpty()) << "the hint went while the permission is still not given";
    sim().desktop().setAccessibilityTrusted(true);
    controller->dropGrantedPermissionHint();
    EXPECT_EQ(statusText(), QString()) << "the hint stayed after the permission was given";
    // Another status is no hint: it stays.
    controller->setStatus(QStringLiteral("正在启动 Notes…"), false);
    controller->dropGrantedPermissionHint();
    EXPECT_EQ(statusText(), QStringLiteral("正在启动 Notes…"));
}

TEST_F(AddingTest, ThePickerShowsTheSceneWindowsAsTakenAndReplacesAnOpenOne)
{
    WorkspaceSessionApplicationsFlow::openApplicationPicker(*controller, empty);
    WorkspaceSessionApplicationsFlow::openApplicationPicker(*controller, empty);

    // Both pickers were made, so the second request was not refused because of the first; the
    // first was closed in its favour.
    ASSERT_EQ(pickers.size(), 2U);
    EXPECT_TRUE(pickers[0]->closed);
    EXPECT_FALSE(pickers[1]->closed);
    // Only Notes is taken. The pane reserved for Mail has no window and so adds nothing.
    EXPECT_EQ(pickers[1]->occupied, WorkspaceWindowIDSet{notes.id});
    EXPECT_EQ(pickers[1]->presentedAround, controller->layout().frame);
    EXPECT_EQ(controller->panel()->level(), 0) << "below the picker";
    EXPECT_EQ(controller->drags().generation(), 2);
}

TEST_F(AddingTest, APaneReservedForAnApplicationAdmitsOnlyThatApplication)
{
    // The owner's rule refuses Mail and lets Editor pass, the reverse of the pane's reservation,
    // so each reason below can have come from one rule only.
    controller->hooks().memberAdmissionReason = [](const WorkspaceApplication& application) -> std::optional<QString> {
        if (application.rawValue == QStringLiteral("com.example.mail"))
            return QStringLiteral("owner says no");
        return std::nullopt;
    };
    WorkspaceSessionApplicationsFlow::openApplicationPicker(*controller, reserved);
    ASSERT_EQ(pickers.size(), 1U);
    const WorkspaceAdmissionRule& admission = pickers[0]->admission;

    // The owner has nothing against Editor, so this refusal is the reservation's.
    EXPECT_EQ(admission({QStringLiteral("com.example.editor"), QStringLiteral("Editor")}),
              QStringLiteral("此分区已保存 Mail，请选择该应用的窗口"));
    EXPECT_EQ(admission(mailApplication), QStringLiteral("owner says no")) << "then the owner's rule";

    controller->hooks().memberAdmissionReason = nullptr;
    WorkspaceSessionApplicationsFlow::openApplicationPicker(*controller, std::nullopt);
    // No reason means the application is admitted. Without a pane named, the request falls to the
    // empty one, so the reservation for Mail elsewhere plays no part.
    EXPECT_EQ(pickers[1]->admission(mailApplication), std::nullopt) << "the empty pane has no reservation";
}

struct TargetCase {
    const char* name;
    // False reserves the last empty pane too, so the chosen window needs a new one.
    bool emptyPaneLeft;
};

void PrintTo(const TargetCase& c, std::ostream* os)
{
    *os << c.name;
}

class PickerTarget : public AddingTest, public ::testing::WithParamInterface<TargetCase> {};

TEST_P(PickerTarget, WithoutAPaneAChosenWindowGoesToTheFirstEmptyPaneOrANewOne)
{
    // Saving an application is enough to make a pane count as taken, even though no window is in
    // it.
    if (!GetParam().emptyPaneLeft)
        controller->members().saveApplication(empty, mailApplication);
    const DesktopWindow editor = openWindow(QStringLiteral("com.example.editor"), {600, 300, 400, 300});
    WorkspaceSessionApplicationsFlow::openApplicationPicker(*controller, std::nullopt);
    ASSERT_TRUE(controller->picker());
    // Calls the picker's handler directly, as a choice by the person would.
    controller->picker()->onChooseWindow(inspect(editor.id));
    // The window is attached through the loop, so the panes are unchanged until it has run.
    loop.runUntilIdle();

    const std::optional<QUuid> pane = paneOf(QStringLiteral("com.example.editor"));
    ASSERT_TRUE(pane);
    if (GetParam().emptyPaneLeft) {
        EXPECT_EQ(pane, empty);
    } else {
        EXPECT_NE(pane, empty);
        EXPECT_NE(pane, reserved);
        // The three panes of the fixture and the one made for the window.
        EXPECT_EQ(controller->layout().root->paneIDs().size(), 4U);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PickerTarget,
                         ::testing::Values(TargetCase{"AnEmptyPane", true}, TargetCase{"EveryPaneTaken", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// How a launch for the empty pane ends, and when: the first read that sees a new window
// comes 1.0 s after the launch (it shows 0.9 s after it), four equal reads settle it.
enum class LaunchEnd { attached, picker, timedOut, failed, notAnswered };

// One launch and how it should end. The flags are independent, but a case sets at most one, so its
// end has one cause.
struct LaunchCase {
    const char* name;
    int windowsOnOpen;
    bool alreadyRunning;
    bool openFails;
    bool openNeverAnswers;
    LaunchEnd end;
    // Time from the launch until it stops waiting. Reads come 0.2 s apart, so a window that shows
    // at 0.9 s is missed at 0.8 and read at 1.0, 1.2, 1.4 and 1.6 s, which gives 1600 ms. Zero
    // means it is decided without waiting.
    std::chrono::milliseconds decidedAt;
};

void PrintTo(const LaunchCase& c, std::ostream* os)
{
    *os << c.name;
}

class Launch : public AddingTest, public ::testing::WithParamInterface<LaunchCase> {};

TEST_P(Launch, WaitsUntilTheSameNewWindowsWereReadFourTimes)
{
    const LaunchCase& c = GetParam();
    installEditor(c.windowsOnOpen, 900ms, c.openFails, c.openNeverAnswers);
    // The window is open before the launch and in no pane, so it can be attached at once, without
    // the four reads.
    if (c.alreadyRunning)
        openWindow(QStringLiteral("com.example.editor"), {600, 300, 400, 300});

    WorkspaceSessionApplicationsFlow::launchApplication(*controller, editorChoice, empty);
    EXPECT_TRUE(controller->operation().busy());
    EXPECT_EQ(statusText(), QStringLiteral("正在启动 Editor…"));
    // Together with the 20 ms below, this pins the decision to a narrow span: for 1600 ms the
    // launch still waits at 1590 and is over at 1610. Cases decided at once have no earlier moment
    // to look at.
    if (c.decidedAt > 10ms) {
        loop.runFor(c.decidedAt - 10ms);
        EXPECT_TRUE(controller->operation().launching()) << "still waiting";
        EXPECT_TRUE(pickers.empty());
    }
    loop.runFor(20ms);
    EXPECT_FALSE(controller->operation().launching()) << "decided";
    // Lets the attachment finish, and gives anything wrongly left over from the launch time to
    // show.
    loop.runFor(5s);

    switch (c.end) {
    case LaunchEnd::attached:
        EXPECT_TRUE(paneOf(QStringLiteral("com.example.editor")) == empty);
        EXPECT_TRUE(pickers.empty());
        break;
    case LaunchEnd::picker:
        ASSERT_EQ(pickers.size(), 1U);
        EXPECT_FALSE(paneOf(QStringLiteral("com.example.editor")));
        // The two new windows are left open to choice, as only Notes counts as taken.
        EXPECT_EQ(pickers[0]->occupied, WorkspaceWindowIDSet{notes.id});
        break;
    case LaunchEnd::timedOut:
        EXPECT_EQ(statusText(), QStringLiteral("Editor 已打开；窗口出现后可拖入场景，或从“添加应用”选择。"));
        EXPECT_FALSE(paneOf(QStringLiteral("com.example.editor")));
        break;
    case LaunchEnd::failed:
        // In words naming the application; the error's domain and number are the log's.
        EXPECT_EQ(statusText(), QStringLiteral("无法打开「Editor」：The application could not be launched."));
        // The status line leaves the domain out, so the log is the place where it must be found.
        EXPECT_TRUE(sessionErrors().join(QStringLiteral("\n")).contains(QStringLiteral("NSOSStatusErrorDomain")));
        break;
    case LaunchEnd::notAnswered:
        EXPECT_EQ(statusText(),
                  QStringLiteral("Editor 没有回应打开请求。它打开后，可把它的窗口拖入场景，或从“添加应用”选择。"));
        EXPECT_FALSE(paneOf(QStringLiteral("com.example.editor")));
        break;
    }
    // However the launch ended, the session must be free again, or the next picker would be
    // refused.
    EXPECT_FALSE(controller->operation().busy());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Launch,
    ::testing::Values(LaunchCase{"OneNewWindowIsAttached", 1, false, false, false, LaunchEnd::attached, 1600ms},
                      LaunchCase{"TwoNewWindowsOpenThePicker", 2, false, false, false, LaunchEnd::picker, 1600ms},
                      LaunchCase{"ARunningApplicationsFreeWindowIsAttachedAtOnce", 1, true, false, false,
                                 LaunchEnd::attached, 0ms},
                      LaunchCase{"NoWindowComes", 0, false, false, false, LaunchEnd::timedOut, 12000ms},
                      LaunchCase{"TheApplicationCannotBeOpened", 1, false, true, false, LaunchEnd::failed, 0ms},
                      LaunchCase{"TheOpenRequestIsNeverAnswered", 1, false, false, true, LaunchEnd::notAnswered,
                                 12000ms}),
    [](const auto& info) { return std::string(info.param.name); });

// A launch whose window never comes tells the person to choose it through the add button,
// named as the button reads in every language.
class LaunchTimeout : public AddingTest, public ::testing::WithParamInterface<AppLanguage> {};

TEST_P(LaunchTimeout, NamesTheAddButtonAsItReads)
{
    // Made before the launch and kept to the end, so the status line and the button's name are
    // both read in the same language.
    const InLanguage language(GetParam());
    installEditor(0);
    WorkspaceSessionApplicationsFlow::launchApplication(*controller, editorChoice, empty);
    // Past the 12 s after which a launch without a window gives up.
    loop.runFor(13s);
    ASSERT_FALSE(controller->operation().launching());
    // The Chinese text is the key; what comes back is the button's name in the language of the
    // case.
    const QString button = L10n::text(L10n::Message(QStringLiteral("添加应用")));
    const QString status = statusText();
    // Gives -1 when the name is missing, which the check below turns into a failure. In simplified
    // Chinese the name is followed by a closing quotation mark, which is neither letter nor digit,
    // so it counts as whole.
    const qsizetype at = status.indexOf(button);
    // The whole name, not the start of a longer one.
    const bool named = at >= 0 && (at + button.size() == status.size() || !status.at(at + button.size()).isLetterOrNumber());
    EXPECT_TRUE(named) << status.toStdString() << " does not name \"" << button.toStdString() << "\"";
}

INSTANTIATE_TEST_SUITE_P(Languages, LaunchTimeout,
                         ::testing::Values(AppLanguage::simplifiedChinese, AppLanguage::english, AppLanguage::german,
                                           AppLanguage::spanish, AppLanguage::french, AppLanguage::italian,
                                           AppLanguage::japanese, AppLanguage::korean,
                                           AppLanguage::brazilianPortuguese, AppLanguage::traditionalChinese),
                         [](const auto& info) {
                             // GoogleTest allows no hyphen in a parameter's name, so it is taken
                             // out of the language's code.
                             return QString(code(info.param)).remove(QLatin1Char('-')).toStdString();
                         });

// The pane the launch was for is filled meanwhile: the attach of its one new window or the
// picker for its two refuses, and the launch's line goes with the launch.
class LaunchIntoAFilledPane : public AddingTest, public ::testing::WithParamInterface<int> {};

// The parameter is the number of windows Editor opens: one would be attached and two would open
// the picker, and both ways must notice that the pane is taken.
TEST_P(LaunchIntoAFilledPane, EndsWithoutItsStatusLine)
{
    installEditor(GetParam());
    // Read before the launch: reading runs the loop.
    const WorkspaceWindow mail = inspect(openWindow(QStringLiteral("com.example.mail"), {700, 400, 300, 200}).id);
    WorkspaceSessionApplicationsFlow::launchApplication(*controller, editorChoice, empty);
    // The windows show at 0.9 s but have not been read four times by now, so the launch is still
    // waiting when its pane is filled.
    loop.runFor(1s);
    ASSERT_TRUE(controller->operation().launching());
    ASSERT_EQ(statusText(), QStringLiteral("正在启动 Editor…"));
    controller->members().attach(empty, mail);
    loop.runFor(5s);

    EXPECT_FALSE(controller->operation().launching());
    EXPECT_FALSE(paneOf(QStringLiteral("com.example.editor")));
    EXPECT_TRUE(pickers.empty());
    // Nothing has replaced the launch's line, so it must have been cleared; otherwise it would go
    // on saying that Editor is starting.
    EXPECT_EQ(statusText(), QString());
    EXPECT_FALSE(controller->operation().busy());
}

INSTANTIATE_TEST_SUITE_P(Cases, LaunchIntoAFilledPane, ::testing::Values(1, 2), [](const auto& info) {
    return info.param == 1 ? std::string("OneNewWindow") : std::string("TwoNewWindows");
});

TEST_F(AddingTest, ANewWindowThatVanishesStartsTheCountAgain)
{
    installEditor(1);
    WorkspaceSessionApplicationsFlow::launchApplication(*controller, editorChoice, empty);
    loop.runFor(1300ms); // read at 1.0 and 1.2
    // The window is looked up by its title because the test needs the number the desktop gave it.
    const std::optional<sim::SimWindow> first = [&] {
        for (const sim::SimWindow& window : sim().desktop().snapshot().windows) {
            if (window.title == QStringLiteral("Untitled 1"))
                return std::optional<sim::SimWindow>(window);
        }
        return std::optional<sim::SimWindow>();
    }();
    ASSERT_TRUE(first);
    sim().desktop().closeWindow(first->number);
    loop.runFor(200ms); // read at 1.4 finds none
    sim::SimWindow again = *first;
    // The copy still carries the closed window's number; it is cleared so that the window opens as
    // a new one.
    again.number = 0;
    again.title = QStringLiteral("Untitled 2");
    sim().desktop().openWindow(again); // first read at 1.6
    // The time is now 1.3 + 0.2 + 0.69 = 2.19 s. Had the two reads of the first window still
    // counted, the fourth would have come at 1.8 s and the launch would be over.
    loop.runFor(690ms);
    EXPECT_TRUE(controller->operation().launching()) << "three reads of the new window, at 1.6, 1.8 and 2.0 s";
    loop.runFor(20ms);
    EXPECT_FALSE(controller->operation().launching()) << "the fourth, at 2.2 s";
    loop.runFor(5s);
    // The title tells the two windows apart, so this shows that the second one was attached.
    EXPECT_EQ(controller->members().attachments().at(empty).title, QStringLiteral("Untitled 2"));
}

// Where a launch is cancelled, as Escape would; another operation then takes the session.
enum class CancelPoint { beforeRead, launch, windowRead, sleep };

struct CancelCase {
    const char* name;
    CancelPoint point;
};

void PrintTo(const CancelCase& c, std::ostream* os)
{
    *os << c.name;
}

class CancelledLaunch : public AddingTest, public ::testing::WithParamInterface<CancelCase> {
protected:
    // A script that makes the application's calls block until their time-out, which is when the
    // test gets its chance to cancel.
    static sim::SimElementScript hanging()
    {
        sim::SimElementScript script;
        script.hangs = true;
        return script;
    }

    // Cancels the launch and at once begins another operation, so anything the cancelled launch
    // still does would disturb a session that is no longer its own.
    void cancelOnce()
    {
        // The blocking callback can come several times. A second pass would cancel the operation
        // begun below instead of the launch.
        if (cancelled)
            return;
        // Set before the cancel, so a callback arriving during it returns straight away.
        cancelled = true;
        controller->cancelCurrentOperation();
        // Read here because the next operation's line replaces it just below.
        statusAfterCancel = statusText();
        // Another operation has begun meanwhile.
        controller->operation().begin();
        controller->setStatus(QStringLiteral("next"), false);
    }

    bool cancelled = false;
    QString statusAfterCancel;
};

TEST_P(CancelledLaunch, LeavesTheSessionToWhateverCameNext)
{
    const CancelPoint point = GetParam().point;
    // The window shows without delay, so even the first read after the launch can find it.
    installEditor(1, 0ms);
    std::int32_t editorPID = 0;
    // These two cases script the application's element, which needs a process that is already
    // running. It has no window yet, so the launch cannot end at once by attaching one.
    if (point == CancelPoint::beforeRead || point == CancelPoint::windowRead)
        editorPID = sim().launchApp(QStringLiteral("com.example.editor")).pid;
    // A hanging application blocks each call for its time-out: the cancel comes meanwhile.
    sim().desktop().setBlocking([this](std::chrono::nanoseconds duration) {
        // Moves the virtual clock by the length of the blocked call, so the time-out passes
        // without any real waiting.
        loop.clock().advanceTo(loop.clock().elapsed() + duration);
        cancelOnce();
    });
    // Hanging from the start, the application blocks the read made before the launch, so the
    // cancel comes before any open request.
    if (point == CancelPoint::beforeRead)
        sim().desktop().scriptApplicationElement(editorPID, hanging());
    bool opened = false;
    const ObservationToken watch = sim().desktop().observeChanges([&] {
        // Runs at each change of the desktop, but acts just once, at the first change after the
        // open request was made.
        if (opened || sim().desktop().openRequests().empty())
            return;
        opened = true;
        if (point == CancelPoint::launch)
            cancelOnce();
        // The application starts to hang only now, so the read before the launch went through and
        // the one that blocks is a read for its new window.
        if (point == CancelPoint::windowRead)
            sim().desktop().scriptApplicationElement(editorPID, hanging());
    });

    WorkspaceSessionApplicationsFlow::launchApplication(*controller, editorChoice, empty);
    loop.runFor(100ms); // the first poll read is done, its sleep runs
    // At 0.1 s the launch is between its first read and the next, with no call under way.
    if (point == CancelPoint::sleep)
        cancelOnce();
    // Longer than the 12 s a launch waits, so a poll or time-out that outlived the cancel would
    // have shown itself.
    loop.runFor(20s);

    EXPECT_TRUE(cancelled);
    // Both sides are compared: the first case must have made no request, and the other three must
    // have made one.
    EXPECT_EQ(sim().desktop().openRequests().empty(), point == CancelPoint::beforeRead) << "launched only after the read";
    // The one member is Notes from the fixture.
    EXPECT_EQ(controller->members().size(), 1U) << "nothing attached";
    EXPECT_TRUE(pickers.empty()) << "no picker";
    EXPECT_EQ(statusAfterCancel, QStringLiteral("已停止启动 Editor：你取消了它。需要时请再次从“添加应用”选择。"))
        << "the cancel says it ended the launch";
    EXPECT_EQ(statusText(), QStringLiteral("next")) << "the next operation's line";
    EXPECT_TRUE(controller->operation().busy()) << "the next operation's";
    // The next operation was begun plainly and is no launch, so busy stays true while launching is
    // false.
    EXPECT_FALSE(controller->operation().launching());
}

INSTANTIATE_TEST_SUITE_P(Cases, CancelledLaunch,
                         ::testing::Values(CancelCase{"DuringTheFirstRead", CancelPoint::beforeRead},
                                           CancelCase{"DuringTheLaunch", CancelPoint::launch},
                                           CancelCase{"DuringAWindowRead", CancelPoint::windowRead},
                                           CancelCase{"DuringTheSleep", CancelPoint::sleep}),
                         [](const auto& info) { return std::string(info.param.name); });

// What stops a launch still waiting for its window, and what the person and the log are told.
struct StopCase {
    const char* name;
    // A plain function pointer, so the lambdas below can capture nothing and are handed the
    // session and the loop instead.
    void (*stop)(WorkspaceSessionController& session, VirtualLoop& loop);
    const char* status;
    const char* reason;  // in the log line
};

void PrintTo(const StopCase& c, std::ostream* os)
{
    *os << c.name;
}

class StoppedLaunch : public AddingTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(StoppedLaunch, SaysInTheStatusLineAndTheLogThatItStoppedAndWhy)
{
    // The open request is never answered, so the launch is certain to be waiting still when it is
    // stopped at 1 s.
    installEditor(1, 900ms, false, true);
    WorkspaceSessionApplicationsFlow::launchApplication(*controller, editorChoice, empty);
    loop.runFor(1s);
    ASSERT_TRUE(controller->operation().launching());
    // Keeps the lines from the start of the launch out of the count below.
    capture.clear();

    GetParam().stop(*controller, loop);
    // Runs to 16 s after the launch, past the 12 s at which an unanswered request would be
    // reported, so a wait that was not ended would be seen.
    loop.runFor(15s);
    EXPECT_FALSE(controller->operation().launching());
    EXPECT_EQ(statusText(), QString::fromUtf8(GetParam().status));
    const QStringList lines = capture.texts(lcWorkspaceSession());
    // Exactly one line, so the stop is neither left out nor logged twice. Closing and quitting
    // show the same status text, and the reason in this line is what tells them apart.
    EXPECT_EQ(lines.filter(QStringLiteral("launch stopped: %1 app=com.example.editor")
                               .arg(QString::fromUtf8(GetParam().reason)))
                  .size(),
              1)
        << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.filter(QStringLiteral("did not answer")).isEmpty()) << "the launch is over";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StoppedLaunch,
    ::testing::Values(StopCase{"Cancelled",
                               [](WorkspaceSessionController& session, VirtualLoop&) { session.cancelCurrentOperation(); },
                               "已停止启动 Editor：你取消了它。需要时请再次从“添加应用”选择。", "cancelled"},
                      StopCase{"Minimised",
                               [](WorkspaceSessionController& session, VirtualLoop&) { session.minimizeWorkspace(); },
                               "已停止启动 Editor：Scene 已最小化。需要时请再次从“添加应用”选择。", "minimised"},
                      StopCase{"Closed",
                               [](WorkspaceSessionController& session, VirtualLoop&) {
                                   session.handleCloseResponse(1000);
                               },
                               "已停止启动 Editor：Scene 已关闭。", "closed"},
                      StopCase{"Quit",
                               [](WorkspaceSessionController& session, VirtualLoop& loop) {
                                   // Closing is spawned on the loop's executor and carried on when
                                   // the test runs the loop, which is why each stop function is
                                   // given the loop.
                                   spawn(loop.executor(), session.closeSession());
                               },
                               "已停止启动 Editor：Scene 已关闭。", "quit"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace sorvan::test
