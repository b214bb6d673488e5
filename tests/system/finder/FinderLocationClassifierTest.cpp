/*
 * Checks how a classifier turns a window's location into a sidebar kind and a fallback icon, and
 * when it reads and logs on the way. One table runs against a real folder tree built once for its
 * suite, with a reader that counts its calls; a second feeds made-up resource values straight into
 * the folder test. The last two tests look at the memory of failures, which keeps a repeated
 * failure from being logged again. Expected values are written as short texts with placeholders
 * and expanded when a case runs.
 */
#include "system/finder/FinderLocationClassifier.h"

#include "foundation/LogCapture.h"
#include "foundation/LogCategories.h"
#include "system/finder/FinderLocationIconErrors.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace sorvan {

// GoogleTest calls this to show an icon when a comparison fails. It stands outside the unnamed
// namespace below because GoogleTest finds it by argument-dependent lookup, which searches the
// icon's own namespace.
void PrintTo(const FinderLocationIcon& icon, std::ostream* out)
{
    *out << "{sidebar: " << (icon.sidebar ? rawValue(*icon.sidebar).toStdString() : std::string("none"))
         << ", fallback: ";
    if (const auto* file = std::get_if<FinderLocationIcon::File>(&icon.fallback))
        *out << "file(" << file->url.toString().toStdString() << ")";
    else if (const auto* symbol = std::get_if<FinderLocationIcon::SystemSymbol>(&icon.fallback))
        *out << "systemSymbol(" << symbol->name.toStdString() << ")";
    else
        *out << "folder";
    *out << "}";
}

namespace {

FinderMetadataState<FinderWindowLocation> locationOf(const QString& urlText)
{
    // The text is passed on unparsed, so a case can also supply something that is no valid URL.
    // The second value is the same in each case, and no expectation depends on it.
    return FinderMetadataState<FinderWindowLocation>::available({urlText, QStringLiteral("shown")});
}

FinderMetadataState<FinderWindowLocation> unavailableLocation()
{
    // The cases depend only on the location being unavailable; the details of the failure do not
    // appear in any expected icon.
    return FinderMetadataState<FinderWindowLocation>::unavailable(FinderEnumerationFailure(
        FinderEnumerationStage::enumerateBrowserWindows, 7, FinderEnumerationFailureCause::invalidResponse("URL", "nothing")));
}

// A home folder as the file manager knows it, with its sidebar places, links to some of them,
// an iCloud Drive, cloud storage and the kinds of items that are no plain folder:
//
//   home/  Desktop Documents Downloads Applications  desktop (another folder)  Projects/notes.txt
//          Tool.app  DesktopLink -> Desktop  ProjectsLink -> Projects
//          Library/Mobile Documents/com~apple~CloudDocs/{Desktop/Drafts, Documents}
//          Library/CloudStorage/Drive/Shared  Library/CloudStorageArchive
//   homeLink -> home
class HomeTree {
public:
    // Throws when a part of the tree cannot be made, so that no case runs against half a tree. The
    // folders come first, since the file and the links are placed inside them.
    HomeTree()
    {
        if (!directory_.isValid())
            throw std::runtime_error("no temporary folder");
        // Resolves links in the temporary folder's own path, so the only links in the tree's paths
        // are the three made below.
        root_ = QDir(directory_.path()).canonicalPath();
        for (const char* folder :
             {"home/Desktop", "home/Documents", "home/Downloads", "home/Applications", "home/desktop", "home/Projects",
              "home/Tool.app/Contents", "home/Library/Mobile Documents/com~apple~CloudDocs/Desktop/Drafts",
              "home/Library/Mobile Documents/com~apple~CloudDocs/Documents", "home/Library/CloudStorage/Drive/Shared",
              "home/Library/CloudStorageArchive"}) {
            // mkpath also makes missing parents and succeeds for a folder that already exists, so
            // the list names just the deepest folders: "home/Tool.app/Contents" makes Tool.app
            // too.
            if (!QDir(root_).mkpath(QString::fromUtf8(folder)))
                throw std::runtime_error(std::string("cannot make ") + folder);
        }
        QFile notes(path("home/Projects/notes.txt"));
        // Opening for writing creates the empty notes.txt. QFile::link takes the target first and
        // the new link's name second, and the targets are absolute paths.
        if (!notes.open(QIODevice::WriteOnly) || !QFile::link(path("home/Desktop"), path("home/DesktopLink"))
            || !QFile::link(path("home/Projects"), path("home/ProjectsLink")) || !QFile::link(path("home"), path("homeLink")))
            throw std::runtime_error("cannot make the files and links of the home tree");
    }

