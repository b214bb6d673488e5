/*
 * Drives the chooser dialog the way its caller does, through the adapter's chooseWindow(). start()
 * spawns that task and runs the virtual loop until it waits for the user; the test then finds the
 * open dialog, acts on it and runs the loop again so that the task can finish. Without that second
 * run the handle stays unfinished, whatever was clicked. An empty result stands for no candidates,
 * for cancelling and for a parent that went away.
 */
#include "ChooserWindows.h"

#include "editor/views/WorkspaceWindowChooser.h"
#include "editor/views/WorkspaceWindowChooserAdapter.h"
#include "foundation/VirtualLoop.h"
#include "views/ElidingComboBox.h"
#include "views/WindowLevel.h"
#include "views/testing/ViewTest.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <QStandardItemModel>

#include <optional>

namespace sorvan::views {
namespace {

using test::notes;

WorkspaceWindow window(std::int32_t number, QString title)
{
    return test::notesWindow(number, std::move(title));
}

// Numbered from 1, so candidates[2] is window 3. Tests compare results with the ids in this list.
const std::vector<WorkspaceWindow> candidates{window(1, QStringLiteral("会议记录")), window(2, QStringLiteral("待办")),
                                              window(3, QStringLiteral("草稿"))};

class WindowChooser : public ViewTest {
protected:
    ~WindowChooser() override
    {
        // Choosers only, and through guards: deleting one deletes its pop-up's window too.
        QList<QPointer<WorkspaceWindowChooser>> choosers;
        // The list returned is a copy, but its pointers are not guarded: deleting one window can
        // delete another that is still in it. Hence the two passes, first collecting and then
        // deleting.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* chooser = qobject_cast<WorkspaceWindowChooser*>(widget))
                choosers << chooser;
        }
        for (const QPointer<WorkspaceWindowChooser>& chooser : choosers)
            delete chooser.data();
        // Lets a choice that a test left open come to its end while the loop and the adapter, both
        // members, still exist.
        loop.runUntilIdle();
    }

    // Starts a choice through the coordinator's interface and runs until it waits.
    TaskHandle<std::optional<WorkspaceWindowID>> start(std::vector<WorkspaceWindow> windows, QObject* parent = nullptr,
                                                       WorkspaceWindowTexts unavailable = {},
                                                       WorkspaceWindowTexts places = {})
    {
        // The lists are moved into the task, which keeps working with them after start() has
        // returned.
        auto handle = spawn(loop.executor(), adapter.chooseWindow(notes, std::move(windows), parent,
                                                                  std::move(unavailable), std::move(places)));
        loop.runUntilIdle();
        return handle;
    }

    // Null when no chooser is open, which the tests also use to show that it has closed.
    static WorkspaceWindowChooser* shown() { return shownWindow<WorkspaceWindowChooser>(); }

