/*
 * Puts windows into a Scene editor's layout and checks what assignWindow() leaves behind in the
 * model, the log and the record of window reads. Each test gets its model from listedModel(),
 * which reads the window list and fixes the identities and positions used afterwards. There are
 * three outcomes: an accepted window changes the model and clears the message, a failure shows one
 * issue and leaves the members as they were, and a refusal leaves no trace. The last fixture holds
 * an assignment at its location check, so that the model can change underneath it before it goes
 * on.
 */
#include "EditorApplicationsTest.h"

#include "foundation/LogCapture.h"
#include "foundation/LogCategories.h"
#include "foundation/TaskHandle.h"
#include "system/windows/records/WorkspaceControlError.h"

#include <functional>

namespace sorvan::test {
namespace {

const QString kNotes = QStringLiteral("com.example.notes");
const QString kMail = QStringLiteral("com.example.mail");

// A window on display 1 (Space 1) and one on display 2 (Space 3).
const WorkspaceRect kOnFirstDisplay{{100, 100}, {600, 400}};
const WorkspaceRect kOnSecondDisplay{{1600, 100}, {600, 400}};

// Notes runs with a window on each display; the editor has listed them. Positions are the
// layout's leaves; the first window is `first`, the second `second`.
class WindowAssignment : public EditorApplicationsTest {
protected:
    // Only prepares the desktop. The model is left to listedModel(), since the tests differ in the
    // Scene they start from, and the windows have to exist before that reads its list.
    void SetUp() override
    {
        EditorApplicationsTest::SetUp();
        notes = runInstalled(kNotes, QStringLiteral("Notes"));
        firstWindow = openWindow(notes, kOnFirstDisplay);
        secondWindow = openWindow(notes, kOnSecondDisplay);
    }

public:
    // A model over `definition` (none: a new Scene) whose list has been read.
    std::shared_ptr<WorkspaceEditorModel> listedModel(std::optional<WorkspaceDefinition> definition = std::nullopt)
    {
        auto model = makeModel(std::move(definition));
        // The list has to be read before the two windows are looked up. Their identities are those
        // of this moment; a test that changes the desktop later leaves them outdated.
        reload(*model);
        first = listed(*model, kNotes, firstWindow);
        second = listed(*model, kNotes, secondWindow);
        leaves = model->layout().root->leafIDs();
        // A message from before lets a test tell three results apart: cleared by an accepted
        // window, replaced by an issue, or left alone by a refusal.
        model->fields.messageContent.set(L10n::Message(QStringLiteral("earlier")));
        return model;
    }
    // Runs the assignment to its end and takes the application from the window's identity, so the
    // two cannot disagree.
    void assign(WorkspaceEditorModel& model, const QUuid& position, const WorkspaceWindowID& window)
    {
        run(model.assignWindow(window.application.rawValue, position, window));
    }

