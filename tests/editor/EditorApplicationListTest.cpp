/*
 * Exercises the editor model's scan: how it lists and groups applications, reports windows it
 * couldn't read, chooses a screen and refreshes the titles of chosen windows. Tests arrange a
 * simulated desktop, build a model, and run the scan either to its end with reload or as a spawned
 * task that is held at a gate. The results are read from the model's fields, and the window access
 * in held shows which applications were read. A ChangeCount counts from where it is created, so
 * its place among the steps is part of the test.
 */
#include "EditorApplicationsTest.h"

#include "foundation/LogCapture.h"
#include "foundation/LogCategories.h"
#include "foundation/TaskHandle.h"
#include "localisation/L10n.h"

#include <functional>

namespace sorvan::test {
namespace {

using platform::ApplicationActivationPolicy;

const QString kNotes = QStringLiteral("com.example.notes");
const QString kMail = QStringLiteral("com.example.mail");
const QString kMaps = QStringLiteral("com.example.maps");
const QString kTool = QStringLiteral("com.example.tool");
const QString kHelper = QStringLiteral("com.example.helper");

const WorkspaceRect kFrame{{100, 100}, {600, 400}};

// Keeps order and duplicates, so a comparison of titles also checks the sorting.
std::vector<QString> titles(const std::vector<WorkspaceApplicationChoice>& choices)
{
    std::vector<QString> result;
    for (const WorkspaceApplicationChoice& choice : choices) {
        result.push_back(choice.application.title);
    }
    return result;
}

std::vector<QString> of(std::initializer_list<const char*> texts)
{
    std::vector<QString> result;
    for (const char* text : texts) {
        result.push_back(QString::fromUtf8(text));
    }
    return result;
}

using ApplicationList = EditorApplicationsTest;

// The five applications cover the combinations: Notes and Tool run with a window, Mail runs
// without one, Maps is only installed, and Helper runs as an accessory.
TEST_F(ApplicationList, GroupsRunningWindowedLaunchOnlyAndInstalledApplications)
{
    const sim::SimProcess notes = runInstalled(kNotes, QStringLiteral("Notes"));
    openWindow(notes, kFrame);
    runInstalled(kMail, QStringLiteral("Mail"));  // running without a window
    installApp(kMaps, QStringLiteral("Maps"));    // not running
    runInstalled(kHelper, QStringLiteral("Helper"), ApplicationActivationPolicy::accessory);
    // Running from a folder the scan does not walk.
    const sim::SimProcess tool = sim().desktop().launchProcess(
        sim::SimProcess{0, kTool, QStringLiteral("Tool"), QDateTime::fromSecsSinceEpoch(1'790'000'000, Qt::UTC),
                        ApplicationActivationPolicy::regular, false, false,
                        QStringLiteral("/Users/tester/Downloads/Tool.app")});
    openWindow(tool, kFrame);
    const auto model = makeModel();
    // Has to exist before the scan begins: the expected count of 2 is the change to true and the
    // change back to false.
    ChangeCount loading(model->fields.isLoading);

    reload(*model);

    EXPECT_EQ(titles(model->fields.choices.value()), of({"Helper", "Mail", "Maps", "Notes", "Tool"}));
    // Tool sorts last by title, so back() is its entry. Its location is the path the process was
    // launched with.
    EXPECT_EQ(model->fields.choices.value().back().url,
              QUrl::fromLocalFile(QStringLiteral("/Users/tester/Downloads/Tool.app")));
    // Helper is missing although it was started, because an accessory doesn't count as a running
    // application here.
    EXPECT_EQ(model->fields.runningIDs.value(), (std::set<QString>{kMail, kNotes, kTool}));
    EXPECT_EQ(titles(model->choicesWithWindows()), of({"Notes", "Tool"}));
    // Launch-only means without a listed window, not without a process, so Mail is in this group
    // while it runs. With Notes and Tool above, the two groups hold each of the five choices once.
    EXPECT_EQ(titles(model->launchOnlyChoices()), of({"Helper", "Mail", "Maps"}));
    EXPECT_TRUE(model->choicesWithWindowErrors().empty());
    // Only the running regular applications are read, once each, in the list's order.
    EXPECT_EQ(held->reads, (std::vector<QString>{kMail, kNotes, kTool}));
    // Clean Space reads: each row knows its Space and has nothing to report.
    const WorkspaceEditorWindowRow& toolRow = model->fields.applicationWindows.value().at(kTool).at(0);
    // The window that was opened lies on one Space, so a clean read gives a list with exactly one
    // identifier.
    EXPECT_EQ(toolRow.spaceIDs, (std::vector<std::uint64_t>{1}));
    EXPECT_EQ(toolRow.diagnostic, std::nullopt);
    EXPECT_EQ(loading.count, 2) << "loading from the start of the scan to its end";
    EXPECT_FALSE(model->fields.isLoading.value());
    EXPECT_EQ(model->scanGeneration(), 1u);
}

// The choices have no equality of their own: a rebuilt list is news even when it reads the
// same, so every scan announces it.
TEST_F(ApplicationList, EveryScanAnnouncesItsChoicesEvenWhenTheyReadTheSame)
{
    runInstalled(kNotes, QStringLiteral("Notes"));
    const auto model = makeModel();
    // Created after the model, so whatever the model sets while it is being built isn't counted
    // and two scans give exactly 2.
    ChangeCount choices(model->fields.choices);

    reload(*model);
    // Copied out before the second scan, which replaces the field's value.
    const std::vector<QString> first = titles(model->fields.choices.value());
    reload(*model);

    EXPECT_EQ(titles(model->fields.choices.value()), first);
    EXPECT_EQ(choices.count, 2);
}

TEST_F(ApplicationList, WithoutAccessibilityEveryRunningApplicationCarriesThePermissionIssue)
{
    openWindow(runInstalled(kNotes, QStringLiteral("Notes")), kFrame);
    runInstalled(kMail, QStringLiteral("Mail"));
    // Permission is withdrawn only after the window was opened, so Notes really has a window that
    // the scan can't read.
    sim().desktop().setAccessibilityTrusted(false);
    const auto model = makeModel();
    // Has to be in place before the scan in order to catch the lines the scan writes.
    const LogCapture log;

    reload(*model);

    // A failed read leaves no entry at all. An application that was read but has no usable window
    // keeps an empty entry instead, so the two outcomes stay distinct.
    EXPECT_TRUE(model->fields.applicationWindows.value().empty());
    EXPECT_EQ(titles(model->choicesWithWindowErrors()), of({"Mail", "Notes"}));
    for (const QString& bundleIdentifier : {kMail, kNotes}) {
        const QString text = model->fields.applicationWindowErrors.value().at(bundleIdentifier);
        EXPECT_TRUE(text.startsWith(QStringLiteral("未能读取应用窗口。\nSorvan 尚未获得辅助功能权限。\n"))) << text.toStdString();
        // The space after the identifier ends the match, so an application whose identifier merely
        // begins with the same text isn't counted.
        const QStringList lines = log.texts(lcWorkspaceEditor()).filter(QStringLiteral("editor-list unconfirmed app=") + bundleIdentifier + QLatin1Char(' '));
        EXPECT_EQ(lines.size(), 1) << bundleIdentifier.toStdString();
    }
    // The code is in the log, one line for each application.
    EXPECT_EQ(log.texts(lcWorkspaceEditor()).filter(QStringLiteral("scene issue code=SCENE-100 ")).size(), 2);
}

struct RowCase {
    const char* name;
    // Changes the desktop or the windows read; the window is Notes' only one.
    std::function<void(sim::SimDesktop&, const sim::SimWindow&, HeldWindowAccess&)> arrange;
    // Zero ends the test's checks early, so the members below matter only for cases with a row.
    std::size_t rows;
    // None means the Spaces are not known, which differs from a known but empty list.
    std::optional<std::vector<std::uint64_t>> spaceIDs;
    // How the diagnostic begins, and how many lines it has when that is known; none: no diagnostic.
    std::optional<QString> diagnostic;
    std::optional<qsizetype> lines;
};

void PrintTo(const RowCase& c, std::ostream* os)
{
    *os << c.name;
}

// The fixture is a test class already, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second testing::Test base.
class ApplicationListRows : public EditorApplicationsTest, public ::testing::WithParamInterface<RowCase> {};

TEST_P(ApplicationListRows, ListStandardWindowsWithTheirSpacesOrWhatCouldNotBeRead)
{
    const RowCase& c = GetParam();
    const sim::SimWindow window = openWindow(runInstalled(kNotes, QStringLiteral("Notes")), kFrame);
    // Runs before the model exists, so the scan meets the changed desktop from the start.
    c.arrange(sim().desktop(), window, *held);
    const auto model = makeModel();

    reload(*model);

    // at() throws when Notes has no entry, so the case with zero rows still demands that an empty
    // entry was written.
    const std::vector<WorkspaceEditorWindowRow>& rows = model->fields.applicationWindows.value().at(kNotes);
    // Has to stop the test on failure, because rows[0] is used below.
    ASSERT_EQ(rows.size(), c.rows);
    if (c.rows == 0) {
        EXPECT_EQ(titles(model->launchOnlyChoices()), of({"Notes"})) << "an empty entry is offered to launch";
        return;
    }
    EXPECT_EQ(rows[0].spaceIDs, c.spaceIDs);
    // Stops the test when only one side has a diagnostic; otherwise the split below could
    // dereference an empty optional.
    ASSERT_EQ(rows[0].diagnostic.has_value(), c.diagnostic.has_value());
    if (c.diagnostic) {
        const QStringList lines = rows[0].diagnostic->split(QLatin1Char('\n'));
        EXPECT_TRUE(lines[0].startsWith(*c.diagnostic)) << rows[0].diagnostic->toStdString();
        if (c.lines) {
            EXPECT_EQ(lines.size(), *c.lines);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    ApplicationList, ApplicationListRows,
    ::testing::Values(
        RowCase{"ACleanSpaceRead", [](sim::SimDesktop&, const sim::SimWindow&, HeldWindowAccess&) {}, 1,
                std::vector<std::uint64_t>{1}, std::nullopt, std::nullopt},
        RowCase{"OnlyNonStandardWindows",
                [](sim::SimDesktop&, const sim::SimWindow&, HeldWindowAccess& access) {
                    access.editRead = [](std::vector<WorkspaceWindow>& windows) {
                        for (WorkspaceWindow& window : windows) {
                            // The window itself stays open on the desktop. Only its standard flag
                            // changes in what was read, which is enough to leave it out of the
                            // rows.
                            window.isStandard = false;
                        }
                    };
                },
                0, std::nullopt, std::nullopt, std::nullopt},
        RowCase{"NoWindowServerNumber",
                [](sim::SimDesktop&, const sim::SimWindow&, HeldWindowAccess& access) {
                    access.editRead = [](std::vector<WorkspaceWindow>& windows) {
                        for (WorkspaceWindow& window : windows) {
                            window.exactWindowID = std::nullopt;
                            // Two identity diagnostics after the leading sentence account for the
                            // three lines expected of this case.
                            window.identityDiagnostics = {QStringLiteral("_AXUIElementGetWindow 失败"),
                                                          QStringLiteral("无窗口编号")};
                        }
                    };
                },
                1, std::nullopt, QStringLiteral("尚未取得精确系统窗口身份"), 3},
        RowCase{"UnreadableSpaces",
                [](sim::SimDesktop& desktop, const sim::SimWindow& window, HeldWindowAccess&) {
                    // The window's number stays known and only the question about its Spaces
                    // fails, so the row remains, with no Spaces and with a diagnostic.
                    desktop.answerWindowSpaces(window.number, sim::SimRawAnswer::null());
                },
                1, std::nullopt, QString(), std::nullopt}));

struct ScreenCase {
    const char* name;
    // The Scene's location; none: unbound.
    std::function<std::optional<WorkspaceLocationEvidence>(EditorApplicationsTest&)> location;
    // Before the scan, for an unbound Scene: the screens listed and the index chosen.
    std::function<std::vector<platform::Screen>(const std::vector<platform::Screen>& now)> screensBefore;
    std::int64_t indexBefore;
    // The index into the screens listed after the scan; -1 stands for no screen.
    std::int64_t expected;
};

void PrintTo(const ScreenCase& c, std::ostream* os)
{
    *os << c.name;
}

// A screen as one that has since been disconnected would have been listed.
platform::Screen disconnectedScreen()
{
    // Must equal none of the simulated screens, since the last case relies on it not being found
    // after the scan.
    platform::Screen screen;
    screen.frame = {{-1280, 0}, {1280, 800}};
    screen.localizedName = QStringLiteral("Projector");
    return screen;
}

class ApplicationListScreens : public EditorApplicationsTest, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(ApplicationListScreens, ChooseTheScenesDisplayOrKeepTheChosenScreen)
{
    const ScreenCase& c = GetParam();
    // The Scene is stored unbound. A case's location is set on the returned copy alone, and that
    // copy is what the model receives.
    WorkspaceDefinition saved = saveScene({kNotes}, WorkspaceLocationBinding::unbound());
    if (const std::optional<WorkspaceLocationEvidence> evidence = c.location(*this)) {
        saved.location = WorkspaceLocationBinding::bound(*evidence);
    }
    const auto model = makeModel(saved);
    // Null for the bound cases, and calling an empty std::function would throw. For the others it
    // replaces the model's list, so the scan finds a choice made from an older set of screens.
    if (c.screensBefore) {
        model->fields.screens.set(c.screensBefore(sim().system().screens->screens()));
    }
    // Set after the list it points into. In three of the four cases it differs from the expected
    // index, so a scan that left it alone would fail there.
    model->fields.screenIndex.set(c.indexBefore);

    reload(*model);

    EXPECT_EQ(model->fields.screens.value(), sim().system().screens->screens());
    EXPECT_EQ(model->fields.screenIndex.value(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    ApplicationList, ApplicationListScreens,
    ::testing::Values(
        ScreenCase{"ABoundSceneTakesItsDisplaysScreen",
                   [](EditorApplicationsTest& test) { return std::optional(test.location(2, 3)); }, nullptr, 0, 1},
        ScreenCase{"ABoundSceneWhoseDisplayIsGoneHasNone",
                   [](EditorApplicationsTest& test) {
                       WorkspaceLocationEvidence evidence = test.location(2, 3);
                       // Only the display's identifier is changed, and the rest still describes an
                       // existing one. A result of -1 therefore shows that the identifier decides
                       // and that no other screen is taken instead.
                       evidence.displayUUID = QStringLiteral("00000000-0000-0000-0000-00000000DEAD");
                       return std::optional(evidence);
                   },
                   nullptr, 1, -1},
        ScreenCase{"AnUnboundSceneKeepsTheScreenChosen",
                   [](EditorApplicationsTest&) { return std::optional<WorkspaceLocationEvidence>(); },
                   [](const std::vector<platform::Screen>& now) {
                       // The chosen screen stands at position 1 both before and after the scan, so
                       // the index stays 1 although the screen beside it has been replaced.
                       return std::vector<platform::Screen>{disconnectedScreen(), now.at(1)};
                   },
                   1, 1},
        ScreenCase{"AnUnboundSceneWhoseScreenIsGoneTakesTheFirst",
                   [](EditorApplicationsTest&) { return std::optional<WorkspaceLocationEvidence>(); },
                   [](const std::vector<platform::Screen>& now) {
                       // Index 1 pointed at the disconnected screen. The new list also has a
                       // position 1, so the expected 0 shows that the scan looks for the screen
                       // itself and doesn't just check that the index is in range.
                       return std::vector<platform::Screen>{now.at(1), disconnectedScreen()};
                   },
                   1, 0}));

struct StaleCase {
    const char* name;
    // Mail runs regularly (read among the listed applications) or only as an accessory (read
    // for its chosen window alone).
    ApplicationActivationPolicy mailPolicy;
};

void PrintTo(const StaleCase& c, std::ostream* os)
{
    *os << c.name;
}

class StaleScan : public EditorApplicationsTest, public ::testing::WithParamInterface<StaleCase> {};

// Two scans overlap, each held at its own gate, and the older one is released first. It must
// finish without touching the windows, the titles or the loading flag, and the newer one must then
// do all three.
TEST_P(StaleScan, WritesNothingAfterANewerScanBeganAndLeavesTheEndOfLoadingToIt)
{
    const sim::SimProcess mail = runInstalled(kMail, QStringLiteral("Mail"), GetParam().mailPolicy);
    const sim::SimWindow window = openWindow(mail, kFrame);
    const QUuid leaf = QUuid::createUuid();
    WorkspaceWindowID chosen = token(mail, window);
    chosen.application.title = QStringLiteral("Mail");
    const auto model = makeModel(std::nullopt, {{leaf, chosen}});
    model->fields.windowTitles.set({{leaf, QStringLiteral("Before")}});
    // The window's real title now differs from the one in the model, so any write by a scan would
    // be visible as "After".
    sim().desktop().updateWindow(window.number, [](sim::SimWindow& w) { w.title = QStringLiteral("After"); });
    Gate firstRead;
    Gate secondRead;
    // Gates are used up in the order of the reads. The list holds copies, yet opening the local
    // gate releases the read, so the copies share one state.
    held->readGates = {firstRead, secondRead};

    auto first = spawn(loop.executor(), model->reloadApplications());
    // Brings the first scan to its gate before the second is started; without this step it
    // wouldn't be certain which scan waits at which gate.
    loop.runUntilIdle();
    auto second = spawn(loop.executor(), model->reloadApplications());
    loop.runUntilIdle();
    // Created while both scans are held, so the counts cover only what happens once the first gate
    // opens.
    ChangeCount windows(model->fields.applicationWindows);
    ChangeCount titles(model->fields.windowTitles);
    firstRead.open();
    loop.runUntilIdle();

    // Being overtaken doesn't leave the older scan hanging: it has to come to its end, and the
    // checks below mean something only once it has.
    ASSERT_TRUE(first.isFinished());
    EXPECT_EQ(windows.count, 0);
    EXPECT_EQ(titles.count, 0);
    EXPECT_TRUE(model->fields.isLoading.value()) << "the newer scan still runs";

    secondRead.open();
    loop.runUntilIdle();

    ASSERT_TRUE(second.isFinished());
    EXPECT_FALSE(model->fields.isLoading.value());
    EXPECT_EQ(model->fields.windowTitles.value().at(leaf), QStringLiteral("After"));
    // Both scans were counted when they started, including the one whose results were dropped.
    EXPECT_EQ(model->scanGeneration(), 2u);
}

// The policy decides where in the scan the first gate holds it, so the check for a newer scan is
// tested after both kinds of read.
INSTANTIATE_TEST_SUITE_P(ApplicationList, StaleScan,
                         ::testing::Values(StaleCase{"HeldAtAListedApplication", ApplicationActivationPolicy::regular},
                                           StaleCase{"HeldAtAChosenWindowsApplication",
                                                     ApplicationActivationPolicy::accessory}));

struct ChosenCase {
    const char* name;
    // Mail runs, and its window changes after it was chosen; or Mail does not run.
    bool mailRuns;
    // Called only when Mail runs, so the case without a process can leave it null.
    std::function<void(sim::SimDesktop&, const sim::SimWindow&)> afterChoosing;
    QString expectedTitle;
    std::size_t mailReads;
};

void PrintTo(const ChosenCase& c, std::ostream* os)
{
    *os << c.name;
}

class ChosenWindowTitles : public EditorApplicationsTest, public ::testing::WithParamInterface<ChosenCase> {};

TEST_P(ChosenWindowTitles, FollowTheWindowWhileItIsOpen)
{
    const ChosenCase& c = GetParam();
    // An identity for a process that isn't there: the process id and window number are made up,
    // and no launch date is known. It is replaced below when Mail runs.
    WorkspaceWindowID chosen{WorkspaceApplication{kMail, QStringLiteral("Mail")}, 4242, 7, std::nullopt};
    if (c.mailRuns) {
        const sim::SimProcess mail = runInstalled(kMail, QStringLiteral("Mail"));
        const sim::SimWindow window = openWindow(mail, kFrame);
        chosen = token(mail, window);
        chosen.application.title = QStringLiteral("Mail");
        // The identity was taken before this change, so the scan has to find the window again by
        // an identity that is older than its present state.
        c.afterChoosing(sim().desktop(), window);
    } else {
        installApp(kMail, QStringLiteral("Mail"));
    }
    const QUuid leaf = QUuid::createUuid();
    const auto model = makeModel(std::nullopt, {{leaf, chosen}});
    model->fields.windowTitles.set({{leaf, QStringLiteral("Before")}});
    // Created after the old title was set, so the count of 1 is the scan's own write.
    ChangeCount titles(model->fields.windowTitles);

    reload(*model);

    EXPECT_EQ(model->fields.windowTitles.value().at(leaf), c.expectedTitle);
    EXPECT_EQ(titles.count, 1) << "written back even when unchanged";
    // One read is expected in each case: when Mail runs, reading it for the list also serves its
    // chosen window. The cast matches the signed type std::count returns and avoids a comparison
    // of mixed signs.
    EXPECT_EQ(std::count(held->reads.begin(), held->reads.end(), kMail), static_cast<std::ptrdiff_t>(c.mailReads));
}

INSTANTIATE_TEST_SUITE_P(
    ApplicationList, ChosenWindowTitles,
    ::testing::Values(ChosenCase{"StillOpenTakesItsCurrentTitle", true,
                                 [](sim::SimDesktop& desktop, const sim::SimWindow& window) {
                                     desktop.updateWindow(window.number, [](sim::SimWindow& w) {
                                         w.title = QStringLiteral("After");
                                     });
                                 },
                                 QStringLiteral("After"), 1},
                      ChosenCase{"GoneKeepsItsTitle", true,
                                 [](sim::SimDesktop& desktop, const sim::SimWindow& window) {
                                     // With the window closed the scan has no title to take, so
                                     // the last known one stays.
                                     desktop.closeWindow(window.number);
                                 },
                                 QStringLiteral("Before"), 1},
                      ChosenCase{"NotRunningIsReadOnceAndKeepsItsTitle", false, nullptr, QStringLiteral("Before"),
                                 1}));

// The selection changes while the scan waits for its read. The title it then gets belongs to a
// window that is no longer chosen, so it must not be written under that leaf.
TEST_F(ApplicationList, AChosenWindowReplacedDuringTheReadKeepsTheNewTitle)
{
    // An accessory is read for its chosen window only, after the listed applications.
    const sim::SimProcess mail = runInstalled(kMail, QStringLiteral("Mail"), ApplicationActivationPolicy::accessory);
    const sim::SimWindow window = openWindow(mail, kFrame);
    WorkspaceWindowID chosen = token(mail, window);
    chosen.application.title = QStringLiteral("Mail");
    const QUuid leaf = QUuid::createUuid();
    const auto model = makeModel(std::nullopt, {{leaf, chosen}});
    model->fields.windowTitles.set({{leaf, QStringLiteral("Drafts")}});
    // Gives the old window a title unlike the stored one, so writing it by mistake would show.
    sim().desktop().updateWindow(window.number, [](sim::SimWindow& w) { w.title = QStringLiteral("After"); });
    Gate read;
    held->readGates = {read};

    auto scan = spawn(loop.executor(), model->reloadApplications());
    // Runs the scan up to its gate, so the replacement below falls between the start of the read
    // and its answer.
    loop.runUntilIdle();
    WorkspaceWindowID replacement = chosen;
    // Same application and process, different window: only a comparison that includes the window
    // number notices the change.
    replacement.windowID += 1000;
    model->fields.selectedWindows.modify([&](auto& windows) { windows[leaf] = replacement; });
    read.open();
    loop.runUntilIdle();

    ASSERT_TRUE(scan.isFinished());
    // "Drafts" stands for the replacement's title, which was stored under the same leaf and must
    // survive the late answer.
    EXPECT_EQ(model->fields.windowTitles.value().at(leaf), QStringLiteral("Drafts"));
    EXPECT_FALSE(model->fields.isLoading.value());
}

TEST_F(ApplicationList, AModelWithoutItsCoordinatorScansNothing)
{
    const auto model = makeModel();
    // Dropped after the model was built, so the model has to notice the loss when the scan is
    // asked for, not when it is created.
    coordinator.reset();

    reload(*model);

    // Zero shows that the request ended before it counted as a scan. The loading flag has to stay
    // false as well, because no scan would follow to clear it.
    EXPECT_EQ(model->scanGeneration(), 0u);
    EXPECT_FALSE(model->fields.isLoading.value());
}

} // namespace
} // namespace sorvan::test
