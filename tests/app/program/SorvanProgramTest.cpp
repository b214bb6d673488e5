#include "ProgramEndToEnd.h"
#include "ProgramFixture.h"

#include "app/program/ProgramHome.h"
#include "app/root/AppDelegate.h"
#include "app/root/AppServices.h"
#include "app/root/WorkspaceSessionRegistryAdapter.h"
#include "app/status/StatusItemController.h"
#include "foundation/SorvanIdentity.h"
#include "foundation/LogCapture.h"
#include "localisation/L10n.h"
#include "localisation/Localization.h"
#include "localisation/controller/LanguageController.h"
#include "localisation/testing/SimplifiedChineseEnvironment.h"
#include "overview/OverviewStore.h"
#include "overview/views/BorderedButton.h"
#include "overview/views/CategoryContent.h"
#include "overview/views/SourceIssueBanner.h"
#include "overview/views/WorkspaceEmptyState.h"
#include "repository/WorkspaceCatalogReadFailure.h"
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
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QRegularExpression>

#include <gmock/gmock.h>

#include <algorithm>
#include <functional>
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

// Catalogs the repository refuses, found in the home at start: the drawer says in words that the
// catalog cannot be read, that it is kept as it is and where, offers no first Scene and no New
// Scene; one log line names the cause; and the file keeps its bytes through the run and its end.
struct BadCatalog {
    const char* name;
    std::function<QByteArray(const ProgramSetup&)> bytes;
    WorkspaceCatalogReadFailure::Cause cause;
    // Instead of the bytes, makes the catalog a link (given the catalog's path and a scratch
    // folder); the setup then seeds nothing, or its start would end on the link.
    std::function<void(const QString& catalog, const QDir& scratch)> link = nullptr;
};

void PrintTo(const BadCatalog& c, std::ostream* os)
{
    *os << c.name;
}

QByteArray seedBytes(const ProgramSetup& setup)
{
    return setup.sceneCatalog ? json::encodePretty(*setup.sceneCatalog) : QByteArray();
}

class ABadCatalog : public ProgramEndToEnd, public ::testing::WithParamInterface<BadCatalog> {};

