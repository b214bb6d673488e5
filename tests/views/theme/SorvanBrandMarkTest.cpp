/*
 * Exercises the artwork loader and the square mark that draws it, through a failed load, a shared
 * image and a rendered picture. The log capture is set up before the load, so that whatever the
 * load reports is recorded.
 */
#include "foundation/LogCapture.h"
#include "views/testing/ViewTest.h"
#include "views/theme/SorvanBrandMark.h"

#include <QTemporaryDir>

namespace sorvan::views {
namespace {

class SorvanBrandMarkTest : public ViewTest {};

TEST_F(SorvanBrandMarkTest, AMissingArtworkIsLoggedAndTheMarkTakesNoSpace)
{
    const QTemporaryDir empty;
    // The expected message ends in the directory's path, so the capture is asked to reveal it.
    const LogCapture capture(LogPrivacy::reveal);
    EXPECT_EQ(SorvanArtwork::load(empty.path()), std::nullopt);
    EXPECT_EQ(capture.texts(lcBranding()),
              QStringList{QStringLiteral("Logo resource load failed name=SorvanArtwork.png bundle=") + empty.path()});

    SorvanBrandMark mark(44, std::nullopt);
    EXPECT_FALSE(mark.hasArtwork());
    EXPECT_EQ(mark.sizeHint(), QSize(0, 0));
}

TEST_F(SorvanBrandMarkTest, TheProgramsArtworkIsReadOnceWithoutComplaint)
{
    const LogCapture capture;
    const std::optional<QImage>& first = SorvanArtwork::shared();
    ASSERT_TRUE(first.has_value()) << "the resources hold the artwork";
    // Comparing addresses shows that the second call returns the same object, not an equal copy.
    EXPECT_EQ(&SorvanArtwork::shared(), &first);
    EXPECT_TRUE(capture.texts(lcBranding()).isEmpty());
}

TEST_F(SorvanBrandMarkTest, ClipsTheArtworkToASquareWithRoundedCorners)
{
    SorvanBrandMark mark(44);
    ASSERT_TRUE(mark.hasArtwork());
    EXPECT_DOUBLE_EQ(mark.cornerRadius(), 9.68);
    EXPECT_EQ(mark.sizeHint(), QSize(44, 44));
    show(mark, Appearance::light);
    const QImage image = screenshot(mark, QStringLiteral("size-44"));
    ASSERT_EQ(image.size(), QSize(44, 44));
    const QColor ground = ViewEnvironment::palette(Appearance::light).color(QPalette::Window);
    // With a radius of 9.68, 0.22 of the side, pixel (0, 0) lies outside the arc, while x = 22 is
    // on the straight top edge.
    EXPECT_EQ(image.pixelColor(0, 0), ground) << "the corner is cut off";
    EXPECT_NE(image.pixelColor(22, 1), ground) << "the edge's middle is artwork";
}

} // namespace
} // namespace sorvan::views
