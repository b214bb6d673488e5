#include "DrawerPanelFixture.h"

#include "app/drawer/MenuBarDrawerPanel.h"

#include <QDir>
#include <QLinearGradient>
#include <QPainter>

namespace sorvan {
namespace {

// The open drawer over a stand-in desktop: the panel's own picture placed where its frame
// lies on the visible frame (bottom-left origin), for review.
class DrawerScreenshot : public DrawerPanelTest {
protected:
    QImage onDesktop(const QString& name)
    {
        QImage image(int(visibleFrame.width()), int(visibleFrame.height()), QImage::Format_ARGB32);
        QPainter painter(&image);
        QLinearGradient sky(0, 0, image.width(), image.height());
        sky.setColorAt(0, QColor(64, 112, 160));
        sky.setColorAt(1, QColor(214, 150, 96));
        painter.fillRect(image.rect(), sky);
        // Two windows of other applications, for the glass to lie over.
        painter.fillRect(QRect(160, 120, 620, 420), QColor(245, 245, 245));
        painter.fillRect(QRect(160, 120, 620, 28), QColor(210, 210, 214));
        painter.fillRect(QRect(700, 300, 560, 420), QColor(40, 44, 52));

        const WorkspaceRect frame = drawer().panel().frame();
        const QPixmap panel = drawer().panel().grab();
        painter.drawPixmap(QPointF(frame.minX(), visibleFrame.maxY() - frame.maxY()), panel);
        painter.end();
        const QString directory = views::ViewEnvironment::screenshotDirectory() + QStringLiteral("/DrawerScreenshot");
        QDir().mkpath(directory);
        image.save(directory + QStringLiteral("/") + name + QStringLiteral(".png"));
        return image;
    }
};

TEST_F(DrawerScreenshot, OpenDrawer)
{
    makeController();
    openDrawer();
    const QImage image = onDesktop(QStringLiteral("open-drawer"));
    // The backing's white tint lies over the dark window behind the drawer's middle.
    EXPECT_GT(qGray(image.pixel(1100, 600)), 120);
}

TEST_F(DrawerScreenshot, OpenDrawerWithPreview)
{
    makeController();
    openWithPreview();
    const QImage image = onDesktop(QStringLiteral("open-drawer-with-preview"));
    EXPECT_EQ(drawer().panel().frame(), WorkspaceRect(492, 77.5, 936, 720));
}

TEST_F(DrawerScreenshot, OpenDrawerWithPreviewDarkRegularGlass)
{
    defaults->set(QStringLiteral("glassAppearance"), QStringLiteral("regular"));
    makeController();
    drawer().panel().setPalette(views::ViewEnvironment::palette(views::Appearance::dark));
    openWithPreview();
    onDesktop(QStringLiteral("open-drawer-with-preview-dark-regular"));
}

} // namespace
} // namespace sorvan
