/*
 * Checks removing a stored window by id and changing a stored window's bounds through a layout
 * target. The fixture reports one editor window from two sources, so a removal has to clear
 * several lookup tables and both sources' identity sets. The bounds cases run over the same stored
 * windows and compare the tables with a copy taken before the call, which shows that only the
 * named window changes and that an unmatched target changes nothing.
 */
#include "CatalogFixture.h"

#include <ostream>

namespace sorvan::test {
namespace {

// An editor window reported by two sources under two identities, another editor window, and a
// file-manager window.
class StoredWindows : public CatalogTest {
protected:
    void SetUp() override
    {
        take(sourceOf(editor()), enumeration({applicationWindow(editor(), 1, 11), applicationWindow(editor(), 2, 12)}));
        // Same facts as window 1 but named by its window-server identity and taken from the mail
        // source, so it joins the stored window instead of adding a fourth.
        LiveWindowObservation byNumber = applicationWindow(editor(), 1, 11);
        byNumber.sourceIdentity = LiveWindowSourceIdentity::windowServer(editor(), 11);
        take(sourceOf(mail()), enumeration({byNumber}));
        take(WindowCatalogSourceID::finder(), enumeration({finderWindow(finderProcess(), 4, 31)}));
    }
};

TEST_F(StoredWindows, RemovingAWindowLeavesNothingThatPointsAtIt)
{
    const LiveWindowID id = idOf(accessibilityOf(editor(), 1));
    // Copied before the removal, since the removed window must be handed back unchanged.
    const LiveWindow stored = *tables.window(id);

    EXPECT_EQ(tables.removeWindow(id), stored);

    EXPECT_EQ(tables.window(id), std::nullopt);
    EXPECT_EQ(tables.windowsByID().size(), 2u);
    EXPECT_FALSE(tables.isSourceIdentityRegistered(LiveWindowSourceIdentity::windowServer(editor(), 11)));
    // The mail source held only the removed window's second identity; its entry stays with an
    // empty set, as at() would throw without one.
    EXPECT_TRUE(tables.sourceIdentities().at(sourceOf(mail())).empty());
    EXPECT_EQ(tables.sourceIdentities().at(sourceOf(editor())).size(), 1u);
    EXPECT_EQ(tables.windowByAccessibilityIdentity().size(), 1u);
    // Window 2 of the editor and the file-manager window both have a number; only the first of
    // them has an accessibility identity, hence 1 above and 2 here.
    EXPECT_EQ(tables.windowByServerIdentity().size(), 2u);
}

TEST_F(StoredWindows, RemovingAnUnknownIdChangesNothing)
{
    const WindowCatalogTables before = tables;
    EXPECT_EQ(tables.removeWindow({QUuid::createUuid()}), std::nullopt);
    EXPECT_TRUE(tables == before);
}

// A target for updateBounds, the window it should name (by its window number), if any.
struct BoundsCase {
    const char* name;
    WindowLayoutTarget target;
    // Empty when the target matches no stored window, in which case updateBounds must return
    // nothing.
    std::optional<std::uint32_t> names;
};

void PrintTo(const BoundsCase& c, std::ostream* os)
{
    *os << c.name;
}

const BoundsCase boundsCases[] = {
    {"FinderWindowByItsProcessAndNumber", WindowLayoutTarget::finder({4, 31, 90}), 31},
    {"FinderWindowWhateverTheFinderWindowIDSays", WindowLayoutTarget::finder({99, 31, 90}), 31},
    {"FinderTargetOfAnotherProcess", WindowLayoutTarget::finder({4, 31, 91}), std::nullopt},
    {"FinderTargetNeverNamesAnApplicationWindow", WindowLayoutTarget::finder({4, 12, 101}), std::nullopt},
    {"ApplicationWindowByItsAccessibilityIdentity", WindowLayoutTarget::application({editor(), {2}}), 12},
    {"ApplicationTargetOfAnotherLaunch", WindowLayoutTarget::application({relaunchedEditor(), {2}}), std::nullopt},
};

class UpdateBounds : public StoredWindows, public ::testing::WithParamInterface<BoundsCase> {};

TEST_P(UpdateBounds, StoresTheStandardisedRectangleOfTheNamedWindowOnly)
{
    const WindowCatalogTables before = tables;
    // The negative size is folded back to a positive one: x is 300 - 100 = 200 and y is 200 - 50 =
    // 150, with a size of 100 by 50.
    const std::optional<LiveWindow> updated = tables.updateBounds(GetParam().target, {300, 200, -100, -50});

    if (!GetParam().names) {
        EXPECT_EQ(updated, std::nullopt);
        EXPECT_TRUE(tables == before);
        return;
    }
    ASSERT_TRUE(updated);
    EXPECT_EQ(updated->windowServerIdentity->cgWindowID, *GetParam().names);
    // Built from the copy with only the bounds replaced, so a change to another field of the
    // window fails the comparison too.
    LiveWindow expected = before.windowsByID().at(updated->id);
    expected.bounds = {200, 150, 100, 50};
    EXPECT_EQ(*updated, expected);
    EXPECT_EQ(tables.window(updated->id), expected);
    for (const auto& [id, window] : before.windowsByID()) {
        if (id != updated->id) {
            EXPECT_EQ(tables.window(id), window);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Catalog, UpdateBounds, ::testing::ValuesIn(boundsCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace sorvan::test
