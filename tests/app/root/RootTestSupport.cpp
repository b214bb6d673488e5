/*
 * Builds the surroundings in which the root tests run the delegate: one virtual loop for all
 * actors, a simulated desktop, in-memory defaults and a temporary home folder. A global
 * environment installs the Chinese localisation before the first test. The fixture's constructor
 * then puts Sorvan on the desktop, environment() bundles the parts, and launch() starts a delegate
 * over them and lets the loop settle. Tests that need special state on the desktop or the disk set
 * it up between construction and launch().
 */
#include "RootTestSupport.h"

#include "foundation/SorvanIdentity.h"
#include "localisation/Localization.h"
#include "localisation/controller/LanguageController.h"
#include "platform/InMemoryUserDefaults.h"
#include "platform/NotificationCenter.h"
#include "platform/PreferredLanguages.h"
#include "platform/ScreenMapping.h"
#include "platform/sim/SimDesktop.h"
#include "platform/sim/SimScreenCapture.h"
#include "platform/sim/SimUserDirectories.h"
#include "platform/sim/testing/SimFlatFramePainter.h"

#include <QDir>
#include <QFile>

namespace sorvan::test {

namespace {

// The shared localisation with Simplified Chinese in effect, kept so that the tests' language
// controllers act on the very instance every lookup reads.
std::shared_ptr<Localization>& sharedLocalization()
{
    // Null until the global environment's SetUp() fills it, so nothing may read it during static
    // initialisation.
    static std::shared_ptr<Localization> localization;
    return localization;
}

class SharedChineseEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        sharedLocalization() = std::make_shared<Localization>(AppLanguage::simplifiedChinese);
        ASSERT_TRUE(Localization::installShared(sharedLocalization()));
    }
};

// The initialiser is what matters: it registers the environment before main() runs the tests.
// GoogleTest owns the object and deletes it.
const auto* const sharedChinese = ::testing::AddGlobalTestEnvironment(new SharedChineseEnvironment);

// Keeps the language independent of the machine the tests run on.
class FixedLanguages final : public platform::PreferredLanguages {
public:
    QStringList preferredLanguages() const override { return {QStringLiteral("zh-Hans-CN")}; }
};

} // namespace

RootFixture::RootFixture()
{
    // Ties the simulated desktop to the loop's clock, so that both share one time and a test can
    // advance it without real waiting.
    sim.passBlockedTimeOn(loop.clock());
    sim.useClock(loop.clock());
    workspaceCenter = std::make_shared<platform::NotificationCenter>(loop.executor());
    defaultCenter = std::make_shared<platform::NotificationCenter>(loop.executor());
    // Created after defaultCenter because it is handed that centre.
    defaults = std::make_shared<platform::InMemoryUserDefaults>(defaultCenter);
    // Sorvan itself, as the simulated desktop lists the program.
    sim::SimProcess sorvan;
    sorvan.bundleIdentifier = sorvanBundleIdentifier;
    sorvan.name = QStringLiteral("Sorvan");
    sorvan.activationPolicy = platform::ApplicationActivationPolicy::accessory;
    // The desktop assigns the pid. environment() passes it on as the program's own, so this has to
    // happen before environment() is called.
    ownPID = sim.desktop().launchProcess(sorvan).pid;
}

RootFixture::~RootFixture()
{
    // The loop runs once more after the delegate goes, so that work it left queued finishes while
    // the desktop, the home folder and the other members still exist.
    delegate.reset();
    loop.runUntilIdle();
}

AppEnvironment RootFixture::environment()
{
    // One instance serves both the language controller and the environment, so the two cannot
    // disagree.
    const auto languages = std::make_shared<FixedLanguages>();
    auto languageController =
        LanguageController::create(sharedLocalization(), defaults, languages, defaultCenter);
    // The main actor and the other actors share one loop, which keeps their order repeatable.
    // Terminating only counts, through a captured fixture pointer, so an environment must not
    // outlive its fixture. Every session request gets the same fake registry, whatever the
    // argument.
    return AppEnvironment{
        .mainExecutor = mainActor,
        .actorsExecutor = loop.executor(),
        .clock = clock,
        .system = sim.system(),
        .screenCapture = std::make_shared<sim::SimScreenCapture>(sim.sharedDesktop(), loop.executor(), loop.clock(),
                                                                 std::make_shared<sim::SimFlatFramePainter>()),
        .statusBar = statusBar,
        .screenMapping = std::make_shared<platform::IdentityScreenMapping>(),
        .globalMouseMonitor = nullptr,
        .globalKeyMonitor = nullptr,
        .workspaceNotifications = workspaceCenter,
        .defaultNotifications = defaultCenter,
        .userDefaults = defaults,
        .userDirectories = std::make_shared<sim::SimUserDirectories>(home.path()),
        .preferredLanguages = languages,
        .windowCompositing = nullptr,
        .applicationIcons = nullptr,
        .languageController = std::move(languageController),
        .simulatedDesktop = sim.sharedDesktop(),
        .reportedGlobally = nullptr,
        .ownProcessIdentifier = ownPID,
        .arguments = {QStringLiteral("sorvan")},
        .makeSessions = [sessions = sessions](const auto&) { return sessions; },
        .shortVersion = QVariant(QStringLiteral("1.0")),
        .terminateApplication = [this] { ++terminations; },
        .isApplicationActive = [] { return true; },
        .activateApplication = [] {},
        .catalogSaveGuard = nullptr,
        .catalogStorage = {},
    };
}

void RootFixture::launch(QStringList arguments)
{
    // A test that needs a different environment, such as another executor, makes these same steps
    // itself instead of calling launch().
    AppEnvironment env = environment();
    env.arguments = std::move(arguments);
    delegate = AppDelegate::create(std::move(env));
    delegate->applicationDidFinishLaunching();
    loop.runUntilIdle();
}

void RootFixture::writeUnloadableCatalog()
{
    const QString directory = home.path() + QStringLiteral("/Library/Application Support/Sorvan");
    // The temporary home starts out empty, so the folders have to be made before the file can be
    // opened.
    ASSERT_TRUE(QDir().mkpath(directory));
    QFile file(directory + QStringLiteral("/workspaces-v2.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Not valid JSON, since a bare word follows the brace. The file is flushed and closed when it
    // goes out of scope, so a launch afterwards reads the whole text.
    file.write("{ this is not a catalog");
}

void RootFixture::placeStatusItemOnPrimaryScreen()
{
    const std::vector<platform::Screen> screens = sim.system().screens->screens();
    // A failed assertion here leaves only this helper; the calling test carries on unless it
    // checks for fatal failures.
    ASSERT_FALSE(screens.empty());
    ASSERT_TRUE(statusBar->item);
    statusBar->item->itemScreen = screens.front();
    statusBar->item->itemFrame = WorkspaceRect{1402, 875, 30, 25};
}

} // namespace sorvan::test
