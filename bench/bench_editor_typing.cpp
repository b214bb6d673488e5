// Typing a Scene's name must not cost more than a few plain text fields would: a keystroke in
// the editor's name field redraws only what the name changes, even while the panel shows a
// migration of the Scene with all its members. The CPU time of one keystroke there is reported
// as a ratio to setting the same text on a bare text field in the same run, which should stay
// at or below 5.
//   BM_TypeTheSceneName: an editor of a saved Scene of 8 members whose migration to the second
//   display stopped (a running one locks the name), every member's window seen on the way, the
//   member rows open.
#include "editor/WorkspaceEditorModel.h"
#include "editor/views/WorkspaceEditorView.h"
#include "editor/views/WorkspaceMigrationPanel.h"
#include "editor/views/WorkspaceWindowChooserAdapter.h"
#include "foundation/SorvanIdentity.h"
#include "model/WorkspaceAxis.h"
#include "model/WorkspaceMigrationIntent.h"
#include "scenes/migration/WorkspaceMigrationCoordinator.h"
#include "scenes/reopen/WorkspaceReopenPayloads.h"

#include "BaselineRatio.h"
#include "OffscreenApplication.h"
#include "SimCoordinatorBench.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace sorvan;

// Both saveScene and the check at the start of the benchmark use this count, so a changed value
// needs no other edit.
constexpr int memberCount = 8;

// The constructor does its work in the body because every step needs the one before it: the model
// takes the coordinator and the saved Scene, the view takes the model, and stopRun uses all of
// them.
class TypingBench : public bench::SimCoordinatorBench {
public:
    TypingBench()
    {
        coordinator_ = WorkspaceCoordinator::create(WorkspaceCoordinatorServices{
            mainActor_, clock_, repository_, windowAccess_, spaces_, sim_.system().workspace, *adapters_, nullptr,
            nullptr, [] { return std::make_shared<bench::NoApplyPresentation>(); },
            std::make_shared<WorkspaceWindowChooserAdapter>(nullptr), nullptr,
            [](const std::shared_ptr<WorkspaceCoordinator>&) { return WorkspaceMigrationDriver{}; }});
        saved_ = saveScene();
        model_ = WorkspaceEditorModel::create(coordinator_, saved_, {},
                                              WorkspaceEditorApplicationScan{loop_.executor(), {}});
        view_ = std::make_unique<WorkspaceEditorView>(model_, WorkspaceEditorViewServices{});
        view_->resize(1080, 700);
        view_->show();
        // Work queued by creating and showing the editor is run here, before stopRun puts a
        // migration on top of it.
        loop_.runUntilIdle();
        stopRun();
        // Delivers the layout and paint events still pending from the set-up, so that the first
        // measured key does not pay for them.
        QApplication::processEvents();
    }

    // The reference points into view_, so it is valid only as long as this object lives.
    QLineEdit& nameField() const { return *view_->nameField(); }
    // What the panel shows; none when the fixture went wrong.
    std::size_t memberRows() const { return view_->migrationPanel()->memberRows().size(); }

private:
    // The argument is an index into the simulated displays. stopRun asks for index 1, so the
    // desktop must have at least two. A display without a UUID yields a null string.
    WorkspaceLocationEvidence place(std::size_t display)
    {
        const sim::SimDisplay shown = sim_.desktop().snapshot().displays.at(display);
        WorkspaceLocationEvidence evidence;
        evidence.runtimeSessionID = currentRuntimeSessionID();
        evidence.displayUUID = shown.uuid.value_or(QString());
        evidence.spaceID = shown.currentSpace;
        evidence.displayName = shown.name;
        evidence.observedAt = clock_->now();
        return evidence;
    }

