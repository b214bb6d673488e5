#include "app/program/SorvanProgram.h"

#include "app/program/HomeLock.h"
#include "app/program/ProgramHome.h"
#include "app/program/QuitSignals.h"
#include "app/root/AppDelegate.h"
#include "app/root/AppServices.h"
#include "app/root/WorkspaceSessionRegistryAdapter.h"
#include "foundation/CheckedConversion.h"
#include "foundation/Log.h"
#include "foundation/QuitBounds.h"
#include "foundation/SorvanIdentity.h"
#include "localisation/Localization.h"
#include "localisation/controller/LanguageController.h"
#include "platform/NotificationCenter.h"
#include "platform/PreferredLanguages.h"
#include "platform/SettingsUserDefaults.h"
#include "platform/sim/SimDesktop.h"
#include "platform/sim/SimDesktopChangeCount.h"
#include "platform/sim/SimDesktopTimer.h"
#include "platform/sim/SimScreenCapture.h"
#include "platform/sim/SimUserDirectories.h"
#include "platform/sim/SimWindowSystem.h"
#include "platform/sim/views/SimApplicationIcons.h"
#include "platform/sim/views/SimDesktopViewer.h"
#include "platform/sim/views/SimDesktopWindow.h"
#include "platform/sim/views/SimOpenPanel.h"
#include "platform/sim/views/SimPrivacySettings.h"
#include "platform/sim/views/SimWindowPainter.h"
#include "session/views/WorkspaceApplicationPicker.h"
#include "session/views/WorkspaceSessionControllerRegistry.h"
#include "views/Appearance.h"
#include "views/WindowCompositing.h"
#include "views/WindowLevel.h"

#include <asio/strand.hpp>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QSettings>

