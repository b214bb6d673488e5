#include "CatalogFixture.h"

#include "catalog/WindowCatalogError.h"
#include "foundation/LogCapture.h"
#include "foundation/LogCategories.h"

#include <ostream>

namespace sorvan::test {
namespace {

// A read the catalog must refuse whole: the catalog it meets, the read, and the error it
// refuses it with. Functions, because windows are built only once the language is in effect.
struct RefusalCase {
    const char* name;
    WindowEnumerationSnapshot (*read)();
    WindowCatalogError (*expected)(const WindowCatalogTables& tables);
};

void PrintTo(const RefusalCase& c, std::ostream* os)
{
    *os << c.name;
}

LiveWindowID windowWith(const WindowCatalogTables& tables, std::int32_t token)
{
    return tables.windowByAccessibilityIdentity().at(accessibilityOf(editor(), token));
}

// The observation of a window that names `sourceIdentity` but carries the given facts.
LiveWindowObservation reported(LiveWindowSourceIdentity sourceIdentity, LiveWindowObservation facts)
{
    return {std::move(sourceIdentity), std::move(facts.window)};
}

const RefusalCase refusalCases[] = {
    {"SourceIdentityTwiceEvenWhenEverythingElseRepeatsToo",
     [] { return enumeration({applicationWindow(editor(), 5, 50), applicationWindow(editor(), 5, 50)}); },
     [](const WindowCatalogTables&) {
         return WindowCatalogError::duplicateSourceIdentity(LiveWindowSourceIdentity::accessibility(accessibilityOf(editor(), 5)));
     }},
    {"EarliestRepeatingSourceIdentityIsNamed",
     [] {
         return enumeration({serverOnlyWindow(editor(), 50), serverOnlyWindow(editor(), 51), serverOnlyWindow(editor(), 51),
                             serverOnlyWindow(editor(), 50)});
     },
     [](const WindowCatalogTables&) {
         return WindowCatalogError::duplicateSourceIdentity(LiveWindowSourceIdentity::windowServer(editor(), 50));
     }},
    {"AccessibilityIdentityTwice",
     [] {
         return enumeration({applicationWindow(editor(), 5, 50),
                             reported(LiveWindowSourceIdentity::windowServer(editor(), 51), applicationWindow(editor(), 5, 51))});
     },
     [](const WindowCatalogTables&) { return WindowCatalogError::duplicateAccessibilityIdentity(accessibilityOf(editor(), 5)); }},
    {"WindowServerIdentityTwice",
     [] { return enumeration({applicationWindow(editor(), 5, 50), serverOnlyWindow(editor(), 50)}); },
     [](const WindowCatalogTables&) {
         return WindowCatalogError::duplicateWindowServerIdentity({editor().processIdentifier, 50, editor().launchDate});
     }},
    {"IdentitiesOfTwoCataloguedWindowsInOneObservation",
     // Reported under window 1's identity, with the window-server number of window 2.
     [] {
         return enumeration({reported(LiveWindowSourceIdentity::accessibility(accessibilityOf(editor(), 1)),
                                      serverOnlyWindow(editor(), 12))});
     },
     [](const WindowCatalogTables& tables) { return WindowCatalogError::sourceIdentityAlreadyRegistered(windowWith(tables, 2)); }},
    {"CataloguedWindowSeenAgainUnderAnotherProcessInstance",
     [] {
         return enumeration({reported(LiveWindowSourceIdentity::accessibility(accessibilityOf(editor(), 1)),
                                      serverOnlyWindow(relaunchedEditor(), 90))});
     },
     [](const WindowCatalogTables& tables) { return WindowCatalogError::sourceIdentityAlreadyRegistered(windowWith(tables, 1)); }},
    {"CataloguedWindowSeenAgainWithAnotherAccessibilityIdentity",
     // Window 1's window-server number, read with a token the catalog never saw.
     [] { return enumeration({applicationWindow(editor(), 7, 11)}); },
     [](const WindowCatalogTables& tables) { return WindowCatalogError::sourceIdentityAlreadyRegistered(windowWith(tables, 1)); }},
};

class RefusedRead : public CatalogTest, public ::testing::WithParamInterface<RefusalCase> {
protected:
    void SetUp() override
    {
        // Two editor windows, a mail window, and a first refresh generation taken in.
        tables.advanceGeneration();
        take(sourceOf(editor()), enumeration({applicationWindow(editor(), 1, 11), applicationWindow(editor(), 2, 12)}));
        take(sourceOf(mail()), enumeration({applicationWindow(mail(), 1, 21)}));
        tables.advanceGeneration();
    }
};

TEST_P(RefusedRead, LeavesEveryTableAndTheSourceStateAsTheyWere)
{
    const WindowCatalogTables before = tables;
    const std::string dumpBefore = stateDump(tables);
    const WindowCatalogError expected = GetParam().expected(tables);
    const LogCapture log;
    try {
        tables.apply(LiveWindowSourceResult::enumeration(GetParam().read()), sourceOf(editor()), tables.latestGeneration(),
                     at(3));
        ADD_FAILURE() << "the read was taken in";
    } catch (const WindowCatalogError& error) {
        EXPECT_EQ(error, expected) << error.errorDescription().toStdString();
    }
    // The identities concerned are in the log line, which the words on screen leave out.
    EXPECT_EQ(log.texts(lcWindowNotifications()),
              QStringList{QStringLiteral("catalog read refused: ") + expected.errorDescription()});
    EXPECT_EQ(stateDump(tables), dumpBefore);
    EXPECT_TRUE(tables == before) << "a table the dump does not show changed";
}

INSTANTIATE_TEST_SUITE_P(Catalog, RefusedRead, ::testing::ValuesIn(refusalCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace sorvan::test
