#include "editor/WorkspaceEditorModel.h"
#include "editor/views/WorkspaceEditorView.h"
#include "editor/views/WorkspaceEditorController.h"
#include "editor/views/WorkspaceEditorFactory.h"
#include "editor/views/WorkspaceEditorTemplateButton.h"
#include "foundation/VirtualLoop.h"
#include "localisation/controller/LanguageController.h"
#include "localisation/testing/InLanguage.h"
#include "platform/NotificationCenter.h"
#include "platform/ScreenMapping.h"
#include "views/WindowLevel.h"
#include "views/testing/ViewTest.h"

#include <QLabel>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QWindow>

#include <cstdlib>
#include <functional>
#include <optional>
#include <tuple>

namespace sorvan::views {
namespace {

// Screens a test sets, the first the main one; frames in screen coordinates.
class TestScreens final : public platform::ScreenList {
public:
    std::vector<platform::Screen> screens() const override { return list; }
    bool screensHaveSeparateSpaces() const override { return true; }

    std::vector<platform::Screen> list;
};

// Each coordinate kept as it is; of a visible frame, the person sees `part` at once (all of it
// when none), as on a screen smaller than the simulated display.
class PartlyInSight final : public platform::ScreenMapping {
public:
    explicit PartlyInSight(std::optional<WorkspaceRect> part)
        : part_(part)
    {
    }
    QPointF toQt(WorkspacePoint point) const override { return {point.x, point.y}; }
    WorkspacePoint fromQt(QPointF position) const override { return {position.x(), position.y()}; }
    WorkspaceRect inSightAtOnce(const WorkspaceRect& visibleFrame) const override
    {
        return part_.value_or(visibleFrame);
    }

private:
    std::optional<WorkspaceRect> part_;
};

platform::Screen screen(WorkspaceRect frame)
{
    platform::Screen screen;
    screen.frame = frame;
    screen.visibleFrame = frame;
    return screen;
}

class EditorController : public ViewTest {
protected:
    std::shared_ptr<WorkspaceEditorController> makeController()
    {
        auto model = WorkspaceEditorModel::create({}, std::nullopt, {},
                                                  WorkspaceEditorApplicationScan{loop.executor(), {}});
        return WorkspaceEditorController::create(std::move(model), services());
    }

    WorkspaceEditorControllerServices services()
    {
        return WorkspaceEditorControllerServices{std::make_shared<PartlyInSight>(inSight), screens,
                                                 notifications, [this] { ++activations; }, nullptr, nullptr,
                                                 [this] { return drawer; }, [this] { ++shownOrHidden; }};
    }

