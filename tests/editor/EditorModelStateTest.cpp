/*
 * Checks what the editor model holds and answers apart from layout edits: how a new or a saved
 * Scene fills its fields, which writes are announced, when saving is allowed, how the application
 * list is grouped and filtered, and how messages and rebind notices behave. Many tests write the
 * fields directly to reach a state and then ask a method that derives its answer from them, such
 * as canSave() or filteredChoices(). The simulated system supplies the screens. The display
 * language is shared by the whole process, so a test that changes it has to put it back.
 */
#include "EditorModelTest.h"

#include "localisation/AppLanguage.h"
#include "localisation/Localization.h"
#include "scenes/coordinator/WorkspaceScreenPlacement.h"

#include <functional>

namespace sorvan::test {
namespace {

const QString kNotes = QStringLiteral("com.example.notes");
const QString kMail = QStringLiteral("com.example.mail");

using EditorModel = EditorModelTest;

TEST_F(EditorModel, ANewSceneStartsUnnamedAndEmptyOnTwoFreshColumns)
{
    const auto model = makeModel();

    EXPECT_EQ(model->name(), QString());
    EXPECT_EQ(model->matchingTemplate(), WorkspaceLayoutTemplate::twoColumns);
    const std::vector<QUuid> leaves = model->layout().root->leafIDs();
    ASSERT_EQ(leaves.size(), 2u);
    // The identifiers key the maps of applications, windows and titles; two equal ones would make
    // both positions share a single member.
    EXPECT_NE(leaves[0], leaves[1]);
    EXPECT_TRUE(model->layout().minimumSizes.empty());
    EXPECT_TRUE(model->applications().empty());
    EXPECT_EQ(model->location(), WorkspaceLocationBinding::unbound());
    EXPECT_EQ(model->fields.selectedPane.value(), leaves[0]);
    EXPECT_FALSE(model->savedDefinition());
    EXPECT_EQ(model->migrationCoordinator(), nullptr);
    EXPECT_FALSE(model->hasLocationMismatch());
    EXPECT_EQ(model->fields.screens.value(), sim().system().screens->screens());
    EXPECT_EQ(model->fields.screenIndex.value(), 0);
}

// The model has to fill itself from the definition it is handed: the hints are added to the local
// copy after the Scene was saved. The chosen windows come separately, as a map from position to
// window identity.
TEST_F(EditorModel, ASavedSceneFillsItsPositionsWithTheMembersAndTheirHints)
{
    // Only Notes is installed. Mail has no application to take a name from, which is why its
    // bundle identifier stands in as the name below.
    installApp(kNotes, QStringLiteral("Notes"));
    WorkspaceDefinition saved = saveScene({kNotes, kMail}, WorkspaceLocationBinding::bound(location(1, 2)));
    // The first member gets a title hint but no chosen window, the second a chosen window but no
    // title, so a mix-up between the positions would show in the maps.
    saved.members[0].windowMatch =
        WorkspaceWindowMatch::normalizing(QStringLiteral("Groceries"), std::nullopt, std::nullopt);
    saved.members[1].windowMatch = WorkspaceWindowMatch::normalizing(std::nullopt, std::nullopt, std::nullopt);
    const QUuid first = saved.members[0].layoutLeafID;
    const QUuid second = saved.members[1].layoutLeafID;
    const WorkspaceWindowID chosen{WorkspaceApplication{kMail, QStringLiteral("Mail")}, 77, 3, std::nullopt};

    const auto model = makeModel(saved, {{second, chosen}});

    EXPECT_EQ(model->name(), saved.name);
    EXPECT_EQ(model->layout(), saved.layout);
    EXPECT_EQ(model->location(), saved.location);
    EXPECT_EQ(model->savedDefinition(), saved);
    // An installed application by its name without ".app"; another by its bundle identifier.
    EXPECT_EQ(model->applications(), (std::map<QUuid, WorkspaceApplication>{
                                         {first, {kNotes, QStringLiteral("Notes")}}, {second, {kMail, kMail}}}));
    EXPECT_EQ(model->selectedWindows(), (std::map<QUuid, WorkspaceWindowID>{{second, chosen}}));
    // A match without any hint still counts as an entry, whereas windowTitles below gets one only
    // where the match has a title.
    EXPECT_EQ(model->windowMatches().size(), 2u);
    EXPECT_EQ(model->fields.windowTitles.value(), (std::map<QUuid, QString>{{first, QStringLiteral("Groceries")}}));
    EXPECT_EQ(model->fields.selectedPane.value(), first);
    EXPECT_EQ(model->migrationCoordinator(), coordinator->migrationCoordinator(saved.workspaceID));
    EXPECT_FALSE(model->hasLocationMismatch());
}

TEST_F(EditorModel, OfTwoMembersOnOnePositionTheFirstIsKept)
{
    WorkspaceDefinition saved = saveScene({kNotes, kMail}, WorkspaceLocationBinding::unbound());
    // Both members now claim the same leaf, which leaves the Scene's other position without a
    // member.
    saved.members[1].layoutLeafID = saved.members[0].layoutLeafID;
    // Only the second member is given a hint here, so an entry in windowMatches would have to come
    // from the member that was dropped.
    saved.members[1].windowMatch =
        WorkspaceWindowMatch::normalizing(QStringLiteral("Inbox"), std::nullopt, std::nullopt);

    const auto model = makeModel(saved);

    EXPECT_EQ(model->applications(),
              (std::map<QUuid, WorkspaceApplication>{{saved.members[0].layoutLeafID, {kNotes, kNotes}}}));
    EXPECT_TRUE(model->windowMatches().empty()) << "the second member's hints do not stick to the first's position";
}

TEST_F(EditorModel, ASavedScreenHintChoosesItsScreenAndAGoneCoordinatorLeavesNothingToAsk)
{
    const std::vector<platform::Screen> screens = sim().system().screens->screens();
    // screens[1] is read below, so the test must stop here if the simulation has fewer than two
    // screens.
    ASSERT_EQ(screens.size(), 2u);
    WorkspaceDefinition saved = saveScene({kNotes}, WorkspaceLocationBinding::unbound());
    saved.placement = screenPlacement(screens[1], *sim().system().displays);

    const auto model = makeModel(saved);
    // The index is 0 for a new Scene, so 1 shows that the hint was really looked up and not merely
    // ignored.
    EXPECT_EQ(model->fields.screenIndex.value(), 1) << "the hint a save writes finds its screen again";

    // The model does not keep the coordinator alive. Once the fixture lets go of it, the questions
    // that need it answer with null or false instead of reaching a destroyed object.
    coordinator.reset();
    EXPECT_EQ(model->coordinator(), nullptr);
    EXPECT_EQ(model->migrationCoordinator(), nullptr);
    EXPECT_FALSE(model->hasLocationMismatch());
}

// Change announcements.

struct ChangeCase {
    const char* name;
    std::function<int(WorkspaceEditorModel&)> changesOf;  // does the writes, returns what they announced
    int expected;
};

void PrintTo(const ChangeCase& c, std::ostream* os)
{
    *os << c.name;
}

class EditorModelChanges : public EditorModelTest, public ::testing::WithParamInterface<ChangeCase> {};

// Setting a field to the value it already has is silent, while an edit of one map entry is
// announced whether or not it changed anything. Each case creates its counter after its own
// preparation, so only the writes in question are counted.
TEST_P(EditorModelChanges, FollowTheEqualValueRule)
{
    const auto model = makeModel();
    EXPECT_EQ(GetParam().changesOf(*model), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    EditorModel, EditorModelChanges,
    ::testing::Values(
        ChangeCase{"TheSameNameTwiceOnce",
                   [](WorkspaceEditorModel& model) {
                       // The first call changes the empty name to "Desk" and is counted; the
                       // second sets an equal value and is not, which gives 1.
                       ChangeCount changes(model.fields.name);
                       model.setName(QStringLiteral("Desk"));
                       model.setName(QStringLiteral("Desk"));
                       return changes.count;
                   },
                   1},
        // The last member's removal unbinds the Scene; a Scene already unbound hears nothing of it.
        ChangeCase{"RemovingTheLastMemberUnbindsOnceAndAnUnboundSceneNever",
                   [](WorkspaceEditorModel& model) {
                       WorkspaceLocationEvidence place;
                       place.runtimeSessionID = QUuid::createUuid();
                       place.displayUUID = QStringLiteral("DISPLAY-1");
                       place.spaceID = 1;
                       model.fields.location.set(WorkspaceLocationBinding::bound(place));
                       const QUuid leaf = model.layout().root->leafIDs().front();
                       model.fields.applications.modify([&](auto& applications) {
                           applications[leaf] = WorkspaceApplication{kNotes, QStringLiteral("Notes")};
                       });
                       // Counting starts with the Scene bound and one member placed. The first
                       // removal empties the Scene and unbinds it, one change; the second finds
                       // the location already unbound and adds none, so the total stays 1.
                       ChangeCount changes(model.fields.location);
                       model.removeMember(leaf);
                       model.removeMember(leaf);
                       EXPECT_EQ(model.fields.location.value(), WorkspaceLocationBinding::unbound());
                       return changes.count;
                   },
                   1},
        ChangeCase{"AOneEntryEditAlwaysEvenOfAnAbsentEntry",
                   [](WorkspaceEditorModel& model) {
                       ChangeCount changes(model.fields.applications);
                       // No entry has this random identifier, so the map stays as it was, yet the
                       // edit is announced once.
                       model.removeMember(QUuid::createUuid());
                       return changes.count;
                   },
                   1},
        ChangeCase{"EqualWindowMatchesFromTheCoordinatorNever",
                   [](WorkspaceEditorModel& model) {
                       ChangeCount changes(model.fields.windowMatches);
                       // A new model has no matches, so the empty map equals what is there and the
                       // count stays 0.
                       model.setWindowMatches({});
                       return changes.count;
                   },
                   0}),
    CaseName());

// Saving.

struct CanSaveCase {
    const char* name;
    QString sceneName;
    // False empties the model's list of screens; true leaves the simulated ones in place.
    bool withScreens;
    // Signed, so that a case can hold -1. The simulation has two screens, which makes 1 the last
    // valid index and 2 the first one past the end.
    std::int64_t screenIndex;
    bool busy;
    bool expected;
    // An application on the first position: a Scene without one would do nothing when applied.
    bool withApplication = true;
};

void PrintTo(const CanSaveCase& c, std::ostream* os)
{
    *os << c.name;
}

class EditorModelCanSave : public EditorModelTest, public ::testing::WithParamInterface<CanSaveCase> {};

TEST_P(EditorModelCanSave, NeedsANameAnApplicationAScreenAndNothingRunning)
{
    const CanSaveCase& c = GetParam();
    const auto model = makeModel();
    model->setName(c.sceneName);
    if (c.withApplication) {
        // Written straight to the field, which avoids assignApplication() and the list of choices
        // it depends on.
        model->fields.applications.modify([&](auto& applications) {
            applications[model->layout().root->leafIDs().front()] = WorkspaceApplication{kNotes, QStringLiteral("Notes")};
        });
    }
    if (!c.withScreens) {
        model->fields.screens.set({});
    }
    // Set after the screens may have been emptied, and left out of range where the case asks for
    // it: canSave() itself has to check the index against the list.
    model->fields.screenIndex.set(c.screenIndex);
    model->fields.isBusy.set(c.busy);
    EXPECT_EQ(model->canSave(), c.expected);
}

// Each refused case differs from a Scene that can be saved in a single respect, so its result
// points to one condition. The blank name also contains U+3000, the ideographic space, which means
// that stripping ASCII blanks alone would not be enough to recognise it as empty.
INSTANTIATE_TEST_SUITE_P(
    EditorModel, EditorModelCanSave,
    ::testing::Values(CanSaveCase{"NamedOnAScreen", QStringLiteral("Desk"), true, 1, false, true},
                      CanSaveCase{"BlankWithLineBreaks", QStringLiteral(" \n\t\u3000\r\n "), true, 0, false, false},
                      CanSaveCase{"NoScreens", QStringLiteral("Desk"), false, 0, false, false},
                      CanSaveCase{"IndexPastTheScreens", QStringLiteral("Desk"), true, 2, false, false},
                      CanSaveCase{"NegativeIndex", QStringLiteral("Desk"), true, -1, false, false},
                      CanSaveCase{"Busy", QStringLiteral("Desk"), true, 0, true, false},
                      CanSaveCase{"NoApplication", QStringLiteral("Desk"), true, 0, false, false, false}),
    CaseName());

// The application list's groups.

enum class Group { none, withWindows, launchOnly, windowErrors };

// An entry with zero windows and no entry at all are different states: the first says the
// application was read and has none, the second that nothing is known yet.
struct GroupCase {
    const char* name;
    bool running;
    std::optional<int> listedWindows;  // none: no entry
    bool readError;
    Group expected;
};

void PrintTo(const GroupCase& c, std::ostream* os)
{
    *os << c.name;
}

class EditorModelGroups : public EditorModelTest, public ::testing::WithParamInterface<GroupCase> {};

TEST_P(EditorModelGroups, PutEachApplicationInAtMostOneGroup)
{
    const GroupCase& c = GetParam();
    const auto model = makeModel();
    model->fields.choices.modify([](auto& choices) { choices = {choice(kNotes, QStringLiteral("Notes"))}; });
    if (c.running) {
        model->fields.runningIDs.set({kNotes});
    }
    if (c.listedWindows) {
        model->fields.applicationWindows.modify([&](auto& windows) {
            for (int i = 0; i < *c.listedWindows; ++i) {
                windows[kNotes].push_back(row(kNotes, i + 1));
            }
            // Adds the empty entry for a count of 0, where the loop never runs. After one or more
            // rows it does nothing, because try_emplace leaves an existing entry alone.
            windows.try_emplace(kNotes);
        });
    }
    if (c.readError) {
        model->fields.applicationWindowErrors.set({{kNotes, QStringLiteral("SCENE-101")}});
    }
    // The list holds a single application, so the size of a group, 1 or 0, already tells whether
    // it is in there.
    auto groupsOf = [](const std::vector<WorkspaceApplicationChoice>& choices) { return choices.size(); };
    EXPECT_EQ(groupsOf(model->choicesWithWindows()), c.expected == Group::withWindows ? 1u : 0u);
    EXPECT_EQ(groupsOf(model->launchOnlyChoices()), c.expected == Group::launchOnly ? 1u : 0u);
    EXPECT_EQ(groupsOf(model->choicesWithWindowErrors()), c.expected == Group::windowErrors ? 1u : 0u);
}

// A running application whose windows are not listed yet is in no group, so it is not offered as
// launch-only too early. Once its list is known to be empty it becomes launch-only, as does one
// that is not running, which needs no entry for that.
INSTANTIATE_TEST_SUITE_P(EditorModel, EditorModelGroups,
                         ::testing::Values(GroupCase{"ListedWindows", true, 2, false, Group::withWindows},
                                           GroupCase{"ReadError", true, std::nullopt, true, Group::windowErrors},
                                           GroupCase{"RunningWithNoWindows", true, 0, false, Group::launchOnly},
                                           GroupCase{"RunningNotListedYet", true, std::nullopt, false, Group::none},
                                           GroupCase{"NotRunning", false, std::nullopt, false, Group::launchOnly}),
                         CaseName());

struct QueryCase {
    const char* name;
    QString query;
    std::vector<QString> expected;  // bundle identifiers, in list order
};

void PrintTo(const QueryCase& c, std::ostream* os)
{
    *os << c.name;
}

class EditorModelQuery : public EditorModelTest, public ::testing::WithParamInterface<QueryCase> {};

TEST_P(EditorModelQuery, FiltersTheChoicesInTheirOrder)
{
    const auto model = makeModel();
    // Mail is listed under the name "Post", so the query "mail" can find it only through its
    // bundle identifier.
    model->fields.choices.modify([](auto& choices) {
        choices = {choice(QStringLiteral("org.example.editeur"), QStringLiteral("Éditeur")),
                   choice(kNotes, QStringLiteral("Notes")), choice(kMail, QStringLiteral("Post"))};
    });
    model->fields.query.set(GetParam().query);
    std::vector<QString> found;
    for (const WorkspaceApplicationChoice& each : model->filteredChoices()) {
        found.push_back(each.application.rawValue);
    }
    EXPECT_EQ(found, GetParam().expected);
}

// "example.n" matches com.example.notes alone: the other two identifiers also contain "example."
// but go on with "e" and "m". An empty query keeps the whole list in its order.
INSTANTIATE_TEST_SUITE_P(
    EditorModel, EditorModelQuery,
    ::testing::Values(QueryCase{"EmptyFindsAll", QString(), {QStringLiteral("org.example.editeur"), kNotes, kMail}},
                      QueryCase{"OnlyTheBundleIdentifier", QStringLiteral("mail"), {kMail}},
                      QueryCase{"CaseAndAccentsIgnored", QStringLiteral("EDITEUR"),
                                {QStringLiteral("org.example.editeur")}},
                      QueryCase{"SharedByTwo", QStringLiteral("example.n"), {kNotes}},
                      QueryCase{"Nothing", QStringLiteral("xyz"), {}}),
    CaseName());

// Messages.

TEST_F(EditorModel, AShownTextReadsTheSameInEveryLanguage)
{
    const auto model = makeModel();
    // "%1$@" and the closing "%" look like format placeholders. The text has to come back
    // unchanged, so it may be neither interpolated nor looked up as a translation.
    const QString text = QStringLiteral("已完成 %1$@ · 100%");
    model->showMessageText(text);
    EXPECT_EQ(model->message(), text);
    Localization::shared().setResolved(AppLanguage::english);
    EXPECT_EQ(model->message(), text);
    // Puts the shared language back for later tests, some of which compare Chinese text. The
    // checks above are EXPECT and not ASSERT, so a failing one does not skip this line.
    Localization::shared().setResolved(AppLanguage::simplifiedChinese);

    model->showMessageText(std::nullopt);
    EXPECT_EQ(model->fields.messageContent.value(), std::nullopt);
    EXPECT_EQ(model->message(), std::nullopt);
}

// Rebind notices.

struct RebindNoticeCase {
    const char* name;
    bool holdsPrevious;    // else an older definition
    bool userMovedScene;   // the location was changed in the editor
};

void PrintTo(const RebindNoticeCase& c, std::ostream* os)
{
    *os << c.name;
}

class EditorModelRebindNotice : public EditorModelTest, public ::testing::WithParamInterface<RebindNoticeCase> {};

// Three revisions of one Scene are in play: older at n, previous at n + 1 and updated at n + 2.
// The notice says that previous became updated, and the model may follow it only if previous is
// the definition it holds.
TEST_P(EditorModelRebindNotice, TakesOverTheReboundSceneOnlyWhenItShowsTheOldOne)
{
    const RebindNoticeCase& c = GetParam();
    const WorkspaceDefinition older = saveScene({kNotes}, WorkspaceLocationBinding::bound(location(1, 2)));
    WorkspaceDefinition previous = older;
    // The revision is the only difference between older and previous; name, members and location
    // are the same, so the model has to tell them apart by it.
    previous.revision += 1;
    WorkspaceDefinition updated = previous;
    updated.revision += 1;
    updated.location = WorkspaceLocationBinding::bound(location(1, 1));
    const WorkspaceLocationBinding moved = WorkspaceLocationBinding::bound(location(2, 3));

    const auto model = makeModel(c.holdsPrevious ? previous : older);
    if (c.userMovedScene) {
        // Stands for a location picked in the editor but not saved; it differs from both the old
        // and the new binding.
        model->fields.location.set(moved);
    }
    model->applyRebindNotice(previous, updated);

    // A model that holds another revision ignores the notice completely: definition and location
    // stay, and no message appears.
    if (!c.holdsPrevious) {
        EXPECT_EQ(model->savedDefinition(), older);
        EXPECT_EQ(model->location(), c.userMovedScene ? moved : older.location);
        EXPECT_EQ(model->message(), std::nullopt);
        return;
    }
    // The saved definition moves on even when the user has changed the location, so that the
    // model's base is the current revision. Only the location on show keeps the user's choice.
    EXPECT_EQ(model->savedDefinition(), updated);
    EXPECT_EQ(model->location(), c.userMovedScene ? moved : updated.location);
    EXPECT_EQ(model->message(), QStringLiteral("原桌面已删除，Scene 已绑定到当前桌面。"));
}

// In the last case the location ends at (2, 3), the user's choice, although the updated definition
// says (1, 1); the message about the rebinding appears all the same.
INSTANTIATE_TEST_SUITE_P(EditorModel, EditorModelRebindNotice,
                         ::testing::Values(RebindNoticeCase{"OlderDefinitionHeld", false, false},
                                           RebindNoticeCase{"TheOneRebound", true, false},
                                           RebindNoticeCase{"LocationTheUserMoved", true, true}),
                         CaseName());

} // namespace
} // namespace sorvan::test
