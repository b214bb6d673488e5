/*
 * Plays seeded random sequences of applying, stopping, editing and deleting Scenes against a
 * simulated desktop, then checks that what each apply said agrees with where the windows really
 * are. A plan is drawn from the seed, build() turns it into applications, windows and saved
 * Scenes, and walk() performs the steps in time order while noteChanges() appends window changes
 * to history_. Each apply stores its result in outcomes_, with positions in history_ marking its
 * start and end. Once the tasks have had time to finish, check() compares words, statuses, tiles,
 * log lines and later window changes. The order matters: build first, then the first noteChanges()
 * as a baseline, then the observer, and the check before any task is cancelled.
 */
#include "ApplyWalk.h"

#include "foundation/CancellationError.h"
#include "foundation/Geometry.h"
#include "foundation/Log.h"
#include "foundation/LogCapture.h"
#include "localisation/SeparatedList.h"
#include "model/WorkspaceFrameMatching.h"
#include "scenes/coordinator/WorkspaceApplyFrames.h"
#include "scenes/coordinator/WorkspaceApplyStopped.h"
#include "scenes/coordinator/WorkspaceCoordinatorTexts.h"

#include <QRegularExpression>

#include <algorithm>
#include <sstream>

namespace sorvan::test {

using namespace std::chrono_literals;

namespace {

// The walk's own numbers, the same on every platform and library.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next()
    {
        // This is the SplitMix64 generator: the state advances by a constant and the mixed copy is
        // returned. The arithmetic is unsigned 64-bit and wraps, so overflow is well defined and
        // gives the same sequence everywhere.
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // 0 .. n-1.
    std::size_t below(std::size_t n) { return static_cast<std::size_t>(next() % n); }
    // Both ends are included: between(0, 5) calls below(6) and gives 0 to 5. high must not be less
    // than low, or below() would get zero or a huge number.
    int between(int low, int high) { return low + static_cast<int>(below(static_cast<std::size_t>(high - low + 1))); }
    // below(100) gives 0 to 99, so chance(45) holds for the 45 values 0 to 44.
    bool chance(int percent) { return below(100) < static_cast<std::size_t>(percent); }

private:
    std::uint64_t state_;
};

// The position in this array is the application's index in a plan. Scenes refer to applications by
// that index, and the pool in plan() lists exactly these six, so a name added here needs an index
// there too.
const char* const applicationNames[] = {"Notes", "TextEdit", "Safari", "Terminal", "Mail", "Preview"};

// Wording for describe() only. The switch has no default, so a compiler can warn when an
// enumerator is left out; the "?" is reached only by a value outside the listed ones.
const char* faultName(ApplyWalk::Fault fault)
{
    using F = ApplyWalk::Fault;
    switch (fault) {
    case F::none: return "behaves";
    case F::lateMove: return "moves late";
    case F::lateResize: return "resizes late";
    case F::refusesMove: return "refuses a move";
    case F::refusesResize: return "refuses a resize";
    case F::refusesRestore: return "minimised, refuses a restore";
    case F::minimised: return "minimised";
    case F::otherDesktop: return "on another desktop";
    case F::notRunning: return "not running";
    case F::opensLate: return "not running, opens late";
    case F::neverAnswers: return "not running, never answers";
    }
    return "?";
}

const char* stepName(ApplyWalk::Step::Kind kind)
{
    using K = ApplyWalk::Step::Kind;
    switch (kind) {
    case K::apply: return "apply";
    case K::stop: return "stop";
    case K::permissionOff: return "permission off";
    case K::permissionOn: return "permission on";
    case K::edit: return "edit and save";
    case K::remove: return "delete";
    }
    return "?";
}

// Tells whether the application has a process and a window from the start. build() opens windows
// by this answer and describe() prints a desktop by it, so a new fault that starts without a
// process must be added here.
bool runs(ApplyWalk::Fault fault)
{
    using F = ApplyWalk::Fault;
    return fault != F::notRunning && fault != F::opensLate && fault != F::neverAnswers;
}

// What no word shown to a person may hold: a step of window control, a state left to verify, an
// identifier of an application or of anything else.
std::optional<QString> traceIn(const QString& text)
{
    // The first two groups are enough to match, so a shortened identifier such as "1a2b3c4d-5e6f-"
    // is caught as well as a whole one.
    static const QRegularExpression uuid(QStringLiteral("[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-"));
    // A place is "display · desktop"; an application's name before it names a step.
    for (const char* name : applicationNames) {
        if (text.contains(QString::fromLatin1(name) + QStringLiteral(" ·")))
            return QStringLiteral("a step (·)");
    }
    if (text.contains(QStringLiteral("待核验")))
        return QStringLiteral("a state to be verified");
    if (text.contains(QStringLiteral("com.example")))
        return QStringLiteral("a bundle identifier");
    if (uuid.match(text).hasMatch())
        return QStringLiteral("an identifier");
    if (text.contains(QStringLiteral("AX")) || text.contains(QStringLiteral("pid")))
        return QStringLiteral("a trace");
    return std::nullopt;
}

std::string str(const QString& text)
{
    return text.toStdString();
}

} // namespace

// Draws the whole walk from one generator, so the seed alone fixes it. Each draw shifts all later
// ones: adding, removing or reordering a draw gives every old seed a different walk, and a seed
// noted from a failure no longer replays it.
ApplyWalk::Plan ApplyWalk::plan(std::uint64_t seed)
{
    Random random(seed);
    Plan plan;
    for (const char* name : applicationNames) {
        Application app;
        app.name = QString::fromLatin1(name);
        // 45 in 100 applications keep the fault they start with. The others get a value from 1 to
        // neverAnswers itself, so neverAnswers has to stay the last enumerator for each fault to
        // be reachable.
        if (!random.chance(45))
            app.fault = static_cast<Fault>(1 + random.below(static_cast<std::size_t>(Fault::neverAnswers)));
        // Only the faults with a time of their own draw a delay. For the rest no number is used up
        // and the delay stays as the struct sets it, which describe() leaves out when it is zero.
        switch (app.fault) {
        case Fault::lateMove:
        case Fault::lateResize: app.delay = std::chrono::milliseconds(random.between(200, 4000)); break;
        case Fault::notRunning: app.delay = std::chrono::milliseconds(random.between(50, 600)); break;
        case Fault::opensLate: app.delay = std::chrono::milliseconds(random.between(1200, 5000)); break;
        default: break;
        }
        app.space = app.fault == Fault::otherDesktop ? (random.chance(50) ? 2 : 3) : 1;
        // Windows on desktop 3 start at x = 1440 or further right, the others between 0 and 600.
        // Desktop 3 is the one the Scenes below pair with display 2.
        const double left = app.space == 3 ? 1440 : 0;
        // A braced list is evaluated from left to right, so the four draws come in a fixed order.
        // As arguments of an ordinary function call their order would be up to the compiler, and a
        // seed could give different frames.
        app.frame = {left + random.between(0, 600), static_cast<double>(random.between(40, 300)),
                     static_cast<double>(random.between(300, 700)), static_cast<double>(random.between(200, 450))};
        plan.applications.push_back(app);
    }
    const std::size_t sceneCount = random.chance(30) ? 3 : 2;
    for (std::size_t s = 0; s < sceneCount; ++s) {
        Scene scene;
        // Members are drawn without putting them back, so an application appears at most once in a
        // Scene. With one to five members out of six, the pool never runs empty, which below()
        // needs.
        std::vector<std::size_t> pool{0, 1, 2, 3, 4, 5};
        const std::size_t members = 1 + random.below(5);
        for (std::size_t m = 0; m < members; ++m) {
            const std::size_t pick = random.below(pool.size());
            scene.applications.push_back(pool[pick]);
            pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(pick));
        }
        // One draw sets display and desktop together so that they always fit: 0 to 54 is display 1
        // desktop 1, 55 to 74 is display 1 desktop 2, and 75 to 99 is display 2 desktop 3.
        const std::size_t where = random.below(100);
        scene.display = where < 75 ? 1 : 2;
        scene.space = where < 55 ? 1 : where < 75 ? 2 : 3;
        plan.scenes.push_back(scene);
    }
    plan.steps.push_back({Step::Kind::apply, 0ms, 0});
    const int more = random.between(0, 5);
    for (int i = 0; i < more; ++i) {
        Step step;
        // Cumulative limits: 30 in 100 are applies, 25 stops, 12 permission off, 12 permission on,
        // 11 edits and 10 deletions. A draw of 60, for example, is past 55 and below 67, so it
        // turns the permission off.
        const std::size_t kind = random.below(100);
        step.kind = kind < 30   ? Step::Kind::apply
                    : kind < 55 ? Step::Kind::stop
                    : kind < 67 ? Step::Kind::permissionOff
                    : kind < 79 ? Step::Kind::permissionOn
                    : kind < 90 ? Step::Kind::edit
                                : Step::Kind::remove;
        step.at = std::chrono::milliseconds(random.between(0, 5000));
        // Drawn for the permission steps too, which do not depend on a Scene: act() looks up the
        // Scene's identifier before it knows the kind, so the index must be valid for every step.
        step.scene = random.below(sceneCount);
        plan.steps.push_back(step);
    }
    // The first apply stays first; the others in time order.
    std::sort(plan.steps.begin() + 1, plan.steps.end(), [](const Step& a, const Step& b) { return a.at < b.at; });
    return plan;
}

