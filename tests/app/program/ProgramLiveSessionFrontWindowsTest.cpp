#include "ProgramLiveSession.h"

#include "session/views/WorkspaceSurfaceGeometry.h"

#include <ostream>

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

    // Where the viewer draws the window, counted from the back; none when it is not drawn.
    std::optional<std::size_t> drawnAt(std::uint32_t number) const
    {
        const auto& windows = viewer().picture().windows;
        const auto found = std::ranges::find(windows, number, &sim::SimWindowPicture::number);
        return found == windows.end() ? std::nullopt : std::optional(std::size_t(found - windows.begin()));
    }

    ::testing::AssertionResult drawnOverThePanel(std::uint32_t number) const
    {
        const std::optional<std::size_t> window = drawnAt(number);
        const std::optional<std::size_t> panel = drawnAt(session->panel()->windowNumber());
        if (!window || !panel)
            return ::testing::AssertionFailure() << "not drawn";
        if (*window < *panel)
            return ::testing::AssertionFailure() << "under the panel";
        return ::testing::AssertionSuccess();
    }
};

TEST_F(FrontWindows, AWindowBroughtInFrontOfThePanelIsDraggedIntoIt)
{
    // Finder brings Documents to the front, its title bar over TextEdit's pane.
    const WorkspaceRect area = *session->accessibilityFrame(*paneOf(textEditPID), session->layout());
    program->desktop()->setWindowBounds(documentsWindow, {area.minX() + 40, area.minY() + 80, 500, 320});
    program->desktop()->setFrontmostApplication(finderPID);
    program->desktop()->orderWindowFront(documentsWindow);
    loop.runFor(1s);

    const QPoint end = dragTitleBarOverTheRightEdge(documentsWindow);
    ASSERT_TRUE(session->drags().preview()) << "the panel previews the window joining";
    EXPECT_EQ(session->drags().previewPane(), session->drags().dragInPane());
    pointer->release(end);
    loop.runFor(3s);
    ASSERT_TRUE(paneOf(finderPID)) << "Documents joined the Scene";
    EXPECT_TRUE(liesInItsPane(documentsWindow, finderPID));
    EXPECT_TRUE(liesInItsPane(safariWindow, safariPID));
    EXPECT_TRUE(liesInItsPane(textEditWindow, textEditPID));
}

// A window taken out of the Scene through its pane's menu.
struct TakenOutCase {
    const char* name;
    const char* item;
};

void PrintTo(const TakenOutCase& c, std::ostream* os)
{
    *os << c.name;
}

class TakenOut : public FrontWindows, public ::testing::WithParamInterface<TakenOutCase> {};

TEST_P(TakenOut, ComesToTheFrontOverThePanel)
{
    const QUuid pane = *paneOf(textEditPID);
    ASSERT_FALSE(drawnOverThePanel(textEditWindow)) << "a member lies under the panel";
    // The pane's menu button where the panel draws it.
    const WorkspaceRect button =
        WorkspaceSurfaceGeometry::paneControlFrames(session->layout().tile(pane)->frame, 0).menuButton;
    click(globalOfLayoutPoint({button.midX(), button.midY()}));
    QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr) << "the pane's menu opened";
    const QString text = L10n::text(L10n::Message(QString::fromUtf8(GetParam().item)));
    const QList<QAction*> actions = menu->actions();
    const auto item = std::ranges::find_if(actions, [&](const QAction* a) { return a->text() == text; });
    ASSERT_NE(item, actions.end());
    click(menu->mapToGlobal(menu->actionGeometry(*item).center()));
    loop.runFor(3s);

    ASSERT_FALSE(paneOf(textEditPID));
    EXPECT_TRUE(drawnOverThePanel(textEditWindow));
    EXPECT_GT(drawnAt(textEditWindow), drawnAt(safariWindow)) << "over Safari, which grew into its room, too";
    EXPECT_EQ(program->desktop()->snapshot().frontmostPID, textEditPID);
    EXPECT_TRUE(liesInItsPane(safariWindow, safariPID));
    // It stays in front while the Scene goes on.
    loop.runFor(2s);
    EXPECT_TRUE(drawnOverThePanel(textEditWindow));
}

INSTANTIATE_TEST_SUITE_P(Menu, TakenOut,
                         ::testing::Values(TakenOutCase{"BackWhereItWas", "移出并恢复原来的位置"},
                                           TakenOutCase{"LeftWhereItIs", "移出并留在当前位置"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace sorvan::test