    // Declared first and so destroyed last, after the adapter whose tasks run on it.
    VirtualLoop loop;
    int activations = 0;
    // Counts how often the adapter asks for the application to be activated, instead of doing it.
    WorkspaceWindowChooserAdapter adapter{[this] { ++activations; }};
};

TEST_F(WindowChooser, WithoutCandidatesGivesNoneAndShowsNothing)
{
    const auto handle = start({});
    ASSERT_TRUE(handle.isFinished());
    EXPECT_EQ(handle.result(), std::nullopt);
    EXPECT_EQ(shown(), nullptr);
    // With nothing to choose from, the application is not brought forward either.
    EXPECT_EQ(activations, 0);
}

TEST_F(WindowChooser, ListsTheCandidatesAndGivesTheOneUsed)
{
    // The first candidate is unavailable, so the one chosen beforehand should be index 1.
    const auto handle = start(candidates, nullptr, {{candidates[0].id, QStringLiteral("窗口已隐藏")}});
    WorkspaceWindowChooser* chooser = shown();
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(activations, 1);
    EXPECT_EQ(chooser->popUp()->size(), WorkspaceWindowChooser::popUpSize);
    ASSERT_EQ(chooser->popUp()->count(), 3);
    EXPECT_EQ(chooser->popUp()->itemText(0), QStringLiteral("1. 会议记录 · 900×640 · 窗口已隐藏"));
    // Whether a single row can be picked is kept in the model's items, not in the combo box, so
    // the test looks there.
    const auto* items = qobject_cast<QStandardItemModel*>(chooser->popUp()->model());
    ASSERT_NE(items, nullptr);
    EXPECT_FALSE(items->item(0)->isEnabled());
    EXPECT_TRUE(items->item(1)->isEnabled());
    EXPECT_EQ(chooser->popUp()->currentIndex(), 1);
    EXPECT_TRUE(chooser->useButton()->isEnabled());
    EXPECT_FALSE(handle.isFinished()) << "it waits for the user";

    // Moves away from the row chosen beforehand, so the result shows the user's choice and not the
    // default.
    chooser->popUp()->setCurrentIndex(2);
    click(*chooser->useButton());
    loop.runUntilIdle();
    ASSERT_TRUE(handle.isFinished());
    EXPECT_EQ(handle.result(), candidates[2].id);
    EXPECT_EQ(shown(), nullptr);
}

// Each row says where its window is; a row longer than the pop-up ends in "…" there, whole
// in its tooltip and in the open list.
TEST_F(WindowChooser, ARowSaysWhereItsWindowIsAndALongOneIsWholeInItsTooltip)
{
    const WorkspaceWindow longTitle = window(5, QStringLiteral("第三季度区域销售会议记录与后续行动事项（修订稿）"));
    const auto handle = start({candidates[0], longTitle}, nullptr, {},
                              {{candidates[0].id, QStringLiteral("屏幕 1 · 桌面 2")},
                               {longTitle.id, QStringLiteral("屏幕 2 · 多桌面 3")}});
    WorkspaceWindowChooser* chooser = shown();
    ASSERT_NE(chooser, nullptr);
    // Gives the pop-up its laid-out width first, because whether a row is cut depends on it.
    chooser->adjustSize();
    EXPECT_EQ(chooser->popUp()->itemText(0), QStringLiteral("1. 会议记录 · 900×640 · 屏幕 1 · 桌面 2"));
    auto* popUp = qobject_cast<ElidingComboBox*>(chooser->popUp());
    ASSERT_NE(popUp, nullptr) << "a plain pop-up cuts a long row without a word";
    EXPECT_TRUE(popUp->toolTip().isEmpty()) << "a row that fits needs no tooltip";

    popUp->setCurrentIndex(1);
    const QString whole = popUp->itemText(1);
    // The place is the last part of a row and so the first to be cut. The item's own text must
    // still end with it, while the text drawn ends in "…".
    EXPECT_TRUE(whole.endsWith(QStringLiteral(" · 屏幕 2 · 多桌面 3"))) << whole.toStdString();
    EXPECT_TRUE(popUp->shownText().endsWith(QStringLiteral("…"))) << popUp->shownText().toStdString();
    EXPECT_EQ(popUp->toolTip(), whole);
}

TEST_F(WindowChooser, WhenEveryCandidateIsUnavailableOnlyCancellingIsLeft)
{
    WorkspaceWindowTexts unavailable;
    for (const WorkspaceWindow& candidate : candidates)
        unavailable[candidate.id] = QStringLiteral("不可用");
    const auto handle = start(candidates, nullptr, unavailable);
    WorkspaceWindowChooser* chooser = shown();
    ASSERT_NE(chooser, nullptr);
    // The pop-up still has a current index, so the disabled button is what keeps an unavailable
    // window from being used.
    EXPECT_FALSE(chooser->useButton()->isEnabled());
    EXPECT_EQ(chooser->popUp()->currentIndex(), 0) << "the pop-up shows its first item";

    click(*chooser->cancelButton());
    loop.runUntilIdle();
    ASSERT_TRUE(handle.isFinished());
    EXPECT_EQ(handle.result(), std::nullopt);
}

// The parent is passed as a QObject, so it may be something that is not a widget and cannot hold a
// dialog.
enum class ParentKind { none, widget, notAWidget };

struct AttachmentCase {
    const char* name;
    ParentKind parent;
    Qt::WindowModality modality;
};

void PrintTo(const AttachmentCase& c, std::ostream* out)
{
    *out << c.name;
}

class ChooserAttachment : public WindowChooser, public ::testing::WithParamInterface<AttachmentCase> {};

// A sheet on the parent's window when there is a widget to attach to; free-standing otherwise.
TEST_P(ChooserAttachment, FollowsTheParent)
{
    QWidget parentWindow;
    // The parent handed over is a child and not the window itself. The dialog is expected to
    // attach to the window around it.
    auto* inside = new QWidget(&parentWindow);
    parentWindow.resize(500, 300);
    parentWindow.show();
    QObject notAWidget;
    QObject* parent = GetParam().parent == ParentKind::widget       ? static_cast<QObject*>(inside)
                      : GetParam().parent == ParentKind::notAWidget ? &notAWidget
                                                                    : nullptr;

    const auto handle = start(candidates, parent);
    WorkspaceWindowChooser* chooser = shown();
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->windowModality(), GetParam().modality);
    EXPECT_EQ(chooser->parentWidget(), GetParam().parent == ParentKind::widget ? &parentWindow : nullptr);
    // Above the apply panes without a window manager: held by the parent's window, which the
    // window model keeps above them, or alone at a level above theirs.
    const std::optional<views::WindowLevel> level = views::windowLevel(*chooser);
    if (GetParam().parent == ParentKind::widget)
        EXPECT_FALSE(level) << "a held window stands above its holder";
    else
        EXPECT_TRUE(level && *level > views::WindowLevel::progress) << "above the apply panes";