std::string describe(const ApplyWalk::Plan& plan)
{
    std::ostringstream out;
    for (const ApplyWalk::Application& app : plan.applications) {
        out << "  " << str(app.name) << ": " << faultName(app.fault);
        if (app.delay.count() != 0)
            out << " (" << app.delay.count() << " ms)";
        if (runs(app.fault))
            out << ", window on desktop " << app.space;
        out << '\n';
    }
    for (std::size_t s = 0; s < plan.scenes.size(); ++s) {
        out << "  Scene " << s << " on display " << plan.scenes[s].display << " desktop " << plan.scenes[s].space << ":";
        for (const std::size_t app : plan.scenes[s].applications)
            out << ' ' << str(plan.applications[app].name);
        out << '\n';
    }
    for (const ApplyWalk::Step& step : plan.steps)
        out << "  at " << step.at.count() << " ms: " << stepName(step.kind) << " Scene " << step.scene << '\n';
    return out.str();
}

void ApplyWalk::build(const Plan& plan)
{
    // Only the address is kept, and inTile() and checkOutcome() read the Scenes' desktops through
    // it. The plan must therefore outlive the checks.
    plan_ = &plan;
    for (const Application& app : plan.applications) {
        const QString bundle = QStringLiteral("com.example.") + app.name;
        names_.push_back(app.name);
        bundles_.push_back(bundle);
        // Only the two faults about opening use their own delay here. For lateMove and lateResize
        // the delay belongs to the window's writes and is set further down, so these applications
        // get the ordinary 200 ms.
        const std::chrono::nanoseconds delay = app.fault == Fault::opensLate || app.fault == Fault::notRunning
                                                   ? std::chrono::nanoseconds(app.delay)
                                                   : std::chrono::nanoseconds(200ms);
        sim::SimInstalledApplication installed = installApp(bundle, app.name, {app.frame}, delay);
        // installed is a local value, so setting the flag on it changes nothing on the desktop
        // until it is installed again with the flag.
        if (app.fault == Fault::neverAnswers) {
            installed.openNeverAnswers = true;
            sim().desktop().installApplication(installed);
        }
        // Without a process there is no window to give a behaviour to. The name and bundle were
        // stored above, before this jump, so that bundles_ keeps the same indices as the plan's
        // applications.
        if (!runs(app.fault))
            continue;
        const sim::SimProcess process = launchApp(bundle);
        const sim::SimWindow window = openWindow(process, app.frame, app.space);
        sim::SimDesktop& desktop = sim().desktop();
        sim::SimFrameBehaviour late;
        sim::SimElementScript refusal;
        switch (app.fault) {
        case Fault::lateMove:
            // Only the position is delayed and the size keeps its usual timing, so the window can
            // have the right size while still standing in the wrong place. lateResize is the
            // reverse.
            late.position = sim::SimWriteTiming::afterTime(app.delay);
            desktop.setFrameBehaviour(window.number, late);
            break;
        case Fault::lateResize:
            late.size = sim::SimWriteTiming::afterTime(app.delay);
            desktop.setFrameBehaviour(window.number, late);
            break;
        case Fault::refusesMove:
            refusal.writeErrors[QStringLiteral("AXPosition")] = platform::AXErrorCode::cannotComplete;
            desktop.scriptWindowElement(window.number, refusal);
            break;
        case Fault::refusesResize:
            refusal.writeErrors[QStringLiteral("AXSize")] = platform::AXErrorCode::cannotComplete;
            desktop.scriptWindowElement(window.number, refusal);
            break;
        // The window starts minimised and its presentation is set to change never, so a request to
        // restore it has no effect. The plain minimised case below leaves out the second call.
        case Fault::refusesRestore:
            desktop.setWindowMinimized(window.number, true);
            desktop.setWindowPresentation(window.number, sim::SimWindowPresentation{sim::SimWriteTiming::never()});
            break;
        case Fault::minimised: desktop.setWindowMinimized(window.number, true); break;
        // Nothing to set for an application that behaves, nor for one on another desktop: its
        // window was already opened on app.space.
        default: break;
        }
    }
    for (const Scene& scene : plan.scenes) {
        std::vector<QString> bundles;
        for (const std::size_t app : scene.applications)
            bundles.push_back(bundles_[app]);
        scenes_.push_back(saveScene(bundles, WorkspaceLocationBinding::bound(location(scene.display, scene.space))));
        const WorkspaceDefinition& definition = scenes_.back();
        // The expected tiles are worked out from the saved definition and the resolved display
        // before any step runs, so the later checks compare windows with a fixed answer and not
        // with what an apply reported.
        const WorkspaceSceneTarget target = run(coordinator->locationChecking().resolveTarget(definition.location));
        const std::map<QUuid, WorkspaceRect> tiles = layoutTileFrames(definition.layout.root, target.visibleFrame);
        std::vector<WorkspaceRect> frames;
        // Frames are stored in the order of definition.members, so tiles_[scene][member] and
        // members[member] share an index. The layout's rectangles are flipped with the primary
        // display's height to bring them into the coordinates of the windows' bounds. at() throws
        // if a member's leaf has no tile.
        for (const WorkspaceMemberDefinition& member : definition.members)
            frames.push_back(flipped(tiles.at(member.layoutLeafID), target.primaryDisplayHeight));
        tiles_.push_back(frames);
    }
}

