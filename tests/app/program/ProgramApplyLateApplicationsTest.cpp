#include "ProgramApplyProgress.h"

#include "foundation/LogCapture.h"
#include "foundation/LogCategories.h"
#include "localisation/L10n.h"
#include "localisation/StringInterpolation.h"
#include "model/WorkspaceDisplayName.h"
#include "overview/views/MessageBanner.h"
#include "scenes/coordinator/WorkspaceCoordinator.h"
#include "scenes/coordinator/WorkspaceRuntimeStatus.h"

#include <QMessageBox>
#include <QTest>

#include <functional>

namespace sorvan::test {
namespace {

using namespace std::chrono_literals;

const QString notes = QStringLiteral("com.apple.Notes");
const QString safari = QStringLiteral("com.apple.Safari");
constexpr std::uint32_t safariWindow = 212;

// The default setup with Notes (installed, not running) in place of TextEdit in its Scene,
// Notes opening as `behave` says.
ProgramSetup withNotesInTheScene(ProgramSetup setup, const std::function<void(sim::SimInstalledApplication&)>& behave)
{
    for (sim::SimInstalledApplication& application : setup.desktop.installedApplications) {
        if (application.bundleIdentifier == notes)
            behave(application);
    }
    json::Value& member = (*setup.sceneCatalog)["workspaces"][0]["members"][0];
    member["applicationBundleIdentifier"] = notes.toStdString();
    member["reopenDescriptor"]["applicationBundleIdentifier"] = notes.toStdString();
    member["reopenDescriptor"]["payloadJSON"] =
        QByteArray(R"({"bundleIdentifier":"com.apple.Notes"})").toBase64().toStdString();
    return setup;
}

// Applying a Scene whose Notes opens late or never answers, from its card, as a person does.
class ProgramApplyLateApplications : public ProgramApplyProgress {
protected:
    double now() const { return clock->uptime(); }

    // The alert the apply ended with; none while none is open.
    static QMessageBox* alert()
    {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(window);
            if (box && box->isVisible())
                return box;
        }
        return nullptr;
    }

    // Whether the viewer draws a window with this title.
    bool viewerShows(const QString& title) const
    {
        const std::vector<sim::SimWindowPicture>& windows = program->viewer()->picture().windows;
        return std::any_of(windows.begin(), windows.end(),
                           [&](const sim::SimWindowPicture& window) { return window.title == title; });
    }