namespace sorvan {

namespace {

// The desktop's moments: the clock's uptime in nanoseconds.
std::chrono::nanoseconds uptimeOf(const Clock& clock)
{
    return std::chrono::nanoseconds(checkedIntegral<std::int64_t>(clock.uptime() * 1e9).value_or(0));
}

// How long the program's end waits for the preferences still being written.
constexpr std::chrono::milliseconds preferencesQuitBound = quitBounds::preferencesFlush;

QString preferencesPath(const QString& homePath)
{
    return QDir(homePath).filePath(QStringLiteral("Library/Preferences/") + sorvanBundleIdentifier + ".ini");
}

} // namespace

SorvanProgram::SorvanProgram(ProgramSetup setup, ProgramRuntime runtime, QStringList arguments)
    : setup_(std::move(setup))
    , runtime_(std::move(runtime))
    , arguments_(std::move(arguments))
{
}

SorvanProgram::~SorvanProgram()
{
    // The application first: it holds the viewer as its status bar and reads the desktop.
    delegate_.reset();
    desktopTimer_.reset();
    privacySettings_.reset();
    views::setSightKeeper({});
    window_.reset();
    viewer_.reset();
    if (defaults_)
        defaults_->flushWithin(preferencesQuitBound);
    if (replacedPalette_)
        QApplication::setPalette(*replacedPalette_);
}

void SorvanProgram::start()
{
    const MainExecutor& mainActor = runtime_.mainExecutor;
    mainActor.requireCurrent("SorvanProgram::start");

    // What the start finds where its lock goes: one that cannot use the home (a full disk)
    // leaves it so, its lock file included.
    const QString lockPath = ProgramHome::lockPath(setup_.homePath);
    const QString lockFolder = QFileInfo(lockPath).absolutePath();
    const std::optional<QString> madeForTheLock = ProgramHome::firstMissingFolder(lockFolder);
    const bool lockFileFound = QFileInfo::exists(lockPath) || QFileInfo(lockPath).isSymLink();
    const auto leaveTheHomeAsFound = [&] {
        if (homeLock_ && !lockFileFound)
            homeLock_->removeFile();
        homeLock_.reset();
        if (madeForTheLock)
            ProgramHome::removeMadeFolders(lockFolder, *madeForTheLock);
    };
    const auto directories = std::make_shared<sim::SimUserDirectories>(setup_.homePath);
    try {
        ProgramHome::prepare(setup_.homePath);
        homeLock_ = ProgramHome::lock(setup_.homePath);
        if (setup_.sceneCatalog)
            ProgramHome::seedSceneCatalog(AppServices::makeWorkspaceDirectoryURL(*directories), *setup_.sceneCatalog);
    } catch (const ProgramHome::Refusal&) {
        leaveTheHomeAsFound();
        putLanguageInEffectBeforeLaunch();
        throw;
    } catch (...) {
        leaveTheHomeAsFound();
        throw;
    }

    desktop_ = sim::SimDesktop::create(setup_.desktop);
    std::shared_ptr<Clock> clock = runtime_.clock;
    desktop_->setClock([clock] { return uptimeOf(*clock); }, [clock] { return clock->now(); });
    desktop_->setBlocking(runtime_.block);
    desktopTimer_ = sim::SimDesktopTimer::start(desktop_, mainActor.executor(), *clock);
    desktopChanges_ = std::make_shared<sim::SimDesktopChangeCount>(desktop_);
    const sim::SimWindowSystem simulated = sim::SimWindowSystem::over(desktop_);
    spaceBridge_ = simulated.spaceBridge;

    sim::SimProcess own;
    own.bundleIdentifier = sorvanBundleIdentifier;
    own.name = QStringLiteral("Sorvan");
    own.activationPolicy = platform::ApplicationActivationPolicy::accessory;
    const std::int32_t ownPID = desktop_->launchProcess(own).pid;

    // One centre serves the shared workspace and the defaults, as both post on the main actor.
    const auto center = std::make_shared<platform::NotificationCenter>(mainActor.executor());
    // The preferences take the catalog's guard: once another copy took the home, it is that copy's to write.
    const auto defaults = std::make_shared<platform::SettingsUserDefaults>(
        center, preferencesPath(setup_.homePath), ProgramHome::preferencesSaveGuard(homeLock_));
    defaults_ = defaults;
    for (const auto& [key, value] : setup_.userDefaults) {
        if (value.isNull())
            defaults->remove(key);
        else
            defaults->set(key, value);
    }
    // The simulated system's own languages, when the setup names them.
    const std::shared_ptr<platform::PreferredLanguages> preferredLanguages = setup_.preferredLanguages
        ? std::make_shared<platform::InMemoryPreferredLanguages>(*setup_.preferredLanguages)
        : runtime_.preferredLanguages;
    auto languageController = LanguageController::create(runtime_.localization, defaults, preferredLanguages, center);
    // The views follow the application's palette as they follow the system's appearance.
    if (setup_.appearance) {
        replacedPalette_ = QApplication::palette();
        QApplication::setPalette(views::systemPalette(*setup_.appearance == SystemAppearance::dark
                                                          ? views::Appearance::dark
                                                          : views::Appearance::light));
    }

    viewer_ = std::make_shared<sim::SimDesktopViewer>(desktop_, mainActor.executor(), *clock);
    // The simulated desktop's own window, named as such; its texts are the desktop's, not
    // Sorvan's, in the simulated system's language as a real desktop's would be.
    const QStringList systemLanguages = preferredLanguages->preferredLanguages();
    viewer_->setPreferredLanguages(systemLanguages);
    // The live session's panels are windows of Sorvan's own process there.
    viewer_->setOwnProcessIdentifier(ownPID);
    window_ = std::make_unique<sim::SimDesktopWindow>(*viewer_);
    window_->showAtFirstSize();
    // Where the keyboard goes back to once none of Sorvan's windows is left.
    views::setDesktopWindow(*window_);
    views::setSightKeeper([window = QPointer<sim::SimDesktopWindow>(window_.get())](QWidget& shown) {
        if (window)
            window->bringIntoSight(shown);
    });
    // The frontmost application's at the start, as on a real desktop: the keys are the viewer's
    // until a window of Sorvan's takes them.
    views::giveKeys(*window_);
    // Where a person allows Sorvan to control the computer, as on a real system.
    privacySettings_ = std::make_unique<sim::SimPrivacySettings>(desktop_, mainActor.executor(), own.name,
                                                                 sim::SimDesktopTexts(systemLanguages),
                                                                 views::presentWindow, window_.get());
    views::setWindowRole(*privacySettings_, views::WindowRole{.level = views::WindowLevel::normal, .escapeClosesIt = true});

    const auto applicationIcons = std::make_shared<sim::SimApplicationIcons>(desktop_);
    // Each picker lists the simulated desktop's running applications and scans its folders
    // on the actors' executor; browsing shows the simulated folders in the desktop's panel.
    const WorkspaceApplicationPickerServices pickerServices{
        .main = mainActor,
        .workspace = simulated.system.workspace,
        .ownBundleIdentifier = sorvanBundleIdentifier,
        .scanExecutor = runtime_.actorsExecutor,
        .folders = ApplicationFolderScanServices{simulated.system.folders, simulated.system.bundles,
                                                 simulated.system.workspace, QUrl::fromLocalFile(setup_.homePath),
                                                 sorvanBundleIdentifier},
        .screenMapping = viewer_,
        .notifications = center,
        .icons = applicationIcons,
        .openPanel = std::make_shared<sim::SimOpenPanel>(simulated.system.folders, simulated.system.bundles,
                                                         applicationIcons, sim::SimDesktopTexts(systemLanguages)),
    };
    const auto makePicker = [pickerServices](std::shared_ptr<WorkspaceWindowAccess> access,
                                             WorkspaceWindowIDSet occupied, WorkspaceAdmissionRule admission)
        -> std::unique_ptr<WorkspaceApplicationPicking> {
        return std::make_unique<WorkspaceApplicationPicker>(std::move(access), std::move(occupied),
                                                            std::move(admission), pickerServices);
    };
    const auto screenCapture = std::make_shared<sim::SimScreenCapture>(
        desktop_, asio::make_strand(runtime_.actorsExecutor), *clock, std::make_shared<sim::SimWindowPainter>());
    // The live sessions share the program's actors, screens, viewer and notification centre.
    const WorkspaceSessionServices sessionServices{
        .main = mainActor,
        .actors = runtime_.actorsExecutor,
        .clock = clock,
        .screens = simulated.system.screens,
        .screenMapping = viewer_,
        .globalMouseMonitor = viewer_,
        .applicationIcons = applicationIcons,
        .defaultNotifications = center,
        .workspaceNotifications = center,
        .pointerLocation = nullptr,
        .mouseState = viewer_,
        .batchMove = nullptr,
        .runLoopMode = nullptr,
        .workspace = simulated.system.workspace,
        .accessibility = simulated.system.accessibility,
        .makePicker = makePicker,
        .ownPanels = viewer_,
        .screenCapture = screenCapture,
        .windowList = simulated.system.windowList,
        .bundleIdentifier = sorvanBundleIdentifier,
        .ownProcessIdentifier = ownPID,
        .windowServerChanges = [changes = desktopChanges_] { return changes->count(); },
        .globalKeyMonitor = viewer_,
    };

    delegate_ = AppDelegate::create(AppEnvironment{
        .mainExecutor = mainActor,
        .actorsExecutor = runtime_.actorsExecutor,
        .clock = clock,
        .system = simulated.system,
        .screenCapture = screenCapture,
        .statusBar = viewer_,
        .screenMapping = viewer_,
        .globalMouseMonitor = viewer_,
        .globalKeyMonitor = viewer_,
        .workspaceNotifications = center,
        .defaultNotifications = center,
        .userDefaults = defaults,
        .userDirectories = directories,
        .preferredLanguages = preferredLanguages,
        .windowCompositing = views::WindowCompositing::system(),
        .applicationIcons = applicationIcons,
        .languageController = std::move(languageController),
        .simulatedDesktop = desktop_,
        .reportedGlobally = viewer_.get(),
        .ownProcessIdentifier = ownPID,
        .arguments = arguments_,
        .makeSessions =
            [sessionServices](const std::shared_ptr<WorkspaceWindowAccess>& access) {
                return std::make_shared<WorkspaceSessionRegistryAdapter>(
                    std::make_shared<WorkspaceSessionControllerRegistry>(access, sessionServices));
            },
        .shortVersion = QVariant(QStringLiteral(SORVAN_VERSION)),
        .terminateApplication = runtime_.quit,
        .isApplicationActive = nullptr,
        .activateApplication = nullptr,
        .catalogSaveGuard = ProgramHome::catalogSaveGuard(homeLock_),
        .catalogStorage = runtime_.catalogStorage,
    });
    delegate_->applicationDidFinishLaunching();
}

void SorvanProgram::putLanguageInEffectBeforeLaunch() const
{
    // Only read: the home belongs to another copy, or cannot be written.
    const QSettings preferences(preferencesPath(setup_.homePath), QSettings::IniFormat);
    const QVariant stored = preferences.value(LanguageController::appLanguageKey);
    const QStringList systemLanguages = setup_.preferredLanguages
        ? *setup_.preferredLanguages
        : runtime_.preferredLanguages->preferredLanguages();
    runtime_.localization->setResolved(Localization::resolveLanguage(
        stored.isValid() ? std::optional(stored.toString()) : std::nullopt, systemLanguages));
}

void SorvanProgram::flushPreferencesAtExit()
{
    if (defaults_)
        defaults_->flushWithin(preferencesQuitBound);
}

void SorvanProgram::quitOnSignal(int signal)
{
    runtime_.mainExecutor.requireCurrent("SorvanProgram::quitOnSignal");
    logNotice(lcStatusItem(), "event=quit reason=signal signal=%1", QString::fromLatin1(QuitSignals::name(signal)));
    // Once only: a second signal never gets here, as QuitSignals ends the process in its
    // handler at once.
    if (std::exchange(quittingOnSignal_, true))
        return;
    const std::function<void()> quit = runtime_.quit;
    if (!delegate_) {
        quit();
        return;
    }
    // No question holds a signal: an edit an editor holds is thrown away, as the log says.
    delegate_->discardEditsForQuit(QStringLiteral("signal"));
    const TerminateReply answer = delegate_->applicationShouldTerminate([quit, signal](bool released) {
        if (!released)
            logError(lcStatusItem(), "event=quit reason=signal signal=%1 note=the Scene kept windows it could not let go",
                     QString::fromLatin1(QuitSignals::name(signal)));
        quit();
    });
    if (answer == TerminateReply::terminateNow)
        quit();
}

} // namespace sorvan