// Compares the desktop with the last state seen of each window and appends the differences to
// history_. Entries are only ever added, so an index in history_ serves as a point in time for
// overlapped() and checkAfterEnd().
void ApplyWalk::noteChanges()
{
    // Guards against being entered again during a pass: a nested call returns at once, so last_
    // and history_ are not changed halfway through the loop.
    if (noting_)
        return;
    noting_ = true;
    const sim::SimDesktopSetup now = sim().desktop().snapshot();
    // Seconds to nanoseconds: an uptime of 1.5 becomes 1'500'000'000.
    const auto at = std::chrono::nanoseconds(static_cast<std::int64_t>(clock->uptime() * 1e9));
    for (const sim::SimWindow& window : now.windows) {
        const WindowState state{window.number, window.bounds, window.spaces, window.minimized};
        const auto seen = last_.find(window.number);
        if (seen == last_.end()) {
            last_.emplace(window.number, state);
            continue;  // a window that appeared: no request reached it
        }
        // A notification may concern something other than this window, or leave it as it was.
        // Without this test such calls would add entries that checkAfterEnd() would take for
        // movements.
        if (seen->second == state)
            continue;
        seen->second = state;
        history_.push_back({at, window.ownerPID, state});
    }
    noting_ = false;
}

// True if at least one window of the member's application is not minimised, matches the tile and
// is on the Scene's desktop. All three must hold for the same window; further windows of the
// application elsewhere do not matter.
bool ApplyWalk::inTile(std::size_t scene, std::size_t member)
{
    const QString& bundle = scenes_[scene].members[member].applicationBundleIdentifier;
    const sim::SimDesktopSetup now = sim().desktop().snapshot();
    for (const sim::SimWindow& window : now.windows) {
        const auto owner = std::find_if(now.processes.begin(), now.processes.end(),
                                        [&](const sim::SimProcess& p) { return p.pid == window.ownerPID; });
        if (owner == now.processes.end() || owner->bundleIdentifier != bundle || window.minimized)
            continue;
        if (framesMatch(window.bounds, tiles_[scene][member]) && window.spaces.contains(plan_->scenes[scene].space))
            return true;
    }
    return false;
}