    QString path(const QString& relative) const { return root_ + QLatin1Char('/') + relative; }
    // "{root}" in a text becomes the tree's folder.
    QString expand(const char* text) const { return QString::fromUtf8(text).replace(QStringLiteral("{root}"), root_); }

private:
    // Deletes the folder and everything in it when the tree is destroyed, so the paths are valid
    // only as long as the HomeTree lives.
    QTemporaryDir directory_;
    QString root_;
};

// Selects the home path given to the classifier: the real folder, the homeLink that points to it,
// or no path at all.
enum class Home { known, throughLink, unknown };

struct ClassificationCase {
    const char* name;
    const char* location; // "{root}" is the tree; nullptr: the location is unavailable
    std::optional<FinderVirtualLocation> virtualLocation;
    Home home;
    std::optional<FinderSidebarIcon> sidebar;
    const char* fallback; // "file:<path>", "symbol:<name>" or "folder"
    // The exact number of reader calls one icon() call may make. Zero means the answer must come
    // without asking for resource values, as for a recognised place or cloud storage; one means
    // the folder test was needed.
    int resourceReads;
};

void PrintTo(const ClassificationCase& c, std::ostream* out)
{
    *out << c.name;
}

class FinderLocationClassification : public ::testing::TestWithParam<ClassificationCase> {
protected:
    // The tree is built once and shared by the suite's cases. They only read it, so their order
    // does not matter; a case that changed it would affect those after it.
    static void SetUpTestSuite() { tree_ = std::make_unique<HomeTree>(); }
    static void TearDownTestSuite() { tree_.reset(); }

    // Turns the short fallback text into an icon. If the root is /tmp/t, "file:{root}/home"
    // expands to "file:/tmp/t/home", and dropping the five characters of "file:" leaves the path
    // for the URL. "symbol:clock" loses seven characters and gives the symbol name "clock". Text
    // with neither prefix gives the generic folder.
    FinderLocationIcon expected(const ClassificationCase& c) const
    {
        const QString fallback = tree_->expand(c.fallback);
        if (fallback.startsWith(QStringLiteral("file:")))
            return {c.sidebar, FinderLocationIcon::File{QUrl::fromLocalFile(fallback.mid(5))}};
        if (fallback.startsWith(QStringLiteral("symbol:")))
            return {c.sidebar, FinderLocationIcon::SystemSymbol{fallback.mid(7)}};
        return {c.sidebar, FinderLocationIcon::Folder{}};
    }

