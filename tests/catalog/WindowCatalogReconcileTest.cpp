/*
 * Checks what reconciling the catalog with a set of running processes removes and what it leaves.
 * Each case starts from the same filled tables, passes a process set and a generation to
 * reconcile, and then compares the surviving windows and the per-source state and coverage with
 * the case. A dated window goes once no running process matches its number and launch, while an
 * undated window or an undated running process with the same number gives no proof of an end. A
 * call from an older generation changes nothing. A last test reconciles an empty catalog.
 */
#include "CatalogFixture.h"

#include <algorithm>
#include <ostream>

namespace sorvan::test {
namespace {

// What runs now, whether the call carries an older generation, and which processes keep
// their windows (by bundle identifier).
struct ReconcileCase {
    const char* name;
    // A function rather than a set, so the identities are built when the test runs and not while
    // the table below is being initialised.
    LiveProcessIdentitySet (*running)();
    bool olderGeneration;
    // Compared as a vector, so the order counts as well as the content.
    std::vector<std::string> survivors; // sorted
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const ReconcileCase& c, std::ostream* os)
{
    *os << c.name;
}

const std::string finderApp = "com.apple.finder";
const std::string editorApp = "com.example.editor";
const std::string mailApp = "com.example.mail";
const std::string terminalApp = "com.example.terminal";

const ReconcileCase reconcileCases[] = {
    {"AllRunningKeepsEverything", [] { return LiveProcessIdentitySet{editor(), mail(), finderProcess(), undatedTerminal()}; },
     false, {finderApp, editorApp, mailApp, terminalApp}},
    {"OlderGenerationChangesNothingEvenWhenAllEnded", [] { return LiveProcessIdentitySet{}; }, true,
     {finderApp, editorApp, mailApp, terminalApp}},
    {"QuitApplicationLosesItsWindows", [] { return LiveProcessIdentitySet{editor(), finderProcess()}; }, false,
     {finderApp, editorApp, terminalApp}},
    {"RelaunchUnderTheSameNumberEndsTheOldLaunch",
     [] { return LiveProcessIdentitySet{relaunchedEditor(), mail(), finderProcess()}; }, false,
     {finderApp, mailApp, terminalApp}},
    {"UndatedProcessWithTheNumberProtectsWhateverItsBundle",
     [] {
         // The editor's number under another bundle and without a launch date: it cannot be told
         // apart from the editor's launch, so the editor's windows stay.
         return LiveProcessIdentitySet{{QStringLiteral("com.example.other"), editor().processIdentifier, std::nullopt},
                                       mail(), finderProcess()};
     },
     false, {finderApp, editorApp, mailApp, terminalApp}},
    {"FinderProcessEndedLosesItsWindows", [] { return LiveProcessIdentitySet{editor(), mail()}; }, false,
     {editorApp, mailApp, terminalApp}},
    {"NothingRunningKeepsOnlyWindowsWithoutLaunchDate", [] { return LiveProcessIdentitySet{}; }, false, {terminalApp}},
};

// Windows of a dated editor, a dated mail application, an undated terminal and the file
// manager, each from its own source, in generation 2.
class Reconcile : public CatalogTest, public ::testing::WithParamInterface<ReconcileCase> {
protected:
    void SetUp() override
    {
        // Two steps leave room below the latest generation: a case with olderGeneration reconciles
        // with 2 - 1 = 1, which reconcile must ignore.
        tables.advanceGeneration();
        tables.advanceGeneration();
        take(sourceOf(editor()), enumeration({applicationWindow(editor(), 1, 11), applicationWindow(editor(), 2, 12)}));
        take(sourceOf(mail()), enumeration({applicationWindow(mail(), 1, 21)}));
        take(sourceOf(undatedTerminal()), enumeration({applicationWindow(undatedTerminal(), 1, 41)}));
        take(WindowCatalogSourceID::finder(), enumeration({finderWindow(finderProcess(), 4, 31)}));
    }

    std::vector<std::string> processesWithWindows() const
    {
        // Each bundle is added once, so the editor's two windows give one entry, and sorting makes
        // the result independent of the table's iteration order.
        std::vector<std::string> bundles;
        for (const auto& [id, window] : tables.windowsByID()) {
            const std::string bundle = window.process.applicationBundleIdentifier.toStdString();
            if (std::find(bundles.begin(), bundles.end(), bundle) == bundles.end())
                bundles.push_back(bundle);
        }
        std::sort(bundles.begin(), bundles.end());
        return bundles;
    }
};

TEST_P(Reconcile, DropsTheWindowsAndApplicationSourceEntriesOfEndedProcessesOnly)
{
    const ReconcileCase& c = GetParam();
    const WindowCatalogTables before = tables;
    tables.reconcile(c.running(), tables.latestGeneration() - (c.olderGeneration ? 1 : 0));

    EXPECT_EQ(processesWithWindows(), c.survivors);
    // The file manager is left out because its source entries do not follow its windows; it is
    // checked on its own below.
    for (const LiveProcessIdentity& process : {editor(), mail(), undatedTerminal()}) {
        const std::string bundle = process.applicationBundleIdentifier.toStdString();
        const bool survives = std::find(c.survivors.begin(), c.survivors.end(), bundle) != c.survivors.end();
        EXPECT_EQ(tables.sourceStates().contains(sourceOf(process)), survives) << bundle;
        EXPECT_EQ(tables.sourceCoverage().contains(sourceOf(process)), survives) << bundle;
    }
    // The file manager's own source keeps its state: only application sources are dropped.
    EXPECT_EQ(tables.sourceStates().at(WindowCatalogSourceID::finder()), before.sourceStates().at(WindowCatalogSourceID::finder()));
    // Four survivors means that no process lost a window, so nothing else in the tables may have
    // changed either.
    if (c.survivors.size() == 4) {
        EXPECT_TRUE(tables == before);
    }
}

INSTANTIATE_TEST_SUITE_P(Catalog, Reconcile, ::testing::ValuesIn(reconcileCases),
                         [](const auto& info) { return std::string(info.param.name); });

using ReconcileEmpty = CatalogTest;

TEST_F(ReconcileEmpty, AnEmptyCatalogStaysEmpty)
{
    tables.reconcile({}, tables.latestGeneration());
    EXPECT_TRUE(tables == WindowCatalogTables());
}

} // namespace
} // namespace sorvan::test