    sim::SimProcess notes;
    sim::SimWindow firstWindow;
    sim::SimWindow secondWindow;
    // Not filled until listedModel() has run; a later call overwrites both, and `leaves`, with
    // those of the newer model.
    WorkspaceWindowID first;
    WorkspaceWindowID second;
    std::vector<QUuid> leaves;
};

TEST_F(WindowAssignment, TheFirstWindowBindsTheSceneToItsPlaceAndSelectsItsScreen)
{
    const auto model = listedModel();
    model->fields.isLoading.set(true);  // a list being rebuilt does not stop it
    // Renamed after the list was read. The title expected below is the new one, so the assignment
    // has to read it afresh and cannot take the one listed.
    sim().desktop().updateWindow(secondWindow.number, [](sim::SimWindow& w) { w.title = QStringLiteral("Ledger"); });

    // The second position and a window on the second display, so that a result falling back to the
    // first of either does not pass.
    assign(*model, leaves[1], second);

    const std::optional<WorkspaceLocationEvidence> evidence = model->location().evidence();
    ASSERT_TRUE(evidence);
    EXPECT_EQ(model->location(), WorkspaceLocationBinding::bound(*evidence));
    // The window lies on display 2, Space 3, which is what location(2, 3) stands for, hence screen
    // index 1 counted from 0.
    EXPECT_TRUE(evidence->isSamePlace(location(2, 3)));
    EXPECT_EQ(model->fields.screenIndex.value(), 1);
    // Whole maps are compared, so an entry left on the other position would fail too.
    EXPECT_EQ(model->applications(),
              (std::map<QUuid, WorkspaceApplication>{{leaves[1], {kNotes, QStringLiteral("Notes")}}}));
    EXPECT_EQ(model->selectedWindows(), (std::map<QUuid, WorkspaceWindowID>{{leaves[1], second}}));
    EXPECT_EQ(model->fields.windowTitles.value(), (std::map<QUuid, QString>{{leaves[1], QStringLiteral("Ledger")}}));
    EXPECT_EQ(model->windowMatches().at(leaves[1]).title, QStringLiteral("Ledger"));
    EXPECT_EQ(model->fields.selectedPane.value(), leaves[1]);
    EXPECT_EQ(model->fields.messageContent.value(), std::nullopt) << "the earlier message is gone";
    EXPECT_FALSE(model->fields.isBusy.value());
    EXPECT_FALSE(model->fields.isAssigning.value());
}

TEST_F(WindowAssignment, AWindowOnAnotherSpaceJoinsAndTheSceneKeepsItsPlace)
{
    // Already bound to display 1, Space 1, while the window assigned below lies on display 2,
    // Space 3. An unbound Scene takes its place from the window, as in the test above; this one
    // has to keep its own.
    const auto model = listedModel(saveScene({kNotes}, WorkspaceLocationBinding::bound(location(1, 1))));

    assign(*model, leaves[0], second);

    const std::optional<WorkspaceLocationEvidence> evidence = model->location().evidence();
    ASSERT_TRUE(evidence);
    EXPECT_TRUE(std::holds_alternative<WorkspaceLocationBinding::Bound>(model->location().cases()));
    EXPECT_TRUE(evidence->isSamePlace(location(1, 1)));
    EXPECT_EQ(model->fields.screenIndex.value(), 0);
    EXPECT_EQ(model->selectedWindows().at(leaves[0]), second);
}

TEST_F(WindowAssignment, ItsOwnWindowAgainOnAPositionRefreshesTheTitleAndHints)
{
    const auto model = listedModel();
    assign(*model, leaves[0], first);
    sim().desktop().updateWindow(firstWindow.number, [](sim::SimWindow& w) { w.title = QStringLiteral("Renamed"); });

    // The same window on the position it already has is no duplicate and is read again, whereas on
    // a second position it gives SCENE-103 in the table of failures.
    assign(*model, leaves[0], first);

    EXPECT_EQ(model->fields.windowTitles.value().at(leaves[0]), QStringLiteral("Renamed"));
    EXPECT_EQ(model->windowMatches().at(leaves[0]).title, QStringLiteral("Renamed"));
    EXPECT_EQ(model->fields.messageContent.value(), std::nullopt);
}

// One thing that goes wrong between listing a window and assigning it. The code and the two flags
// describe the log expected; what the model must look like afterwards is the same for each row.
struct FailureCase {
    const char* name;
    // Breaks the assignment of `first` to the second position after the list was read.
    std::function<void(WindowAssignment&, WorkspaceEditorModel&)> arrange;
    QString code;
    bool identityContext;  // the log names the whole window identity
    bool readFailureLine;  // the failed read has its own log line first
};

void PrintTo(const FailureCase& c, std::ostream* os)
{
    *os << c.name;
}

class WindowAssignmentFailure : public WindowAssignment, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(WindowAssignmentFailure, ShowsTheIssueAndChangesNothingElse)
{
    const FailureCase& c = GetParam();
    // A bound Scene with two members, so that a member or a place lost to the failure would show
    // in the comparison.
    const auto model = listedModel(saveScene({kNotes, kMail}, WorkspaceLocationBinding::bound(location(1, 1))));
    c.arrange(*this, *model);
    // Taken after `arrange`, because some rows change the selected windows or the location
    // themselves; the assignment must keep those changes as well.
    const auto applications = model->applications();
    const auto windows = model->selectedWindows();
    const auto titles = model->fields.windowTitles.value();
    const auto location = model->location();
    const LogCapture log;

    assign(*model, leaves[1], first);