    QString unansweredText() const
    {
        return L10n::text(
            L10n::message(QStringLiteral("Notes"), " 没有响应打开请求，它的位置已跳过。请确认它能正常打开，然后再次应用 Scene。"));
    }
};

TEST_F(ProgramApplyLateApplications, AnApplicationThatNeverAnswersEndsTheApplyAtItsLimitNamingIt)
{
    startShowing(withNotesInTheScene(defaultSetup(), [](sim::SimInstalledApplication& app) { app.openNeverAnswers = true; }));
    WorkspaceOverviewCard* card = clickTheScenesCard();
    ASSERT_NE(card, nullptr);
    const double clicked = now();

    loop.runFor(WorkspaceCoordinator::launchAnswerLimit - 1s);
    EXPECT_FALSE(panes().empty()) << "the apply waits for the launch's answer";
    EXPECT_TRUE(WorkspaceOverviewCard::isBeingApplied(card->card().runtimeStatus));

    loop.runFor(2s);
    EXPECT_TRUE(panes().empty()) << "the panes go with the apply";
    EXPECT_FALSE(card->card().runtimeStatus.isTransient());
    QMessageBox* shown = alert();
    ASSERT_NE(shown, nullptr) << "the apply ends with a message";
    EXPECT_TRUE(shown->informativeText().contains(unansweredText()) || shown->text().contains(unansweredText()))
        << shown->informativeText().toStdString();
    EXPECT_TRUE(liesInTileOf(safariWindow, card->card(), safari)) << "the member that answered is placed";
    EXPECT_LE(now() - clicked, std::chrono::duration<double>(WorkspaceCoordinator::launchAnswerLimit + 1s).count());
    screenshotOfTheScreen(QStringLiteral("unanswered-launch-ended"));
}

// Each way a person stops the apply of a Scene whose application never answers: the apply
// ends at once, long before its limit, its panes go and nothing is moved.
class ProgramApplyCancel;
struct CancelCase {
    std::string name;
    std::function<void(ProgramApplyCancel&, WorkspaceOverviewCard&)> cancel;
};

void PrintTo(const CancelCase& value, std::ostream* out)
{
    *out << value.name;
}

class ProgramApplyCancel : public ProgramApplyLateApplications, public ::testing::WithParamInterface<CancelCase> {
public:
    void pressEscapeOnTheDesktop() { QTest::keyClick(program->viewer().get(), Qt::Key_Escape); }
    void clickTheCancelButtonOf(WorkspaceOverviewCard& card) { click(*card.cancelApplyButton()); }
};

TEST_P(ProgramApplyCancel, StopsTheApplySoonerWithNothingMovedAndThePanesGone)
{
    startShowing(withNotesInTheScene(defaultSetup(), [](sim::SimInstalledApplication& app) { app.openNeverAnswers = true; }));
    const WorkspaceRect safariBefore = program->desktop()->window(safariWindow)->bounds;
    WorkspaceOverviewCard* card = clickTheScenesCard();
    ASSERT_NE(card, nullptr);
    const double clicked = now();
    loop.runFor(500ms);
    ASSERT_FALSE(panes().empty());
    ASSERT_TRUE(WorkspaceOverviewCard::isBeingApplied(card->card().runtimeStatus));
    screenshotOfTheScreen(QStringLiteral("busy-") + QString::fromStdString(GetParam().name));

    GetParam().cancel(*this, *card);
    loop.runFor(100ms);

    EXPECT_TRUE(panes().empty());
    EXPECT_FALSE(card->card().runtimeStatus.isTransient());
    EXPECT_EQ(alert(), nullptr) << "a stopped apply asks nothing";
    EXPECT_EQ(program->desktop()->window(safariWindow)->bounds, safariBefore);
    EXPECT_LT(now() - clicked, 1.0);
    // The drawer says the apply was stopped before anything moved, in place of an alert.
    auto* console = drawer().findChild<WindowConsoleView*>();
    ASSERT_NE(console, nullptr);
    EXPECT_EQ(console->messageBanner()->texts(),
              QStringList{L10n::text(L10n::message(
                  "已停止应用「", workspaceDisplayName(card->card().name), "」，尚未排列任何窗口。"))});
    loop.runUntilIdle();
    EXPECT_TRUE(panes().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Ways, ProgramApplyCancel,
    ::testing::Values(CancelCase{"EscapeOnTheDesktop",
                                 [](ProgramApplyCancel& test, WorkspaceOverviewCard&) { test.pressEscapeOnTheDesktop(); }},
                      CancelCase{"TheBusyCardsCancelButton",
                                 [](ProgramApplyCancel& test, WorkspaceOverviewCard& card) {
                                     ASSERT_TRUE(card.cancelApplyButton()->isVisible());
                                     EXPECT_EQ(WorkspaceOverviewCard::faceToolTip(card.card(), false),
                                               L10n::text(L10n::Message(QStringLiteral(
                                                   "正在应用此 Scene。要取消，请点按 ✕，或在桌面上按 Esc 键。"))));
                                     test.clickTheCancelButtonOf(card);
                                 }}),
    [](const ::testing::TestParamInfo<CancelCase>& info) { return info.param.name; });

TEST_F(ProgramApplyLateApplications, AWindowThatComesLateLeavesItsMemberOutButTheOthersArePlacedAndItShowsOnTime)
{
    const LogCapture log;
    startShowing(withNotesInTheScene(defaultSetup(), [](sim::SimInstalledApplication& app) { app.windowDelay = 2s; }));
    WorkspaceOverviewCard* card = clickTheScenesCard();
    ASSERT_NE(card, nullptr);
    const double clicked = now();

    loop.runFor(1500ms);
    EXPECT_TRUE(panes().empty());
    EXPECT_FALSE(card->card().runtimeStatus.isTransient());
    EXPECT_TRUE(liesInTileOf(safariWindow, card->card(), safari)) << "Notes' late window does not hold Safari back";
    QMessageBox* shown = alert();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->informativeText().contains(QStringLiteral("Notes"))) << shown->informativeText().toStdString();
    // The wait for the launched application's window is bounded by one second after the launch.
    const QStringList prepared = log.texts(lcWorkspaceApply()).filter(QStringLiteral("prepare app=com.apple.Notes"));
    ASSERT_EQ(prepared.size(), 1) << log.texts(lcWorkspaceApply()).join(u'\n').toStdString();
    EXPECT_FALSE(viewerShows(QStringLiteral("Notes"))) << "not before its time";

    // Nothing reads the desktop now; the window shows at its moment all the same.
    loop.runFor(std::chrono::milliseconds(std::lround((clicked + 2.1 - now()) * 1000)));
    EXPECT_TRUE(viewerShows(QStringLiteral("Notes")));
    screenshotOfTheScreen(QStringLiteral("late-window-shown"));
}

// Notes' window comes 4.6 s after its launch, while the apply waits for the person to choose
// one of Safari's two windows. From its one-second bound on, the apply looks for Notes' window
// no longer and its pane says nothing of looking; the alert at the end, shown once the window
// is there, says that it came too late to be placed and that applying again places it.
TEST_F(ProgramApplyLateApplications, AWindowThatComesWhileAChooserWaitsIsToldAsComingTooLate)
{
    startShowing(withNotesInTheScene(defaultSetup(), [](sim::SimInstalledApplication& app) { app.windowDelay = 4600ms; }));
    const sim::SimDesktopSetup desktop = program->desktop()->snapshot();
    sim::SimWindow second;
    second.ownerPID = program->desktop()->window(safariWindow)->ownerPID;
    second.bounds = {240, 180, 700, 500};
    second.spaces = {desktop.displays.front().currentSpace};
    second.title = QStringLiteral("Docs");
    program->desktop()->openWindow(second);
    loop.runUntilIdle();
    WorkspaceOverviewCard* card = clickTheScenesCard();
    ASSERT_NE(card, nullptr);
    const double clicked = now();

    loop.runFor(2s);
    ASSERT_NE(chooser(), nullptr) << "fixture: the apply waits for Safari's window to be chosen";
    for (const WorkspaceApplyPaneView* pane : panes())
        EXPECT_NE(pane->stateText(), text(WorkspaceApplyPaneState::searching)) << "nothing is looked for after 1 s";
    screenshotOfTheScreen(QStringLiteral("late-window-while-choosing"));

    loop.runFor(std::chrono::milliseconds(std::lround((clicked + 6 - now()) * 1000)));
    ASSERT_TRUE(viewerShows(QStringLiteral("Notes"))) << "fixture: Notes' window came";
    ASSERT_NE(chooser(), nullptr);
    click(*chooser()->useButton());
    loop.runFor(2s);

    QMessageBox* shown = alert();
    ASSERT_NE(shown, nullptr);
    const QString said = shown->text() + u'\n' + shown->informativeText();
    const QString cameLate = L10n::text(
        L10n::message(QStringLiteral("Notes"), " 的窗口在本次应用停止等待后才出现，来不及放入布局；再次应用此 Scene 即可放入。"));
    EXPECT_TRUE(said.contains(cameLate)) << said.toStdString();
    EXPECT_FALSE(said.contains(L10n::text(L10n::Message(QStringLiteral(
        "已请求应用重新打开，但未出现可用于布局的窗口；应用可能未响应打开请求或窗口仍未恢复显示")))))
        << "no window appeared is untrue by now";
    screenshotOfTheScreen(QStringLiteral("late-window-alert"));
}

} // namespace
} // namespace sorvan::test