TEST_P(ABadCatalog, IsToldInWordsKeptByteForByteAndLoggedOnce)
{
    ProgramSetup setup = defaultSetup();
    const QByteArray bytes = GetParam().bytes(setup);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(catalogPath()).absolutePath()));
    if (GetParam().link) {
        setup.sceneCatalog.reset();
        GetParam().link(catalogPath(), QDir(folder.path()));
    } else {
        QFile file(catalogPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    const LogCapture log;
    startShowing(std::move(setup));

    const AppServices& services = *program->delegate()->services();
    ASSERT_TRUE(services.repositoryInitializationFailure());
    ASSERT_TRUE(std::holds_alternative<OverviewWorkspaceDocumentSource::Unavailable>(
        services.overviewStore()->workspaceSource().cases()));
    const QStringList lines = log.texts(lcWorkspaceRepository()).filter(QStringLiteral("event=catalogReadFailed"));
    ASSERT_EQ(lines.size(), 1) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines[0].contains(QStringLiteral(" cause=") + toLogText(GetParam().cause) + u' '))
        << lines[0].toStdString();

    openTab(OverviewCategory::workspace);
    const CategoryContent& content = *console()->content();
    const WorkspaceCatalogReadFailure expected{
        GetParam().cause, QDir::toNativeSeparators(homePath() + QStringLiteral("/Library/Application Support/Sorvan"))};
    EXPECT_EQ(content.issueBanner()->title(), L10n::text(expected.title()));
    const QString details = content.issueBanner()->details();
    EXPECT_EQ(details, L10n::text(expected.explanation()));
    for (const char* internal : {"WorkspaceRepositoryError", "NSCocoaErrorDomain", "workspaces-v2.json"})
        EXPECT_FALSE(details.contains(QLatin1String(internal))) << details.toStdString();
    EXPECT_FALSE(content.workspaceEmptyState()->isVisible()) << "no invitation to a first Scene";
    BorderedButton& create = *console()->footerCreateButton();
    ASSERT_TRUE(create.isVisible());
    EXPECT_FALSE(create.isEnabled());
    EXPECT_EQ(create.toolTip(), L10n::text(WorkspaceCatalogReadFailure::savingUnavailable()));
    clickOn(create);
    EXPECT_EQ(shownEditor(), nullptr);
    EXPECT_EQ(contents(catalogPath()), bytes);

    program.reset();
    loop.runUntilIdle();
    EXPECT_EQ(contents(catalogPath()), bytes) << "the program's end leaves it too";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ABadCatalog,
    ::testing::Values(
        BadCatalog{"Empty", [](const ProgramSetup&) { return QByteArray(); },
                   WorkspaceCatalogReadFailure::Cause::damaged},
        BadCatalog{"CutOff",
                   [](const ProgramSetup& setup) { return seedBytes(setup).left(seedBytes(setup).size() / 2); },
                   WorkspaceCatalogReadFailure::Cause::damaged},
        BadCatalog{"NotAnObject", [](const ProgramSetup&) { return QByteArray(R"("scenes")"); },
                   WorkspaceCatalogReadFailure::Cause::damaged},
        BadCatalog{"SceneWithoutMembers",
                   [](const ProgramSetup&) {
                       return QByteArray(R"({"schemaVersion": 2, "catalogRevision": 1, "completedOperations": [],
                           "migrationOperations": [],
                           "workspaces": [{"workspaceID": "5A1F7C1E-2B3D-4E5F-8A9B-0C1D2E3F4A5B"}]})");
                   },
                   WorkspaceCatalogReadFailure::Cause::damaged},
        BadCatalog{"FromANewerVersion",
                   [](const ProgramSetup& setup) {
                       json::Value catalog = *setup.sceneCatalog;
                       catalog["schemaVersion"] = 3;
                       return json::encodePretty(catalog);
                   },
                   WorkspaceCatalogReadFailure::Cause::newerVersion},
        // Links that cannot be followed: no "first Scene" over a catalog that is somewhere else.
        BadCatalog{"ALinkLoop", [](const ProgramSetup&) { return QByteArray(); },
                   WorkspaceCatalogReadFailure::Cause::unfollowableLink,
                   [](const QString& catalog, const QDir& scratch) {
                       ASSERT_TRUE(QFile::link(scratch.filePath(QStringLiteral("b.json")), catalog));
                       ASSERT_TRUE(QFile::link(catalog, scratch.filePath(QStringLiteral("b.json"))));
                   }},
        BadCatalog{"ALinkIntoAMissingFolder", [](const ProgramSetup&) { return QByteArray(); },
                   WorkspaceCatalogReadFailure::Cause::unfollowableLink,
                   [](const QString& catalog, const QDir& scratch) {
                       ASSERT_TRUE(QFile::link(scratch.filePath(QStringLiteral("drive/workspaces-v2.json")), catalog));
                   }}),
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
    {
        platform::SettingsUserDefaults stale(nullptr, preferences);
        stale.set(QStringLiteral("stale"), 1);
        stale.flush();
    }

    ProgramSetup setup = defaultSetup();
    setup.userDefaults = {{QStringLiteral("windowPreviews"), false}, {QStringLiteral("stale"), QVariant()}};
    start(std::move(setup));

    const auto& defaults = *program->delegate()->environment().userDefaults;
    EXPECT_EQ(defaults.object(QStringLiteral("windowPreviews")), QVariant(false));
    EXPECT_FALSE(defaults.object(QStringLiteral("stale"))) << "null removes the key";
    // The file is written off the main thread; the next run reads what reached it.
    program->delegate()->environment().userDefaults->flush();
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

// The second copy's words are in the language Sorvan speaks on that home: the user's stored
// choice, over the system's languages.
TEST_F(SorvanProgramTest, ASecondCopyIsToldInTheLanguageChosenForTheHome)
{
    ProgramSetup first = defaultSetup();
    first.userDefaults = {{LanguageController::appLanguageKey, QStringLiteral("fr")}};
    start(std::move(first));
    // Preferences are written off the main thread; the choice is on disk before a second
    // copy looks.
    program->delegate()->environment().userDefaults->flush();
    // As in a process of its own, where nothing has chosen a language yet.
    SimplifiedChineseEnvironment::localization()->setResolved(AppLanguage::simplifiedChinese);

    ProgramSetup setup = defaultSetup();
    setup.preferredLanguages = QStringList{QStringLiteral("de-DE")};
    SorvanProgram second(std::move(setup), runtime(), {});
    try {
        second.start();
        ADD_FAILURE() << "a second copy started on the same home";
    } catch (const ProgramHome::Refusal& refusal) {
        EXPECT_EQ(Localization::shared().resolved(), AppLanguage::french);
        EXPECT_THAT(L10n::text(refusal.message()).toStdString(),
                    ::testing::StartsWith("Sorvan est déjà en cours d’exécution avec le dossier de départ « "
                                          + QDir::toNativeSeparators(homePath()).toStdString() + " »"));
    }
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
    const WorkspaceRect frame = controller->layout().frame;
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