    const std::optional<QString> message = model->message();
    ASSERT_TRUE(message);
    EXPECT_TRUE(message->startsWith(QStringLiteral("未能添加窗口。\n"))) << message->toStdString();
    // The code is for the log line below; the person reads words.
    EXPECT_FALSE(message->contains(c.code)) << message->toStdString();
    EXPECT_EQ(model->applications(), applications);
    EXPECT_EQ(model->selectedWindows(), windows);
    EXPECT_EQ(model->fields.windowTitles.value(), titles);
    EXPECT_EQ(model->location(), location);
    EXPECT_FALSE(model->fields.isBusy.value());
    EXPECT_FALSE(model->fields.isAssigning.value());

    const QStringList lines = log.texts(lcWorkspaceEditor());
    // Has to stop the test on a mismatch, as lines[0] and back() need the lines to be there. A
    // failed read logs its own detail and then the issue, 2 in all; the other rows log the issue
    // alone.
    ASSERT_EQ(lines.size(), c.readFailureLine ? 2 : 1) << lines.join(QLatin1Char('\n')).toStdString();
    if (c.readFailureLine) {
        EXPECT_TRUE(lines[0].startsWith(QStringLiteral("assign unconfirmed app=com.example.notes detail=")));
    }
    const QString& issue = lines.back();
    EXPECT_TRUE(issue.startsWith(QStringLiteral("scene issue code=") + c.code)) << issue.toStdString();
    if (c.identityContext) {
        // The pid and the window number come from the identity asked for, so the log names the
        // window that was chosen even if it has since closed. Of the launch date only the
        // beginning is compared, which leaves the rest open.
        for (const QString& part : {QStringLiteral("context=app=com.example.notes exact="),
                                    QStringLiteral("com.example.notes"), QStringLiteral("Notes"),
                                    QStringLiteral("pid: %1").arg(first.pid),
                                    QStringLiteral("windowID: %1").arg(first.windowID),
                                    QStringLiteral("processLaunchDate: 2026-")}) {
            EXPECT_TRUE(issue.contains(part)) << part.toStdString() << " in " << issue.toStdString();
        }
    } else {
        // Nothing may stand between the application and the next marker, so this context is the
        // identifier alone.
        EXPECT_TRUE(issue.contains(QStringLiteral(" context=app=com.example.notes original="))) << issue.toStdString();
    }
}

// The codes follow the cause: windows that cannot be read give SCENE-101, or SCENE-100 without the
// permission; a window that no longer matches its identity gives SCENE-102, one already placed
// SCENE-103, and a Scene whose display is gone SCENE-114. The window on two Spaces ends in
// SCENE-199.
INSTANTIATE_TEST_SUITE_P(
    WindowAssignment, WindowAssignmentFailure,
    ::testing::Values(
        FailureCase{"UnreadableWindows",
                    [](WindowAssignment& test, WorkspaceEditorModel&) {
                        // Kept as an exception pointer for the held reader to fail with. The list
                        // was read before this is set, so it is the assignment that meets the
                        // failure.
                        test.held->readFailure = std::make_exception_ptr(WorkspaceControlError(
                            QStringLiteral("读取窗口"), WorkspaceApplication{kNotes, QStringLiteral("Notes")}, 0,
                            QStringLiteral("无响应"), -25204));
                    },
                    QStringLiteral("SCENE-101"), false, true},
        FailureCase{"NoAccessibilityPermission",
                    [](WindowAssignment& test, WorkspaceEditorModel&) {
                        test.desktop().setAccessibilityTrusted(false);
                    },
                    QStringLiteral("SCENE-100"), false, true},
        FailureCase{"AWindowClosedSinceTheList",
                    [](WindowAssignment& test, WorkspaceEditorModel&) {
                        // The identity in the model's list outlives the window, so only a new read
                        // can tell that it is gone.
                        test.desktop().closeWindow(test.firstWindow.number);
                    },
                    QStringLiteral("SCENE-102"), true, false},
        FailureCase{"ItsApplicationRelaunchedUnderTheSamePid",
                    [](WindowAssignment& test, WorkspaceEditorModel&) {
                        // The pid and the window stay and only the launch date moves, by 60
                        // seconds. Matching by pid alone would accept this window, so the date has
                        // to be part of the comparison.
                        test.desktop().updateProcess(test.notes.pid, [](sim::SimProcess& process) {
                            process.launchDate = process.launchDate.addSecs(60);
                        });
                    },
                    QStringLiteral("SCENE-102"), true, false},
        FailureCase{"AWindowOfAnotherPosition",
                    [](WindowAssignment& test, WorkspaceEditorModel& model) {
                        // Written straight into the field, with no assignment made before: the
                        // entry for the other position is enough for the window to count as taken.
                        model.fields.selectedWindows.modify(
                            [&](auto& windows) { windows[test.leaves[0]] = test.first; });
                    },
                    QStringLiteral("SCENE-103"), true, false},
        FailureCase{"ASceneWhoseDisplayIsGone",
                    [](WindowAssignment&, WorkspaceEditorModel& model) {
                        // The Scene is bound in this test, so the evidence is there to copy. Only
                        // the display is replaced, by one the desktop does not have.
                        WorkspaceLocationEvidence evidence = *model.location().evidence();
                        evidence.displayUUID = QStringLiteral("00000000-0000-0000-0000-00000000DEAD");
                        model.fields.location.set(WorkspaceLocationBinding::bound(evidence));
                    },
                    QStringLiteral("SCENE-114"), false, false},
        FailureCase{"AWindowOnTwoSpaces",
                    [](WindowAssignment& test, WorkspaceEditorModel&) {
                        // The window is on Spaces 1 and 2 at once, so there is no single Space to
                        // place it by.
                        test.desktop().setWindowSpaces(test.firstWindow.number, {1, 2});
                    },
                    QStringLiteral("SCENE-199"), false, false}));

// A call turned down before it reads anything, with no message and no log line. `arrange` may be
// null when the arguments alone are the reason.
struct RefusalCase {
    const char* name;
    std::function<void(WorkspaceEditorModel&)> arrange;
    QString bundleIdentifier;
    bool outsideTheLayout;
};

void PrintTo(const RefusalCase& c, std::ostream* os)
{
    *os << c.name;
}

class WindowAssignmentRefusal : public WindowAssignment, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(WindowAssignmentRefusal, IsSilentAndTouchesNothing)
{
    const RefusalCase& c = GetParam();
    const auto model = listedModel();
    if (c.arrange) {
        c.arrange(*model);
    }
    // Read after `arrange`: the busy row has set it to true, and the refusal must leave it so.
    const bool busy = model->fields.isBusy.value();
    // The counters are needed beside the end value: a flag switched on and off again would end as
    // it began and still have changed twice. They start after `arrange`, so a row's own change is
    // not counted.
    ChangeCount busyChanges(model->fields.isBusy);
    ChangeCount assigningChanges(model->fields.isAssigning);
    const std::size_t reads = held->reads.size();
    const LogCapture log;
    WorkspaceWindowID window = first;
    // The identity is changed along with the argument, so an unknown application is refused for
    // being unknown and not because the two differ.
    window.application.rawValue = c.bundleIdentifier;

