/*
 * Checks how a location's icon becomes an image. A sidebar kind goes through a loader once and its
 * image is kept; if loading fails, or there is no kind, the location's own fallback is drawn: a
 * file icon, the folder icon or a named symbol. The fixture passes in loaders that count their
 * calls and return flat colours, so colour and count together tell which path was taken. Later
 * tests turn to the bundled images, the shared provider and damaged resources in a temporary
 * directory.
 */
#include "system/finder/views/FinderLocationIconProvider.h"

#include "foundation/LogCapture.h"
#include "foundation/LogCategories.h"
#include "system/finder/FinderLocationIconErrors.h"
#include "system/finder/views/FinderLocationImages.h"
#include "system/finder/views/FinderSidebarImageLoader.h"
#include "views/testing/ViewTest.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QTemporaryDir>

#include <cerrno>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>

namespace sorvan::views {
namespace {

// The share of the image's pixels that show something.
double coverage(const QImage& image)
{
    // Brings the image to a known format with alpha; colour is ignored, and a pixel counts even
    // when it is barely visible.
    const QImage pixels = image.convertToFormat(QImage::Format_ARGB32);
    int shown = 0;
    for (int y = 0; y < pixels.height(); ++y) {
        for (int x = 0; x < pixels.width(); ++x)
            shown += pixels.pixelColor(x, y).alpha() > 0 ? 1 : 0;
    }
    // A fully painted 8 by 8 image gives 64 / 64 = 1. An empty image gives not-a-number, which
    // fails the comparisons in these tests.
    return double(shown) / (pixels.width() * pixels.height());
}

QImage filled(QColor color)
{
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

// A provider whose loader and file icons are counted; the loader fails for the kinds given.
class LocationImages : public ViewTest {
protected:
    // Both functions write to members declared further down, so the provider must not call them
    // while it is being constructed.
    FinderLocationIconProvider provider_{[this](FinderSidebarIcon kind) {
                                             // Counted before the throw, so that a failed attempt
                                             // shows up too.
                                             ++loads_[kind];
                                             if (kind == FinderSidebarIcon::airDrop)
                                                 throw finderUndecodableImageError(QStringLiteral("/res/SidebarAirDrop.svg"));
                                             return filled(Qt::black);
                                         },
                                         [this](const QUrl&) {
                                             ++fileIcons_;
                                             return filled(Qt::red);
                                         }};
    std::map<FinderSidebarIcon, int> loads_;
    int fileIcons_ = 0;
};

TEST_F(LocationImages, ASidebarImageIsLoadedOnceAndMarkedAsATemplate)
{
    // Has both a kind and a file fallback; the zero count of file icons below proves that the
    // fallback is not touched when loading works.
    const FinderLocationIcon home{FinderSidebarIcon::home,
                                  FinderLocationIcon::File{QUrl::fromLocalFile(QStringLiteral("/home/ana"))}};
    for (int redraw = 0; redraw < 2; ++redraw) {
        const FinderLocationImage image = provider_.image(home);
        EXPECT_EQ(image.image, filled(Qt::black));
        EXPECT_TRUE(image.isTemplate);
    }
    EXPECT_EQ(loads_[FinderSidebarIcon::home], 1);
    EXPECT_EQ(fileIcons_, 0);
}

TEST_F(LocationImages, AFailedSidebarImageLogsOnceAndShowsTheFallbackFromThenOn)
{
    // Must exist before the first draw, which is the one that logs.
    LogCapture log;
    const FinderLocationIcon airDrop{FinderSidebarIcon::airDrop,
                                     FinderLocationIcon::SystemSymbol{QStringLiteral("dot.radiowaves.left.and.right")}};
    for (int redraw = 0; redraw < 3; ++redraw) {
        const FinderLocationImage image = provider_.image(airDrop);
        EXPECT_EQ(image.image, finderSymbolImage(QStringLiteral("dot.radiowaves.left.and.right")));
        EXPECT_FALSE(image.isTemplate);
    }
    // Three draws but one attempt: the failure is remembered, so a broken resource is neither read
    // nor logged on each redraw.
    EXPECT_EQ(loads_[FinderSidebarIcon::airDrop], 1);
    EXPECT_EQ(log.texts(lcLocationIcon()),
              QStringList{QStringLiteral("Sidebar icon unavailable kind=airDrop; using native fallback: "
                                         "Sorvan.LocationIcon (3): Unable to decode sidebar image: /res/SidebarAirDrop.svg")});
}

TEST_F(LocationImages, FallbacksAreMadeAfreshEachTime)
{
    const FinderLocationIcon file{std::nullopt, FinderLocationIcon::File{QUrl::fromLocalFile(QStringLiteral("/srv/x"))}};
    EXPECT_EQ(provider_.image(file).image, filled(Qt::red));
    EXPECT_EQ(provider_.image(file).image, filled(Qt::red));
    EXPECT_EQ(fileIcons_, 2);

    const FinderLocationImage folder = provider_.image({std::nullopt, FinderLocationIcon::Folder{}});
    EXPECT_FALSE(folder.isTemplate);
    EXPECT_EQ(folder.image, finderWorkspaceFolderIcon());
    // Comparing with the same function's output would also succeed if both were blank, so this
    // makes sure that something is drawn.
    EXPECT_GT(coverage(folder.image), 0.05);
    EXPECT_TRUE(loads_.empty());
}

TEST_F(LocationImages, AMissingFallbackSymbolLogsEachTimeAndShowsTheFolderIcon)
{
    LogCapture log;
    const FinderLocationIcon icon{std::nullopt, FinderLocationIcon::SystemSymbol{QStringLiteral("no.such.symbol")}};
    EXPECT_EQ(provider_.image(icon).image, finderWorkspaceFolderIcon());
    EXPECT_EQ(provider_.image(icon).image, finderWorkspaceFolderIcon());
    const QString line = QStringLiteral("Virtual location fallback symbol unavailable name=no.such.symbol");
    // Unlike a failed sidebar image, a missing symbol is not remembered: two draws give two lines.
    EXPECT_EQ(log.texts(lcLocationIcon()), (QStringList{line, line}));
}

TEST_F(LocationImages, RefusesACallFromAnotherThread)
{
    bool refused = false;
    std::thread other([&] {
        try {
            provider_.image({std::nullopt, FinderLocationIcon::Folder{}});
        } catch (const std::logic_error&) {
            // The exception has to be caught inside the thread, since one that leaves a thread
            // function ends the process.
            refused = true;
        }
    });
    // Joining first makes it sound to read the plain bool from this thread.
    other.join();
    EXPECT_TRUE(refused);
    EXPECT_TRUE(loads_.empty());
}

// Each kind's image comes from the bundled resources and draws a glyph, not a blank or a
// filled square.
class BundledSidebarImages : public ViewTest, public ::testing::WithParamInterface<FinderSidebarIcon> {};

TEST_P(BundledSidebarImages, DrawAGlyph)
{
    const QImage image = loadSidebarImage(GetParam(), coreTypesResourcesDirectory());
    EXPECT_EQ(image.size(), QSize(finderLocationImageSide, finderLocationImageSide));
    // A blank image would score 0 and a solid square 1, so both fall outside these limits.
    EXPECT_GT(coverage(image), 0.05);
    EXPECT_LT(coverage(image), 0.6);
}

INSTANTIATE_TEST_SUITE_P(Kinds, BundledSidebarImages, ::testing::ValuesIn(allFinderSidebarIcons),
                         [](const ::testing::TestParamInfo<FinderSidebarIcon>& info) {
                             // These names become test names, so they must be unique and free of
                             // spaces and punctuation.
                             return rawValue(info.param).toStdString();
                         });

TEST_F(LocationImages, TheSharedProviderDrawsEveryKindAsATemplate)
{
    // Two rows of five, for review.
    QImage sheet(finderLocationImageSide * 5, finderLocationImageSide * 2, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it is filled before anything is drawn on it.
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    int position = 0;
    for (const FinderSidebarIcon kind : allFinderSidebarIcons) {
        // The folder fallback is not a template, so the flag checked next reveals a kind that
        // failed to load.
        const FinderLocationImage image = FinderLocationIconProvider::shared().image({kind, FinderLocationIcon::Folder{}});
        EXPECT_TRUE(image.isTemplate) << rawValue(kind).toStdString();
        // Column is the remainder by 5 and row the quotient: position 7 lands in column 2 of row
        // 1.
        painter.drawImage((position % 5) * finderLocationImageSide, (position / 5) * finderLocationImageSide, image.image);
        ++position;
    }
    // Drawing must be finished before the sheet is turned into a pixmap.
    painter.end();
    QLabel label;
    label.setPixmap(QPixmap::fromImage(sheet));
    show(label, Appearance::light);
    screenshot(label, QStringLiteral("sidebar-images"));
}

TEST(SidebarImageLoading, ResourceFailuresCarryTheirCause)
{
    QTemporaryDir resources;
    ASSERT_TRUE(resources.isValid());
    try {
        loadSidebarImage(FinderSidebarIcon::applications, resources.path());
        // Reached only if nothing was thrown.
        ADD_FAILURE() << "a missing resource loaded";
    } catch (const Error& error) {
        EXPECT_EQ(NSErrorSnapshot(error), NSErrorSnapshot(finderPosixError(ENOENT, QStringLiteral("open"))));
    }

    // The file bears the name the loader looks for, so it is found and then fails in decoding
    // rather than in opening.
    const QString broken = QDir(resources.path()).filePath(QStringLiteral("SidebarAirDrop.svg"));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not an image");
    // Closing writes out the buffered text before the loader reads the file.
    file.close();
    try {
        loadSidebarImage(FinderSidebarIcon::airDrop, resources.path());
        ADD_FAILURE() << "an undecodable resource loaded";
    } catch (const platform::ErrorObject& error) {
        EXPECT_EQ(NSErrorSnapshot(error), NSErrorSnapshot(finderUndecodableImageError(broken)));
        const auto path = error.userInfo().find(QStringLiteral("NSFilePathErrorKey"));
        ASSERT_NE(path, error.userInfo().end());
        // std::get throws if the entry holds something other than a Value, which would fail the
        // test as well.
        EXPECT_EQ(std::get<platform::Value>(path->second), platform::Value::fromText(broken));
    }
}

} // namespace
} // namespace sorvan::views