    VirtualLoop loop;
    std::shared_ptr<TestScreens> screens = std::make_shared<TestScreens>();
    std::shared_ptr<platform::NotificationCenter> notifications =
        std::make_shared<platform::NotificationCenter>(loop.executor());
    int activations = 0;
    int shownOrHidden = 0;
    // Where the drawer stands when open; none: it never opened.
    std::optional<WorkspaceRect> drawer;
    // What the person sees at once of the main screen's visible frame; none: all of it.
    std::optional<WorkspaceRect> inSight;
};

// The drawer marks the card of a Scene whose editor is open: it hears each show and hide, the
// window's own close included.
TEST_F(EditorController, SaysWhenItsWindowShowsAndHides)
{
    screens->list.push_back(screen({0, 0, 1440, 875}));
    const auto controller = makeController();
    EXPECT_EQ(shownOrHidden, 0) << "made hidden";
    controller->bringForward();
    EXPECT_EQ(shownOrHidden, 1);
    controller->close();
    EXPECT_EQ(shownOrHidden, 2);
    controller->bringForward();
    ASSERT_TRUE(controller->windowWidget()->close());
    EXPECT_EQ(shownOrHidden, 4);
}

struct FitCase {
    const char* name;
    std::vector<WorkspaceRect> screens;
    // Moves the shown window to this Qt position of its content; none: left where it was made.
    std::optional<QPoint> moveTo;
    WorkspaceRect frame;
    std::optional<WorkspaceSize> minimum;
    std::optional<WorkspaceSize> maximum;
    std::optional<WorkspaceRect> drawer = std::nullopt;
    std::optional<WorkspaceRect> inSight = std::nullopt;
    // In front of the drawer where it opens over it.
    WindowLevel level = WindowLevel::normal;
};

void PrintTo(const FitCase& c, std::ostream* os)
{
    *os << c.name;
}

class EditorControllerFit : public EditorController, public ::testing::WithParamInterface<FitCase> {};

TEST_P(EditorControllerFit, KeepsTheWindowInsideItsScreen)
{
    const FitCase& c = GetParam();
    drawer = c.drawer;
    inSight = c.inSight;
    for (const WorkspaceRect& frame : c.screens) {
        screens->list.push_back(screen(frame));
    }
    const auto controller = makeController();
    if (c.moveTo) {
        controller->bringForward();
        QWidget& window = *controller->windowWidget();
        window.setGeometry(QRect(*c.moveTo, window.size()));
    }

    EXPECT_EQ(controller->frame(), c.frame);
    EXPECT_EQ(controller->minimumSize(), c.minimum);
    EXPECT_EQ(controller->maximumSize(), c.maximum);
    EXPECT_EQ(windowLevel(*controller->windowWidget()), c.level);
}

INSTANTIATE_TEST_SUITE_P(
    EditorController, EditorControllerFit,
    ::testing::Values(
        FitCase{"AWideScreenKeepsTheSizeCentred", {{0, 0, 1440, 875}}, std::nullopt, {180, 87.5, 1080, 700},
                WorkspaceSize{880, 580}, WorkspaceSize{1376, 811}},
        FitCase{"ASmallScreenShrinksEverything", {{0, 0, 900, 600}}, std::nullopt, {32, 32, 836, 536},
                WorkspaceSize{836, 536}, WorkspaceSize{836, 536}},
        // Identity mapping: a Qt position is the frame's top-left corner (minX, maxY).
        FitCase{"MovedToASmallerScreenShrinksAndSlidesInside",
                {{0, 0, 1440, 875}, {1440, 0, 900, 600}},
                QPoint(1500, 700),
                {1472, 32, 836, 536},
                WorkspaceSize{836, 536},
                WorkspaceSize{836, 536}},
        FitCase{"MovedToALargerScreenKeepsItsSizeAndPlace",
                {{0, 0, 1440, 875}, {1440, 0, 2560, 1415}},
                QPoint(1600, 900),
                {1600, 200, 1080, 700},
                WorkspaceSize{880, 580},
                WorkspaceSize{2496, 1351}},
        FitCase{"NoMainScreenLeavesItAsMade", {}, std::nullopt, {0, 0, 1080, 700}, std::nullopt, std::nullopt},
        // The drawer stays above the editor: the editor opens in the room it leaves, narrower.
        FitCase{"OpensInTheRoomLeftOfTheOpenDrawer", {{0, 0, 1512, 875}}, std::nullopt, {32, 87.5, 916, 700},
                WorkspaceSize{880, 580}, WorkspaceSize{1448, 811}, WorkspaceRect{980, 77.5, 520, 720}},
        FitCase{"OpensInTheRoomRightOfADrawerAtTheLeft", {{0, 0, 1512, 875}}, std::nullopt, {564, 87.5, 916, 700},
                WorkspaceSize{880, 580}, WorkspaceSize{1448, 811}, WorkspaceRect{12, 77.5, 520, 720}},
        // Where the room is too narrow, in front of the drawer, short of its corner with "···".
        FitCase{"WhereTheRoomIsTooNarrowItOpensInFrontOfTheDrawer", {{0, 0, 1200, 875}}, std::nullopt,
                {38, 87.5, 1080, 700}, WorkspaceSize{880, 580}, WorkspaceSize{1136, 811},
                WorkspaceRect{668, 77.5, 520, 720}, std::nullopt, WindowLevel::popUpMenu},
        FitCase{"WhereEvenThatIsTooNarrowItOpensCentred", {{0, 0, 960, 875}}, std::nullopt, {32, 87.5, 896, 700},
                WorkspaceSize{880, 580}, WorkspaceSize{896, 811}, WorkspaceRect{428, 77.5, 520, 720}, std::nullopt,
                WindowLevel::popUpMenu},
        // A screen smaller than the display shows only its top right part at once: the editor
        // opens there, with the drawer's corner, and no taller than that part.
        FitCase{"OpensWithinWhatTheScreenShowsAtOnce", {{0, 0, 1512, 875}}, std::nullopt, {279, 217, 1080, 626},
                WorkspaceSize{880, 580}, WorkspaceSize{1278, 626}, WorkspaceRect{980, 77.5, 520, 720},
                WorkspaceRect{170, 185, 1342, 690}, WindowLevel::popUpMenu},
        FitCase{"ADrawerOnAnotherScreenLeavesItCentred", {{0, 0, 1440, 875}}, std::nullopt, {180, 87.5, 1080, 700},
                WorkspaceSize{880, 580}, WorkspaceSize{1376, 811}, WorkspaceRect{2000, 77.5, 520, 720}}));

TEST_F(EditorController, ZoomFillsTheScreenLessTheMarginAndZoomsBack)
{
    screens->list = {screen({0, 0, 1440, 875})};
    const auto controller = makeController();
    const WorkspaceRect made = controller->frame();

    controller->zoom();
    EXPECT_EQ(controller->frame(), WorkspaceRect(32, 32, 1376, 811));
    controller->zoom();
    EXPECT_EQ(controller->frame(), made);
}

TEST_F(EditorController, TheUserCannotCloseItWhileTheModelIsBusy)
{
    screens->list = {screen({0, 0, 1440, 875})};
    const auto controller = makeController();
    controller->bringForward();
    EXPECT_EQ(activations, 1);
    controller->editorModel()->fields.isBusy.set(true);

    EXPECT_FALSE(controller->windowWidget()->close());
    EXPECT_TRUE(controller->isOpen());

    controller->editorModel()->fields.isBusy.set(false);
    EXPECT_TRUE(controller->windowWidget()->close());
    EXPECT_FALSE(controller->isOpen());
}

TEST_F(EditorController, TheTitleFollowsTheLanguageAndAReleasedControllerHearsNothing)
{
    const auto controller = makeController();
    auto released = makeController();
    const std::weak_ptr<WorkspaceEditorController> weak = released;
    const QString languageChanged = LanguageController::languageDidChangeNotification;
    const std::size_t registered = notifications->observerCount(languageChanged);
    released.reset();
    EXPECT_EQ(notifications->observerCount(languageChanged), registered - 1) << "the released one's registration went";
    EXPECT_EQ(controller->windowWidget()->windowTitle(), QStringLiteral("Scene · 布局配置"));

    const test::InLanguage english(AppLanguage::english);
    notifications->post(LanguageController::languageDidChangeNotification);
    loop.runUntilIdle();

    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(controller->windowWidget()->windowTitle(), QStringLiteral("Scene · Layout"));
}

// The question Close asks stays in front of its editor: the editor brought forward again (its
// Scene's edit button in the drawer, while another window had the keys) brings its question
// along, and the keys go there, not to the editor it blocks.
TEST_F(EditorController, BroughtForwardItBringsItsDiscardQuestionAlong)
{
    screens->list = {screen({0, 0, 1440, 875})};
    const auto controller = makeController();
    // A saved Scene's editor: a changed name is an edit to lose.
    controller->editorModel()->fields.savedDefinition.set(WorkspaceDefinition{});
    controller->bringForward();
    auto* view = controller->windowWidget()->findChild<WorkspaceEditorView*>();
    ASSERT_NE(view, nullptr);
    QKeyEvent typed(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QCoreApplication::sendEvent(view->nameField(), &typed);
    view->closeWindow();
    QMessageBox* question = view->discardQuestion();
    ASSERT_NE(question, nullptr) << "the typed name was no edit to ask about";
    QWidget elsewhere;
    elsewhere.show();
    elsewhere.activateWindow();
    QCoreApplication::processEvents();
    ASSERT_EQ(QGuiApplication::focusWindow(), elsewhere.windowHandle());

    controller->bringForward();
    QCoreApplication::processEvents();
    EXPECT_EQ(QGuiApplication::focusWindow(), question->windowHandle()) << "the editor came over its question";
    EXPECT_TRUE(controller->holdsUnsavedEdit());
}

// A new Scene's editor as the program opens one, its default name given before it shows: any
// change the person makes asks before Close or Quit drops it; the editor as it opened does not.
struct NewSceneChange {
    const char* name;
    std::function<void(WorkspaceEditorView&, WorkspaceEditorModel&)> change;
    bool asks;
};

void PrintTo(const NewSceneChange& c, std::ostream* os)
{
    *os << c.name;
}

enum class Dropping { close, quit };

class NewSceneEditorDropping : public EditorController,
                               public ::testing::WithParamInterface<std::tuple<NewSceneChange, Dropping>> {};

TEST_P(NewSceneEditorDropping, AsksBeforeDroppingWhatThePersonChanged)
{
    const auto& [c, dropping] = GetParam();
    screens->list = {screen({0, 0, 1440, 875})};
    const auto controller = makeController();
    WorkspaceEditorModel& model = *controller->editorModel();
    model.setName(QStringLiteral("scene 1"));
    controller->bringForward();
    auto* view = controller->windowWidget()->findChild<WorkspaceEditorView*>();
    ASSERT_NE(view, nullptr);
    if (c.change)
        c.change(*view, model);

    std::optional<bool> quitAnswer;
    if (dropping == Dropping::close)
        view->closeWindow();
    else
        controller->askToDiscardEdit([&](bool discard) { quitAnswer = discard; });

    EXPECT_EQ(view->discardQuestion() != nullptr, c.asks);
    if (dropping == Dropping::close)
        EXPECT_EQ(controller->isOpen(), c.asks) << "closed with nothing asked";
    else
        EXPECT_EQ(quitAnswer, c.asks ? std::nullopt : std::optional(true)) << "Quit goes on with nothing asked";
}

INSTANTIATE_TEST_SUITE_P(
    EditorController, NewSceneEditorDropping,
    ::testing::Combine(
        ::testing::Values(
            NewSceneChange{"AsItOpened", nullptr, false},
            NewSceneChange{"ATypedNameOnly",
                           [](WorkspaceEditorView& view, WorkspaceEditorModel&) {
                               // Typed over the default name, as the field offers it selected.
                               view.nameField()->selectAll();
                               for (const QChar letter : QStringLiteral("Evening")) {
                                   QKeyEvent typed(QEvent::KeyPress, Qt::Key(letter.toUpper().unicode()), Qt::NoModifier,
                                                   QString(letter));
                                   QCoreApplication::sendEvent(view.nameField(), &typed);
                               }
                               ASSERT_EQ(view.nameField()->text(), QStringLiteral("Evening"));
                           },
                           true},
            NewSceneChange{"ATemplateOnly",
                           [](WorkspaceEditorView& view, WorkspaceEditorModel& model) {
                               for (WorkspaceEditorTemplateButton* button : view.templateButtons()) {
                                   if (button->layoutTemplate() != WorkspaceLayoutTemplate::twoColumns) {
                                       button->click();
                                       break;
                                   }
                               }
                               ASSERT_NE(model.matchingTemplate(), WorkspaceLayoutTemplate::twoColumns);
                           },
                           true},
            NewSceneChange{"OneTile",
                           [](WorkspaceEditorView&, WorkspaceEditorModel& model) {
                               model.fields.applications.modify([&](auto& applications) {
                                   applications[model.layout().root->leafIDs().front()] =
                                       WorkspaceApplication{QStringLiteral("com.example.notes"), QStringLiteral("Notes")};
                               });
                           },
                           true}),
        ::testing::Values(Dropping::close, Dropping::quit)),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name)
             + (std::get<1>(info.param) == Dropping::close ? "_Close" : "_Quit");
    });

struct CascadeCase {
    const char* name;
    WorkspaceRect frame;
    std::vector<WorkspaceRect> open;
    WorkspaceRect placed;
    WorkspaceRect area = {32, 32, 1376, 811};
};

void PrintTo(const CascadeCase& c, std::ostream* os)
{
    *os << c.name;
}

class EditorControllerCascade : public ::testing::TestWithParam<CascadeCase> {};

TEST_P(EditorControllerCascade, MovesOnUntilNoOpenEditorIsWhereItOpens)
{
    const CascadeCase& c = GetParam();
    EXPECT_EQ(WorkspaceEditorController::cascaded(c.frame, c.open, c.area), c.placed);
}

// Frames in screen coordinates (y up): a step right and down adds 24 to x and takes 24 from y.
INSTANTIATE_TEST_SUITE_P(
    EditorController, EditorControllerCascade,
    ::testing::Values(
        CascadeCase{"NoneOpenLeavesItInPlace", {180, 87.5, 1080, 700}, {}, {180, 87.5, 1080, 700}},
        CascadeCase{"OneOpenThereMovesItAStepRightAndDown",
                    {180, 87.5, 1080, 700},
                    {{180, 87.5, 1080, 700}},
                    {204, 63.5, 1080, 700}},
        // Dragged a few points, the open one still hides the new one's title.
        CascadeCase{"OneOpenNearlyThereMovesItToo",
                    {180, 87.5, 1080, 700},
                    {{190, 180, 1000, 600}},
                    {204, 63.5, 1080, 700}},
        CascadeCase{"TwoOpenInCascadeMoveItTwoSteps",
                    {180, 87.5, 1080, 700},
                    {{204, 63.5, 1080, 700}, {180, 87.5, 1080, 700}},
                    {228, 39.5, 1080, 700}},
        CascadeCase{"OneOpenElsewhereLeavesItInPlace",
                    {180, 87.5, 1080, 700},
                    {{300, 87.5, 1080, 700}},
                    {180, 87.5, 1080, 700}},
        CascadeCase{"PastTheBottomItGoesOnFromTheTop",
                    {180, 40, 1080, 700},
                    {{180, 40, 1080, 700}},
                    {204, 143, 1080, 700}},
        CascadeCase{"PastTheRightItGoesOnFromTheLeft",
                    {328, 87.5, 1080, 700},
                    {{328, 87.5, 1080, 700}},
                    {32, 63.5, 1080, 700}},
        // An area no larger than the window leaves nowhere else to go.
        CascadeCase{"WithoutRoomItStaysWhereItWouldOpen",
                    {32, 32, 1376, 811},
                    {{32, 32, 1376, 811}},
                    {32, 32, 1376, 811}}));

// Opened while another editor is open, an editor opens a step away, inside its screen and
// beside the open drawer as the first one did; a closed editor takes no place.
TEST_F(EditorController, ASecondEditorOpensClearOfTheOneOpen)
{
    screens->list = {screen({0, 0, 1512, 875})};
    WorkspaceEditorFactory factory(WorkspaceEditorApplicationScan{loop.executor(), {}}, services());
    const auto open = [&factory] {
        auto window = factory.makeWindow(factory.makeModel({}, std::nullopt, {}));
        window->bringForward();
        return std::static_pointer_cast<WorkspaceEditorController>(window);
    };

    // Shown, a window stands on whole points.
    const auto first = open();
    const auto second = open();
    EXPECT_EQ(first->frame(), WorkspaceRect(216, 88, 1080, 700));
    EXPECT_EQ(second->frame(), WorkspaceRect(240, 64, 1080, 700));
    first->close();
    EXPECT_EQ(open()->frame(), WorkspaceRect(216, 88, 1080, 700)) << "the closed one's place is free";

    // With the drawer open at the right the editors open narrower left of it, and stay there.
    second->close();
    drawer = WorkspaceRect{980, 77.5, 520, 720};
    const auto left = open();
    EXPECT_EQ(left->frame(), WorkspaceRect(32, 88, 916, 700));
    EXPECT_EQ(open()->frame(), WorkspaceRect(32, 64, 916, 700));
}

struct LookCase {
    const char* name;
    Appearance appearance;
    bool withMember;
};

void PrintTo(const LookCase& c, std::ostream* os)
{
    *os << c.name;
}

class EditorControllerLook : public EditorController, public ::testing::WithParamInterface<LookCase> {};

// The window as a person sees it; both Save buttons need a name, a screen and a member.
TEST_P(EditorControllerLook, ShowsTheSceneAndOffersWhatItCanDo)
{
    const LookCase& c = GetParam();
    screens->list = {screen({0, 0, 1440, 875})};
    const auto controller = makeController();
    WorkspaceEditorModel& model = *controller->editorModel();
    model.fields.screens.set(screens->list);
    model.setName(QStringLiteral("写作"));
    if (c.withMember) {
        const QUuid leaf = model.layout().root->leafIDs().front();
        model.fields.applications.modify([&](auto& applications) {
            applications[leaf] = WorkspaceApplication{QStringLiteral("com.example.notes"), QStringLiteral("Notes")};
        });
    }
    model.showMessageText(QStringLiteral("未能添加窗口。"));
    QWidget& window = *controller->windowWidget();
    auto* content = window.findChild<WorkspaceEditorView*>();
    ASSERT_NE(content, nullptr);

    show(window, c.appearance);
    window.resize(1080, 700);
    const QImage image = screenshot(window, QString::fromUtf8(c.name));

    // Framed, so that a second editor over the first reads as another window: its edges stand
    // out from the ground as an alert's do.
    const QColor ground = window.palette().color(QPalette::Window);
    const auto distance = [&](QPoint at) {
        const QColor pixel = image.pixelColor(at);
        return std::abs(pixel.red() - ground.red()) + std::abs(pixel.green() - ground.green())
               + std::abs(pixel.blue() - ground.blue());
    };
    const int w = image.width();
    const int h = image.height();
    for (const QPoint edge : {QPoint(0, h / 2), QPoint(w - 1, h / 2), QPoint(w / 2, 0), QPoint(w / 2, h - 1)})
        EXPECT_GE(distance(edge), 90) << "the frame at " << edge.x() << "," << edge.y();

    EXPECT_EQ(content->nameField()->text(), QStringLiteral("写作"));
    EXPECT_EQ(content->messageLabel()->text(), QStringLiteral("未能添加窗口。"));
    EXPECT_EQ(content->saveButton()->isEnabled(), c.withMember);
    EXPECT_EQ(content->saveAndApplyButton()->isEnabled(), c.withMember);
    EXPECT_TRUE(content->closeButton()->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(EditorController, EditorControllerLook,
                         ::testing::Values(LookCase{"Light", Appearance::light, true},
                                           LookCase{"Dark", Appearance::dark, true},
                                           LookCase{"NoMember", Appearance::light, false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace sorvan::views