    run(model->assignWindow(c.bundleIdentifier, c.outsideTheLayout ? QUuid::createUuid() : leaves[0], window));

    EXPECT_TRUE(model->applications().empty());
    EXPECT_TRUE(model->selectedWindows().empty());
    // An accepted assignment clears this text, so finding it here shows that the call stopped
    // before that point.
    EXPECT_EQ(model->fields.messageContent.value(), WorkspaceEditorMessage(L10n::Message(QStringLiteral("earlier"))));
    EXPECT_EQ(model->fields.isBusy.value(), busy);
    EXPECT_EQ(busyChanges.count, 0);
    EXPECT_EQ(assigningChanges.count, 0);
    EXPECT_EQ(held->reads.size(), reads) << "nothing read";
    EXPECT_TRUE(log.texts(lcWorkspaceEditor()).isEmpty());
}

// The position outside the layout is a newly created identifier. Clearing the choices takes Notes
// itself off the list, so even a running application is refused once it is not listed.
INSTANTIATE_TEST_SUITE_P(
    WindowAssignment, WindowAssignmentRefusal,
    ::testing::Values(
        RefusalCase{"WhileBusy", [](WorkspaceEditorModel& model) { model.fields.isBusy.set(true); }, kNotes, false},
        RefusalCase{"OnAPositionOutsideTheLayout", nullptr, kNotes, true},
        RefusalCase{"ForAnApplicationNotListed", nullptr, QStringLiteral("com.example.unknown"), false},
        RefusalCase{"WithNoApplicationListed",
                    [](WorkspaceEditorModel& model) { model.fields.choices.modify([](auto& c) { c.clear(); }); },
                    kNotes, false}));

// The position is the third of three columns, or the window goes to it while an assignment
// waits for its location check.
class WindowAssignmentInterleaving : public WindowAssignment {
public:
    // Starts assigning `first` to `position` and holds it in its location check.
    TaskHandle<void> startHeld(WorkspaceEditorModel& model, const QUuid& position)
    {
        // The gate has to be in place before the task starts. Running the loop until idle then
        // takes the assignment as far as its location check, and control returns with the model
        // free to be changed.
        held->inspectionGates = {locationCheck};
        auto handle = spawn(loop.executor(), model.assignWindow(kNotes, position, first));
        loop.runUntilIdle();
        return handle;
    }

