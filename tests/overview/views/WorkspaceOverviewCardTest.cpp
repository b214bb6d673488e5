#include "CardTestSupport.h"

#include "editor/views/WorkspaceLayoutDiagram.h"
#include "overview/views/CardCircleButton.h"
#include "overview/views/CardHoverHighlight.h"
#include "overview/views/OverviewCardViewFactory.h"
#include "overview/views/WorkspaceOverviewCard.h"
#include "views/testing/ViewTest.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEnterEvent>
#include <QEvent>
#include <QHelpEvent>
#include <QToolTip>
#include <QImage>
#include <QMessageBox>
#include <QMouseEvent>

#include <chrono>
#include <memory>

namespace sorvan::test {
namespace {
using namespace std::chrono_literals;

OverviewWorkspaceCard scene(WorkspaceRuntimeStatus status = WorkspaceRuntimeStatus::closed(), std::int64_t members = 2)
{
    OverviewWorkspaceCard card;
    card.id = QUuid(QStringLiteral("00000000-0000-4000-8000-000000000100"));
    card.name = QStringLiteral("写作");
    card.memberCount = members;
    card.runtimeStatus = std::move(status);
    return card;
}

QAbstractButton* buttonNamed(QMessageBox& box, const QString& text)
{
    for (QAbstractButton* button : box.buttons()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

class SceneCard : public views::ViewTest {
protected:
    WorkspaceOverviewCard& card(const OverviewWorkspaceCard& value)
    {
        widget.reset(factory.makeCard(value, nullptr));
        show(*widget, views::Appearance::light);
        widget->resize(240, widget->heightForWidth(240));
        return static_cast<WorkspaceOverviewCard&>(*widget);
    }

    VirtualLoop loop;
    CardWorld world{loop};
    std::shared_ptr<RecordingCardOperations> operations = std::make_shared<RecordingCardOperations>();
    OverviewCardViewFactory factory{MainExecutor(loop.executor()), world.services, operations};
    std::unique_ptr<QWidget> widget;
};

TEST_F(SceneCard, AppliesWhenClickedAndOpensItsEditor)
{
    WorkspaceOverviewCard& card = this->card(scene());
    card.face()->click();
    // Applying runs in a task of its own; opening the editor is a direct call.
    EXPECT_TRUE(operations->log.isEmpty());
    loop.runUntilIdle();
    card.editButton()->click();
    EXPECT_EQ(operations->log, (QStringList{QStringLiteral("apply 写作"),
                                            QStringLiteral("show 00000000-0000-4000-8000-000000000100")}));
    EXPECT_EQ(card.face()->accessibleName(), QStringLiteral(u"应用 Scene：\u2068写作\u2069"));
    EXPECT_EQ(card.face()->accessibleDescription(), scene().statusText());
}

TEST_F(SceneCard, ASceneWithoutMembersCannotApplyButCanBeEditedAndDeleted)
{
    WorkspaceOverviewCard& card = this->card(scene(WorkspaceRuntimeStatus::closed(), 0));
    card.face()->click();
    loop.runUntilIdle();
    EXPECT_TRUE(operations->log.isEmpty());
    EXPECT_TRUE(card.editButton()->isEnabled());
    EXPECT_TRUE(card.deleteButton()->isEnabled());
    EXPECT_EQ(card.editButton()->toolTip(), QStringLiteral("编辑 Scene"));

    // The greyed face still answers the pointer resting on it, away from the name: it says why.
    QWidget* face = card.face();
    const QPoint corner(2, 2);
    QHelpEvent help(QEvent::ToolTip, corner, face->mapToGlobal(corner));
    QCoreApplication::sendEvent(face, &help);
    EXPECT_EQ(QToolTip::text(), QStringLiteral("此 Scene 还没有窗口，无法应用。请编辑它，为分区选择 App。"));
    QToolTip::hideText();
}

TEST_F(SceneCard, WhileOpeningEveryControlIsDisabledAndSaysSo)
{
    WorkspaceOverviewCard& card = this->card(scene(WorkspaceRuntimeStatus::opening()));
    card.face()->click();
    card.editButton()->click();
    card.deleteButton()->click();
    loop.runUntilIdle();
    EXPECT_TRUE(operations->log.isEmpty());
    EXPECT_FALSE(card.isDeleteConfirmationPresented());
    EXPECT_EQ(card.editButton()->toolTip(), QStringLiteral("编辑 Scene：当前状态不可用"));
    EXPECT_EQ(card.deleteButton()->toolTip(), QStringLiteral("删除 Scene：当前状态不可用"));
    EXPECT_EQ(card.deleteButton()->accessibleDescription(), QStringLiteral("不可用"));
    EXPECT_EQ(card.deleteButton()->accessibleName(), QStringLiteral(u"删除 Scene：\u2068写作\u2069"));
}

// The card is busy from the press: a press right after it, before any task ran or the Scene's
// status came back, lands on the stop and stops the apply asked for. Once that apply ended
// without the Scene ever showing busy, the card applies again.
TEST_F(SceneCard, AStopRightAfterThePressStopsTheApplyAskedFor)
{
    WorkspaceOverviewCard& card = this->card(scene());
    click(*card.face(), QPointF(card.face()->rect().center()));
    ASSERT_TRUE(card.cancelApplyButton()->isVisible()) << "no stop where the person aims it";
    EXPECT_FALSE(card.editButton()->isVisible());
    EXPECT_FALSE(card.deleteButton()->isVisible());
    const QPoint stop = card.cancelApplyButton()->geometry().center();
    QWidget* under = card.childAt(stop);
    ASSERT_EQ(under, card.cancelApplyButton()) << "the press lands on the card itself";
    click(*under, under->mapFrom(&card, QPointF(stop)));
    EXPECT_EQ(operations->log, QStringList{QStringLiteral("cancel 00000000-0000-4000-8000-000000000100")});

    loop.runUntilIdle();
    EXPECT_EQ(operations->log.count(QStringLiteral("apply 写作")), 1);
    EXPECT_FALSE(card.cancelApplyButton()->isVisible()) << "the card stayed busy after the apply ended";
    EXPECT_TRUE(card.face()->isEnabled());
    card.face()->click();
    loop.runUntilIdle();
    EXPECT_EQ(operations->log.count(QStringLiteral("apply 写作")), 2);
}

// A double click on the card applies its Scene: the second press, which the window system
// tells only as the double click, lands on the stop the first one brought under the pointer
// and stops nothing. A press of its own there is the person's, and stops.
TEST_F(SceneCard, TheSecondClickOfADoubleClickStopsNothing)
{
    WorkspaceOverviewCard& card = this->card(scene());
    QAbstractButton& stop = *card.cancelApplyButton();
    const QPoint spot = stop.geometry().center();
    click(*card.face(), QPointF(spot));
    ASSERT_TRUE(stop.isVisible());
    ASSERT_EQ(card.childAt(spot), &stop);
    const QPointF inStop = QPointF(stop.rect().center());
    QMouseEvent second(QEvent::MouseButtonDblClick, inStop, stop.mapToGlobal(inStop), Qt::LeftButton, Qt::LeftButton,
                       Qt::NoModifier);
    QCoreApplication::sendEvent(&stop, &second);
    QMouseEvent release(QEvent::MouseButtonRelease, inStop, stop.mapToGlobal(inStop), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(&stop, &release);
    EXPECT_TRUE(operations->log.isEmpty()) << operations->log.join(QLatin1Char(',')).toStdString();

    click(stop, inStop);
    EXPECT_EQ(operations->log, QStringList{QStringLiteral("cancel 00000000-0000-4000-8000-000000000100")});
}

// The Scene's status takes over from the press once it shows the apply: the card rests when
// that apply ends, before the task of the press has told its own end.
TEST_F(SceneCard, TheScenesStatusTakesOverFromThePress)
{
    WorkspaceOverviewCard& card = this->card(scene());
    card.face()->click();
    factory.updateCard(card, scene(WorkspaceRuntimeStatus::opening()));
    EXPECT_TRUE(card.cancelApplyButton()->isVisible());
    factory.updateCard(card, scene(WorkspaceRuntimeStatus::closed()));
    EXPECT_FALSE(card.cancelApplyButton()->isVisible()) << "the card stayed busy after its Scene's apply ended";
    EXPECT_TRUE(card.deleteButton()->isVisible());
    loop.runUntilIdle();
    EXPECT_FALSE(card.cancelApplyButton()->isVisible());
}

// The stop stands where no other button comes back as the apply ends: a click aimed at it just
// then lands on no button and applies nothing; a moment later that spot is the card's again.
TEST_F(SceneCard, AClickAimedAtTheStopAsTheApplyEndsDeletesAndAppliesNothing)
{
    WorkspaceOverviewCard& card = this->card(scene(WorkspaceRuntimeStatus::opening()));
    ASSERT_TRUE(card.cancelApplyButton()->isVisible());
    const QRect stop = card.cancelApplyButton()->geometry();
    const QPoint aimedAt = stop.center();

    factory.updateCard(card, scene(WorkspaceRuntimeStatus::closed()));
    ASSERT_FALSE(card.cancelApplyButton()->isVisible());
    ASSERT_TRUE(card.deleteButton()->isVisible());
    EXPECT_FALSE(stop.intersects(card.deleteButton()->geometry())) << "the delete button came back under the stop";
    EXPECT_FALSE(stop.intersects(card.editButton()->geometry())) << "the edit button came back under the stop";

    QWidget* under = card.childAt(aimedAt);
    ASSERT_NE(under, nullptr);
    click(*under, under->mapFrom(&card, QPointF(aimedAt)));
    loop.runUntilIdle();
    EXPECT_FALSE(card.isDeleteConfirmationPresented());
    EXPECT_TRUE(operations->log.isEmpty()) << operations->log.join(QLatin1Char(',')).toStdString();

    loop.runFor(std::chrono::milliseconds(qRound(WorkspaceOverviewCard::stopSpotGrace * 1000) + 20));
    click(*under, under->mapFrom(&card, QPointF(aimedAt)));
    loop.runUntilIdle();
    EXPECT_EQ(operations->log, QStringList{QStringLiteral("apply 写作")}) << "the spot stayed dead";
}

struct ConfirmationCase {
    const char* name;
    const char* button;
    QStringList calls;
};

void PrintTo(const ConfirmationCase& c, std::ostream* os)
{
    *os << c.name;
}

class SceneDeletion : public SceneCard, public ::testing::WithParamInterface<ConfirmationCase> {};

TEST_P(SceneDeletion, AsksFirstAndDeletesOnlyOnConfirmation)
{
    WorkspaceOverviewCard& card = this->card(scene());
    card.deleteButton()->click();
    loop.runUntilIdle();
    EXPECT_TRUE(operations->log.isEmpty());
    ASSERT_TRUE(card.isDeleteConfirmationPresented());
    QMessageBox& confirmation = *card.confirmation();
    EXPECT_EQ(confirmation.text(), QStringLiteral(u"删除 Scene「\u2068写作\u2069」？"));
    EXPECT_EQ(confirmation.informativeText(), QStringLiteral("删除保存的应用组合和布局，已打开的窗口保持原样。"));
    // Over the first row of cards it reads as a window of its own, not as a part of the drawer.
    const QImage look = confirmation.grab().toImage();
    EXPECT_NE(look.pixelColor(0, look.height() / 2), confirmation.palette().color(QPalette::Window));
    // The confirmation blocks nothing: a refresh meanwhile updates the card and keeps it open.
    OverviewWorkspaceCard renamed = scene();
    renamed.runtimeStatus = WorkspaceRuntimeStatus::open();
    factory.updateCard(card, renamed);
    ASSERT_TRUE(card.isDeleteConfirmationPresented());

    QAbstractButton* button = buttonNamed(confirmation, QString::fromUtf8(GetParam().button));
    ASSERT_NE(button, nullptr);
    button->click();
    loop.runUntilIdle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(operations->log, GetParam().calls);
    EXPECT_FALSE(card.isDeleteConfirmationPresented());
}

INSTANTIATE_TEST_SUITE_P(Buttons, SceneDeletion,
                         ::testing::Values(ConfirmationCase{"Cancel", "取消", {}},
                                           ConfirmationCase{"Delete", "删除", {QStringLiteral("delete 写作")}}),
                         [](const auto& info) { return std::string(info.param.name); });

struct DrawnNameCase {
    const char* name;
    const char16_t* saved;
    // What the card must draw, pixel for pixel, for the saved name.
    const char16_t* looksLike;
};

void PrintTo(const DrawnNameCase& c, std::ostream* os)
{
    *os << c.name;
}

class SceneCardName : public SceneCard, public ::testing::WithParamInterface<DrawnNameCase> {};

TEST_P(SceneCardName, IsDrawnOnOneLineAndInItsOwnOrder)
{
    OverviewWorkspaceCard value = scene();
    value.name = QString::fromUtf16(GetParam().looksLike);
    WorkspaceOverviewCard& card = this->card(value);
    const QImage expected = card.grab().toImage();
    value.name = QStringLiteral("Other");
    factory.updateCard(card, value);
    ASSERT_NE(card.grab().toImage(), expected) << "the name is not drawn at all";

    value.name = QString::fromUtf16(GetParam().saved);
    factory.updateCard(card, value);
    EXPECT_EQ(card.grab().toImage(), expected);
    // Only the drawing changes: the card keeps the name as saved.
    EXPECT_EQ(card.card().name, value.name);
}

INSTANTIATE_TEST_SUITE_P(
    Names, SceneCardName,
    ::testing::Values(DrawnNameCase{"LineFeed", u"Line one\nLine two", u"Line one Line two"},
                      DrawnNameCase{"CarriageReturnLineFeed", u"Line one\r\nLine two", u"Line one Line two"},
                      DrawnNameCase{"Tab", u"Notes\tMail", u"Notes Mail"},
                      DrawnNameCase{"RightToLeftOverride", u"evil\u202Eexe.txt", u"evilexe.txt"},
                      DrawnNameCase{"ChineseWithLineFeed", u"写作\n浏览", u"写作 浏览"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SceneCard, MarksAnUnfinishedMigrationBeforeTheNameAndSaysHowToGoOn)
{
    OverviewWorkspaceCard value = scene();
    WorkspaceOverviewCard& card = this->card(value);
    const QColor orange = views::systemColor(views::SystemColor::orange, views::Appearance::light);
    EXPECT_EQ(pixelsLike(card.grab().toImage(), orange, 40), 0);
    EXPECT_EQ(card.nameToolTip(), QStringLiteral(u"\u2068写作\u2069"));

    value.pendingMigrationStatus = WorkspaceMigrationStatus::active;
    factory.updateCard(card, value);
    EXPECT_GT(pixelsLike(card.grab().toImage(), orange, 40), 20) << "the mark before the name";
    const QString note = QStringLiteral("迁移未完成：点按「编辑 Scene」，继续迁移或取消未完成操作");
    EXPECT_EQ(card.nameToolTip(), QStringLiteral(u"\u2068写作\u2069\n") + note);
    EXPECT_EQ(card.face()->accessibleDescription(), value.statusText() + QStringLiteral("；") + note);
}

// Two editors open at once name their two Scenes: each card whose editor is open is marked by a
// line in the accent round it, and the mark goes when the editor closes.
TEST_F(SceneCard, IsMarkedWhileItsEditorIsOpen)
{
    OverviewWorkspaceCard edited = scene();
    edited.editorOpen = true;
    WorkspaceOverviewCard& card = this->card(edited);
    // The keys on the card's window itself: no control's focus ring lies over its edge.
    card.setFocus(Qt::OtherFocusReason);
    const QColor mark = WorkspaceOverviewCard::editorOpenColour(views::Appearance::light);
    const auto marked = [&card, &mark]() -> ::testing::AssertionResult {
        const QImage drawn = card.grab().toImage();
        // The middle of the top and bottom edges, and of the left edge.
        for (const QPoint point : {QPoint(card.width() / 2, 1), QPoint(card.width() / 2, card.height() - 2),
                                   QPoint(1, card.height() / 2)}) {
            const QColor seen = drawn.pixelColor(point * drawn.devicePixelRatio());
            if (seen.rgb() != mark.rgb())
                return ::testing::AssertionFailure() << "at (" << point.x() << ", " << point.y() << ") "
                                                     << seen.name().toStdString();
        }
        return ::testing::AssertionSuccess();
    };
    EXPECT_TRUE(marked()) << "a card whose editor is open looks like any other";

    card.setContent(scene(), {});
    EXPECT_FALSE(marked()) << "the mark stays after the editor closed";
}

TEST_F(SceneCard, ShowsTheLayoutMiniatureOnlyWithALayout)
{
    WorkspaceOverviewCard& card = this->card(scene());
    EXPECT_TRUE(card.diagram()->parentWidget()->isHidden());
    const int withoutLayout = card.heightForWidth(240);
    OverviewWorkspaceCard laidOut = scene();
    laidOut.layout = WorkspaceLayoutDefinition{};
    factory.updateCard(card, laidOut);
    EXPECT_FALSE(card.diagram()->parentWidget()->isHidden());
    // The miniature is 16:9 over the inner width, 10 apart from the name.
    EXPECT_EQ(card.heightForWidth(240), withoutLayout + qCeil(220.0 * 9 / 16 + 10));
}

TEST_F(SceneCard, HighlightEasesInOnTheClockOnlyWhileTheSceneCanBeApplied)
{
    WorkspaceOverviewCard& card = this->card(scene());
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(&card, &enter);
    loop.runFor(64ms);
    EXPECT_NEAR(card.highlightAmount(), EaseOutTransition::easeOut(0.064 / CardHoverHighlight::duration), 1e-9);
    loop.runFor(80ms);
    EXPECT_EQ(card.highlightAmount(), 1);
    // Without members it cannot be applied: hovered, yet never highlighted.
    factory.updateCard(card, scene(WorkspaceRuntimeStatus::closed(), 0));
    EXPECT_TRUE(card.isHovered());
    EXPECT_EQ(card.highlightAmount(), 0);
}

} // namespace
} // namespace sorvan::test
