/*
 * Drives the editor's application list through its model and reads back the widgets it shows. The
 * fixture gives the model three applications, one for each group of rows. Each test then sets
 * model fields, types a search or clicks a row, and checks the rows, labels and message that
 * follow. No test runs the virtual loop, so the list has to follow a field as soon as it is set.
 */
#include "../ListedWindow.h"

#include "editor/WorkspaceEditorModel.h"
#include "editor/views/WorkspaceEditorApplicationList.h"
#include "foundation/VirtualLoop.h"
#include "localisation/testing/InLanguage.h"
#include "views/testing/ViewTest.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QLineEdit>
#include <QPushButton>

namespace sorvan::views {
namespace {

const WorkspaceApplication mail{QStringLiteral("com.example.mail"), QStringLiteral("Mail")};
const WorkspaceApplication notes{QStringLiteral("com.example.notes"), QStringLiteral("Notes")};
const WorkspaceApplication broken{QStringLiteral("com.example.broken"), QStringLiteral("Broken")};
const QString brokenReason = QStringLiteral("AX 读取超时");

// The window's identity comes from `number` alone, since application and the other parts are
// fixed. Two calls with the same number and title therefore describe the same window, which lets a
// test name it again later.
WorkspaceEditorWindowRow mailWindow(std::int32_t number, const QString& title)
{
    WorkspaceWindow window = test::listedWindow(WorkspaceWindowID{mail, 40, number, std::nullopt});
    window.title = title;
    return WorkspaceEditorWindowRow{window, std::nullopt, std::nullopt};
}

// Mail runs with three windows (the second untitled), Notes is not running, and Broken's
// windows could not be read.
class EditorApplicationList : public ViewTest {
protected:
    void SetUp() override
    {
        WorkspaceEditorModel::Fields& fields = model->fields;
        fields.choices.modify([](auto& choices) {
            choices = {{mail, {}}, {notes, {}}, {broken, {}}};
        });
        // Broken counts as running, so it gets no launch row; Notes is left out of the set and
        // does. Broken also has no entry in the windows below, which leaves it only its read
        // failure.
        fields.runningIDs.set({mail.rawValue, broken.rawValue});
        fields.applicationWindows.modify([](auto& windows) {
            windows[mail.rawValue] = {mailWindow(1, QStringLiteral("Inbox")), mailWindow(2, QString()),
                                      mailWindow(3, QStringLiteral("Drafts"))};
        });
        fields.applicationWindowErrors.set({{broken.rawValue, brokenReason}});
        list.resize(320, 600);
        show(list, Appearance::light);
    }

    // Application names in row order, so one comparison checks both which rows a group has and
    // their order. A window's own title is on another label.
    static QStringList titles(const std::vector<WorkspaceEditorApplicationRow*>& rows)
    {
        QStringList found;
        for (const WorkspaceEditorApplicationRow* row : rows)
            found << row->titleLabel()->text();
        return found;
    }