// Gives, per member, the desktops of its application's first window in the snapshot. An empty
// optional means that it had no window, which is different from a window with an empty set of
// desktops.
std::vector<std::optional<std::set<std::uint64_t>>> ApplyWalk::memberSpaces(std::size_t scene)
{
    const sim::SimDesktopSetup now = sim().desktop().snapshot();
    std::vector<std::optional<std::set<std::uint64_t>>> spaces;
    for (const WorkspaceMemberDefinition& member : scenes_[scene].members) {
        std::optional<std::set<std::uint64_t>> found;
        for (const sim::SimWindow& window : now.windows) {
            const auto owner = std::find_if(now.processes.begin(), now.processes.end(),
                                            [&](const sim::SimProcess& p) { return p.pid == window.ownerPID; });
            if (owner != now.processes.end() && owner->bundleIdentifier == member.applicationBundleIdentifier) {
                found = window.spaces;
                break;
            }
        }
        spaces.push_back(found);
    }
    return spaces;
}

// Tells whether another apply that shares an application ran at the same time, measured in
// positions of history_. Touching ends count as overlapping: if one ends at 5 and the other starts
// at 5, neither comparison excludes it, because their order within that position is unknown. An
// apply still running has no end to compare, and a refused one is passed over.
bool ApplyWalk::overlapped(std::size_t index) const
{
    const Outcome& outcome = outcomes_[index];
    const WorkspaceDefinition& scene = scenes_[outcome.scene];
    for (std::size_t j = 0; j < outcomes_.size(); ++j) {
        const Outcome& other = outcomes_[j];
        if (j == index || other.end == Outcome::End::refused || other.startChange > outcome.endChange
            || (other.end != Outcome::End::running && other.endChange < outcome.startChange))
            continue;
        for (const WorkspaceMemberDefinition& member : scenes_[other.scene].members) {
            if (std::any_of(scene.members.begin(), scene.members.end(), [&](const WorkspaceMemberDefinition& m) {
                    return m.applicationBundleIdentifier == member.applicationBundleIdentifier;
                }))
                return true;
        }
    }
    return false;
}

