#include "ProgramLiveSession.h"

#include "session/views/WorkspaceSessionErrorText.h"
#include "system/windows/records/WorkspaceControlError.h"

namespace sorvan::test {
namespace {

using namespace std::chrono_literals;

constexpr std::int32_t terminalPID = 1420;
constexpr std::uint32_t terminalWindow = 260;
constexpr std::uint64_t firstDesktop = 1;
constexpr std::uint64_t secondDesktop = 3;

// TextEdit and Safari in the Scene on the primary display's first desktop; Terminal's window
// waits on its second desktop.
class Desktops : public ProgramLiveSession {
protected:
    void SetUp() override
    {
        ProgramLiveSession::SetUp();
        program->desktop()->launchProcess(sim::SimProcess{terminalPID, QStringLiteral("com.apple.Terminal"),
                                                          QStringLiteral("Terminal"), {}});
        sim::SimWindow zsh;
        zsh.number = terminalWindow;
        zsh.ownerPID = terminalPID;
        zsh.bounds = {200, 120, 720, 460};
        zsh.spaces = {secondDesktop};
        zsh.title = QStringLiteral("zsh");
        program->desktop()->openWindow(zsh);
        addTextEditThroughThePicker();
        ASSERT_TRUE(paneOf(textEditPID));
        pointer->release(dragTitleBarOverTheRightEdge(safariWindow));
        loop.runFor(3s);
        ASSERT_TRUE(paneOf(safariPID)) << "Safari joined the Scene";
    }

    std::uint64_t shownDesktop() const { return program->desktop()->display(1)->currentSpace; }

    ::testing::AssertionResult panelOnItsDisplay() const
    {
        const WorkspaceRect visible = program->desktop()->display(1)->visibleFrame;
        const WorkspaceRect panel = flipped(session->panel()->frame(), primaryHeight);
        if (panel.minX() < visible.minX() || panel.maxX() > visible.maxX() || panel.minY() < visible.minY()
            || panel.maxY() > visible.maxY())
            return ::testing::AssertionFailure() << "the panel at (" << panel.minX() << ", " << panel.minY() << ", "
                                                 << panel.width() << ", " << panel.height() << ")";
        return ::testing::AssertionSuccess();
    }
};

TEST_F(Desktops, AWindowOnAnotherDesktopIsRefusedInWordsOnItsRowAndNothingMoves)
{
    const WorkspaceLayout before = session->layout();
    addWindowThroughThePicker(terminalPID);

    EXPECT_FALSE(paneOf(terminalPID));
    EXPECT_EQ(session->layout(), before);
    const std::optional<sim::SimWindow> zsh = window(terminalWindow);
    EXPECT_EQ(zsh->bounds, (WorkspaceRect{200, 120, 720, 460})) << "not moved";
    EXPECT_EQ(zsh->spaces, std::set<std::uint64_t>{secondDesktop});
    EXPECT_EQ(shownDesktop(), firstDesktop) << "the display still shows the Scene's desktop";
    // The picker says why on the window's own row and does not take it.
    auto* picker = dynamic_cast<WorkspaceApplicationPicker*>(session->picker().get());
    ASSERT_NE(picker, nullptr) << "the picker stays open";
    const auto& rows = picker->windowRows();
    const auto row = std::ranges::find_if(
        rows, [&](const WorkspaceExistingWindowRow& r) { return r.window && r.window->id.pid == terminalPID; });
    ASSERT_NE(row, rows.end());
    EXPECT_EQ(L10n::text(row->detail),
              L10n::text(L10n::message("这个窗口在另一个桌面上；请先把它移到 Scene 所在的桌面，再加入。")));
    EXPECT_FALSE(picker->primaryButton()->isEnabled());
    EXPECT_TRUE(liesInItsPane(textEditWindow, textEditPID));
    EXPECT_TRUE(liesInItsPane(safariWindow, safariPID));
    EXPECT_TRUE(panelOnItsDisplay());
}

} // namespace
} // namespace sorvan::test
