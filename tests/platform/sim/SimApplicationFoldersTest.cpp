/*
 * These tests look at one set of installed applications in three ways: by walking a folder, by
 * asking for the bundle at a path, and by asking a running application where its bundle lies. The
 * fixture starts the desktop with Draw already running, installs the other items in SetUp and then
 * launches Notes, so that installed and merely running applications can be told apart. Expected
 * listings follow the order of installation.
 */
#include "SimTestSupport.h"

#include "platform/SystemWorkspace.h"

#include <QTimeZone>
#include <QUrl>

#include <optional>
#include <vector>

namespace sorvan::sim {
namespace {

SimInstalledApplication installed(const char* identifier, const char* path, bool backgroundOnly = false)
{
    SimInstalledApplication app;
    app.bundleIdentifier = QString::fromUtf8(identifier);
    app.path = QString::fromUtf8(path);
    // The display name is the last component of the path, extension included:
    // "/Applications/Notes.app" gives "Notes.app".
    app.displayName = QUrl::fromLocalFile(app.path).fileName();
    app.backgroundOnly = backgroundOnly;
    return app;
}

// The file gets a bundle identifier like a real application, so only the plainFile flag sets it
// apart.
SimInstalledApplication plainFile(const char* path)
{
    SimInstalledApplication file = installed("com.example.readme", path);
    file.plainFile = true;
    return file;
}

// Applications in two folders, one nested in a utilities folder, one hidden, one inside
// another's package, a plain file named like a bundle, and a copy of Notes run from the
// downloads folder.
class SimApplicationFolders : public ::testing::Test {
protected:
    // Static because it runs inside the initialiser of harness_, before the fixture's own members
    // are ready for use.
    static SimDesktopSetup setup()
    {
        SimDesktopSetup desktop = SimDesktopHarness::twoDisplaysWithMenuBar();
        SimProcess draw{4242, QStringLiteral("com.example.draw"), QStringLiteral("Draw"),
                        QDateTime::fromSecsSinceEpoch(1700000000, QTimeZone::utc())};
        // Draw is never installed, so its bundle and its location in the tests below rest on this
        // path alone.
        draw.bundlePath = QStringLiteral("/Users/a/Downloads/Draw.app");
        desktop.processes.push_back(draw);
        return desktop;
    }

    SimDesktopHarness& sim() { return harness_; }

    void SetUp() override
    {
        // Each element is copied because the elements of an initializer_list are const and could
        // not be moved from; the copy can then be handed over.
        for (SimInstalledApplication app : {
                 installed("com.example.notes", "/Applications/Notes.app"),
                 installed("com.example.console", "/Applications/Utilities/Console.app"),
                 installed("com.example.hidden", "/Applications/.Hidden.app"),
                 installed("com.example.helper", "/Applications/Notes.app/Contents/Helper.app", true),
                 installed("", "/Applications/Tools.app"),
                 installed("com.example.maps", "/System/Applications/Maps.app"),
                 plainFile("/Applications/Readme.app"),
             }) {
            sim().desktop().installApplication(std::move(app));
        }
        notes_ = sim().launchApp(QStringLiteral("com.example.notes"));
    }

    // Passes nullopt on unchanged, so a test can tell a folder that does not exist from one that
    // is empty.
    std::optional<std::vector<QString>> contents(const char* folder)
    {
        const auto items = sim().system().folders->contentsOfFolder(QUrl::fromLocalFile(QString::fromUtf8(folder)));
        if (!items)
            return std::nullopt;
        std::vector<QString> paths;
        for (const QUrl& url : *items)
            paths.push_back(url.toLocalFile());
        return paths;
    }

    SimDesktopHarness harness_{setup()};
    SimProcess notes_;
};

TEST_F(SimApplicationFolders, WalksFoldersButNotPackagesOrHiddenItems)
{
    // Utilities was never installed itself; it appears because Console's path runs through it, and
    // the walk goes on into it. Notes.app is listed but not entered, so Helper.app is missing, and
    // the leading dot keeps .Hidden.app out. Readme.app is listed even though it is no bundle.
    EXPECT_EQ(contents("/Applications"),
              (std::vector<QString>{QStringLiteral("/Applications/Notes.app"), QStringLiteral("/Applications/Utilities"),
                                    QStringLiteral("/Applications/Utilities/Console.app"),
                                    QStringLiteral("/Applications/Tools.app"), QStringLiteral("/Applications/Readme.app")}));
    EXPECT_EQ(contents("/System/Applications"), (std::vector<QString>{QStringLiteral("/System/Applications/Maps.app")}));
    // Nothing is installed under this folder, and the answer is nullopt rather than an empty list.
    EXPECT_EQ(contents("/Users/a/Applications"), std::nullopt);
}

TEST_F(SimApplicationFolders, BundlesAnswerTheirIdentifierAndBackgroundFlag)
{
    const auto& bundles = *sim().system().bundles;
    const auto notes = bundles.bundle(QStringLiteral("/Applications/Notes.app"));
    ASSERT_NE(notes, nullptr);
    EXPECT_EQ(notes->bundleIdentifier(), QStringLiteral("com.example.notes"));
    // For an ordinary application the key is absent, not present with the value false.
    EXPECT_EQ(notes->infoDictionaryValue(QStringLiteral("LSBackgroundOnly")), std::nullopt);

    const auto helper = bundles.bundle(QStringLiteral("/Applications/Notes.app/Contents/Helper.app"));
    ASSERT_NE(helper, nullptr);
    EXPECT_EQ(helper->infoDictionaryValue(QStringLiteral("LSBackgroundOnly")), platform::Value::fromBoolean(true));

    const auto tools = bundles.bundle(QStringLiteral("/Applications/Tools.app"));
    ASSERT_NE(tools, nullptr);
    EXPECT_EQ(tools->bundleIdentifier(), std::nullopt);

    const auto draw = bundles.bundle(QStringLiteral("/Users/a/Downloads/Draw.app"));
    ASSERT_NE(draw, nullptr);
    EXPECT_EQ(draw->bundleIdentifier(), QStringLiteral("com.example.draw"));

    EXPECT_EQ(bundles.bundle(QStringLiteral("/Applications/Missing.app")), nullptr);
    // The same path does appear in the folder listing, so being listed does not mean that a bundle
    // can be opened there.
    EXPECT_EQ(bundles.bundle(QStringLiteral("/Applications/Readme.app")), nullptr) << "a plain file";
}

TEST_F(SimApplicationFolders, RunningApplicationsTellWhereTheirBundleLies)
{
    auto& workspace = *sim().system().workspace;
    EXPECT_EQ(workspace.runningApplication(notes_.pid)->bundleURL, QUrl::fromLocalFile(QStringLiteral("/Applications/Notes.app")));
    EXPECT_EQ(workspace.runningApplication(4242)->bundleURL,
              QUrl::fromLocalFile(QStringLiteral("/Users/a/Downloads/Draw.app")));
    // This identifier was never installed, so the process starts without a bundle location to
    // report.
    const SimProcess unknown = sim().launchApp(QStringLiteral("com.example.unknown"));
    EXPECT_EQ(workspace.runningApplication(unknown.pid)->bundleURL, std::nullopt);
}

} // namespace
} // namespace sorvan::sim