Task<void> ApplyWalk::applyAndRecord(std::size_t index)
{
    // The entry is looked up by index each time and no reference is held: act() may push another
    // outcome while this coroutine is suspended, and the vector may then move its elements.
    const std::size_t scene = outcomes_[index].scene;
    // Stored in the shared entry at once, not only in result, so that the start is already there
    // if this apply never ends. It is copied over below because result replaces the whole entry.
    outcomes_[index].startChange = history_.size();
    Outcome result;
    result.scene = scene;
    result.spacesAtStart = memberSpaces(scene);
    try {
        const std::function<void(const QString&)> noProgress;
        result.lines = co_await coordinator->apply(scenes_[scene].workspaceID, std::nullopt, nullptr, noProgress);
        result.end = Outcome::End::said;
    } catch (const WorkspaceApplyStopped& stop) {
        result.end = Outcome::End::stopped;
        result.placed = stop.placed();
        result.notPlaced = stop.notPlaced();
    } catch (const CancellationError&) {
        // This exception carries no names, so both lists stay empty. checkOutcome() takes that as
        // a stop before the start, and check() counts it as zero placed.
        result.end = Outcome::End::stopped;
    } catch (...) {
        result.end = Outcome::End::refused;
        result.lines = {errorDetailText(std::current_exception())};
    }
    // Records what has already changed before endChange is taken. Otherwise a movement made during
    // the apply could be noted later and be blamed on the time after its end.
    noteChanges();
    result.startChange = outcomes_[index].startChange;
    result.spacesAtEnd = memberSpaces(scene);
    result.endChange = history_.size();
    // Status, desktops and tiles are captured now because check() runs much later, when other
    // applies or late windows may have changed them. No co_await follows, so this coroutine does
    // not suspend between these readings.
    result.status = coordinator->status(scenes_[scene].workspaceID);
    for (std::size_t member = 0; member < scenes_[scene].members.size(); ++member)
        result.inTile.push_back(inTile(scene, member));
    outcomes_[index] = std::move(result);
}

void ApplyWalk::act(const Step& step)
{
    const QUuid id = scenes_[step.scene].workspaceID;
    switch (step.kind) {
    case Step::Kind::apply:
        // The entry must exist before the task is spawned, since applyAndRecord() reads the Scene
        // from it by index.
        outcomes_.push_back({});
        outcomes_.back().scene = step.scene;
        running_.push_back(spawn(loop.executor(), applyAndRecord(outcomes_.size() - 1)));
        break;
    case Step::Kind::stop: coordinator->cancelApply(id); break;
    case Step::Kind::permissionOff: sim().desktop().setAccessibilityTrusted(false); break;
    case Step::Kind::permissionOn: sim().desktop().setAccessibilityTrusted(true); break;
    case Step::Kind::edit: {
        // The lambda captures nothing and takes what it needs as parameters. Parameters are copied
        // into the coroutine's frame, while captures would live in the lambda object, which is
        // gone once this case ends and the task may still be suspended. The remove step does the
        // same.
        auto edit = [](std::shared_ptr<WorkspaceRepository> repository, QUuid id) -> Task<void> {
            try {
                std::optional<WorkspaceDefinition> saved = co_await repository->workspace(id);
                if (!saved)
                    co_return;
                // Only the name changes. Members and layout stay as they were, so the copies in
                // scenes_ and tiles_ still describe the Scene after an edit. The request carries
                // the revision just read.
                WorkspaceDefinition edited = *saved;
                edited.name += QStringLiteral(" 2");
                const WorkspaceRepositoryRequest request{id, saved->revision, QUuid::createUuid(),
                                                         WorkspaceRepositoryRequest::Change::update(edited)};
                co_await repository->apply(request);
            } catch (...) {
                // Refused: the walk goes on.
            }
        };
        running_.push_back(spawn(loop.executor(), edit(repository, id)));
        break;
    }
    case Step::Kind::remove: {
        auto remove = [](std::shared_ptr<WorkspaceCoordinator> coordinator, QUuid id) -> Task<void> {
            try {
                co_await coordinator->deleteWorkspace(id);
            } catch (...) {
                // Busy, or gone already: the walk goes on.
            }
        };
        running_.push_back(spawn(loop.executor(), remove(coordinator, id)));
        break;
    }
    }
}

