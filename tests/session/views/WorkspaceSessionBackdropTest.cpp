#include "SessionDesktopSupport.h"

#include "platform/sim/views/SimDesktopViewer.h"
#include "session/views/WorkspacePanel.h"

#include <algorithm>

namespace sorvan::test {
namespace {

using namespace std::chrono_literals;

// The Scene's panels as windows of Sorvan's process on the simulated desktop.
class BackdropTest : public SessionDesktopTest {
protected:
    BackdropTest()
    {
        const sim::SimProcess sorvan = sim().launchApp(QStringLiteral("com.sorvan.app"));
        viewer = std::make_shared<sim::SimDesktopViewer>(sim().sharedDesktop(), loop.executor(), loop.clock());
        viewer->setOwnProcessIdentifier(sorvan.pid);
        ownPanels = viewer;
    }

    // How many windows lie in front of the window, on the desktop's stacking.
    std::ptrdiff_t depth(std::uint32_t number)
    {
        const auto windows = sim().desktop().snapshot().windows;
        const auto found = std::find_if(windows.begin(), windows.end(),
                                        [number](const sim::SimWindow& window) { return window.number == number; });
        return found - windows.begin();
    }

    const QUuid left = QUuid::createUuid();
    const QUuid right = QUuid::createUuid();
    const DesktopWindow notes = openWindow(QStringLiteral("com.example.notes"), {50, 60, 700, 560});
    const DesktopWindow mail = openWindow(QStringLiteral("com.example.mail"), {400, 80, 420, 300});
    std::shared_ptr<sim::SimDesktopViewer> viewer;
};

// A raise leaves the focused window of the frontmost application where it is; the backdrop
// ordered to the front must not end up over it and hide it in its pane.
TEST_F(BackdropTest, StaysBehindTheScenesWindowsWhenOneIsAlreadyFocusedInFront)
{
    const auto controller = makeSideBySideSession(left, notes, right, mail);
    sim().desktop().setFrontmostApplication(notes.app.pid);

    controller->bringToFront();
    loop.runFor(3s);

    const std::uint32_t backdrop = controller->backdrop()->windowNumber();
    EXPECT_LT(depth(notes.number), depth(backdrop));
    EXPECT_LT(depth(mail.number), depth(backdrop));
    EXPECT_LT(depth(controller->panel()->windowNumber()), depth(notes.number)) << "the panel stays on top";
}

} // namespace
} // namespace sorvan::test