    // Closes the dialog while parentWindow still exists; it is a local here and would take an
    // attached dialog with it.
    click(*chooser->cancelButton());
    loop.runUntilIdle();
    EXPECT_EQ(handle.result(), std::nullopt);
}

// A window-modal dialog blocks the window it belongs to, an application-modal one blocks all
// windows of the application. Without a widget there is no window to tie it to, so both other
// cases expect the second kind.
INSTANTIATE_TEST_SUITE_P(Parents, ChooserAttachment,
                         ::testing::Values(AttachmentCase{"None", ParentKind::none, Qt::ApplicationModal},
                                           AttachmentCase{"Widget", ParentKind::widget, Qt::WindowModal},
                                           AttachmentCase{"NotAWidget", ParentKind::notAWidget, Qt::ApplicationModal}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowChooser, GivesNoneOnceWhenItsParentGoesWhileItIsOpen)
{
    auto parentWindow = std::make_unique<QWidget>();
    parentWindow->show();
    const auto handle = start(candidates, parentWindow.get());
    ASSERT_NE(shown(), nullptr);

    // Qt deletes a widget's children with it, so the dialog goes without a button having been
    // pressed. The waiting task must still end, and with an empty result.
    parentWindow.reset();
    loop.runUntilIdle();
    ASSERT_TRUE(handle.isFinished());
    EXPECT_EQ(handle.result(), std::nullopt);
    EXPECT_EQ(shown(), nullptr);
}

TEST_F(WindowChooser, ACancelledWaitClosesTheDialog)
{
    const auto handle = start(candidates);
    ASSERT_NE(shown(), nullptr);
    // Cancels from the caller's side. The dialog is looked for after the loop has run, since the
    // task needs that turn to notice the cancellation and close it.
    handle.cancel();
    loop.runUntilIdle();
    EXPECT_TRUE(handle.isFinished());
    EXPECT_EQ(shown(), nullptr);
}

TEST_F(WindowChooser, Screenshots)
{
    WorkspaceWindow minimised = window(4, QStringLiteral("旧稿"));
    // An unknown state adds its own note to the row, so the picture shows a row of each kind:
    // unavailable, placed, and placed but unverified.
    minimised.minimized = std::nullopt;
    const auto handle = start({candidates[0], candidates[1], minimised}, nullptr,
                              {{candidates[0].id, QStringLiteral("窗口已隐藏")}},
                              {{candidates[1].id, QStringLiteral("屏幕 1 · 桌面 2")},
                               {minimised.id, QStringLiteral("屏幕 2 · 桌面 1")}});
    WorkspaceWindowChooser* chooser = shown();
    ASSERT_NE(chooser, nullptr);
    // One dialog serves both pictures. Its size is adjusted again after each change of palette.
    for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
        chooser->setPalette(ViewEnvironment::palette(appearance));
        chooser->adjustSize();
        const QImage image = screenshot(*chooser, appearance == Appearance::dark ? QStringLiteral("chooser-dark")
                                                                                   : QStringLiteral("chooser-light"));
        EXPECT_GE(image.width(), WorkspaceWindowChooser::popUpSize.width());
    }
    chooser->popUp()->showPopup();
    // The open list is a window of its own and is missing from the pictures above. It is captured
    // only if the platform really shows it, so its absence does not fail the test.
    if (QWidget* list = chooser->popUp()->view()->window(); list && list->isVisible())
        screenshot(*list, QStringLiteral("chooser-items"));
    // The choice is never answered here; the fixture's destructor closes the dialog.
    chooser->popUp()->hidePopup();
}

} // namespace
} // namespace sorvan::views
