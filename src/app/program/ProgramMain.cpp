#include "app/program/ProgramMain.h"

#include "app/program/FocusReport.h"
#include "app/program/ProgramArguments.h"
#include "app/program/ProgramHome.h"
#include "app/program/ProgramLog.h"
#include "app/program/QuitSignals.h"
#include "app/program/SorvanProgram.h"
#include "foundation/Log.h"
#include "foundation/LogCategories.h"
#include "foundation/QtExecutionContext.h"
#include "foundation/QuitBounds.h"
#include "foundation/SystemClock.h"
#include "foundation/ThreadPoolJoin.h"
#include "localisation/L10n.h"
#include "localisation/Localization.h"
#include "localisation/ResourceDirectory.h"
#include "platform/PreferredLanguages.h"
#include "platform/SettingsUserDefaults.h"
#include "views/SecondClickGuard.h"
#include "views/WindowsOffTheDisplay.h"
#include "views/theme/SorvanFocusRing.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QWidget>

#include <asio/thread_pool.hpp>

#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <thread>
#include <utility>

#include <unistd.h>

namespace sorvan {
namespace {

// How long the quit waits for the actors' work under way, once the event loop has ended, and
// at the end for the log's last lines: two of the quit's bounds, which QuitBounds.h holds and
// adds up. A second signal, or any signal once the event loop has ended, ends the process at
// once (QuitSignals).
constexpr std::chrono::milliseconds actorsQuitBound = quitBounds::actorsWork;
constexpr std::chrono::milliseconds logQuitBound = quitBounds::logFlush;

// Ends the process with `status` at once, without the rest of the teardown: a thread of the
// process waits on a disk that does not answer, and what it reaches cannot be taken down under
// it. The windows go first: the process itself ends only once that thread does. The home's
// lock goes with the process. The log was closed before: nothing waits on its console here.
[[noreturn]] void endNow(int status)
{
    views::takeWindowsOffTheDisplay();
    ::_exit(status);
}

// A refused start's words for the person at the console, ahead of what the log held for it
// while the program started: through the log's console thread, once there is one, as a
// console nobody reads must not hold the program.
void refuseTheStart(ProgramLog* log, const QString& words)
{
    if (log)
        log->endStart(words.toUtf8());
    else
        std::fputs(qPrintable(words), stderr);
}

} // namespace

int runSorvanProgram(int argc, char* argv[], WorkspaceRepositoryStorageMaker catalogStorage,
                     const LogSinkWrapper& logFile)
{
    // First of all, before the application object takes its time to start: from here on
    // SIGTERM, SIGINT and SIGHUP end the program as Quit does. One that comes while it starts
    // waits until its event loop runs; a second one ends it at once.
    const QuitSignals quitSignals;
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Sorvan"));
    // The keyboard's place shows in every window, whichever part made it.
    SorvanFocusRing::coverEveryWindow();
    // A control that a first click put under the pointer takes no double click's second.
    views::guardSecondClicks();
    // A signal that ends the program at once takes its windows off the screen first, while
    // the connection is there.
    QuitSignals::shutAtTheEnd(views::displayConnectionSocket());
    const auto connectionGone = qScopeGuard([] { QuitSignals::shutAtTheEnd(-1); });

    const ProgramArguments arguments = ProgramArguments::parse(QApplication::arguments());
    const bool verbose = arguments.verbose;
    QString setupPath = arguments.setupPath;
    if (setupPath.isEmpty()) {
        const QString resources = L10n::findResourceDirectory();
        if (resources.isEmpty()) {
            std::fprintf(stderr, "sorvan: no resources found; set SORVAN_RESOURCES_DIR\n");
            return 1;
        }
        setupPath = ProgramSetup::defaultSetupPath(resources);
    }

    QtExecutionContext mainContext;
    // One thread for the actors: their strands serialise on it.
    auto actors = std::make_unique<asio::thread_pool>(1);
    const auto localization = std::make_shared<Localization>();
    Localization::installShared(localization);

    std::unique_ptr<ProgramLog> log;
    std::unique_ptr<SorvanProgram> program;
    std::unique_ptr<FocusReport> focusReport;
    // A quit that was decided ends the event loop as it is: QApplication::quit() would first
    // ask every window to close, and one that declines (an editor asking about its edit)
    // would drop the quit after the others had closed.
    const auto endLoop = [] { QCoreApplication::exit(0); };
    // The signals, read once the event loop runs: by then the program (and its log) exists,
    // unless its start failed.
    const QuitSignals::Reader quitSignalReader(quitSignals, [&program, endLoop](int signal) {
        QuitSignals::endAtOnceFromNowOn();
        if (program)
            program->quitOnSignal(signal);
        else
            endLoop();
    });
    // The log's file, and the first folder on its way the start made: a start that cannot use
    // the home and wrote nothing into it (a full disk) leaves the home as it found it.
    QString logPath;
    std::optional<QString> madeForTheLog;
    try {
        ProgramSetup setup = ProgramSetup::load(setupPath);
        const QString homeLog = ProgramLog::pathIn(setup.homePath);
        madeForTheLog = ProgramHome::firstMissingFolder(QFileInfo(homeLog).absolutePath());
        // A home that is a file, or that cannot be made (a read-only disk), holds no log: the
        // start refuses it in one line of its own, saying why.
        logPath = ProgramHome::makeQuietly(setup.homePath) ? homeLog : QString();
        // The console's lines wait for the end of the start: a refusal's words come first.
        log = std::make_unique<ProgramLog>(logPath, verbose, stderr, logFile, ProgramLog::ConsoleAtStart::held);
        log->install();
        program = std::make_unique<SorvanProgram>(
            std::move(setup),
            ProgramRuntime{
                .mainExecutor = MainExecutor(mainContext.get_executor()),
                .actorsExecutor = actors->get_executor(),
                .clock = std::make_shared<SystemClock>(),
                .block = [](std::chrono::nanoseconds duration) { std::this_thread::sleep_for(duration); },
                .localization = localization,
                .preferredLanguages = std::make_shared<platform::SystemPreferredLanguages>(),
                .quit = endLoop,
                .catalogStorage = std::move(catalogStorage),
            },
            arguments.passedOn);
        program->start();
        focusReport = FocusReport::whenAsked();
        log->endStart();
    } catch (const ProgramHome::Refusal& refusal) {
        refuseTheStart(log.get(), QStringLiteral("sorvan: %1\n").arg(L10n::text(refusal.message())));
        // The log's lines reach its file on a thread of their own: what it holds is read once
        // they are written.
        if (log && !log->close(logQuitBound))
            endNow(1);
        if (madeForTheLog && !logPath.isEmpty() && QFileInfo(logPath).size() == 0) {
            QFile::remove(logPath);
            ProgramHome::removeMadeFolders(QFileInfo(logPath).absolutePath(), *madeForTheLog);
        }
        return 1;
    } catch (const std::exception& error) {
        refuseTheStart(log.get(), QStringLiteral("sorvan: %1: %2\n").arg(setupPath, QString::fromUtf8(error.what())));
        return 1;
    }
    int status = QApplication::exec();
    // Nothing reads the signals any more: one that comes while the program ends (its last
    // writes held up by a disk that hangs) ends it at once.
    QuitSignals::endAtOnceFromNowOn();
    try {
        // Work the loop did not run (a close past the quit's bound, say) is dropped on this
        // thread, before the program and the actors' pool it refers to.
        mainContext.close();
        // The actors' work under way finishes while the objects it reaches are still there;
        // what it hands the main actor meanwhile is destroyed here, on the thread its objects
        // belong to (a task's frame may hold the last reference to a window, or to what takes
        // one down).
        const bool joined =
            mainContext.destroyDroppedWhile([&actors] { return joinWithin(actors, actorsQuitBound); });
        if (!joined) {
            // An actor still runs (a write to a disk that hangs) or waits for the ended main
            // loop: what it reaches cannot be taken down under it, and it may never return.
            // The process ends here, with the quit's status; the home's lock goes with it.
            logError(lcStatusItem(), "quit: the actors' work did not end within %1 ms; quitting without it",
                     QString::number(actorsQuitBound.count()));
            if (program)
                program->flushPreferencesAtExit();
            if (log)
                log->close(logQuitBound);
            endNow(status);
        }
        program.reset();
        mainContext.destroyDropped();
    } catch (const std::exception& error) {
        // Nothing of the quit leaves main as an exception: the program has ended either way.
        logError(lcStatusItem(), "quit: the program's end failed: %1", QString::fromUtf8(error.what()));
        status = status == 0 ? 1 : status;
    }
    // The log's writer still holding a write past its bound: its disk stopped answering.
    if (log && !log->close(logQuitBound))
        endNow(status);
    // A preferences writer left behind by its store (its disk held the write past the bound)
    // may still run: the statics it reaches must not go under it.
    if (platform::SettingsUserDefaults::aWriterWasLeftBehind())
        endNow(status);
    return status;
}

} // namespace sorvan
