/*
 * Checks how the private window functions are looked up by name and what a read reports when some
 * are absent. WorkspaceSpaceNativeSymbols::load opens the libraries through a loader and fills a
 * table of functions plus a map of error texts; WorkspaceSpaceAccess then consults that table
 * before each read. Most tests take functions away from a simulated loader, and the last two use
 * the real LinuxDynamicLoader. Functions have to be removed before the table is loaded, because
 * the table keeps what it found.
 */
#include "SpaceAccessTestSupport.h"

#include "platform/LinuxDynamicLoader.h"
#include "localisation/Localization.h"
#include "platform/sim/SimDesktop.h"

namespace sorvan::test {
namespace {

namespace fn = platform::PrivateWindowServerFunctions;

using WorkspaceSpaceNativeSymbolsTest = SpaceAccessTest;

// The counters are read after access() has caused the load. The open mode is compared as the plain
// number 5, in macOS numbering lazy (1) plus local (4). The last check comes after a further
// access() call, so using the access again must not repeat the look-up.
TEST_F(WorkspaceSpaceNativeSymbolsTest, OpensEachLibraryOnceLazilyAndLocally)
{
    access();
    for (const QString& path : {fn::skyLightPath, fn::applicationServicesPath}) {
        EXPECT_EQ(sim().loader().openCount(path), 1);
        EXPECT_EQ(sim().loader().lastOpenMode(path), 5);
    }
    EXPECT_TRUE(access().native->errors.empty());
    EXPECT_EQ(sim().loader().lookUpCount(fn::windowIsOrderedInName), 1);
}

// One way of taking functions away, with the detail expected from each of the five reads that are
// tried afterwards.
struct MissingCase {
    const char* name;
    std::function<void(sim::SimDynamicLoader&)> remove;
    // Expected "dyld" details; empty: the read works.
    QString topology;
    QString windowSpaces;
    QString candidates;
    QString accessibilityWindow;
    QString orderedIn;
};

// The details name every needed function that failed, in the read's order, joined by "；".
TEST_F(WorkspaceSpaceNativeSymbolsTest, MissingFunctionsFailOnlyTheReadsThatNeedThem)
{
    const QString none;
    // Four of the reads need the connection plus one function of their own from SkyLight, so
    // losing that library gives each of them two entries. The accessibility read needs only
    // ApplicationServices and keeps working. When the loader gives no text, the entry tells the
    // failed step: dlopen for a missing library, dlsym for a missing symbol in a library that did
    // open.
    const MissingCase cases[] = {
        {"SkyLight gone with a loader text",
         [](sim::SimDynamicLoader& l) { l.removeLibrary(fn::skyLightPath, QStringLiteral("image not found")); },
         QStringLiteral("SLSMainConnectionID: image not found；SLSCopyManagedDisplaySpaces: image not found"),
         QStringLiteral("SLSMainConnectionID: image not found；SLSCopySpacesForWindows: image not found"),
         QStringLiteral("SLSMainConnectionID: image not found；SLSCopyWindowsWithOptionsAndTags: image not found"), none,
         QStringLiteral("SLSMainConnectionID: image not found；SLSWindowIsOrderedIn: image not found")},
        {"SkyLight gone without a loader text",
         [](sim::SimDynamicLoader& l) { l.removeLibrary(fn::skyLightPath, std::nullopt); },
         QStringLiteral("SLSMainConnectionID: dlopen 返回 NULL；SLSCopyManagedDisplaySpaces: dlopen 返回 NULL"),
         QStringLiteral("SLSMainConnectionID: dlopen 返回 NULL；SLSCopySpacesForWindows: dlopen 返回 NULL"),
         QStringLiteral("SLSMainConnectionID: dlopen 返回 NULL；SLSCopyWindowsWithOptionsAndTags: dlopen 返回 NULL"),
         none, QStringLiteral("SLSMainConnectionID: dlopen 返回 NULL；SLSWindowIsOrderedIn: dlopen 返回 NULL")},
        {"only the ordered-in function",
         [](sim::SimDynamicLoader& l) { l.removeSymbol(fn::windowIsOrderedInName, QStringLiteral("symbol not found")); },
         none, none, none, none, QStringLiteral("SLSWindowIsOrderedIn: symbol not found")},
        {"the connection without a loader text",
         [](sim::SimDynamicLoader& l) { l.removeSymbol(fn::mainConnectionIDName, std::nullopt); },
         QStringLiteral("SLSMainConnectionID: dlsym 返回 NULL"), QStringLiteral("SLSMainConnectionID: dlsym 返回 NULL"),
         QStringLiteral("SLSMainConnectionID: dlsym 返回 NULL"), none, QStringLiteral("SLSMainConnectionID: dlsym 返回 NULL")},
        {"ApplicationServices gone",
         [](sim::SimDynamicLoader& l) { l.removeLibrary(fn::applicationServicesPath, QStringLiteral("no AX")); },
         none, none, none, QStringLiteral("_AXUIElementGetWindow: no AX"), none},
    };
    for (const MissingCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own harness, since a removal would otherwise carry over into the next
        // one. The removal has to come before accessOver, which builds the access from what the
        // loader offers.
        sim::SimDesktopHarness harness(sim::SimDesktopHarness::twoDisplaysWithMenuBar());
        const sim::SimProcess app = harness.launchApp(QStringLiteral("com.example.notes"));
        const sim::SimWindow window = harness.openWindow(app, {100, 100, 400, 300});
        c.remove(harness.loader());
        const WorkspaceSpaceAccess access = accessOver(harness);

        // Generic because the reads return different value types. ASSERT_EQ leaves only this
        // lambda, so one wrong read does not stop the others from being checked. For a working
        // read, diagnostics of other domains are tolerated.
        const auto check = [&](const auto& read, const QString& expected, const char* which) {
            SCOPED_TRACE(which);
            if (expected.isEmpty()) {
                EXPECT_TRUE(read.value.has_value());
                for (const auto& d : read.diagnostics) {
                    EXPECT_NE(d.domain, QStringLiteral("dyld"));
                }
                return;
            }
            EXPECT_FALSE(read.value.has_value());
            ASSERT_EQ(read.diagnostics.size(), 1u);
            EXPECT_EQ(read.diagnostics[0].domain, QStringLiteral("dyld"));
            EXPECT_EQ(read.diagnostics[0].detail, expected);
            EXPECT_FALSE(read.diagnostics[0].code.has_value());
        };
        // Clears the calls made while the harness was set up, so the zero counts below speak of
        // the five reads alone.
        harness.desktop().resetCallCounts();
        check(access.readTopology(mainActor(), batch()), c.topology, "topology");
        check(access.readWindowSpaces(window.number, app.pid, batch()), c.windowSpaces, "window Spaces");
        check(access.readSpaceWindowCandidates({WorkspaceSpaceID{1}}, batch()), c.candidates, "candidates");
        check(access.verifyAccessibilityWindow(harness.desktop().windowElement(window.number), app.pid, batch()),
              c.accessibilityWindow, "AX window");
        check(access.readOrderedInState(window.number, app.pid, batch()), c.orderedIn, "ordered in");
        // The screen list is available in these cases, yet it must not be asked for either: the
        // needed functions are checked before anything is called, not one by one along the way.
        if (!c.topology.isEmpty()) {
            EXPECT_EQ(harness.desktop().callCount(fn::copyManagedDisplaySpacesName), 0) << "a failed read calls nothing";
            EXPECT_EQ(harness.desktop().callCount(QStringLiteral("NSScreen.screens")), 0);
        }
    }
}

TEST_F(WorkspaceSpaceNativeSymbolsTest, ATableWithoutLoadErrorsReportsTheLocalisedFallback)
{
    // Works on a copy whose functions are set to null while the error map stays empty, a state in
    // which there is no text to quote. The ordered-in read lacks two functions here, yet the
    // fallback text appears only once.
    auto table = std::make_shared<WorkspaceSpaceNativeSymbols>(*WorkspaceSpaceNativeSymbols::load(sim().loader()));
    table->mainConnection = nullptr;
    table->windowIsOrderedIn = nullptr;
    table->remoteElement = nullptr;
    const WorkspaceSpaceAccess bare(table, sim().system());
    const auto read = bare.readSpaceWindowCandidates({WorkspaceSpaceID{1}}, batch());
    EXPECT_EQ(onlyDiagnostic(read).detail, QStringLiteral("私有接口符号不可用"));
    EXPECT_EQ(onlyDiagnostic(bare.readOrderedInState(7, std::nullopt, batch())).detail,
              QStringLiteral("私有接口符号不可用"));
    // This call has no diagnostics to report through, so a missing function shows only as a null
    // result.
    EXPECT_EQ(bare.remoteAccessibilityElement(1, 1), nullptr);
}

// Load errors are made in the language of the moment the table is made and kept as they are;
// the fallback detail of a read is made in the language of the read.
TEST_F(WorkspaceSpaceNativeSymbolsTest, FallbackTextsAreLocalised)
{
    // The two removals lead to the two texts: a library that is gone gives dlopen, a symbol gone
    // from a present library gives dlsym. Both happen before load, which writes the texts in
    // English.
    sim().loader().removeLibrary(platform::PrivateWindowServerFunctions::skyLightPath, std::nullopt);
    sim().loader().removeSymbol(fn::getWindowName, std::nullopt);
    Localization::shared().setResolved(AppLanguage::english);
    const auto table = WorkspaceSpaceNativeSymbols::load(sim().loader());
    // Clearing the errors of a copy forces the fallback text, while the original table keeps its
    // own for the checks below. The read has to run before the language is switched back.
    auto withoutErrors = std::make_shared<WorkspaceSpaceNativeSymbols>(*table);
    withoutErrors->errors.clear();
    const auto fallback = WorkspaceSpaceAccess(withoutErrors, sim().system()).readTopology(mainActor(), batch());
    // The language is shared by the whole process. It is set back before the checks, so a check
    // that ends the test early does not leave English behind for later tests.
    Localization::shared().setResolved(AppLanguage::simplifiedChinese);

    EXPECT_EQ(table->errors.at(fn::mainConnectionIDName), QStringLiteral("SLSMainConnectionID: dlopen returned NULL"));
    EXPECT_EQ(table->errors.at(fn::getWindowName), QStringLiteral("_AXUIElementGetWindow: dlsym returned NULL"));
    EXPECT_EQ(onlyDiagnostic(fallback).detail, QStringLiteral("Private interface symbol unavailable"));

    const WorkspaceSpaceAccess access(table, sim().system());
    EXPECT_EQ(onlyDiagnostic(access.readTopology(mainActor(), batch())).detail,
              QStringLiteral("SLSMainConnectionID: dlopen returned NULL；SLSCopyManagedDisplaySpaces: dlopen returned NULL"))
        << "the load errors are not translated again";
}

// strlen does exist in the C library, so finding a name is not enough: its signature differs from
// the connection function's, and the result must be empty. The look-up itself raised no loader
// error, hence the fallback text. The assertion on the library matters, because without it a
// failed open could be mistaken for the refusal.
TEST_F(WorkspaceSpaceNativeSymbolsTest, ASymbolOfTheWrongShapeIsNotCalled)
{
    platform::LinuxDynamicLoader loader;
    std::map<QString, QString> errors;
    const auto library = loader.open(QStringLiteral("libc.so.6"), 5);
    ASSERT_NE(library, nullptr);
    const auto strlenAsConnection = WorkspaceSpaceNativeSymbols::resolveSymbol<fn::MainConnectionID>(
        QStringLiteral("strlen"), loader, library, std::nullopt, errors);
    EXPECT_FALSE(strlenAsConnection);
    EXPECT_EQ(errors[QStringLiteral("strlen")], QStringLiteral("strlen: 私有接口符号不可用"));
}

// The macOS libraries do not exist on Linux, so both opens fail. Errors are kept per function and
// not per library, which gives eight entries for two files. The wording belongs to the system
// loader, so only the function name in front and the path within are checked.
TEST_F(WorkspaceSpaceNativeSymbolsTest, TheSystemLoaderLeavesEveryFunctionAbsentWithItsOwnTexts)
{
    platform::LinuxDynamicLoader loader;
    const auto table = WorkspaceSpaceNativeSymbols::load(loader);
    EXPECT_EQ(table->errors.size(), 8u);
    EXPECT_FALSE(table->mainConnection);
    EXPECT_FALSE(table->remoteElement);
    EXPECT_FALSE(table->setCurrentSpace);
    const QString error = table->errors.at(fn::getWindowName);
    EXPECT_TRUE(error.startsWith(QStringLiteral("_AXUIElementGetWindow: "))) << error.toStdString();
    EXPECT_TRUE(error.contains(fn::applicationServicesPath)) << "the loader's own text: " << error.toStdString();
}

} // namespace
} // namespace sorvan::test
