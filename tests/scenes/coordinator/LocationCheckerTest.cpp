/*
 * Checks how the coordinator's location service finds the place of a window, resolves the saved
 * location of a Scene, and brings a window to that place. The fixture opens one window on display
 * 1, Space 1; a test changes the simulated desktop where it needs to, calls the service through
 * checker(), and compares the evidence, target or error that comes back. The change has to come
 * after the token is taken and before the call. Where the result alone does not tell enough, the
 * tests also look at the log, the submitted moves or the count of accessibility calls.
 */
#include "CoordinatorTest.h"

#include "foundation/LogCapture.h"
#include "foundation/LogCategories.h"
#include "localisation/L10n.h"
#include "localisation/Localization.h"
#include "localisation/StringInterpolation.h"
#include "model/WorkspaceLifecycleError.h"
#include "platform/sim/testing/SimDesktopBuilder.h"
#include "scenes/coordinator/WorkspaceCoordinatorTexts.h"
#include "scenes/coordinator/WorkspaceLocationConstraintError.h"
#include "system/windows/records/WorkspaceControlError.h"

#include <functional>

namespace sorvan::test {
namespace {

// Looks the key up when called, so the expected text is in the language in force at that moment.
QString text(const char* key)
{
    return L10n::text(L10n::Message(QString::fromUtf8(key)));
}

// The notes application's window on display 1, Space 1, and its token.
class LocationChecker : public CoordinatorTest {
protected:
    // The token is taken last, while the window is still in its plain state. Tests spoil the
    // desktop only after this, so a refusal comes from the check and not from a token that could
    // not be made.
    void SetUp() override
    {
        CoordinatorTest::SetUp();
        app = launchApp(QStringLiteral("com.example.notes"));
        window = openWindow(app, {100, 100, 400, 300});
        id = token(app, window);
    }

    WorkspaceSceneLocationChecking& checker() { return coordinator->locationChecking(); }