    WorkspaceDefinition saveScene()
    {
        WorkspaceDefinition definition;
        definition.workspaceID = QUuid::createUuid();
        definition.name = QStringLiteral("Typing");
        std::optional<WorkspaceLayoutNodeDefinition> root;
        // The body sees i from 7 down to 0, because the split tree is built from its innermost
        // leaf outwards: each pass puts one member in front of everything built so far.
        for (int i = memberCount; i-- > 0;) {
            const QString bundle = QStringLiteral("com.example.app%1").arg(i);
            const QUuid leaf = QUuid::createUuid();
            // Inserting at the front undoes the backward loop, so the members end up in the order
            // app0 to app7, matching the leaves of the layout from first to last.
            definition.members.insert(definition.members.begin(),
                                      WorkspaceMemberDefinition{QUuid::createUuid(), bundle,
                                                                ReopenDescriptor{QStringLiteral("application-launch"),
                                                                                 1, bundle,
                                                                                 WorkspaceApplicationLaunchPayload{bundle}
                                                                                     .encoded(),
                                                                                 QStringLiteral("launch-application-only")},
                                                                leaf, std::nullopt});
            const WorkspaceLayoutNodeDefinition node = WorkspaceLayoutNodeDefinition::member(leaf);
            // The last member starts as the bare root. Then i = 6 splits at 1/2, i = 5 at 1/3, and
            // so on to i = 0 at 1/8. With the fraction as the share of the first child, each of
            // the 8 columns is one eighth of the width: the first takes 1/8, the second 1/7 of the
            // remaining 7/8.
            root = root ? WorkspaceLayoutNodeDefinition::split(QUuid::createUuid(), WorkspaceAxis::columns,
                                                               1.0 / double(memberCount - i), node, *root)
                        : node;
        }
        definition.layout.root = root;
        // The front display is the one place(0) describes below, so the captured frame and the
        // bound location agree.
        const WorkspaceRect visible = sim_.desktop().snapshot().displays.front().visibleFrame;
        definition.placement.containerSize = visible.size;
        definition.placement.capturedVisibleFrame = visible;
        definition.location = WorkspaceLocationBinding::bound(place(0));
        definition.createdAt = clock_->now();
        definition.updatedAt = definition.createdAt;
        loop_.runTask(repository_->apply(WorkspaceRepositoryRequest{
            definition.workspaceID, std::nullopt, QUuid::createUuid(),
            WorkspaceRepositoryRequest::Change::create(definition)}));
        // The Scene is read back instead of returned as built, so that saved_ carries what the
        // repository holds. stopRun passes its revision on as the base of the migration.
        return *loop_.runTask(repository_->workspace(definition.workspaceID));
    }

    // A journalled move to the second display, stopped and loaded, every window seen on the way.
    void stopRun()
    {
        WorkspaceMigrationIntent intent;
        intent.operationID = QUuid::createUuid();
        intent.workspaceID = saved_.workspaceID;
        intent.baseWorkspaceRevision = saved_.revision;
        intent.source = saved_.location;
        intent.target = place(1);
        // Every member starts on the first display, under the leaf it has in the saved layout;
        // only the target of the intent names the second one.
        for (const WorkspaceMemberDefinition& member : saved_.members)
            intent.members.push_back({member.memberID, member.layoutLeafID, place(0)});
        intent.initialDraft = {saved_.layout, saved_.placement};
        // Read once, so that the display and Space in the viewpoint come from the same snapshot.
        const WorkspaceLocationEvidence shown = place(0);
        intent.initialViewpoint = {currentRuntimeSessionID(),
                                   {{shown.displayUUID, shown.spaceID, shown.spaceUUID}},
                                   sorvanBundleIdentifier,
                                   clock_->now()};
        intent.createdAt = clock_->now();
        // The order matters: the intent has to be in the repository before cancel can name its
        // operation, and loading comes last so that the coordinator picks up the stopped state.
        loop_.runTask(repository_->beginMigration(intent));
        const std::shared_ptr<WorkspaceMigrationCoordinator> migration = model_->migrationCoordinator();
        loop_.runTask(migration->cancel(intent.operationID));
        loop_.runTask(migration->loadPendingOperation(saved_.workspaceID));
        // Counted up before use, so the members' windows are numbered 1 to 8.
        std::int32_t token = 0;
        for (const WorkspaceMemberDefinition& member : saved_.members) {
            const WorkspaceWindow window = WorkspaceWindow::standard(
                WorkspaceWindowID{WorkspaceApplication{member.applicationBundleIdentifier, {}}, 100, ++token,
                                  std::nullopt},
                QStringLiteral("Document"), {{40, 60}, {800, 600}});
            // The observed place is the second display, which is the target of the intent, so each
            // member counts as seen where it was to go.
            migration->setLatestObservation(member.memberID, {window, place(1)});
        }
        view_->migrationPanel()->membersToggle()->setChecked(true);
    }

