#include "ProgramLiveSession.h"


namespace sorvan::test {
namespace {

using namespace std::chrono_literals;

constexpr std::int32_t finderPID = 412;
constexpr std::uint32_t documentsWindow = 250;

// TextEdit and Safari in the Scene, both added with the mouse.
class FrontWindows : public ProgramLiveSession {
protected:
    void SetUp() override
    {
        ProgramLiveSession::SetUp();
        addTextEditThroughThePicker();
        ASSERT_TRUE(paneOf(textEditPID));
        pointer->release(dragTitleBarOverTheRightEdge(safariWindow));
        loop.runFor(3s);
        ASSERT_TRUE(paneOf(safariPID)) << "Safari joined the Scene";
    }
};

TEST_F(FrontWindows, AWindowBroughtInFrontOfThePanelIsDraggedIntoIt)
{
    // Finder brings Documents to the front, its title bar over TextEdit's pane.
    const WorkspaceRect area = *session->accessibilityFrame(*paneOf(textEditPID), session->layout);
    program->desktop()->setWindowBounds(documentsWindow, {area.minX() + 40, area.minY() + 80, 500, 320});
    program->desktop()->setFrontmostApplication(finderPID);
    program->desktop()->orderWindowFront(documentsWindow);
    loop.runFor(1s);

    const QPoint end = dragTitleBarOverTheRightEdge(documentsWindow);
    ASSERT_TRUE(session->preview) << "the panel previews the window joining";
    EXPECT_EQ(session->previewPane, session->externalPane);
    pointer->release(end);
    loop.runFor(3s);
    ASSERT_TRUE(paneOf(finderPID)) << "Documents joined the Scene";
    EXPECT_TRUE(liesInItsPane(documentsWindow, finderPID));
    EXPECT_TRUE(liesInItsPane(safariWindow, safariPID));
    EXPECT_TRUE(liesInItsPane(textEditWindow, textEditPID));
}

} // namespace
} // namespace sorvan::test