    sim::SimProcess app;
    // A copy from the time of opening. Later changes do not show in it, so tests use its number to
    // ask the simulated desktop for the current state.
    sim::SimWindow window;
    WorkspaceWindowID id;
};

TEST_F(LocationChecker, FindsTheWindowsDisplayAndDesktop)
{
    EXPECT_EQ(run(checker().checkWindow(id)), location(1, 1));
    // Bounds and Space are changed together. The window then lies wholly on display 2, and leaving
    // it on Space 1 would make the two disagree, which the check refuses for a window that is not
    // across an edge.
    sim().desktop().setWindowBounds(window.number, {1600, 100, 400, 300});
    sim().desktop().setWindowSpaces(window.number, {3});
    // Moves the clock on, so that evidence reused from the first check would carry the wrong time
    // and not equal the location built below.
    loop.runFor(std::chrono::seconds(1));
    const WorkspaceLocationEvidence second = run(checker().checkWindow(id));
    EXPECT_EQ(second, location(2, 3)) << "observed at the time of its own read";
    // The label counts within a display: Space 3 is the first one on display 2, so it reads as
    // desktop 1 there.
    EXPECT_EQ(second.spaceLabel, QStringLiteral("桌面 1")) << "the first Space of its display";
}

// A window across the edge between display 1 (up to x 1440) and display 2 is on the display
// that holds its desktop, whichever holds more of it.
struct AcrossTheEdgeCase {
    const char* name;
    WorkspaceRect bounds;
    std::uint64_t space;
    std::uint32_t display;  // where the window is found
};

// GoogleTest finds this by argument-dependent lookup, so it has to stand in the namespace of the
// type. Without it, a failing case would be printed as raw bytes.
void PrintTo(const AcrossTheEdgeCase& c, std::ostream* os)
{
    *os << c.name;
}

class WindowAcrossTheEdge : public LocationChecker, public ::testing::WithParamInterface<AcrossTheEdgeCase> {};

TEST_P(WindowAcrossTheEdge, IsOnTheDisplayOfItsDesktop)
{
    sim().desktop().setWindowBounds(window.number, GetParam().bounds);
    sim().desktop().setWindowSpaces(window.number, {GetParam().space});
    EXPECT_EQ(run(checker().checkWindow(id)), location(GetParam().display, GetParam().space));
}

// The window from x 960 to 2400 has 480 points on display 1 and 960 on display 2; the one from
// 1000 to 1600 has 440 and 160. The first two cases go against the larger share and the third
// agrees with it, so the Space decides and not the area.
INSTANTIATE_TEST_SUITE_P(
    LocationChecker, WindowAcrossTheEdge,
    ::testing::Values(AcrossTheEdgeCase{"MostlyOnDisplay2WithADesktopOfDisplay1", {960, 100, 1440, 300}, 1, 1},
                      AcrossTheEdgeCase{"MostlyOnDisplay1WithADesktopOfDisplay2", {1000, 100, 600, 300}, 3, 2},
                      AcrossTheEdgeCase{"MostlyOnDisplay2WithADesktopOfDisplay2", {960, 100, 1440, 300}, 3, 2}),
    CaseName());

// A window that cannot belong to a Scene, and the refusal it gets: a whole error, or a case
// and what its detail starts with where the rest is another service's text.
struct RefusalCase {
    const char* name;
    std::function<void(LocationChecker&, sim::SimDesktop&, const sim::SimWindow&)> prepare;
    // A function, so that the error is built while the test runs: its texts are looked up at that
    // point and not when the table is set up.
    std::function<WorkspaceLifecycleError()> refusal;
    QString detailContains = {};  // set: only the refusal's case is compared, and this part of its detail
};

void PrintTo(const RefusalCase& c, std::ostream* os)
{
    *os << c.name;
}

class CheckWindowRefusal : public LocationChecker, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(CheckWindowRefusal, SaysWhyTheWindowCannotBelongToAScene)
{
    GetParam().prepare(*this, sim().desktop(), window);
    const std::optional<WorkspaceLifecycleError> error = failureOf<WorkspaceLifecycleError>(checker().checkWindow(id));
    ASSERT_TRUE(error);
    const WorkspaceLifecycleError expected = GetParam().refusal();
    // Without a part to look for, the error has to match as a whole, its full text included.
    if (GetParam().detailContains.isEmpty()) {
        EXPECT_EQ(*error, expected);
        return;
    }
    // Compares which alternative the variant holds. The details cannot be equal here, because the
    // expected error has only the opening of the text.
    EXPECT_EQ(error->cases().index(), expected.cases().index());
    const QString detail = L10n::localizedDescription(*error);
    // The expected error is built with an empty rest, so its description serves as the prefix that
    // the real one must begin with.
    EXPECT_TRUE(detail.startsWith(L10n::localizedDescription(expected))) << detail.toStdString();
    EXPECT_TRUE(detail.contains(GetParam().detailContains)) << detail.toStdString();
}

WorkspaceLifecycleError memberUnavailable(const char* key)
{
    return WorkspaceLifecycleError::memberUnavailable(text(key));
}

// The reason is put at the end of the sentence, so an empty one leaves just the opening words.
// That form is the prefix in the case where the rest is compared by a part only.
WorkspaceLifecycleError notShown(const QString& why)
{
    return WorkspaceLifecycleError::memberUnavailable(L10n::text(L10n::message("所选窗口尚未恢复显示：", why)));
}

INSTANTIATE_TEST_SUITE_P(
    LocationChecker, CheckWindowRefusal,
    ::testing::Values(
        RefusalCase{"OnTwoSpaces",
                    [](LocationChecker&, sim::SimDesktop& desktop, const sim::SimWindow& w) {
                        // Space 2 is added to Space 1, which gives the count of 2 in the text. A
                        // Scene belongs to a single desktop, so the check does not pick one of
                        // them.
                        desktop.setWindowSpaces(w.number, {1, 2});
                    },
                    [] {
                        return WorkspaceLifecycleError::memberUnavailable(
                            L10n::text(L10n::message("窗口同时属于 ", 2, " 个桌面，不能加入固定单桌面的 Scene")));
                    }},
        RefusalCase{"OnNoSpace",
                    [](LocationChecker&, sim::SimDesktop& desktop, const sim::SimWindow& w) {
                        // An empty answer means that the desktop is unknown. The refusal must not
                        // claim that the window was closed, since it still exists.
                        desktop.setWindowSpaces(w.number, {});
                    },
                    [] { return memberUnavailable("窗口桌面归属未知（系统返回空空间集合），不能按已关闭处理"); }},
        RefusalCase{"ApplicationHiddenStateUnread",
                    [](LocationChecker&, sim::SimDesktop& desktop, const sim::SimWindow& w) {
                        sim::SimElementScript script;
                        // The attribute gives an error instead of a value. A hidden state that was
                        // not read is refused like a window that is not shown, and the detail has
                        // to say that it is unknown and not that it is true.
                        script.readErrors[platform::AXAttribute::hidden] = platform::AXErrorCode::cannotComplete;
                        desktop.scriptApplicationElement(w.ownerPID, script);
                    },
                    [] { return notShown(QString()); }, QStringLiteral("hidden=unknown")},
        RefusalCase{"OrderedOutOnly",
                    [](LocationChecker&, sim::SimDesktop& desktop, const sim::SimWindow& w) {
                        // The window keeps its bounds and its Space and is only taken out of the
                        // display order, so neither of those can be the cause.
                        desktop.setWindowOrderedIn(w.number, false);
                    },
                    [] { return notShown(text("窗口已移出显示序列")); }},
        RefusalCase{"OnAFullScreenSpace",
                    [](LocationChecker&, sim::SimDesktop& desktop, const sim::SimWindow& w) {
                        // The new Space is on display 1, where the window already lies, so display
                        // and desktop agree and only the type of the Space stands in the way.
                        const sim::SimSpace fullScreen = desktop.addSpace(1, sim::SimSpaceType::fullscreen);
                        desktop.updateWindow(w.number, [&](sim::SimWindow& window) {
                            window.spaces = {fullScreen.id};
                            window.fullScreen = true;
                        });
                    },
                    [] { return memberUnavailable("全屏、分屏或特殊空间不能作为普通 Scene 位置"); }},
        // Without its number the window's display order cannot be read either, so only a window
        // of a hidden application, which is shown again when the application is, gets this far.
        RefusalCase{"WithoutAWindowServerNumber",
                    [](LocationChecker&, sim::SimDesktop& desktop, const sim::SimWindow& w) {
                        desktop.answerGetWindow(w.number, {platform::AXErrorCode::cannotComplete, 0});
                        desktop.setApplicationHidden(w.ownerPID, true);
                    },
                    [] { return WorkspaceLifecycleError::catalogIdentityUnavailable(QString()); },
                    QStringLiteral("_AXUIElementGetWindow")},
        RefusalCase{"SplitEquallyBetweenDisplays",
                    [](LocationChecker&, sim::SimDesktop& desktop, const sim::SimWindow& w) {
                        // From x 1240 to 1640 the window has 200 points on each side of the edge
                        // at 1440, so neither display has the larger share and none is chosen.
                        desktop.setWindowBounds(w.number, {1240, 100, 400, 300});
                    },
                    [] { return memberUnavailable("窗口的屏幕无法唯一确定；窗口跨屏等量、离屏或屏幕身份未知"); }},
        RefusalCase{"OnADesktopOfAnotherDisplay",
                    [](LocationChecker&, sim::SimDesktop& desktop, const sim::SimWindow& w) {
                        // The window stays at x 100 to 500, wholly on display 1, while Space 3
                        // belongs to display 2. This differs from the windows across the edge
                        // above, which touch the display that holds their desktop.
                        desktop.setWindowSpaces(w.number, {3});
                    },
                    [] { return memberUnavailable("窗口桌面与屏幕拓扑不一致，请重试检查"); }},
        RefusalCase{"NoLongerAStandardWindow",
                    [](LocationChecker&, sim::SimDesktop& desktop, const sim::SimWindow& w) {
                        // Number and process stay the same and only the subrole changes, so a
                        // token that still finds its window is not enough: the kind of window is
                        // read again at the check.
                        desktop.updateWindow(w.number, [](sim::SimWindow& window) {
                            window.subrole = platform::AXSubrole::dialog;
                        });
                    },
                    [] { return memberUnavailable("所选精确窗口已变化，或不再是普通窗口"); }}),
    CaseName());

// The desktop's system number is not shown; the log line has it, with the window's process.
TEST_F(LocationChecker, ADesktopOfAnotherDisplayIsToldWithoutItsNumber)
{
    sim().desktop().setWindowSpaces(window.number, {3});
    // Has to exist before the check, as the line is written while that runs.
    const LogCapture log;
    const std::optional<WorkspaceLifecycleError> error = failureOf<WorkspaceLifecycleError>(checker().checkWindow(id));
    ASSERT_TRUE(error);
    const QString shown = L10n::localizedDescription(*error);
    // The Space is number 3, so this digit anywhere in the shown text would give the number away.
    EXPECT_FALSE(shown.contains(u'3')) << shown.toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("ID"))) << shown.toStdString();
    // The filter keeps the lines that contain this text, and there must be exactly one: the
    // details left out of the message are logged, and logged once.
    EXPECT_EQ(log.texts(lcWorkspaceApply())
                  .filter(QStringLiteral("window desktop not of its display pid=%1 space=3").arg(id.pid))
                  .size(),
              1)
        << log.texts(lcWorkspaceApply()).join(u'\n').toStdString();
}

