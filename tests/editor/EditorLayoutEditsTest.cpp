/*
 * Checks the three edits that change who sits where in a Scene's layout: taking another template,
 * assigning an application and removing a member. The tests start from modelOf, which fills chosen
 * positions and records the position identifiers in `leaves`; they then make an edit and compare
 * the model's fields with what was there before. The tables name positions by number, because the
 * identifiers exist only once a model has been made. Applications, windows, titles and matches are
 * maps keyed by those identifiers, so a member is followed by its key and not by its place in the
 * tree.
 */
#include "EditorModelTest.h"

#include "localisation/PluralRules.h"
#include "localisation/StringInterpolation.h"

#include <algorithm>
#include <functional>

namespace sorvan::test {
namespace {

const QString kNotes = QStringLiteral("com.example.notes");
const QString kMail = QStringLiteral("com.example.mail");
const QString kMaps = QStringLiteral("com.example.maps");

// A model whose layout is `layoutTemplate` with a member, its chosen window, title and match
// on each of `occupied` (positions by number).
class LayoutEdits : public EditorModelTest {
public:
    // Writes the fields directly instead of going through the edits under test. The i-th entry of
    // `occupied` receives the i-th of Notes, Mail and Maps: {0, 2} puts Notes on the first
    // position and Mail on the third, and leaves the second empty. There can be at most three
    // entries, and each has to be a valid index into the template's leaves.
    std::shared_ptr<WorkspaceEditorModel> modelOf(WorkspaceLayoutTemplate layoutTemplate, std::vector<int> occupied)
    {
        auto model = makeModel();
        model->fields.layout.set(makeLayoutDefinition(layoutTemplate));
        // Read after the layout is replaced, since the identifiers of the layout the model started
        // with no longer apply.
        leaves = model->layout().root->leafIDs();
        const std::vector<QString> bundles{kNotes, kMail, kMaps};
        for (std::size_t i = 0; i < occupied.size(); ++i) {
            const QUuid leaf = leaves[static_cast<std::size_t>(occupied[i])];
            const QString bundle = bundles[i];
            model->fields.applications.modify([&](auto& applications) { applications[leaf] = {bundle, bundle}; });
            model->fields.selectedWindows.modify([&](auto& windows) { windows[leaf] = row(bundle, 1).id(); });
            model->fields.windowTitles.modify([&](auto& titles) { titles[leaf] = bundle; });
            model->fields.windowMatches.modify([&](auto& matches) {
                matches[leaf] = WorkspaceWindowMatch::normalizing(bundle, std::nullopt, std::nullopt);
            });
        }
        return model;
    }

