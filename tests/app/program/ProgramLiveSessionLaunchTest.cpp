#include "ProgramLiveSession.h"

#include <ostream>

namespace sorvan::test {
namespace {

using namespace std::chrono_literals;

// An installed application whose open requests the system never answers.
sim::SimInstalledApplication silentApplication()
{
    return sim::SimInstalledApplication{
        .bundleIdentifier = QStringLiteral("com.example.silent"),
        .path = QStringLiteral("/Applications/Silent.app"),
        .displayName = QStringLiteral("Silent.app"),
        .processName = QStringLiteral("Silent"),
        .windowsOnOpen = {},
        .windowDelay = {},
        .openFailure = std::nullopt,
        .openNeverAnswers = true,
        .backgroundOnly = false,
        .plainFile = false,
    };
}

// What a person does with the panel while "Launch and Add" waits for an application that never
// answers, TextEdit already in the Scene.
enum class Gesture { cancelFromTheSceneMenu, closeKeepingTheWindows, minimise };

struct DuringALaunchCase {
    const char* name;
    Gesture gesture;
};

void PrintTo(const DuringALaunchCase& c, std::ostream* out)
{
    *out << c.name;
}

class DuringALaunch : public ProgramLiveSession, public ::testing::WithParamInterface<DuringALaunchCase> {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ProgramLiveSession::SetUp());
        addTextEditThroughThePicker();
        ASSERT_TRUE(paneOf(textEditPID));
        program->desktop()->installApplication(silentApplication());
        launchThroughThePicker(QStringLiteral("Silent"));
        loop.runFor(1s);
        ASSERT_TRUE(session->operation().launching()) << "the launch waits";
    }

    // Whether the viewer draws the panel's title-bar button in its own colour, not greyed.
    bool drawnInColour(const QAbstractButton& button, const char* colour)
    {
        QApplication::processEvents();
        const QColor drawn = viewer().grab().toImage().pixelColor(viewer().mapFromGlobal(globalOf(button)));
        const QColor own(QString::fromLatin1(colour));
        return std::abs(drawn.red() - own.red()) + std::abs(drawn.green() - own.green()) +
                   std::abs(drawn.blue() - own.blue()) <
               24;
    }

    QAction* sceneMenuItem(const QMenu& menu, const char* key)
    {
        const QString text = L10n::text(L10n::Message(QString::fromUtf8(key)));
        for (QAction* action : menu.actions()) {
            if (action->text() == text)
                return action;
        }
        return nullptr;
    }
};

TEST_P(DuringALaunch, ThePanelAnswersAndEndsTheLaunch)
{
    WorkspacePanel& panel = *session->panel();
    // What can act looks so; what cannot is grey and says why.
    EXPECT_TRUE(panel.closeButton()->isEnabled());
    EXPECT_TRUE(panel.miniaturizeButton()->isEnabled());
    EXPECT_TRUE(drawnInColour(*panel.closeButton(), "#ff5f57"));
    EXPECT_TRUE(drawnInColour(*panel.miniaturizeButton(), "#febc2e"));
    EXPECT_FALSE(panel.zoomButton()->isEnabled());
    EXPECT_FALSE(drawnInColour(*panel.zoomButton(), "#28c840")) << "the zoom button looks disabled";
    EXPECT_FALSE(panel.zoomButton()->toolTip().isEmpty());
    EXPECT_TRUE(session->surface()->moreButton()->isEnabled());
    EXPECT_FALSE(session->surface()->addButton()->isEnabled());
    EXPECT_FALSE(session->surface()->addButton()->toolTip().isEmpty()) << "the add button says why it waits";
    const WorkspaceRect textEditInScene = window(textEditWindow)->bounds;

    switch (GetParam().gesture) {
    case Gesture::cancelFromTheSceneMenu: {
        click(globalOf(*session->surface()->moreButton()));
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr) << "the Scene menu opened";
        QAction* cancel = sceneMenuItem(*menu, "取消当前操作");
        ASSERT_NE(cancel, nullptr);
        EXPECT_TRUE(cancel->isEnabled());
        const QAction* close = sceneMenuItem(*menu, "关闭 Scene…");
        ASSERT_NE(close, nullptr);
        EXPECT_TRUE(close->isEnabled()) << "closing ends the launch too";
        screenshotOfTheScreen(QStringLiteral("live-launch-scene-menu"));
        click(menu->mapToGlobal(menu->actionGeometry(cancel).center()));
        loop.runFor(1s);
        EXPECT_TRUE(panel.isVisible());
        EXPECT_TRUE(session->surface()->addButton()->isEnabled()) << "the session takes commands again";
        EXPECT_TRUE(panel.zoomButton()->isEnabled());
        EXPECT_TRUE(liesInItsPane(textEditWindow, textEditPID));
        break;
    }
    case Gesture::closeKeepingTheWindows: {
        click(globalOf(*panel.closeButton()));
        QMessageBox* alert = session->closeAlerts().sheet();
        ASSERT_NE(alert, nullptr) << "the close asks first";
        const QString keepText = L10n::text(L10n::message("保留窗口"));
        const QList<QAbstractButton*> buttons = alert->buttons();
        const auto keep =
            std::ranges::find_if(buttons, [&](const QAbstractButton* b) { return b->text() == keepText; });
        ASSERT_NE(keep, buttons.end());
        click(DesktopPointer::centreOf(**keep));
        loop.runFor(3s);
        EXPECT_FALSE(panel.isVisible()) << "the Scene closed within the close's bounds";
        EXPECT_TRUE(session->members().empty());
        EXPECT_EQ(window(textEditWindow)->bounds, textEditInScene) << "the window stays where it is";
        break;
    }
    case Gesture::minimise:
        click(globalOf(*panel.miniaturizeButton()));
        loop.runFor(1s);
        EXPECT_TRUE(window(panel.windowNumber())->minimized) << "the Scene went to the Dock";
        EXPECT_TRUE(window(textEditWindow)->minimized);
        break;
    }
    EXPECT_FALSE(session->operation().launching()) << "the launch ended";
    EXPECT_FALSE(session->operation().busy());
}

INSTANTIATE_TEST_SUITE_P(
    ProgramLiveSession, DuringALaunch,
    ::testing::Values(DuringALaunchCase{"CancelFromTheSceneMenu", Gesture::cancelFromTheSceneMenu},
                      DuringALaunchCase{"CloseKeepingTheWindows", Gesture::closeKeepingTheWindows},
                      DuringALaunchCase{"Minimise", Gesture::minimise}),
    [](const auto& info) { return std::string(info.param.name); });

// Nobody cancels: the launch of an application that never answers ends by itself, saying so in
// words that name the application.
TEST_F(ProgramLiveSession, ALaunchWhoseApplicationNeverAnswersEndsNamingIt)
{
    program->desktop()->installApplication(silentApplication());
    launchThroughThePicker(QStringLiteral("Silent"));
    loop.runFor(1s);
    ASSERT_TRUE(session->operation().launching());
    loop.runFor(15s);
    EXPECT_FALSE(session->operation().launching());
    EXPECT_FALSE(session->operation().busy());
    const QString status = session->surface()->status()->text();
    EXPECT_TRUE(status.startsWith(QStringLiteral("Silent "))) << status.toStdString();
    EXPECT_EQ(status.toStdString(),
              L10n::text(L10n::message(QStringLiteral("Silent"),
                                       " 没有回应打开请求。它打开后，可把它的窗口拖入场景，或从“添加应用”选择。"))
                  .toStdString());
}

} // namespace
} // namespace sorvan::test