TEST_F(LocationChecker, ResolvesTheSameTargetTwiceOnAnUnchangedDesktop)
{
    // Space 2 is not the one that display 1 is showing. A target can be resolved on a desktop that
    // is out of view.
    const WorkspaceLocationEvidence saved = location(1, 2);
    const WorkspaceLocationBinding binding = WorkspaceLocationBinding::bound(saved);
    const WorkspaceSceneTarget first = run(checker().resolveTarget(binding));
    // Five seconds pass with no change to the desktop. The second target must still equal the
    // first, so nothing in a target may depend on when it was resolved.
    loop.runFor(std::chrono::seconds(5));
    EXPECT_EQ(run(checker().resolveTarget(binding)), first);
    EXPECT_EQ(first.position, saved) << "the saved location as the desktop has it now";
    EXPECT_EQ(first.displayID, 1u);
    EXPECT_EQ(first.primaryDisplayHeight, 900);
    EXPECT_TRUE(first.separateSpaces);
}

TEST_F(LocationChecker, ResolvesASpaceSavedWithoutUUIDByItsNumber)
{
    WorkspaceLocationEvidence saved = location(1, 2);
    // Leaves the number as the only way to find the Space. The target then carries the UUID that
    // the desktop has for it now, so the missing identity is filled in.
    saved.spaceUUID.reset();
    const WorkspaceSceneTarget target = run(checker().resolveTarget(WorkspaceLocationBinding::bound(saved)));
    EXPECT_EQ(target.position.spaceID, 2u);
    EXPECT_EQ(target.position.spaceUUID, QStringLiteral("SPACE-2"));
}