    static std::unique_ptr<HomeTree> tree_;
};

std::unique_ptr<HomeTree> FinderLocationClassification::tree_;

TEST_P(FinderLocationClassification, ChoosesTheSidebarKindAndFallback)
{
    const ClassificationCase& c = GetParam();
    int reads = 0;
    // Counts the call and then does the real read, so the cases see the true state of the tree.
    FinderLocationClassifier classifier([&reads](const QUrl& url) {
        ++reads;
        return readFinderResourceValues(url);
    });
    // Stays empty for Home::unknown, in which case places that depend on the home are not
    // recognised.
    std::optional<QString> home;
    if (c.home == Home::known)
        home = tree_->path(QStringLiteral("home"));
    else if (c.home == Home::throughLink)
        home = tree_->path(QStringLiteral("homeLink"));
    const auto location = c.location ? locationOf(tree_->expand(c.location)) : unavailableLocation();

    // Captures from before the call, so that the last check covers any line icon() logs. Each case
    // must stay silent, whether it reads nothing or reads successfully.
    LogCapture log;
    EXPECT_EQ(classifier.icon(location, c.virtualLocation, home), expected(c));
    EXPECT_EQ(reads, c.resourceReads);
    EXPECT_TRUE(log.texts(lcLocationIcon()).isEmpty());
}

using V = FinderVirtualLocation;
using S = FinderSidebarIcon;

INSTANTIATE_TEST_SUITE_P(
    Places, FinderLocationClassification,
    ::testing::Values(
        ClassificationCase{"TheHomeItself", "file://{root}/home/", {}, Home::known, S::home, "file:{root}/home", 0},
        ClassificationCase{"TheHomeGivenThroughALink", "file://{root}/home", {}, Home::throughLink, S::home,
                           "file:{root}/home", 0},
        ClassificationCase{"Desktop", "file://{root}/home/Desktop", {}, Home::known, S::desktop,
                           "file:{root}/home/Desktop", 0},
        ClassificationCase{"DocumentsReachedThroughDotDot", "file://{root}/home/Projects/../Documents", {}, Home::known,
                           S::documents, "file:{root}/home/Documents", 0},
        ClassificationCase{"Downloads", "file://{root}/home/Downloads", {}, Home::known, S::downloads,
                           "file:{root}/home/Downloads", 0},
        ClassificationCase{"TheHomesApplications", "file://{root}/home/Applications", {}, Home::known, S::applications,
                           "file:{root}/home/Applications", 0},
        ClassificationCase{"TheSystemApplications", "file:///Applications", {}, Home::known, S::applications,
                           "file:/Applications", 0},
        ClassificationCase{"TheSystemsOwnApplications", "file:///System/Applications/", {}, Home::unknown,
                           S::applications, "file:/System/Applications", 0},
        ClassificationCase{"ALinkToTheDesktopKeepsTheLinkAsFallback", "file://{root}/home/DesktopLink", {}, Home::known,
                           S::desktop, "file:{root}/home/DesktopLink", 0},
        ClassificationCase{"ICloudDrive", "file://{root}/home/Library/Mobile%20Documents/com~apple~CloudDocs", {},
                           Home::known, S::iCloud, "file:{root}/home/Library/Mobile Documents/com~apple~CloudDocs", 0},
        ClassificationCase{"ICloudDrivesDesktop", "file://{root}/home/Library/Mobile%20Documents/com~apple~CloudDocs/Desktop",
                           {}, Home::known, S::desktop,
                           "file:{root}/home/Library/Mobile Documents/com~apple~CloudDocs/Desktop", 0},
        ClassificationCase{"ICloudDrivesDocuments",
                           "file://{root}/home/Library/Mobile%20Documents/com~apple~CloudDocs/Documents", {}, Home::known,
                           S::documents, "file:{root}/home/Library/Mobile Documents/com~apple~CloudDocs/Documents", 0},
        ClassificationCase{"AFolderBelowICloudDrivesDesktopIsAPlainFolder",
                           "file://{root}/home/Library/Mobile%20Documents/com~apple~CloudDocs/Desktop/Drafts", {},
                           Home::known, S::folder,
                           "file:{root}/home/Library/Mobile Documents/com~apple~CloudDocs/Desktop/Drafts", 1},
        ClassificationCase{"ADifferentLetterCaseIsNoMatch", "file://{root}/home/desktop", {}, Home::known, S::folder,
                           "file:{root}/home/desktop", 1},
        ClassificationCase{"CloudStorageIsNotRead", "file://{root}/home/Library/CloudStorage", {}, Home::known,
                           std::nullopt, "file:{root}/home/Library/CloudStorage", 0},
        ClassificationCase{"BelowCloudStorageIsNotRead", "file://{root}/home/Library/CloudStorage/Drive/Shared", {},
                           Home::known, std::nullopt, "file:{root}/home/Library/CloudStorage/Drive/Shared", 0},
        ClassificationCase{"ASiblingNamedLikeCloudStorageIsRead", "file://{root}/home/Library/CloudStorageArchive", {},
                           Home::known, S::folder, "file:{root}/home/Library/CloudStorageArchive", 1},
        ClassificationCase{"APlainLocalFolder", "file://{root}/home/Projects", {}, Home::known, S::folder,
                           "file:{root}/home/Projects", 1},
        ClassificationCase{"AnApplicationBundle", "file://{root}/home/Tool.app", {}, Home::known, std::nullopt,
                           "file:{root}/home/Tool.app", 1},
        ClassificationCase{"ARegularFile", "file://{root}/home/Projects/notes.txt", {}, Home::known, std::nullopt,
                           "file:{root}/home/Projects/notes.txt", 1},
        ClassificationCase{"ALinkToAPlainFolderIsTheLinkItself", "file://{root}/home/ProjectsLink", {}, Home::known,
                           std::nullopt, "file:{root}/home/ProjectsLink", 1},
        ClassificationCase{"AVolumeRoot", "file:///", {}, Home::known, std::nullopt, "file:/", 1},
        ClassificationCase{"WithoutAHomeItsPlacesAreNotRecognised", "file://{root}/home/Desktop", {}, Home::unknown,
                           S::folder, "file:{root}/home/Desktop", 1},
        ClassificationCase{"WithoutAHomeCloudStorageIsRead", "file://{root}/home/Library/CloudStorage", {}, Home::unknown,
                           S::folder, "file:{root}/home/Library/CloudStorage", 1},
        ClassificationCase{"AKnownLocationWinsOverTheVirtualOne", "file://{root}/home", V::airDrop, Home::known, S::home,
                           "file:{root}/home", 0},
        ClassificationCase{"RecentsWhenTheLocationIsUnavailable", nullptr, V::recents, Home::known, S::recents,
                           "symbol:clock", 0},
        ClassificationCase{"SharedWhenTheLocationIsNoFileURL", "https://example.com/shared", V::shared, Home::known,
                           S::shared, "symbol:folder.badge.person.crop", 0},
        ClassificationCase{"AirDropWhenTheLocationIsNoURL", "file:///a%zz", V::airDrop, Home::known, S::airDrop,
                           "symbol:dot.radiowaves.left.and.right", 0},
        ClassificationCase{"NothingKnownIsAGenericFolder", nullptr, std::nullopt, Home::known, std::nullopt, "folder",
                           0}),
    [](const ::testing::TestParamInfo<ClassificationCase>& info) { return std::string(info.param.name); });

// The folder test over values the file system could report, a network volume among them.
struct FolderTestCase {
    const char* name;
    // Filled by position: whether it is a folder, a package, a volume root, and on a local volume.
    // A value may be left unset, which stands for an answer the file system did not give.
    FinderResourceValues values;
    bool isLocalFolder;
};

void PrintTo(const FolderTestCase& c, std::ostream* out)
{
    *out << c.name;
}

class FinderLocalFolderTest : public ::testing::TestWithParam<FolderTestCase> {};

TEST_P(FinderLocalFolderTest, NeedsALocalFolderThatIsNoPackageNorVolume)
{
    const FolderTestCase& c = GetParam();
    // The reader ignores the URL and returns the row's values, so the path below need not exist on
    // disk.
    FinderLocationClassifier classifier([&c](const QUrl&) { return c.values; });
    EXPECT_EQ(classifier.isLocalFolder(QUrl::fromLocalFile(QStringLiteral("/srv/x"))), c.isLocalFolder);
}

// Each row after the first differs from it in exactly one value, so a failing row points to the
// condition that broke. An unset value must give false: a folder counts as local only when that is
// known, and as no package only when that is known.
INSTANTIATE_TEST_SUITE_P(
    Values, FinderLocalFolderTest,
    ::testing::Values(FolderTestCase{"PlainLocalFolder", {true, false, false, true}, true},
                      FolderTestCase{"OnANetworkVolume", {true, false, false, false}, false},
                      FolderTestCase{"APackage", {true, true, false, true}, false},
                      FolderTestCase{"AVolumeRoot", {true, false, true, true}, false},
                      FolderTestCase{"NoFolder", {false, false, false, true}, false},
                      FolderTestCase{"LocalityUnknown", {true, false, false, std::nullopt}, false},
                      FolderTestCase{"PackageUnknown", {true, std::nullopt, false, true}, false}),
    [](const ::testing::TestParamInfo<FolderTestCase>& info) { return std::string(info.param.name); });

// A reader whose answers a test sets before each call: an errno to fail with, or success.
struct ScriptedReader {
    // Zero makes the read succeed; any other value is the errno that is thrown.
    int failWith = 0;
    int reads = 0;
    FinderResourceValues operator()(const QUrl&)
    {
        // Counted before the throw, so that failed reads are included in the total.
        ++reads;
        if (failWith != 0)
            throw finderPosixError(failWith, QStringLiteral("lstat"));
        // The values of a plain local folder, so a successful read makes isLocalFolder answer
        // true.
        return {true, false, false, true};
    }
};

// The level and text of each line of the category, in order.
std::vector<std::pair<LogLevel, QString>> locationIconLines(const LogCapture& log)
{
    std::vector<std::pair<LogLevel, QString>> lines;
    for (const LogRecord& record : log.records()) {
        // Lines of other categories are skipped, so unrelated logging cannot upset the exact
        // comparisons.
        if (record.category == QLatin1String(lcLocationIcon().categoryName()))
            lines.emplace_back(record.level, record.text);
    }
    return lines;
}

TEST(FinderLocationFailureMemory, LogsAFailureOnceUntilItChangesOrAReadSucceeds)
{
    LogCapture log;
    // Shared with the classifier's callback, so that changing failWith here affects the next read
    // and reads can be checked at the end. A reader copied into the callback would have its own
    // fields.
    auto reader = std::make_shared<ScriptedReader>();
    FinderLocationClassifier classifier([reader](const QUrl& url) { return (*reader)(url); });
    const QUrl folder = QUrl::fromLocalFile(QStringLiteral("/srv/share"));
    const QUrl other = QUrl::fromLocalFile(QStringLiteral("/srv/other"));
    // The error text is built with the same conversion as a real failure, so the test does not
    // depend on the system's wording. The default capture redacts the path, which makes the lines
    // for both folders identical. A denied read is an error, while a missing item is only info.
    const std::pair denied{LogLevel::error, QStringLiteral("Directory icon classification failed path=<private>: ")
                                                + NSErrorSnapshot(finderPosixError(EACCES, QStringLiteral("lstat"))).diagnosticText()};
    const std::pair missing{LogLevel::info, QStringLiteral("Directory icon classification found no item path=<private>: ")
                                                + NSErrorSnapshot(finderPosixError(ENOENT, QStringLiteral("lstat"))).diagnosticText()};

    reader->failWith = EACCES;
    EXPECT_FALSE(classifier.isLocalFolder(folder));
    EXPECT_FALSE(classifier.isLocalFolder(folder)); // the same failure: no second line
    EXPECT_FALSE(classifier.isLocalFolder(other));  // another folder has its own memory
    reader->failWith = ENOENT;
    EXPECT_FALSE(classifier.isLocalFolder(folder)); // the failure changed
    // Four calls give three lines: denied for the first folder, nothing for its repeat, denied for
    // the other folder, then missing because the first folder's errno changed.
    EXPECT_EQ(locationIconLines(log), (std::vector{denied, denied, missing}));

    reader->failWith = 0;
    EXPECT_TRUE(classifier.isLocalFolder(folder));
    // Success clears the memory of the folder that was read and leaves the other folder's failure
    // in place.
    EXPECT_FALSE(classifier.metadataFailures().contains(folder));
    EXPECT_TRUE(classifier.metadataFailures().contains(other));
    reader->failWith = ENOENT;
    EXPECT_FALSE(classifier.isLocalFolder(folder)); // forgotten after the success: logged again
    EXPECT_EQ(locationIconLines(log).size(), 4u);
    EXPECT_EQ(locationIconLines(log).back(), missing);
    // One read for each of the six isLocalFolder calls: a remembered failure silences the log line
    // but does not replace the read.
    EXPECT_EQ(reader->reads, 6);
}

// A folder that is not on disk, as every folder of the simulated desktop's file manager, is
// no local folder and no error: one info line, however often the drawer redraws it.
TEST(FinderLocationFailureMemory, AMissingFolderKeepsItsFileFallbackAndLogsOnceAsInfo)
{
    const QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    const QString gone = QDir(directory.path()).filePath(QStringLiteral("gone"));
    // The parent of this path is a regular file, so the lookup fails with ENOTDIR instead of
    // ENOENT. Both have to be treated as a missing item.
    const QString underAFile = QDir(directory.path()).filePath(QStringLiteral("file/inside"));
    QFile file(QDir(directory.path()).filePath(QStringLiteral("file")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // Reveals private values, so the expected lines can contain the real paths and show which
    // folder each line belongs to.
    LogCapture log(LogPrivacy::reveal);
    // Built without a reader of its own, so this test covers the default one, with real errors
    // from the disk.
    FinderLocationClassifier classifier;
    for (const QString& path : {gone, underAFile}) {
        // No home and no virtual location are given, so the sidebar kind stays empty; the file
        // fallback is kept even though nothing exists at the path.
        const FinderLocationIcon expected{std::nullopt, FinderLocationIcon::File{QUrl::fromLocalFile(path)}};
        for (int redraw = 0; redraw < 3; ++redraw)
            EXPECT_EQ(classifier.icon(locationOf(QUrl::fromLocalFile(path).toString()), std::nullopt, std::nullopt),
                      expected);
    }
    // Rebuilds the full line, with the code and system message of the errno. strerror returns text
    // in the local encoding, hence fromLocal8Bit.
    const auto line = [](const QString& path, int code) {
        return std::pair{LogLevel::info,
                         QStringLiteral("Directory icon classification found no item path=%1: NSPOSIXErrorDomain (%2): lstat: %3")
                             .arg(path)
                             .arg(code)
                             .arg(QString::fromLocal8Bit(std::strerror(code)))};
    };
    // Six icon() calls, three for each path, leave exactly two lines, in the order in which the
    // paths were first asked for.
    EXPECT_EQ(locationIconLines(log), (std::vector{line(gone, ENOENT), line(underAFile, ENOTDIR)}));
}

} // namespace
} // namespace sorvan