void ApplyWalk::walk(std::uint64_t seed, const Plan& plan)
{
    build(plan);
    // Fills last_ with the windows as built. Without this baseline the first change of each window
    // would be taken for its appearance and would not enter history_.
    noteChanges();
    // The token is held in a local for the whole walk, as the observer calls back into this
    // object.
    const ObservationToken watching = sim().desktop().observeChanges([this] { noteChanges(); });
    const LogCapture log;
    std::chrono::milliseconds now{0};
    for (const Step& step : plan.steps) {
        // Planned times count from the start, so only the difference is run. Steps at 0, 700 and
        // 700 ms run the loop once for 700 ms, and the last two act with no time between them.
        if (step.at > now)
            loop.runFor(step.at - now);
        now = step.at;
        act(step);
    }
    // Waits at most 300 rounds of one second and stops early when every task is finished. The
    // limit keeps a task that hangs from hanging the test: its apply is still marked running, and
    // check() reports it.
    for (int second = 0; second < 300; ++second) {
        if (std::all_of(running_.begin(), running_.end(), [](const TaskHandle<void>& h) { return h.isFinished(); }))
            break;
        loop.runFor(1s);
    }
    // Whatever was asked lands, or never does, in this time.
    loop.runFor(30s);
    noteChanges();

    if (!check(log.texts(lcWorkspaceApply())))
        ADD_FAILURE() << "the walk of seed " << seed << " (replay: SORVAN_APPLY_WALK_SEED=" << seed << "):\n"
                      << describe(plan);
    // Only after the check, since cancelling earlier would turn an apply that never ended into a
    // stopped one. The loop then runs once more so that cancelled tasks can unwind while the
    // members they use still exist.
    for (TaskHandle<void>& handle : running_)
        handle.cancel();
    loop.runFor(1s);
}

bool ApplyWalk::check(const QStringList& log)
{
    std::vector<std::string> faults;
    // This pass has to come before the counts below: checkOutcome() fills in saidPlaced, which the
    // comparison with the log reads.
    for (std::size_t i = 0; i < outcomes_.size(); ++i) {
        Outcome& outcome = outcomes_[i];
        if (outcome.end == Outcome::End::running) {
            faults.push_back("apply " + std::to_string(i) + " of Scene " + std::to_string(outcome.scene)
                             + " never ended");
            continue;
        }
        std::vector<std::string> own;
        checkOutcome(outcome, overlapped(i), own);
        checkAfterEnd(i, own);
        for (const std::string& fault : own)
            faults.push_back("apply " + std::to_string(i) + " of Scene " + std::to_string(outcome.scene) + ": " + fault);
    }
    // The log counts what the words count.
    std::multiset<int> saidCounts, loggedCounts;
    for (const Outcome& outcome : outcomes_) {
        if (outcome.end == Outcome::End::stopped) {
            saidCounts.insert(static_cast<int>(outcome.placed.size()));
        } else if (outcome.end == Outcome::End::said) {
            saidCounts.insert(outcome.saidPlaced);
        }
    }
    static const QRegularExpression ended(QStringLiteral("^apply (complete|cancelled) .*placed=(\\d+)"));
    for (const QString& line : log) {
        const QRegularExpressionMatch match = ended.match(line);
        if (match.hasMatch())
            loggedCounts.insert(match.captured(2).toInt());
    }
    if (saidCounts != loggedCounts) {
        std::string said, logged;
        for (int n : saidCounts)
            said += std::to_string(n) + ' ';
        for (int n : loggedCounts)
            logged += std::to_string(n) + ' ';
        faults.push_back("the log's counts (" + logged + ") differ from the words' (" + said + ")");
    }
    for (const std::string& fault : faults)
        ADD_FAILURE() << fault;
    if (!faults.empty()) {
        std::ostringstream words;
        for (std::size_t i = 0; i < outcomes_.size(); ++i) {
            words << "  apply " << i << " of Scene " << outcomes_[i].scene << ":";
            for (const QString& line : outcomes_[i].lines)
                words << " [" << str(line) << ']';
            for (const QString& name : outcomes_[i].placed)
                words << " placed " << str(name);
            for (const QString& name : outcomes_[i].notPlaced)
                words << " not placed " << str(name);
            words << '\n';
        }
        ADD_FAILURE() << "what was said:\n" << words.str();
    }
    return faults.empty();
}

