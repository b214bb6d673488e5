#include "platform/sim/SimDesktopFixture.h"

#include "foundation/JsonError.h"
#include "platform/sim/SimDesktop.h"

#include <gtest/gtest.h>

#include <QFile>

namespace sorvan::sim {
namespace {

QString resourceDirectory()
{
    return qEnvironmentVariable("SORVAN_RESOURCES_DIR");
}

TEST(SimDesktopFixture, TheShippedDesktopLoads)
{
    const SimDesktopSetup setup = SimDesktopFixture::load(SimDesktopFixture::defaultFixturePath(resourceDirectory()));
    ASSERT_EQ(setup.displays.size(), 2u);
    EXPECT_EQ(setup.displays[0].frame, (WorkspaceRect{0, 0, 1512, 982}));
    EXPECT_EQ(setup.displays[0].spaces.size(), 3u);
    EXPECT_EQ(setup.displays[0].spaces[2].type, SimSpaceType::fullscreen);
    EXPECT_EQ(setup.processes.size(), 4u);
    ASSERT_FALSE(setup.windows.empty());
    EXPECT_EQ(setup.windows[0].accessibilityElementID, 1u);
    EXPECT_TRUE(setup.windows[0].orderedIn);
}

const char* const minimal = R"({
  "osVersion": "v", "separateSpaces": true,
  "displays": [{"id": 1, "name": "A", "frame": {"x": 0, "y": 0, "width": 10, "height": 10},
                "visibleFrame": {"x": 0, "y": 0, "width": 10, "height": 10}, "vendorNumber": 0,
                "modelNumber": 0, "serialNumber": 0, "backingScaleFactor": 1,
                "spaces": [{"id": 4, "uuid": "", "type": 0}], "currentSpace": 4}],
  "processes": [{"pid": 9, "bundleIdentifier": "b", "name": "n", "launchDate": "2026-01-01T00:00:00Z"}],
  "windows": [{"number": 5, "ownerPID": 9, "bounds": {"x": 0, "y": 0, "width": 1, "height": 1}, "spaces": [4]}]
})";

TEST(SimDesktopFixture, NamesThePathOfAnInconsistentValue)
{
    struct Case {
        const char* from;
        const char* to;
        const char* path;
    };
    const Case cases[] = {
        {R"("currentSpace": 4)", R"("currentSpace": 8)", "displays[0].currentSpace"},
        {R"("ownerPID": 9)", R"("ownerPID": 10)", "windows[0].ownerPID"},
        {R"("spaces": [4])", R"("spaces": [4, 6])", "windows[0].spaces[1]"},
        {R"("number": 5)", R"("number": "5")", "windows[0].number"},
        {R"("osVersion": "v")", R"("osVersion": "v", "frontmostPID": 3)", "frontmostPID"},
        {R"("name": "n")", R"("name": "n", "activationPolicy": "background")", "processes[0].activationPolicy"},
    };
    EXPECT_NO_THROW(SimDesktopFixture::parse(minimal));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        QByteArray text(minimal);
        text.replace(c.from, c.to);
        try {
            SimDesktopFixture::parse(text);
            ADD_FAILURE() << "parsed";
        } catch (const json::DecodeError& error) {
            EXPECT_EQ(error.path(), QString::fromLatin1(c.path));
        }
    }
}

TEST(SimDesktopFixture, UuidOfADisplayIsOptional)
{
    const SimDesktopSetup setup = SimDesktopFixture::parse(minimal);
    EXPECT_FALSE(setup.displays[0].uuid);
    EXPECT_TRUE(setup.displays[0].reportsScreenNumber);
}

TEST(SimDesktopFixture, ApplicationAndAccessibilityStatesAreOptional)
{
    const SimDesktopSetup plain = SimDesktopFixture::parse(minimal);
    EXPECT_EQ(plain.processes[0].activationPolicy, platform::ApplicationActivationPolicy::regular);
    EXPECT_EQ(plain.windows[0].subrole, QStringLiteral("AXStandardWindow"));
    EXPECT_TRUE(plain.accessibilityTrusted);

    QByteArray text(minimal);
    text.replace(R"("name": "n")", R"("name": "n", "activationPolicy": "accessory", "hidden": true)");
    text.replace(R"("spaces": [4]})", R"("spaces": [4], "subrole": null, "minimized": true,
                  "minimumSize": {"width": 300, "height": 200}, "document": "file:///a"})");
    text.replace(R"("osVersion": "v")", R"("osVersion": "v", "frontmostPID": 9, "accessibilityTrusted": false)");
    const SimDesktopSetup setup = SimDesktopFixture::parse(text);
    EXPECT_EQ(setup.processes[0].activationPolicy, platform::ApplicationActivationPolicy::accessory);
    EXPECT_TRUE(setup.processes[0].hidden);
    EXPECT_EQ(setup.windows[0].subrole, std::nullopt);
    EXPECT_TRUE(setup.windows[0].minimized);
    EXPECT_EQ(setup.windows[0].minimumSize, (WorkspaceSize{300, 200}));
    EXPECT_EQ(setup.windows[0].document, QStringLiteral("file:///a"));
    EXPECT_EQ(setup.frontmostPID, 9);
    EXPECT_FALSE(setup.accessibilityTrusted);
}

} // namespace
} // namespace sorvan::sim