    std::vector<QUuid> leaves;  // of the model made last, in leaf order
};

// changeTemplate.

struct TemplateCase {
    const char* name;
    WorkspaceLayoutTemplate from;
    std::vector<int> occupied;
    WorkspaceLayoutTemplate to;
    std::vector<int> positions;  // the new layout's positions by their old number, -1 for a new one
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of its
// type. Without it a failing case would be reported as raw bytes instead of its name.
void PrintTo(const TemplateCase& c, std::ostream* os)
{
    *os << c.name;
}

// LayoutEdits already brings in the GoogleTest base class, so only the parameter interface is
// mixed in; TestWithParam would add a second ::testing::Test base.
class ChangeTemplate : public LayoutEdits, public ::testing::WithParamInterface<TemplateCase> {};

// The four maps are compared whole with copies taken before the change. That works because a
// member keeps its position identifier and only the order of the identifiers in the tree changes.
TEST_P(ChangeTemplate, PutsMembersFirstInTheirOrderThenEmptyPositionsThenNewOnes)
{
    const TemplateCase& c = GetParam();
    const auto model = modelOf(c.from, c.occupied);
    const auto applications = model->applications();
    const auto windows = model->selectedWindows();
    const auto titles = model->fields.windowTitles.value();
    const auto matches = model->windowMatches();
    // Gives the successful change a message to clear; without it the last check would hold for a
    // model that never touches messages.
    model->fields.messageContent.set(L10n::Message(QStringLiteral("earlier")));

    model->changeTemplate(c.to);

    EXPECT_EQ(model->matchingTemplate(), c.to);
    EXPECT_TRUE(model->layout().minimumSizes.empty());
    const std::vector<QUuid> now = model->layout().root->leafIDs();
    // Must stop the test on a mismatch, because the loop indexes c.positions by the new layout's
    // positions.
    ASSERT_EQ(now.size(), c.positions.size());
    for (std::size_t i = 0; i < now.size(); ++i) {
        if (c.positions[i] >= 0) {
            EXPECT_EQ(now[i], leaves[static_cast<std::size_t>(c.positions[i])]) << "position " << i;
        } else {
            // A new position may not take any identifier of the old layout, not even that of a
            // position that was dropped.
            EXPECT_EQ(std::count(leaves.begin(), leaves.end(), now[i]), 0) << "position " << i << " is new";
        }
    }
    EXPECT_EQ(model->fields.selectedPane.value(), now.front());
    EXPECT_EQ(model->applications(), applications) << "every member keeps its application";
    EXPECT_EQ(model->selectedWindows(), windows);
    EXPECT_EQ(model->fields.windowTitles.value(), titles);
    EXPECT_EQ(model->windowMatches(), matches);
    EXPECT_EQ(model->fields.messageContent.value(), std::nullopt);
}

// Three columns with members on 0 and 2 become four positions as {0, 2, 1, -1}: the members in
// order, the empty one, then one with a new identifier. Going to two columns leaves room for the
// members only, so old position 1 disappears. Taking the current template again still reorders: a
// lone member on 1 gives {1, 0}. With no members at all, the two old positions are reused before a
// new one is added.
INSTANTIATE_TEST_SUITE_P(
    LayoutEdits, ChangeTemplate,
    ::testing::Values(TemplateCase{"ThreeColumnsToTwoDropsTheEmptyMiddle", WorkspaceLayoutTemplate::threeColumns,
                                   {0, 2}, WorkspaceLayoutTemplate::twoColumns, {0, 2}},
                      TemplateCase{"ThreeColumnsToFourAddsOneNew", WorkspaceLayoutTemplate::threeColumns, {0, 2},
                                   WorkspaceLayoutTemplate::fourEqual, {0, 2, 1, -1}},
                      TemplateCase{"TheSameTemplateMovesMembersForward", WorkspaceLayoutTemplate::twoColumns, {1},
                                   WorkspaceLayoutTemplate::twoColumns, {1, 0}},
                      TemplateCase{"EmptyToThree", WorkspaceLayoutTemplate::twoRows, {},
                                   WorkspaceLayoutTemplate::oneAboveTwoBelow, {0, 1, -1}}),
    CaseName());

TEST_F(LayoutEdits, ATemplateWithTooFewPositionsIsRefusedWithAMessageAndNothingElseChanges)
{
    // Three members cannot fit into the two positions of twoRows, and members are never dropped to
    // make room.
    const auto model = modelOf(WorkspaceLayoutTemplate::threeColumns, {0, 1, 2});
    const WorkspaceLayoutDefinition layout = model->layout();
    const auto applications = model->applications();
    const auto selectedPane = model->fields.selectedPane.value();

    model->changeTemplate(WorkspaceLayoutTemplate::twoRows);

    EXPECT_EQ(model->layout(), layout);
    EXPECT_EQ(model->applications(), applications);
    EXPECT_EQ(model->fields.selectedPane.value(), selectedPane);
    // Checks the stored content, which is still independent of the language, and below it the text
    // that message() makes of it. The 2 is the number of positions the refused template has.
    EXPECT_EQ(model->fields.messageContent.value(),
              WorkspaceEditorMessage(L10n::counted(L10n::message("此模板只有 ", 2, " 个位置，请先移除多余的 App。"), 0)));
    EXPECT_EQ(model->message(), QStringLiteral("此模板只有 2 个位置，请先移除多余的 App。"));
}

// The refusal answers the press that chose the template: once the person changes anything
// else, it goes; a message shown since is left alone.
struct AfterARefusalCase {
    const char* name;
    // Receives the position identifiers as an argument, because the table is built before any
    // model exists.
    std::function<void(WorkspaceEditorModel&, const std::vector<QUuid>&)> change;
    bool cleared;
};

void PrintTo(const AfterARefusalCase& c, std::ostream* os)
{
    *os << c.name;
}

class AfterATemplateRefusal : public LayoutEdits, public ::testing::WithParamInterface<AfterARefusalCase> {};

TEST_P(AfterATemplateRefusal, TheRefusalGoesOnceThePersonChangesSomethingElse)
{
    const auto model = modelOf(WorkspaceLayoutTemplate::threeColumns, {0, 1, 2});
    model->changeTemplate(WorkspaceLayoutTemplate::twoRows);
    // Without this stop, a model that accepted the template and showed no message would pass the
    // cases that expect the message to be gone.
    ASSERT_TRUE(model->message()) << "fixture: refused";

    GetParam().change(*model, leaves);

    EXPECT_EQ(model->message().has_value(), !GetParam().cleared) << model->message().value_or(QString()).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Changes, AfterATemplateRefusal,
    ::testing::Values(
        AfterARefusalCase{"TheName", [](WorkspaceEditorModel& m, const auto&) { m.setName(QStringLiteral("晚间")); }, true},
        AfterARefusalCase{"AMemberRemoved", [](WorkspaceEditorModel& m, const auto& l) { m.removeMember(l[2]); }, true},
        AfterARefusalCase{"AnotherTemplateTaken",
                          [](WorkspaceEditorModel& m, const auto&) {
                              // Three rows have room for all three members, so this change
                              // succeeds and takes the refusal with it.
                              m.changeTemplate(WorkspaceLayoutTemplate::threeRows);
                          },
                          true},
        AfterARefusalCase{"AnotherScreen", [](WorkspaceEditorModel& m, const auto&) { m.fields.screenIndex.set(1); }, true},
        AfterARefusalCase{"NothingChanged", [](WorkspaceEditorModel&, const auto&) {}, false},
        AfterARefusalCase{"TheSameRefusalAgain",
                          [](WorkspaceEditorModel& m, const auto&) { m.changeTemplate(WorkspaceLayoutTemplate::twoRows); },
                          false},
        AfterARefusalCase{"AnotherMessageShownSince",
                          [](WorkspaceEditorModel& m, const auto&) {
                              // Both calls are needed: the first replaces the refusal with another
                              // message, the second is an edit that would have cleared the
                              // refusal.
                              m.showMessageText(QStringLiteral("later"));
                              m.setName(QStringLiteral("晚间"));
                          },
                          false}),
    CaseName());

// assignApplication.

struct AssignCase {
    const char* name;
    QString bundleIdentifier;
    // True aims the assignment at a fresh identifier that no leaf of the layout has.
    bool outsideTheLayout;
    // Applied on top of the common set-up just before the assignment; null where a case needs
    // nothing more.
    std::function<void(WorkspaceEditorModel&)> state;
    bool assigned;
};

void PrintTo(const AssignCase& c, std::ostream* os)
{
    *os << c.name;
}

class AssignApplication : public LayoutEdits, public ::testing::WithParamInterface<AssignCase> {};

// Accepted and refused cases share one set-up. The copies taken right before the call show that a
// refusal changes nothing, while an accepted assignment replaces the member and drops everything
// that described its window.
TEST_P(AssignApplication, PutsOnlyALaunchOnlyApplicationOnAPositionOfTheLayout)
{
    const AssignCase& c = GetParam();
    // Notes sits on the second position with its chosen window; Mail has listed windows, Maps
    // is not running, Files has a read error.
    const auto model = modelOf(WorkspaceLayoutTemplate::twoColumns, {1});
    model->fields.choices.modify([](auto& choices) {
        choices = {choice(kMail, QStringLiteral("Mail")), choice(kMaps, QStringLiteral("Maps")),
                   choice(QStringLiteral("com.example.files"), QStringLiteral("Files"))};
    });
    model->fields.runningIDs.set({kMail, QStringLiteral("com.example.files")});
    model->fields.applicationWindows.modify([](auto& windows) { windows[kMail] = {row(kMail, 4)}; });
    model->fields.applicationWindowErrors.set({{QStringLiteral("com.example.files"), QStringLiteral("SCENE-101")}});
    model->fields.messageContent.set(L10n::Message(QStringLiteral("earlier")));
    // Calling an empty std::function throws std::bad_function_call, so the cases with a null state
    // have to be skipped here.
    if (c.state) {
        c.state(*model);
    }
    const QUuid position = c.outsideTheLayout ? QUuid::createUuid() : leaves[1];
    const auto applications = model->applications();
    const auto windows = model->selectedWindows();
    const auto selectedPane = model->fields.selectedPane.value();

    model->assignApplication(c.bundleIdentifier, position);

    // Unlike a refused template, a refused assignment is silent: even the earlier message stays on
    // show.
    if (!c.assigned) {
        EXPECT_EQ(model->applications(), applications);
        EXPECT_EQ(model->selectedWindows(), windows);
        EXPECT_EQ(model->fields.selectedPane.value(), selectedPane);
        EXPECT_EQ(model->fields.messageContent.value(), WorkspaceEditorMessage(L10n::Message(QStringLiteral("earlier"))));
        return;
    }
    EXPECT_EQ(model->applications().at(position), (WorkspaceApplication{kMaps, QStringLiteral("Maps")}));
    // The chosen window, its title and its match belonged to Notes. Left in place, they would
    // describe a window of an application that no longer sits here.
    EXPECT_EQ(model->selectedWindows().count(position), 0u);
    EXPECT_EQ(model->fields.windowTitles.value().count(position), 0u);
    EXPECT_EQ(model->windowMatches().count(position), 0u);
    EXPECT_EQ(model->fields.selectedPane.value(), position);
    EXPECT_EQ(model->fields.messageContent.value(), std::nullopt);
}

// Maps is accepted in the first case, so the later cases that use Maps are refused because of the
// one condition each of them changes. In the last one the query "mail" hides Maps from the list,
// which is enough to refuse it.
INSTANTIATE_TEST_SUITE_P(
    LayoutEdits, AssignApplication,
    ::testing::Values(
        AssignCase{"LaunchOnlyReplacesTheMemberAndItsWindow", kMaps, false, nullptr, true},
        AssignCase{"ListedWindows", kMail, false, nullptr, false},
        AssignCase{"ReadError", QStringLiteral("com.example.files"), false, nullptr, false},
        AssignCase{"NotInTheList", QStringLiteral("com.example.other"), false, nullptr, false},
        AssignCase{"PositionOutsideTheLayout", kMaps, true, nullptr, false},
        AssignCase{"WhileTheListLoads", kMaps, false,
                   [](WorkspaceEditorModel& m) { m.fields.isLoading.set(true); }, false},
        AssignCase{"WhileBusy", kMaps, false, [](WorkspaceEditorModel& m) { m.fields.isBusy.set(true); }, false},
        AssignCase{"FilteredOutByTheQuery", kMaps, false,
                   [](WorkspaceEditorModel& m) { m.fields.query.set(QStringLiteral("mail")); }, false}),
    CaseName());

// removeMember.

struct RemoveCase {
    const char* name;
    std::vector<int> occupied;
    // Whether the Scene ends without a location. This depends on the members left after the
    // removal, not on whether the position held one.
    bool unbound;
};

void PrintTo(const RemoveCase& c, std::ostream* os)
{
    *os << c.name;
}

class RemoveMember : public LayoutEdits, public ::testing::WithParamInterface<RemoveCase> {};

TEST_P(RemoveMember, EmptiesThePositionAndUnbindsOnlyAnEmptyScene)
{
    const auto model = modelOf(WorkspaceLayoutTemplate::twoColumns, GetParam().occupied);
    const WorkspaceLocationBinding bound = WorkspaceLocationBinding::bound(location(1, 1));
    model->fields.location.set(bound);
    // The counters start after modelOf has written the same four fields, so they see only what the
    // removal announces.
    ChangeCount applications(model->fields.applications);
    ChangeCount windows(model->fields.selectedWindows);
    ChangeCount titles(model->fields.windowTitles);
    ChangeCount matches(model->fields.windowMatches);

    model->removeMember(leaves[0]);

    EXPECT_EQ(model->applications().count(leaves[0]), 0u);
    EXPECT_EQ(model->selectedWindows().count(leaves[0]), 0u);
    EXPECT_EQ(model->fields.windowTitles.value().count(leaves[0]), 0u);
    EXPECT_EQ(model->windowMatches().count(leaves[0]), 0u);
    // With {0, 1} Mail remains on the second position and the binding survives; with {0} or {} no
    // member is left and the Scene is unbound.
    EXPECT_EQ(model->location(), GetParam().unbound ? WorkspaceLocationBinding::unbound() : bound);
    EXPECT_EQ(std::vector<int>({applications.count, windows.count, titles.count, matches.count}),
              std::vector<int>({1, 1, 1, 1}))
        << "each removal is announced, even of an entry that was not there";
}

INSTANTIATE_TEST_SUITE_P(LayoutEdits, RemoveMember,
                         ::testing::Values(RemoveCase{"TheLastMember", {0}, true},
                                           RemoveCase{"OneOfTwo", {0, 1}, false},
                                           RemoveCase{"AnEmptyPositionOfAMemberlessScene", {}, true}),
                         CaseName());

} // namespace
} // namespace sorvan::test