    // The order of these members matters: the language is in force before the list makes its
    // texts, and the model needs the loop's executor. Destroyed in reverse, the list goes before
    // the model and the loop.
    const test::InLanguage chinese{AppLanguage::simplifiedChinese};
    VirtualLoop loop;
    std::shared_ptr<WorkspaceEditorModel> model =
        WorkspaceEditorModel::create({}, std::nullopt, {}, WorkspaceEditorApplicationScan{loop.executor(), {}});
    WorkspaceEditorApplicationList list{model, nullptr};
};

TEST_F(EditorApplicationList, ShowsOneRowPerWindowThenTheLaunchesThenTheReadFailures)
{
    const auto windows = list.windowRows();
    ASSERT_EQ(windows.size(), 3u);
    EXPECT_EQ(titles(windows), (QStringList{QStringLiteral("Mail"), QStringLiteral("Mail"), QStringLiteral("Mail")}));
    EXPECT_EQ(windows[0]->windowTitleLabel()->text(), QStringLiteral("Inbox"));
    EXPECT_EQ(windows[1]->windowTitleLabel()->text(), QStringLiteral("未命名窗口"));
    EXPECT_EQ(windows[1]->windowTitleLabel()->toolTip(), QString()) << "the raw title is the help text";
    EXPECT_FALSE(windows[0]->noteLabel()->isVisible()) << "a readable window has no note";
    // The payload is compared with that of a row built afresh for window 3, so it must not depend
    // on the widget that carries it.
    EXPECT_EQ(windows[2]->content().dragPayload, mailWindow(3, QStringLiteral("Drafts")).dragPayload());

    EXPECT_EQ(titles(list.launchRows()), QStringList{QStringLiteral("Notes")});
    EXPECT_EQ(list.launchRows()[0]->noteLabel()->text(), QStringLiteral("应用场景时启动"));
    // The prefix is followed by the application's identifier, here com.example.notes.
    EXPECT_EQ(list.launchRows()[0]->content().dragPayload, QStringLiteral("sorvan-scene-launch:com.example.notes"));

    EXPECT_TRUE(list.readErrorTitle()->isVisible());
    ASSERT_EQ(titles(list.readErrorRows()), QStringList{QStringLiteral("Broken")});
    EXPECT_EQ(list.readErrorRows()[0]->noteLabel()->text(), QStringLiteral("窗口读取失败"));
    EXPECT_EQ(list.readErrorRows()[0]->noteLabel()->toolTip(), brokenReason);
    EXPECT_TRUE(list.readErrorRows()[0]->content().dragPayload.isEmpty()) << "nothing to drag";

    EXPECT_FALSE(list.windowsEmptyLabel()->isVisible());
    EXPECT_FALSE(list.launchEmptyLabel()->isVisible());
    screenshot(list, QStringLiteral("three-groups"));
}

TEST_F(EditorApplicationList, ASearchFindingNothingLeavesBothGroupsEmptyAndNoReadErrorGroup)
{
    list.searchField()->setText(QStringLiteral("zzz"));
    // QLineEdit emits textEdited only for a person's typing, not for setText, so the signal is
    // sent by hand.
    Q_EMIT list.searchField()->textEdited(QStringLiteral("zzz"));

    EXPECT_EQ(model->fields.query.value(), QStringLiteral("zzz"));
    EXPECT_TRUE(list.windowRows().empty());
    EXPECT_TRUE(list.launchRows().empty());
    EXPECT_TRUE(list.windowsEmptyLabel()->isVisible());
    EXPECT_EQ(list.windowsEmptyLabel()->text(), QStringLiteral("暂无应用"));
    EXPECT_TRUE(list.launchEmptyLabel()->isVisible());
    // The read failures lose their title too when none match, while the other two groups stay and
    // say that they are empty.
    EXPECT_FALSE(list.readErrorTitle()->isVisible());
    EXPECT_TRUE(list.readErrorRows().empty());
}

TEST_F(EditorApplicationList, RowsHiddenByTheSearchAreShownAgainNotMadeAgain)
{
    const std::vector<WorkspaceEditorApplicationRow*> before = list.windowRows();
    model->fields.query.set(QStringLiteral("notes"));
    EXPECT_TRUE(list.windowRows().empty());
    EXPECT_FALSE(before.front()->isVisible());

    model->fields.query.set(QString());
    // Compares pointers: the same widgets in the same order, not just rows with equal texts.
    EXPECT_EQ(list.windowRows(), before);
    EXPECT_TRUE(before.front()->isVisible());
}

TEST_F(EditorApplicationList, AReadFailureOfAnApplicationWithWindowsIsToldOnEachOfItsRows)
{
    // Replaces the whole map, so Broken's failure goes and Mail's is the only one left. Mail still
    // has its three windows from the fixture.
    model->fields.applicationWindowErrors.set({{mail.rawValue, brokenReason}});

    ASSERT_EQ(list.windowRows().size(), 3u);
    for (const WorkspaceEditorApplicationRow* row : list.windowRows()) {
        EXPECT_TRUE(row->noteLabel()->isVisible());
        EXPECT_EQ(row->noteLabel()->text(), QStringLiteral("窗口读取失败"));
        EXPECT_EQ(row->noteLabel()->toolTip(), brokenReason);
    }
}

TEST_F(EditorApplicationList, LoadingDisablesRefreshAndLaunchRowsTheEditLockEveryRowButReadFailures)
{
    model->fields.isLoading.set(true);
    EXPECT_TRUE(list.loadingIndicator()->isVisible());
    EXPECT_FALSE(list.refreshButton()->isEnabled());
    EXPECT_FALSE(list.launchRows()[0]->isEnabled());
    EXPECT_TRUE(list.windowRows()[0]->isEnabled());

    // Loading ends before the lock is set, so what is disabled below is the lock's doing alone.
    model->fields.isLoading.set(false);
    list.setEditingLocked(true);
    EXPECT_FALSE(list.loadingIndicator()->isVisible());
    EXPECT_TRUE(list.refreshButton()->isEnabled());
    EXPECT_FALSE(list.launchRows()[0]->isEnabled());
    EXPECT_FALSE(list.windowRows()[0]->isEnabled());
    EXPECT_TRUE(list.readErrorRows()[0]->isEnabled());
}

// Window rows do the same over a coordinator (WorkspaceEditorViewCoordinatorTest).
TEST_F(EditorApplicationList, AClickOnALaunchRowFillsTheSelectedPositionAndNothingWithoutOne)
{
    // The second position is filled further down, so a click that took the first one regardless of
    // the selection would fail.
    const std::vector<QUuid> leaves = model->layout().root->leafIDs();
    model->fields.selectedPane.set(std::nullopt);
    click(*list.launchRows()[0]);
    EXPECT_TRUE(model->applications().empty());
    EXPECT_EQ(model->message(), std::nullopt);

    model->fields.selectedPane.set(leaves[1]);
    click(*list.launchRows()[0]);
    ASSERT_EQ(model->applications().count(leaves[1]), 1u);
    EXPECT_EQ(model->applications().at(leaves[1]).rawValue, notes.rawValue);
}

TEST_F(EditorApplicationList, AClickOnAReadFailureShowsItsReason)
{
    click(*list.readErrorRows()[0]);
    // The message is the reason itself, not the general text on the row's note.
    EXPECT_EQ(model->message(), brokenReason);
}

// A row is kept while the search hides it, and goes once its window or application is gone.
TEST_F(EditorApplicationList, RowsOfGoneWindowsAndApplicationsGoAndHiddenOnesStay)
{
    // A QPointer turns null when its widget is destroyed, so it can be tested after the row may
    // have gone.
    const QPointer<WorkspaceEditorApplicationRow> inbox = list.windowRows().at(0);
    const QPointer<WorkspaceEditorApplicationRow> drafts = list.windowRows().at(2);
    const QPointer<WorkspaceEditorApplicationRow> launch = list.launchRows().at(0);
    const QPointer<WorkspaceEditorApplicationRow> failure = list.readErrorRows().at(0);

    model->fields.query.set(QStringLiteral("Broken"));
    // Delivers pending deleteLater calls for every object. Without this a row already given up
    // would still look alive, and the check below would prove nothing.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(inbox && launch) << "hidden by the search, not gone";

    // The search is cleared first, so that rows missing afterwards are missing because of the
    // data.
    model->fields.query.set(QString());
    model->fields.applicationWindows.modify([](auto& windows) {
        // Window 3 is named again with the same identity, while 1 and 2 are gone.
        windows[mail.rawValue] = {mailWindow(3, QStringLiteral("Drafts"))};
    });
    model->fields.choices.modify([](auto& choices) { choices = {{mail, {}}, {broken, {}}}; });
    model->fields.applicationWindowErrors.set({});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_FALSE(inbox) << "its window closed";
    // The row left must be the very widget from before; one made anew for Drafts would not match.
    EXPECT_EQ(list.windowRows(), std::vector<WorkspaceEditorApplicationRow*>{drafts.data()});
    EXPECT_FALSE(launch) << "no longer installed";
    EXPECT_FALSE(failure) << "read again without a failure";
}

} // namespace
} // namespace sorvan::views
