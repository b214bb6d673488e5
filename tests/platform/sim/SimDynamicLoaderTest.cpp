/*
 * Checks the simulated dynamic loader through the interface that loader() returns, while
 * sim().loader() takes libraries and symbols away and reports how they were opened. lookUp needs a
 * handle from open, and takeError gives the text of a failure, if there is one.
 */
#include "SimTestSupport.h"

namespace sorvan::sim {
namespace {

namespace fn = platform::PrivateWindowServerFunctions;

class SimLoader : public SimDesktopTest {
protected:
    platform::DynamicLoader& loader() { return *sim().system().loader; }
};

// A name is found through the handle of its own library and not through the other: getWindowName
// belongs to applicationServicesPath, so the skyLight handle misses it.
TEST_F(SimLoader, ServesEachFunctionFromItsOwnLibraryOnly)
{
    const auto skyLight = loader().open(fn::skyLightPath, 5);
    const auto applicationServices = loader().open(fn::applicationServicesPath, 5);
    ASSERT_NE(skyLight, nullptr);
    ASSERT_NE(applicationServices, nullptr);
    EXPECT_TRUE(loader().lookUp(skyLight, fn::windowIsOrderedInName));
    EXPECT_TRUE(loader().lookUp(applicationServices, fn::getWindowName));
    EXPECT_FALSE(loader().lookUp(skyLight, fn::getWindowName));
    EXPECT_FALSE(loader().lookUp(applicationServices, QStringLiteral("AXUIElementGetWindow")))
        << "names are exact: the accessibility ones begin with an underscore";
    EXPECT_EQ(sim().loader().lastOpenMode(fn::skyLightPath), 5);
}

TEST_F(SimLoader, RemovedLibrariesAndSymbolsFailWithTheChosenText)
{
    sim().loader().removeLibrary(fn::skyLightPath, QStringLiteral("image not found"));
    EXPECT_EQ(loader().open(fn::skyLightPath, 5), nullptr);
    EXPECT_EQ(loader().takeError(), QStringLiteral("image not found"));

    // Removing one symbol leaves the library usable and getWindowName in place, unlike
    // removeLibrary, after which open itself returns null.
    sim().loader().removeSymbol(fn::createWithRemoteTokenName, std::nullopt);
    const auto applicationServices = loader().open(fn::applicationServicesPath, 5);
    EXPECT_FALSE(loader().lookUp(applicationServices, fn::createWithRemoteTokenName));
    EXPECT_FALSE(loader().takeError()) << "the loader was told to give no text";
    EXPECT_TRUE(loader().lookUp(applicationServices, fn::getWindowName));

    sim().loader().removeLibrary(fn::applicationServicesPath, std::nullopt);
    EXPECT_EQ(loader().open(fn::applicationServicesPath, 5), nullptr);
    EXPECT_FALSE(loader().takeError());
}

} // namespace
} // namespace sorvan::sim
