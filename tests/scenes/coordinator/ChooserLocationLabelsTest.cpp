// The window chooser's rows say where each candidate is, in the location badges' words,
// whichever operation shows the chooser.
#include "CoordinatorTest.h"

#include <algorithm>
#include <functional>
#include <ostream>

namespace sorvan::test {
namespace {

const QString kNotes = QStringLiteral("com.example.notes");

// Declared ahead because the two types need each other: the caller's function takes the fixture,
// and the fixture's base takes the caller as its parameter.
class ChooserLocationLabels;

struct ChooserCaller {
    const char* name;
    // Runs the operation over a Scene of one notes member, which shows the chooser.
    std::function<void(ChooserLocationLabels&, const WorkspaceDefinition&)> run;
};

// Lets GoogleTest report a failing parameter by its name instead of by its bytes.
void PrintTo(const ChooserCaller& caller, std::ostream* os)
{
    *os << caller.name;
}

class ChooserLocationLabels : public CoordinatorTest, public ::testing::WithParamInterface<ChooserCaller> {};

TEST_P(ChooserLocationLabels, NameTheDisplayAndTheDesktopOfEachCandidate)
{
    const sim::SimProcess app = launchApp(kNotes);
    // Display 1 holds Spaces 1 and 2; display 2, to its right from x 1440, holds Space 3.
    const WorkspaceWindowID here = token(app, openWindow(app, {100, 100, 400, 300}, 1));
    const WorkspaceWindowID secondDesktop = token(app, openWindow(app, {200, 150, 400, 300}, 2));
    // Space 3 is the first desktop of display 2, so its label must read desktop 1: desktops are
    // numbered within their display, not by Space ID.
    const WorkspaceWindowID otherDisplay = token(app, openWindow(app, {1600, 100, 400, 300}, 3));
    const sim::SimWindow everywhere = openWindow(app, {300, 200, 400, 300});
    // The window is now on both desktops of display 1 at once, and its label has to say so instead
    // of naming one of them.
    sim().desktop().setWindowSpaces(everywhere.number, {1, 2});
    const WorkspaceWindowID onEveryDesktop = token(app, everywhere);
    // The one member matches all four windows and the Scene is bound to no location, so the
    // operation has to ask which window to take.
    const WorkspaceDefinition scene = saveScene({kNotes}, WorkspaceLocationBinding::unbound());

    GetParam().run(*this, scene);

    // Stops the test here unless there was exactly one request, as `front()` below needs it.
    ASSERT_EQ(chooser->shown.size(), 1u) << "the member had several windows to choose from";
    const auto& request = chooser->shown.front();
    const std::vector<std::pair<WorkspaceWindowID, QString>> expected{
        {here, QStringLiteral("屏幕 1 · 桌面 1")},
        {secondDesktop, QStringLiteral("屏幕 1 · 桌面 2")},
        {otherDisplay, QStringLiteral("屏幕 2 · 桌面 1")},
        {onEveryDesktop, QStringLiteral("屏幕 1 · 多桌面 2")},
    };
    for (const auto& [window, label] : expected) {
        SCOPED_TRACE(label.toStdString());
        // Looked up apart from the label, so that a window that was never offered fails
        // differently from one offered without a label.
        const bool offered = std::any_of(request.candidates.begin(), request.candidates.end(),
                                         [&](const WorkspaceWindow& candidate) { return candidate.id == window; });
        ASSERT_TRUE(offered);
        const auto shown = request.locationLabels.find(window);
        // Ends the test before the iterator is dereferenced below.
        ASSERT_NE(shown, request.locationLabels.end()) << "the row says nothing of where the window is";
        EXPECT_EQ(shown->second.toStdString(), label.toStdString());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Callers, ChooserLocationLabels,
    ::testing::Values(
        ChooserCaller{"ApplyingTheScene",
                      [](ChooserLocationLabels& t, const WorkspaceDefinition& scene) {
                          auto run = std::make_shared<WorkspaceApplyRun>();
                          run->definition = scene;
                          run->presentation = std::make_shared<RecordingApplyPresentation>();
                          // Only the members are prepared, not a whole apply: that is the step
                          // that shows the chooser.
                          t.run(t.coordinator->prepareMembers(run));
                      }},
        ChooserCaller{"ChangingItsLocation",
                      [](ChooserLocationLabels& t, const WorkspaceDefinition& scene) {
                          // A checkpoint that completes at once and never throws, so it cannot end
                          // the migration before the chooser is shown.
                          const WorkspaceCheckpoint checkpoint = []() -> Task<void> { co_return; };
                          try {
                              // The request was recorded before the refusal is thrown, so the test
                              // body can still read it after the exception is swallowed.
                              t.run(t.coordinator->prepareMigrationMembers(scene, nullptr, checkpoint));
                          } catch (const std::exception&) {
                              // The chooser is cancelled: the migration is declined.
                          }
                      }}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace sorvan::test
