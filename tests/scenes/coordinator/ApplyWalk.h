#pragma once

#include "CoordinatorTest.h"

#include "scenes/coordinator/WorkspaceRuntimeStatus.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace sorvan::test {

// A seeded random walk of applies on the simulated desktop: applications that are late, refuse,
// are minimised, elsewhere or not running; Scenes of one to five of them over the displays and
// desktops; applies, stops, permission changes, edits and deletes at random moments. Each
// apply's end is checked against the desktop as it was then and after it: what it said, what
// its Scene's status says, and that nothing it asked reached a window after it had ended.
class ApplyWalk : public CoordinatorTest {
public:
    // What an application of the walk does.
    enum class Fault {
        none,
        lateMove,
        lateResize,
        refusesMove,
        refusesResize,
        refusesRestore,
        minimised,
        otherDesktop,
        notRunning,
        opensLate,
        neverAnswers,
    };
    // A moment of the walk at which the person or the system acts.
    struct Step {
        enum class Kind { apply, stop, permissionOff, permissionOn, edit, remove };
        Kind kind = Kind::apply;
        std::chrono::milliseconds at{0};
        std::size_t scene = 0;
    };
    struct Application {
        QString name;
        Fault fault = Fault::none;
        std::chrono::milliseconds delay{0};  // of a late fault
        std::uint64_t space = 1;             // of its window, when it runs
        WorkspaceRect frame;
    };
    struct Scene {
        std::vector<std::size_t> applications;  // its members, in tile order
        std::uint32_t display = 1;
        std::uint64_t space = 1;
    };
    struct Plan {
        std::vector<Application> applications;
        std::vector<Scene> scenes;
        std::vector<Step> steps;  // in time order
    };

    // The walk a seed makes.
    static Plan plan(std::uint64_t seed);
    // Runs the plan on this fixture's desktop and checks every apply; a failure names the seed
    // and the plan, so that it replays.
    void walk(std::uint64_t seed, const Plan& plan);

private:
    struct Outcome {
        std::size_t scene = 0;
        enum class End { running, said, stopped, refused } end = End::running;
        std::vector<QString> lines;  // what it said: its lines, or the stop's words
        std::vector<QString> placed, notPlaced;
        WorkspaceRuntimeStatus status;
        std::size_t startChange = 0, endChange = 0;  // positions in `history`
        std::vector<bool> inTile;                     // by member, when it ended
        int saidPlaced = 0;                           // members the words count as placed
        // By member: the desktops of its window when the apply started and when it ended (none:
        // no window).
        std::vector<std::optional<std::set<std::uint64_t>>> spacesAtStart, spacesAtEnd;
    };
    struct WindowState {
        std::uint32_t number = 0;
        WorkspaceRect bounds;
        std::set<std::uint64_t> spaces;
        bool minimized = false;
        friend bool operator==(const WindowState&, const WindowState&) = default;
    };

    void build(const Plan& plan);
    Task<void> applyAndRecord(std::size_t outcome);
    void act(const Step& step);
    void noteChanges();
    bool inTile(std::size_t scene, std::size_t member);
    std::vector<std::optional<std::set<std::uint64_t>>> memberSpaces(std::size_t scene);
    // Whether another apply of a Scene with one of `outcome`'s applications ran while it did.
    bool overlapped(std::size_t index) const;
    // False when it found a fault (each one reported).
    bool check(const QStringList& log);
    // `overlapping`: another apply with one of its applications ran while it did.
    void checkOutcome(Outcome& outcome, bool overlapping, std::vector<std::string>& faults);
    void checkAfterEnd(std::size_t index, std::vector<std::string>& faults);

    std::vector<QString> names_;
    std::vector<QString> bundles_;
    std::vector<WorkspaceDefinition> scenes_;
    std::vector<std::vector<WorkspaceRect>> tiles_;  // by Scene, by member (placement coordinates)
    const Plan* plan_ = nullptr;
    std::vector<Outcome> outcomes_;
    std::vector<TaskHandle<void>> running_;
    // Every change of a window, in order, with the time it was seen.
    struct Change {
        std::chrono::nanoseconds at;
        std::int32_t pid = 0;
        WindowState state;
    };
    std::vector<Change> history_;
    std::map<std::uint32_t, WindowState> last_;
    bool noting_ = false;
};

// The plan in words, one step a line, for a failure's report.
std::string describe(const ApplyWalk::Plan& plan);

} // namespace sorvan::test
