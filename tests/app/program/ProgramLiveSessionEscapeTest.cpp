// Escape pressed on the desktop, as a person presses it, ends what the live Scene is doing.
#include "ProgramLiveSession.h"

namespace sorvan::test {
namespace {

void pressEscape(sim::SimDesktopViewer& viewer)
{
    QTest::keyClick(&viewer, Qt::Key_Escape);
}

// Safari's window held over the panel by its title bar, the preview promising it a pane: Safari
// has the keys, and Escape there ends the drag-in, as the preview's hint says. The release then
// leaves Safari where it was dropped, out of the Scene.
TEST_F(ProgramLiveSession, EscapeWhileAWindowIsDraggedInEndsTheDragIn)
{
    addTextEditThroughThePicker();
    ASSERT_TRUE(paneOf(textEditPID));
    const QPoint end = dragTitleBarOverTheRightEdge(safariWindow);
    ASSERT_TRUE(session->drags().preview()) << "the panel previews the new pane";
    EXPECT_EQ(program->desktop()->snapshot().frontmostPID, safariPID) << "the press made Safari the active application";

    pressEscape(viewer());
    loop.runFor(200ms);
    EXPECT_FALSE(session->drags().preview()) << "the preview went with the Escape";
    pointer->release(end);
    loop.runFor(3s);
    EXPECT_FALSE(paneOf(safariPID)) << "Safari stays out of the Scene";
    EXPECT_EQ(session->members().attachments().size(), 1u);
    EXPECT_FALSE(session->drags().preview());
}

// TextEdit in the Scene, "Launch and Add" waits for Notes, which never answers; a click on the
// panel gives it the keys, and Escape then cancels the launch.
TEST_F(ProgramLiveSession, EscapeAfterAClickOnThePanelCancelsALaunch)
{
    addTextEditThroughThePicker();
    ASSERT_TRUE(paneOf(textEditPID));
    // Notes, as installed, except that it never answers its open request.
    const std::vector<sim::SimInstalledApplication> installed =
        program->desktop()->snapshot().installedApplications;
    const auto notes = std::ranges::find(installed, QStringLiteral("com.apple.Notes"),
                                         &sim::SimInstalledApplication::bundleIdentifier);
    ASSERT_NE(notes, installed.end());
    sim::SimInstalledApplication silent = *notes;
    silent.openNeverAnswers = true;
    program->desktop()->installApplication(silent);
    launchThroughThePicker(QStringLiteral("Notes"));
    loop.runFor(1s);
    ASSERT_TRUE(session->operation().launching()) << "the launch waits";

    click(globalOf(*session->surface()->status()));
    pressEscape(viewer());
    loop.runFor(200ms);
    // The surface lays its controls out again as Qt's event loop takes its request.
    QApplication::processEvents();
    EXPECT_FALSE(session->operation().launching()) << "the launch ended";
    EXPECT_FALSE(session->operation().busy());
    EXPECT_TRUE(session->surface()->addButton()->isEnabled()) << "the session takes commands again";
}

} // namespace
} // namespace sorvan::test