    // Members are destroyed in reverse order: the view goes first, then the model, then the
    // coordinator, and only after them the base class with the loop and the repository they were
    // given.
    std::shared_ptr<WorkspaceCoordinator> coordinator_;
    WorkspaceDefinition saved_;
    std::shared_ptr<WorkspaceEditorModel> model_;
    std::unique_ptr<WorkspaceEditorView> view_;
};

// QLineEdit inserts the text of the event, so the key code can stay the same for any character.
// sendEvent returns after the field has handled the key, which lets both events live on the stack,
// but the repaint is only scheduled: the caller must process events to have it drawn.
void press(QWidget& field, QChar character)
{
    QKeyEvent down(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QString(character));
    QApplication::sendEvent(&field, &down);
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QString(character));
    QApplication::sendEvent(&field, &up);
}

void BM_TypeTheSceneName(benchmark::State& state)
{
    // Qt needs the application object before the first widget, and the fixture creates widgets in
    // its constructor.
    bench::ensureOffscreenApplication();
    TypingBench editor;
    QLineEdit& name = editor.nameField();
    // A disabled field ignores keys, and a panel without rows has little to redraw. Either would
    // give a low ratio that says nothing, so the run is reported as an error.
    if (!name.isEnabled() || editor.memberRows() != std::size_t(memberCount)) {
        state.SkipWithError("the name cannot be typed, or the panel shows no member rows");
        return;
    }
    name.setFocus();

    // The baseline: the same texts set on a bare text field of the same font and width, drawn.
    QLineEdit bare;
    bare.setFont(name.font());
    bare.resize(name.size());
    bare.show();
    QApplication::processEvents();
    const int rounds = bench::baselineRounds(200);
    double bareNs = 0;
    QString text;
    for (int round = 0; round < rounds; ++round) {
        // The length runs from 1 to 40 letters and starts over: round 39 sets 40 letters, round 40
        // a single one. The typed name goes through the same lengths. The text is built before the
        // clock starts.
        text = round % 40 == 0 ? QStringLiteral("a") : text + QLatin1Char('a');
        const double start = bench::threadCpuNanoseconds();
        bare.setText(text);
        // Inside the timed span, so that the baseline includes drawing, as the typed key does.
        QApplication::processEvents();
        bareNs += bench::threadCpuNanoseconds() - start;
    }
    bareNs /= rounds;

    double typedNs = 0;
    std::int64_t keys = 0;
    for (auto _ : state) {
        // A name of at most 40 letters, as a person types one.
        if (keys % 40 == 0) {
            // Clearing and its redraw happen before the clock starts, so they are not charged to
            // the next key.
            name.clear();
            QApplication::processEvents();
        }
        const double start = bench::threadCpuNanoseconds();
        press(name, QLatin1Char('a'));
        QApplication::processEvents();
        typedNs += bench::threadCpuNanoseconds() - start;
        ++keys;
    }
    // Without a single iteration the divisions below would be by zero.
    if (keys == 0)
        return;
    state.counters["cpu_us_per_key"] = typedNs / double(keys) / 1e3;
    state.counters["baseline_cpu_us"] = bareNs / 1e3;
    // Both sides are nanoseconds per text change. If 10 keys took 3,000,000 ns and a bare change
    // takes 100,000 ns, the ratio is 300,000 / 100,000 = 3.
    state.counters["ratio_to_bare_field"] = typedNs / double(keys) / bareNs;
}

BENCHMARK(BM_TypeTheSceneName)->Unit(benchmark::kMicrosecond);

} // namespace