struct VisibleFrameCase {
    const char* name;
    std::uint32_t display;
    std::uint64_t space;
    // Zero-based, unlike the display number: display 2 is at place 1.
    std::size_t screen;  // the display's place in the screen list
};

void PrintTo(const VisibleFrameCase& c, std::ostream* os)
{
    *os << c.name;
}

class TargetVisibleFrame : public LocationChecker, public ::testing::WithParamInterface<VisibleFrameCase> {};

TEST_P(TargetVisibleFrame, IsTheScreensVisibleFrameInScreenCoordinates)
{
    const WorkspaceSceneTarget target =
        run(checker().resolveTarget(WorkspaceLocationBinding::bound(location(GetParam().display, GetParam().space))));
    // The expected frame is taken from the screen list itself and not written out in numbers, so
    // the test does not repeat a conversion of coordinates that it would then have to get right as
    // well.
    const std::vector<platform::Screen> screens = sim().system().screens->screens();
    EXPECT_EQ(target.visibleFrame, screens.at(GetParam().screen).visibleFrame);
}

INSTANTIATE_TEST_SUITE_P(LocationChecker, TargetVisibleFrame,
                         ::testing::Values(VisibleFrameCase{"PrimaryDisplayBelowItsMenuBar", 1, 1, 0},
                                           VisibleFrameCase{"TallerDisplayBeside", 2, 3, 1}),
                         CaseName());

// A saved location that cannot be applied now, and the refusal.
struct TargetRefusalCase {
    const char* name;
    // Changes the desktop as needed and returns the binding to resolve. It is given the fixture
    // because a saved location is built from the desktop as it is at that moment.
    std::function<WorkspaceLocationBinding(LocationChecker&, sim::SimDesktop&)> binding;
    const char* text;  // of WorkspaceLifecycleError::unavailable; none: any diagnostics of the failed read
};

void PrintTo(const TargetRefusalCase& c, std::ostream* os)
{
    *os << c.name;
}

class TargetRefusal : public LocationChecker, public ::testing::WithParamInterface<TargetRefusalCase> {};

TEST_P(TargetRefusal, SaysWhyTheSceneCannotBeAppliedThere)
{
    const WorkspaceLocationBinding binding = GetParam().binding(*this, sim().desktop());
    const std::optional<WorkspaceLifecycleError> error =
        failureOf<WorkspaceLifecycleError>(checker().resolveTarget(binding));
    ASSERT_TRUE(error);
    // The text is a key, looked up only here. With none, just the kind of error is compared,
    // because its detail then comes from the failed read.
    if (GetParam().text) {
        EXPECT_EQ(*error, WorkspaceLifecycleError::unavailable(text(GetParam().text)));
    } else {
        EXPECT_TRUE(std::holds_alternative<WorkspaceLifecycleError::Unavailable>(error->cases()));
    }
}

