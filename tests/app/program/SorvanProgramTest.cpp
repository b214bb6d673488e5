#include "ProgramFixture.h"

#include "app/program/ProgramHome.h"
#include "app/root/AppDelegate.h"
#include "app/root/AppServices.h"
#include "app/root/WorkspaceSessionRegistryAdapter.h"
#include "app/status/StatusItemController.h"
#include "foundation/SorvanIdentity.h"
#include "localisation/L10n.h"
#include "localisation/Localization.h"
#include "localisation/testing/SimplifiedChineseEnvironment.h"
#include "overview/OverviewStore.h"
#include "platform/SettingsUserDefaults.h"
#include "platform/sim/SimDesktop.h"
#include "platform/sim/views/SimDesktopPicture.h"
#include "platform/sim/views/SimDesktopViewer.h"
#include "scenes/coordinator/WorkspaceCoordinator.h"
#include "session/views/WorkspaceBackingView.h"
#include "session/views/WorkspacePanel.h"
#include "session/views/WorkspaceSessionController.h"
#include "session/views/WorkspaceSessionControllerRegistry.h"
#include "views/Appearance.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QRegularExpression>

#include <gmock/gmock.h>

#include <algorithm>
#include <ostream>
#include <variant>

namespace sorvan::test {
namespace {

using SorvanProgramTest = ProgramFixture;

TEST_F(SorvanProgramTest, ShowsTheDesktopWithSorvansStatusItemAndTheSeededScenes)
{
    start(defaultSetup());

    const sim::SimDesktopSetup desktop = program->desktop()->snapshot();
    const auto own = std::find_if(desktop.processes.begin(), desktop.processes.end(), [](const sim::SimProcess& p) {
        return p.bundleIdentifier == sorvanBundleIdentifier;
    });
    ASSERT_NE(own, desktop.processes.end()) << "Sorvan runs on the simulated desktop";
    EXPECT_EQ(own->activationPolicy, platform::ApplicationActivationPolicy::accessory);
    EXPECT_EQ(program->delegate()->environment().ownProcessIdentifier, own->pid);

    EXPECT_TRUE(program->viewer()->isVisible());
    EXPECT_TRUE(program->viewer()->statusItemFrame()) << "the status item sits in the viewer's menu bar";
    ASSERT_TRUE(program->delegate()->statusItemController());

    EXPECT_FALSE(contents(catalogPath()).isEmpty()) << "the Scene catalog was seeded";
    const AppServices& services = *program->delegate()->services();
    EXPECT_FALSE(services.repositoryInitializationFailure());
    EXPECT_NE(services.workspaceCoordinator(), nullptr);
    EXPECT_EQ(services.workspaceDirectoryURL(),
              QUrl::fromLocalFile(homePath() + QStringLiteral("/Library/Application Support/Sorvan/")));
    screenshot(*program->viewer(), QStringLiteral("desktop-at-start"));
}

// Qt caps a first size nobody set at two thirds of the screen, which would shrink the display
// and Sorvan's panels in it: the viewer opens at the primary display's own size, which the
// test screen (1920 × 1200) holds, one pixel a point.
TEST_F(SorvanProgramTest, TheViewerOpensAtThePrimaryDisplaysOwnSize)
{
    start(defaultSetup());
    QApplication::processEvents();

    const sim::SimDesktopViewer& viewer = *program->viewer();
    const QSize natural = sim::SimDesktopPicture::naturalSize(program->desktop()->snapshot(),
                                                              program->desktop()->snapshot().displays.front().id);
    EXPECT_EQ(viewer.window()->size(), natural);
    EXPECT_EQ(viewer.size(), natural);
    EXPECT_DOUBLE_EQ(viewer.picture().transform.scale, 1);
    EXPECT_EQ(viewer.window()->windowTitle(), viewer.windowTitle());
}

// The simulated system the setup describes is the one Sorvan sees: its languages decide the
// language in effect, its appearance the views' (the application's palette, until the
// program ends); the viewer and Settings name the program and its version.
TEST_F(SorvanProgramTest, TheSetupsSystemIsInEffect)
{
    const QPalette before = QApplication::palette();
    ProgramSetup setup = defaultSetup();
    setup.appearance = SystemAppearance::dark;
    start(std::move(setup));

    EXPECT_EQ(SimplifiedChineseEnvironment::localization()->resolved(), AppLanguage::english)
        << "the setup's languages over those of the runtime";
    EXPECT_EQ(views::appearanceOf(QApplication::palette()), views::Appearance::dark);
    EXPECT_EQ(views::appearanceOf(program->viewer()->palette()), views::Appearance::dark);
    EXPECT_EQ(program->viewer()->windowTitle(), QStringLiteral("Sorvan — simulated desktop"));
    const std::optional<QVariant>& version = program->delegate()->environment().shortVersion;
    ASSERT_TRUE(version);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+$")).match(version->toString()).hasMatch())
        << version->toString().toStdString();

    program.reset();
    loop.runUntilIdle();
    EXPECT_EQ(QApplication::palette(), before);
}

// The simulated desktop's own words follow the simulated system's language, as Sorvan's do.
TEST_F(SorvanProgramTest, TheDesktopSpeaksTheSimulatedSystemsLanguage)
{
    ProgramSetup setup = defaultSetup();
    setup.preferredLanguages = QStringList{QStringLiteral("zh-Hans-CN")};
    start(std::move(setup));

    EXPECT_EQ(SimplifiedChineseEnvironment::localization()->resolved(), AppLanguage::simplifiedChinese);
    EXPECT_EQ(program->viewer()->windowTitle(), QStringLiteral("Sorvan — 模拟桌面"));
    QStringList tabs;
    for (const sim::SimDisplayTab& tab : program->viewer()->picture().displayTabs)
        tabs << tab.label;
    EXPECT_TRUE(tabs.contains(QStringLiteral("所有显示器"))) << tabs.join(QStringLiteral(", ")).toStdString();
}

// A migration moves windows to another desktop in the background through the system's move
// bridge; the simulated system's must outlive the program's start.
TEST_F(SorvanProgramTest, ABackgroundMoveReachesTheSimulatedDesktopAfterTheStart)
{
    start(defaultSetup());
    const sim::SimDesktopSetup desktop = program->desktop()->snapshot();
    ASSERT_FALSE(desktop.windows.empty());
    const sim::SimWindow& window = desktop.windows.front();
    const std::uint64_t otherSpace = desktop.displays.back().spaces.back().id;
    const WorkspaceCoordinator& coordinator = *program->delegate()->services()->workspaceCoordinator();

    std::optional<QString> failure;
    EXPECT_TRUE(coordinator.spaces().bridge->submitWindow(window.number, otherSpace, &failure))
        << failure.value_or(QString()).toStdString();
}

TEST_F(SorvanProgramTest, AMissingHomeIsCreated)
{
    ProgramSetup setup = defaultSetup();
    setup.homePath = folder.filePath(QStringLiteral("users/alice/home"));
    start(std::move(setup));
    EXPECT_TRUE(QFileInfo(folder.filePath(QStringLiteral("users/alice/home"))).isDir());
}

// Seeds the repository refuses: the drawer then says Scene data is unavailable, and the
// seed stays as it was written.
struct BadSeed {
    const char* name;
    const char* json;
};

void PrintTo(const BadSeed& c, std::ostream* os)
{
    *os << c.name;
}

class ABadSeed : public ProgramFixture, public ::testing::WithParamInterface<BadSeed> {};

TEST_P(ABadSeed, ShowsAsSceneDataUnavailable)
{
    ProgramSetup setup = defaultSetup();
    setup.sceneCatalog = json::parse(GetParam().json);
    start(std::move(setup));

    const AppServices& services = *program->delegate()->services();
    ASSERT_TRUE(services.repositoryInitializationFailure());
    const auto* unavailable =
        std::get_if<OverviewWorkspaceDocumentSource::Unavailable>(&services.overviewStore()->workspaceSource().cases());
    ASSERT_NE(unavailable, nullptr);
    EXPECT_EQ(contents(catalogPath()), json::encodePretty(json::parse(GetParam().json)));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ABadSeed,
    ::testing::Values(BadSeed{"NotAnObject", R"("scenes")"},
                      BadSeed{"UnknownSchemaVersion", R"({"schemaVersion": 99, "catalogRevision": 0,
                               "completedOperations": [], "migrationOperations": [], "workspaces": []})"},
                      BadSeed{"SceneWithoutMembers", R"({"schemaVersion": 2, "catalogRevision": 1,
                               "completedOperations": [], "migrationOperations": [],
                               "workspaces": [{"workspaceID": "5A1F7C1E-2B3D-4E5F-8A9B-0C1D2E3F4A5B"}]})"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SorvanProgramTest, AnExistingCatalogIsNotSeededOver)
{
    start(defaultSetup());
    const QByteArray first = contents(catalogPath());
    program.reset();
    loop.runUntilIdle();

    ProgramSetup setup = defaultSetup();
    setup.sceneCatalog = json::parse(R"("would not load")");
    start(std::move(setup));
    EXPECT_FALSE(program->delegate()->services()->repositoryInitializationFailure());
    EXPECT_EQ(contents(catalogPath()), first);
}

TEST_F(SorvanProgramTest, SetsTheSetupsUserDefaultsAndKeepsThemInTheHome)
{
    const QString preferences = homePath() + QStringLiteral("/Library/Preferences/com.sorvan.Sorvan.ini");
    platform::SettingsUserDefaults(nullptr, preferences).set(QStringLiteral("stale"), 1);

    ProgramSetup setup = defaultSetup();
    setup.userDefaults = {{QStringLiteral("windowPreviews"), false}, {QStringLiteral("stale"), QVariant()}};
    start(std::move(setup));

    const auto& defaults = *program->delegate()->environment().userDefaults;
    EXPECT_EQ(defaults.object(QStringLiteral("windowPreviews")), QVariant(false));
    EXPECT_FALSE(defaults.object(QStringLiteral("stale"))) << "null removes the key";
    EXPECT_EQ(platform::SettingsUserDefaults(nullptr, preferences).object(QStringLiteral("windowPreviews")),
              QVariant(false));
}

// Two copies on one home would each write their own catalog over the other's: the second
// ends before it writes anything, saying why; once the first has ended, a copy starts.
TEST_F(SorvanProgramTest, ASecondCopyOnTheSameHomeEndsWithoutWriting)
{
    start(defaultSetup());
    const QByteArray catalog = contents(catalogPath());
    const QString preferences = homePath() + QStringLiteral("/Library/Preferences/com.sorvan.Sorvan.ini");
    const QByteArray preferenceBytes = contents(preferences);

    ProgramSetup setup = defaultSetup();
    setup.sceneCatalog = json::parse(R"({"schemaVersion": 2})");
    setup.userDefaults = {{QStringLiteral("windowPreviews"), false}};
    SorvanProgram second(std::move(setup), runtime(), {});
    try {
        second.start();
        ADD_FAILURE() << "a second copy started on the same home";
    } catch (const ProgramHome::InUse& error) {
        EXPECT_THAT(error.what(), ::testing::HasSubstr("Sorvan is already running with the home"));
        EXPECT_THAT(error.what(), ::testing::HasSubstr(homePath().toStdString()));
    }
    EXPECT_FALSE(second.delegate());
    EXPECT_EQ(contents(catalogPath()), catalog);
    EXPECT_EQ(contents(preferences), preferenceBytes);

    program.reset();
    loop.runUntilIdle();
    start(defaultSetup());
    EXPECT_TRUE(program->delegate());
}

TEST_F(SorvanProgramTest, TheApplicationsQuitEndsTheEventLoop)
{
    start(defaultSetup());
    program->delegate()->terminate();
    loop.runUntilIdle();
    EXPECT_EQ(quits, 1);
}

TEST_F(SorvanProgramTest, TheDemonstrationArgumentOpensTheLiveSessionCentredOnTheMainScreen)
{
    using namespace std::chrono_literals;
    program = std::make_unique<SorvanProgram>(defaultSetup(), runtime(),
                                              QStringList{QStringLiteral("sorvan"), QStringLiteral("--workspace-demo")});
    program->start();
    // The session ticks every 80 ms, so the loop is never idle while it is open.
    loop.runFor(1s);

    const auto* sessions =
        dynamic_cast<const WorkspaceSessionRegistryAdapter*>(program->delegate()->services()->workspaceSessionControllers().get());
    ASSERT_NE(sessions, nullptr);
    const auto& controllers = sessions->registry()->sessions();
    ASSERT_EQ(controllers.size(), 1U);
    const std::shared_ptr<WorkspaceSessionController> controller =
        controllers.at(WorkspaceSessionRegistering::demoWorkspaceID());
    // Named in the program's language.
    EXPECT_EQ(controller->workspaceName(),
              L10n::localizedString(QStringLiteral("自定义桌面"), {}, Localization::shared().resolved()));

    const WorkspaceRect visible = program->delegate()->environment().system.screens->screens().front().visibleFrame;
    const WorkspaceRect frame = controller->layout.frame;
    EXPECT_EQ(frame.width(), 1080);
    EXPECT_EQ(frame.height(), 700);
    EXPECT_DOUBLE_EQ(frame.midX(), visible.midX());
    EXPECT_DOUBLE_EQ(frame.midY(), visible.midY());

    // A window of Sorvan's own on the simulated desktop, at its frame, drawn by the viewer.
    WorkspacePanel& panel = *controller->panel();
    ASSERT_NE(panel.windowNumber(), 0U);
    const std::optional<sim::SimWindow> own = program->desktop()->window(panel.windowNumber());
    ASSERT_TRUE(own);
    const double primaryHeight = program->delegate()->environment().system.screens->screens().front().frame.height();
    EXPECT_EQ(own->bounds, flipped(frame, primaryHeight));
    // Level 0: the frontmost application has no window in the Scene.
    EXPECT_EQ(own->layer, 0);
    EXPECT_EQ(panel.level(), 0);
    EXPECT_TRUE(own->onScreen);
    EXPECT_EQ(panel.windowTitle(), controller->workspaceName());
    QApplication::processEvents();
    screenshot(*program->viewer(), QStringLiteral("demo-session"));

    // A press on the backdrop brings the session forward.
    panel.setLevel(0);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(4, 4), QPointF(4, 4), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(controller->backdropSurface(), &press);
    EXPECT_EQ(panel.level(), 1);
}

} // namespace
} // namespace sorvan::test
