/*
 * Checks the panel that covers a display with a still picture: the factory makes it hidden, with
 * its level, frame and title already set, and orderIn and orderOut show and hide it. The picture
 * is checked by grabbing the shown panel and reading two pixels.
 */
#include "localisation/L10n.h"
#include "platform/ScreenMapping.h"
#include "session/views/WorkspacePanel.h"
#include "session/views/WorkspaceShieldPanel.h"
#include "views/testing/ViewTest.h"

#include <QApplication>

namespace sorvan {
namespace {

class ShieldPanelTest : public views::ViewTest {};

TEST_F(ShieldPanelTest, CoversItsDisplayAtLevelThreeWithThePictureStretched)
{
    // A 4 × 2 picture: left half red, right half blue.
    std::vector<std::uint32_t> pixels{0xFFFF0000u, 0xFFFF0000u, 0xFF0000FFu, 0xFF0000FFu,
                                      0xFFFF0000u, 0xFFFF0000u, 0xFF0000FFu, 0xFF0000FFu};
    WorkspaceShieldPanels factory(std::make_shared<platform::IdentityScreenMapping>(), nullptr);
    const std::unique_ptr<WorkspaceShield> shield =
        factory.makeShield({0, 900, 400, 300}, platform::ScreenCaptureImage(4, 2, std::move(pixels)));
    // The factory returns the interface. The unchecked cast holds only as long as this factory
    // makes WorkspaceShieldPanel objects.
    WorkspacePanel& panel = static_cast<WorkspaceShieldPanel&>(*shield).panel();

    EXPECT_FALSE(panel.isVisible()) << "made, not shown";
    EXPECT_EQ(panel.level(), 3);
    EXPECT_EQ(panel.frame(), WorkspaceRect(0, 900, 400, 300));
    EXPECT_EQ(panel.size(), QSize(400, 300));
    EXPECT_EQ(panel.windowTitle(), L10n::text(L10n::Message(QStringLiteral("Sorvan · 拖动背景"))));

    shield->orderIn();
    EXPECT_TRUE(panel.isVisible());
    const QImage image = panel.grab().toImage();
    saveScreenshot(image, QStringLiteral("shield"));
    // Stretched to 400 × 300, each picture pixel covers 100 × 150. So x = 50 lies in the first
    // column and x = 350 in the fourth, both far from the middle, where scaling may blend red and
    // blue.
    EXPECT_EQ(image.pixelColor(50, 150), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(350, 150), QColor(Qt::blue));
    shield->orderOut();
    EXPECT_FALSE(panel.isVisible());
}

} // namespace
} // namespace sorvan