// A missing display and an ambiguous one get the same text, and the text for a desktop covers both
// being gone and not being found uniquely. None of these cases falls back to another display or
// Space.
INSTANTIATE_TEST_SUITE_P(
    LocationChecker, TargetRefusal,
    ::testing::Values(
        TargetRefusalCase{"Unbound",
                          [](LocationChecker&, sim::SimDesktop&) { return WorkspaceLocationBinding::unbound(); },
                          "Scene 尚未指定目标位置，请先选择一个窗口"},
        TargetRefusalCase{"DisplayDisconnected",
                          [](LocationChecker& t, sim::SimDesktop&) {
                              WorkspaceLocationEvidence saved = t.location(1, 1);
                              // Only the identity of the display is changed. The Space in the
                              // evidence still exists, so finding it must not be enough to accept
                              // the location.
                              saved.displayUUID = QStringLiteral("A6F1C2D3-4B5E-4F60-8172-93A4B5C6D7E8");
                              return WorkspaceLocationBinding::bound(saved);
                          },
                          "Scene 的目标屏幕当前未连接；连接后可直接应用"},
        TargetRefusalCase{"TwoDisplaysWithTheSameUUID",
                          [](LocationChecker& t, sim::SimDesktop& desktop) {
                              // The copy keeps the UUID of display 1 and gets its own number, a
                              // place 3360 points to the right and its own Space. With two
                              // displays answering to one UUID, the target is refused instead of
                              // taking the first match.
                              sim::SimDisplay twin = *desktop.display(1);
                              twin.id = 3;
                              twin.frame = twin.frame.offsetBy(3360, 0);
                              twin.visibleFrame = twin.visibleFrame.offsetBy(3360, 0);
                              twin.spaces = {sim::SimSpace{0, QStringLiteral("SPACE-TWIN"), sim::SimSpaceType::user}};
                              twin.currentSpace = 0;
                              desktop.addDisplay(twin);
                              return WorkspaceLocationBinding::bound(t.location(1, 1));
                          },
                          "Scene 的目标屏幕当前未连接；连接后可直接应用"},
        TargetRefusalCase{"DesktopDeleted",
                          [](LocationChecker& t, sim::SimDesktop& desktop) {
                              // Read before the Space is removed, so that the evidence describes a
                              // desktop that did exist when it was saved.
                              const WorkspaceLocationEvidence saved = t.location(1, 2);
                              desktop.removeSpace(2);
                              return WorkspaceLocationBinding::bound(saved);
                          },
                          "Scene 的目标桌面当前不存在或无法唯一定位，请更改 Scene 位置"},
        TargetRefusalCase{"DesktopsUnreadable",
                          [](LocationChecker& t, sim::SimDesktop& desktop) {
                              // The system gives no list of Spaces at all. The display may well be
                              // connected, so the error must not be the one for a display or
                              // desktop that is gone.
                              desktop.answerManagedDisplaySpaces(sim::SimRawAnswer::null());
                              return WorkspaceLocationBinding::bound(t.location(1, 1));
                          },
                          nullptr}),
    CaseName());

TEST_F(LocationChecker, LeavesAWindowAlreadyOnTheScenesDesktopAlone)
{
    // Counted before the call, because earlier steps may have read the same attribute; the
    // difference of 1 is what belongs to this call.
    const int inspections = calls(QStringLiteral("AXUIElementCopyAttributeValue(AXSubrole)"));
    run(checker().ensureWindowInSceneSpace(id, location(1, 1)));
    EXPECT_TRUE(sim().spaceBridge().submissions().empty());
    EXPECT_EQ(calls(QStringLiteral("AXUIElementCopyAttributeValue(AXSubrole)")), inspections + 1) << "inspected once";
}

TEST_F(LocationChecker, MovesAWindowToTheScenesDesktopInTheBackground)
{
    // The window is put on Space 2 while display 1 goes on showing Space 1. Exactly one move is
    // submitted, with this window and Space 1 as its goal.
    sim().desktop().setWindowSpaces(window.number, {2});
    run(checker().ensureWindowInSceneSpace(id, location(1, 1)));
    EXPECT_EQ(sim().spaceBridge().submissions(), (std::vector<sim::SimSpaceBridge::Submission>{{{window.number}, 1}}));
    EXPECT_EQ(sim().desktop().window(window.number)->spaces, std::set<std::uint64_t>{1});
    EXPECT_EQ(sim().desktop().snapshot().displays.front().currentSpace, 1u) << "no switch of desktops";
}