// Checks the words of one apply against the status, tiles and desktops recorded at its end. It
// also sets outcome.saidPlaced, which is why the outcome is not const. The wording rules at the
// top apply to refusals too; the rest depends on how the apply ended.
void ApplyWalk::checkOutcome(Outcome& outcome, bool overlapping, std::vector<std::string>& faults)
{
    const WorkspaceDefinition& scene = scenes_[outcome.scene];
    std::vector<QString> titles;
    for (const WorkspaceMemberDefinition& member : scene.members)
        titles.push_back(coordinator->applicationDisplayName(member.applicationBundleIdentifier).title);

    QStringList words(outcome.lines.begin(), outcome.lines.end());
    for (const QString& name : outcome.placed)
        words << name;
    for (const QString& name : outcome.notPlaced)
        words << name;
    for (const QString& text : words) {
        if (const std::optional<QString> trace = traceIn(text))
            faults.push_back("the words hold " + str(*trace) + ": " + str(text));
    }
    const QString all = words.join(u'\n');
    if (all.count(QStringLiteral("隐私与安全性")) > 1)
        faults.push_back("the way to allow the permission is said more than once");

    if (outcome.end == Outcome::End::refused) {
        return;
    }
    if (outcome.end == Outcome::End::stopped) {
        if (outcome.status.isTransient())
            faults.push_back("its Scene stays busy after the stop");
        if (outcome.placed.empty() && outcome.notPlaced.empty())
            return;  // stopped before its start: it says only that it stopped
        for (std::size_t m = 0; m < titles.size(); ++m) {
            const auto placed = std::count(outcome.placed.begin(), outcome.placed.end(), titles[m]);
            // A name left out may carry a note in full-width brackets, so only the part before the
            // bracket is compared. The placed names must match the title exactly. Together each
            // member must appear once, in one list or the other.
            const auto notPlaced = std::count_if(outcome.notPlaced.begin(), outcome.notPlaced.end(),
                                                 [&](const QString& name) { return name.section(u'（', 0, 0) == titles[m]; });
            if (placed + notPlaced != 1)
                faults.push_back("the stop names " + str(titles[m]) + " " + std::to_string(placed + notPlaced)
                                 + " times");
            if (placed == 1 && !outcome.inTile[m])
                faults.push_back("the stop says " + str(titles[m]) + " was arranged, and it is not in its tile");
        }
        // A window the stop left on the Scene's desktop, moved there by it, is said so.
        const std::uint64_t space = plan_->scenes[outcome.scene].space;
        for (std::size_t m = 0; m < titles.size(); ++m) {
            // The window was not on the Scene's desktop at the start and is there at the end.
            // Members without a window at either moment are left out, as there is nothing to
            // compare.
            const bool moved = outcome.spacesAtStart[m] && outcome.spacesAtEnd[m]
                && !outcome.spacesAtStart[m]->contains(space) && outcome.spacesAtEnd[m]->contains(space);
            // An exact match means the bare title, without a note that the window was moved. When
            // another apply overlapped, the move may have been its doing, so nothing is concluded.
            if (moved && !overlapping
                && std::count(outcome.notPlaced.begin(), outcome.notPlaced.end(), titles[m]) == 1)
                faults.push_back("the stop leaves unsaid that " + str(titles[m])
                                 + "'s window was moved to the Scene's desktop");
        }
        if (!outcome.notPlaced.empty() && std::holds_alternative<WorkspaceRuntimeStatus::Open>(outcome.status.cases()))
            faults.push_back("the Scene shows as applied after a stop that left members out");
        return;
    }

    // Said: every member named is named once; every other one is in its tile and counted.
    int saidPlaced = 0;
    for (std::size_t m = 0; m < titles.size(); ++m) {
        // Counts plain substrings over all lines, so it relies on no title being part of another
        // title or of the fixed wording.
        const qsizetype named = all.count(titles[m]);
        if (named > 1)
            faults.push_back(str(titles[m]) + " is named " + std::to_string(named) + " times");
        if (named == 0) {
            ++saidPlaced;
            if (!outcome.inTile[m] && !outcome.lines.empty())
                faults.push_back(str(titles[m]) + " is not named, and it is not in its tile");
        }
    }
    const WorkspaceRuntimeStatus::Case& status = outcome.status.cases();
    // No lines means that everything was applied, so all members count as placed. Members may be
    // out of their tiles only if the status awaits exactly that many windows: with three members
    // and one away, it must be AwaitingWindows with 1 pending.
    if (outcome.lines.empty()) {
        outcome.saidPlaced = static_cast<int>(titles.size());
        const int away = static_cast<int>(std::count(outcome.inTile.begin(), outcome.inTile.end(), false));
        const auto* awaiting = std::get_if<WorkspaceRuntimeStatus::AwaitingWindows>(&status);
        if (!std::holds_alternative<WorkspaceRuntimeStatus::Open>(status) && !awaiting)
            faults.push_back("said applied, yet its Scene's status is not");
        if (away != 0 && !(awaiting && awaiting->pending == away))
            faults.push_back("said applied with " + std::to_string(away) + " member(s) out of their tiles");
        return;
    }
    static const QRegularExpression countLine(QStringLiteral("本次已排列 (\\d+)/(\\d+) 个成员"));
    // The count is expected in the first line; without one it is taken as zero. For "本次已排列 2/3
    // 个成员" the Scene must have three members, and exactly one of them must be named in the lines,
    // leaving two unnamed.
    const QRegularExpressionMatch counted = countLine.match(outcome.lines.front());
    const int placedCount = counted.hasMatch() ? counted.captured(1).toInt() : 0;
    outcome.saidPlaced = placedCount;
    if (counted.hasMatch() && counted.captured(2).toInt() != static_cast<int>(titles.size()))
        faults.push_back("the count names another number of members");
    if (placedCount != saidPlaced)
        faults.push_back("the count says " + std::to_string(placedCount) + " placed, the words leave "
                         + std::to_string(saidPlaced) + " unnamed");
    const QString joined = L10n::clauses(QStringList(outcome.lines.begin(), outcome.lines.end()));
    // Zero placed must show as blocked and anything above as partial, with the same lines joined
    // as its text, so the status and the answer cannot tell different stories.
    const WorkspaceRuntimeStatus expected =
        placedCount == 0 ? WorkspaceRuntimeStatus::blocked(joined) : WorkspaceRuntimeStatus::partial(joined);
    if (!(outcome.status == expected))
        faults.push_back("its Scene's status does not say what the words say");
}