    // Opened by each test once it has changed the model; until then the assignment stays
    // suspended.
    Gate locationCheck;
};

TEST_F(WindowAssignmentInterleaving, APositionDroppedMeanwhileEndsWithoutChangeOrMessage)
{
    const auto model = listedModel();
    // Gives the layout a third position for the later change of template to take away.
    model->changeTemplate(WorkspaceLayoutTemplate::threeColumns);
    const QUuid third = model->layout().root->leafIDs().at(2);
    model->fields.messageContent.set(std::nullopt);
    auto assignment = startHeld(*model, third);
    // Proves that the assignment is under way: one refused at the start would also leave no member
    // and pass the checks below.
    ASSERT_TRUE(model->fields.isAssigning.value());

    // With two columns the third position is gone. It was valid when the assignment began, so it
    // has to be looked up again after the wait, or a member would be stored for a position that no
    // longer exists.
    model->changeTemplate(WorkspaceLayoutTemplate::twoColumns);
    locationCheck.open();
    loop.runUntilIdle();

    ASSERT_TRUE(assignment.isFinished());
    EXPECT_TRUE(model->applications().empty()) << "no member on a position the layout no longer has";
    EXPECT_TRUE(model->selectedWindows().empty());
    // The Scene was unbound and its first window would have bound it, so a dropped assignment must
    // not leave that place behind either.
    EXPECT_EQ(model->location(), WorkspaceLocationBinding::unbound());
    EXPECT_EQ(model->fields.messageContent.value(), std::nullopt);
    EXPECT_FALSE(model->fields.isBusy.value());
    EXPECT_FALSE(model->fields.isAssigning.value());
}

TEST_F(WindowAssignmentInterleaving, AWindowPutOnAnotherPositionMeanwhileIsAlreadyAssigned)
{
    const auto model = listedModel();
    auto assignment = startHeld(*model, leaves[1]);

    // Set in the field directly, as a second assignWindow() is refused while the model is busy.
    // leaves[0] now has the window that the waiting call means to put on leaves[1].
    model->fields.selectedWindows.modify([&](auto& windows) { windows[leaves[0]] = first; });
    locationCheck.open();
    loop.runUntilIdle();

    ASSERT_TRUE(assignment.isFinished());
    // The check for a window already placed has to hold after the wait as well; made only at the
    // start, it would let the window end up on both positions.
    EXPECT_EQ(model->selectedWindows(), (std::map<QUuid, WorkspaceWindowID>{{leaves[0], first}}))
        << "one window in one tile";
    EXPECT_EQ(model->applications().count(leaves[1]), 0u);
    // Unlike a position that was dropped, this ending is told to the person.
    ASSERT_TRUE(model->message());
    EXPECT_TRUE(model->message()->contains(QStringLiteral("这个窗口已经放入其他布局位置。"))) << model->message()->toStdString();
    EXPECT_FALSE(model->fields.isBusy.value());
    EXPECT_FALSE(model->fields.isAssigning.value());
}

} // namespace
} // namespace sorvan::test