TEST_F(LocationChecker, AMovedWindowFoundOnAnotherDesktopIsAMismatch)
{
    // The Scene saved Space number 1 under another identity: the window reaches number 1 and
    // is still not on the Scene's desktop.
    sim().desktop().setWindowSpaces(window.number, {2});
    WorkspaceLocationEvidence scene = location(1, 1);
    // The number matches the real Space and the UUID does not. Arriving at number 1 is therefore
    // not enough: the place is compared again after the move, by identity.
    scene.spaceUUID = QStringLiteral("SPACE-BEFORE");

    const std::optional<WorkspaceLocationConstraintError> error =
        failureOf<WorkspaceLocationConstraintError>(checker().ensureWindowInSceneSpace(id, scene));
    ASSERT_TRUE(error);
    EXPECT_EQ(*error, WorkspaceLocationConstraintError::mismatch(location(1, 1), scene));
    // Both places read the same here, since they differ only in the UUID of the Space, which the
    // sentence does not show. The error value compared above is what tells them apart.
    EXPECT_EQ(L10n::localizedDescription(*error),
              QStringLiteral("窗口位于显示器 1 · 桌面 1；Scene 位于显示器 1 · 桌面 1。请将成员移回 Scene 位置。"));
    EXPECT_EQ(sim().desktop().window(window.number)->spaces, std::set<std::uint64_t>{1}) << "left where the move put it";
}

TEST_F(LocationChecker, AMoveThatNeverLandsIsAFailedRead)
{
    sim().desktop().setWindowSpaces(window.number, {2});
    // With this behaviour the move is submitted but the window never reaches Space 1. The check
    // has to end with an error after that instead of reporting success for the submission.
    sim().spaceBridge().setMoveBehaviour({std::nullopt, std::nullopt, 0});
    const std::optional<WorkspaceLifecycleError> error =
        failureOf<WorkspaceLifecycleError>(checker().ensureWindowInSceneSpace(id, location(1, 1)));
    ASSERT_TRUE(error);
    // Has to be a fatal assertion, as std::get below throws when the variant holds another
    // alternative.
    ASSERT_TRUE(std::holds_alternative<WorkspaceLifecycleError::Unavailable>(error->cases()));
    EXPECT_TRUE(std::get<WorkspaceLifecycleError::Unavailable>(error->cases()).detail.contains(
        QStringLiteral("移动已提交但未观察到目标桌面")));
}

TEST_F(LocationChecker, AMismatchDescribesBothPlacesInTheLanguageReadIn)
{
    // A local location that hides the fixture's window of the same name.
    WorkspaceLocationEvidence window = location(1, 2);
    // Without a recorded name and label, the description falls back to the UUID of the display and
    // the number of the Space. That gives "Desktop 2" in the English text below.
    window.displayName.reset();
    window.spaceLabel.reset();
    const WorkspaceLocationConstraintError error = WorkspaceLocationConstraintError::mismatch(window, location(2, 3));
    const L10n::Message description = error.localizedDescription();
    // The message is kept as a key with its arguments and not as finished text, which is what lets
    // the same error be read in another language later.
    EXPECT_EQ(description.key, QStringLiteral("窗口位于%1$@；Scene 位于%2$@。请将成员移回 Scene 位置。"));
    EXPECT_EQ(description.arguments, (QStringList{displayDescription(window), displayDescription(location(2, 3))}));

    // The language is shared by the whole process, so it is set back right after the one read in
    // English and before the comparison. Otherwise the tests that follow would compare Chinese
    // texts with English ones.
    Localization::shared().setResolved(AppLanguage::english);
    const QString english = L10n::localizedDescription(error);
    Localization::shared().setResolved(AppLanguage::simplifiedChinese);
    // The sentence and the fallback for the window are in English, while the Scene's place keeps
    // its Chinese name and label: those were recorded with the location and are not translated
    // again.
    EXPECT_EQ(english, QStringLiteral("The window is on Display ") + sim::SimDesktopBuilder::displayUUID(1)
                           + QStringLiteral(" · Desktop 2; the Scene is on 显示器 2 · 桌面 1. Move the member back to "
                                            "the Scene’s location."));
}

} // namespace
} // namespace sorvan::test