// Looks for windows that changed after the apply had ended with nothing to account for it. A
// change is accepted if the words foretold a late arrival or if another apply for the same
// application explains it.
void ApplyWalk::checkAfterEnd(std::size_t index, std::vector<std::string>& faults)
{
    const Outcome& outcome = outcomes_[index];
    if (outcome.end == Outcome::End::refused)
        return;
    const sim::SimDesktopSetup now = sim().desktop().snapshot();
    const auto bundleOf = [&](std::int32_t pid) {
        for (const sim::SimProcess& process : now.processes) {
            if (process.pid == pid)
                return process.bundleIdentifier;
        }
        return QString();
    };
    const auto takesPart = [&](const Outcome& other, const QString& bundle) {
        const WorkspaceDefinition& scene = scenes_[other.scene];
        return std::any_of(scene.members.begin(), scene.members.end(), [&](const WorkspaceMemberDefinition& m) {
            return m.applicationBundleIdentifier == bundle;
        });
    };
    // endChange was the size of history_ at the end, so it is the index of the first later change:
    // with endChange 4, entries 0 to 3 are past and 4 onwards are examined.
    for (std::size_t k = outcome.endChange; k < history_.size(); ++k) {
        const Change& change = history_[k];
        const QString bundle = bundleOf(change.pid);
        if (!takesPart(outcome, bundle))
            continue;
        // Its words, or those of an apply started since that asks for the window too, said the
        // window was asked to move and had not arrived: it may still arrive.
        const QString title = coordinator->applicationDisplayName(bundle).title;
        // The words foretell a late arrival in three forms: a line with the title and the general
        // phrase, a line with the title directly followed by the bracketed note, or a name left
        // out by a stop that carries such a note.
        const auto foretold = [&](const Outcome& said) {
            return std::any_of(said.lines.begin(), said.lines.end(), [&](const QString& line) {
                       return (line.contains(title) && line.contains(QStringLiteral("可能稍后自行到达")))
                           || line.contains(title + QStringLiteral("（已请求移入布局位置，尚未到达）"));
                   })
                || std::any_of(said.notPlaced.begin(), said.notPlaced.end(), [&](const QString& name) {
                       return name.startsWith(title) && name.contains(QStringLiteral("尚未到达"));
                   });
        };
        bool another = false;
        for (std::size_t j = 0; j < outcomes_.size(); ++j) {
            const Outcome& other = outcomes_[j];
            // The other apply must have started by change k and either still be running, have
            // ended after it, or have foretold it. With start 3 and end 6 it accounts for changes
            // 3 to 5 outright, and for later ones only through its words.
            if (j != index && other.end != Outcome::End::refused && takesPart(other, bundle) && other.startChange <= k
                && (other.end == Outcome::End::running || other.endChange > k || foretold(other)))
                another = true;
        }
        if (another || foretold(outcome))
            continue;
        std::ostringstream what;
        what << "after it ended, the window of " << str(bundle) << " changed at " << change.at.count() / 1'000'000
             << " ms to " << change.state.bounds.origin.x << "," << change.state.bounds.origin.y << " "
             << change.state.bounds.size.width << "x" << change.state.bounds.size.height << " on desktop(s)";
        for (const std::uint64_t space : change.state.spaces)
            what << ' ' << space;
        if (change.state.minimized)
            what << " minimised";
        faults.push_back(what.str());
        // One unexplained change is enough for this apply; later ones would mostly repeat the same
        // fault.
        return;
    }
}

} // namespace sorvan::test
