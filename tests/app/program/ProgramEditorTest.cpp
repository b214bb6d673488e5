#include "ProgramEndToEnd.h"

#include "editor/WorkspaceEditorModel.h"
#include "editor/views/WorkspaceApplicationIcon.h"
#include "editor/views/WorkspaceEditorApplicationList.h"
#include "editor/views/WorkspaceEditorLayoutSlot.h"
#include "editor/views/WorkspaceEditorLayoutSlots.h"
#include "editor/views/WorkspaceEditorLocationSection.h"
#include "editor/views/WorkspaceEditorTemplateButton.h"
#include "editor/views/WorkspaceLocationPicker.h"
#include "editor/views/WorkspaceMigrationPanel.h"
#include "editor/views/WorkspaceWindowChooser.h"
#include "foundation/LogCapture.h"
#include "foundation/LogCategories.h"
#include "localisation/L10n.h"
#include "localisation/StringInterpolation.h"
#include "localisation/testing/InLanguage.h"
#include "overview/views/CardCircleButton.h"
#include "overview/views/WorkspaceOverviewCard.h"
#include "platform/sim/SimDesktop.h"
#include "scenes/migration/WorkspaceMigrationCoordinator.h"
#include "views/ElidingComboBox.h"

#include <QAbstractItemView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QStringList>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <chrono>
#include <ostream>

namespace sorvan::test {
namespace {

using namespace std::chrono_literals;

// The default desktop's Scene in its editor, opened from its card's edit button, with the
// drawer put away so that no click of the editor's lands on a card.
class ProgramEditor : public ProgramEndToEnd {
protected:
    WorkspaceEditorView* openEditor(ProgramSetup setup)
    {
        startShowing(std::move(setup));
        openTab(OverviewCategory::workspace);
        const QList<WorkspaceOverviewCard*> cards = shownCards<WorkspaceOverviewCard>();
        if (cards.size() != 1) {
            ADD_FAILURE() << "fixture: one Scene card";
            return nullptr;
        }
        sceneName = cards.front()->card().name;
        clickOn(*cards.front()->editButton());
        clickStatusItem();
        WorkspaceEditorView* editor = shownEditor();
        if (!editor || drawer().isVisible())
            ADD_FAILURE() << "fixture: the editor on show, the drawer put away";
        return editor;
    }

    // "更改位置", the second display in the picker's list, "移动 Scene 到这里": the clicks a person
    // makes, the migration left running at its first wait.
    void startMovingToTheSecondDisplay(WorkspaceEditorView& editor)
    {
        chooseTheSecondDisplayAndMove(editor);
        // The run waits on the clock between its calls: a little virtual time at a time, until
        // the panel offers to stop it.
        for (int step = 0; step < 500 && !offersStop(editor); ++step)
            loop.runFor(1ms);
        // Widgets added to a shown one appear with Qt's posted events, as the program's loop has them.
        QApplication::processEvents();
        ASSERT_TRUE(offersStop(editor)) << "the run is under way";
    }

    void chooseTheSecondDisplayAndMove(WorkspaceEditorView& editor)
    {
        WorkspaceEditorLocationSection& section = *editor.locationSection();
        clickOn(*section.changeLocationButton());
        WorkspaceLocationPicker* picker = section.picker();
        ASSERT_NE(picker, nullptr);
        QComboBox& displays = *picker->displayPicker();
        clickOn(displays);
        QAbstractItemView& list = *displays.view();
        ASSERT_TRUE(list.isVisible());
        pointer->click(list.viewport()->mapToGlobal(list.visualRect(list.model()->index(1, 0)).center()));
        loop.runUntilIdle();
        ASSERT_TRUE(picker->moveButton()->isEnabled());
        pointer->click(DesktopPointer::centreOf(*picker->moveButton()));
        migration = editor.model()->migrationCoordinator();
        ASSERT_NE(migration, nullptr);
    }

    // Another copy of Sorvan commits `catalog`: its catalog revision moved on, the file
    // replaced whole.
    void commitAsAnotherCopy(QJsonObject catalog)
    {
        catalog.insert(QStringLiteral("catalogRevision"),
                       catalog.value(QStringLiteral("catalogRevision")).toInteger() + 1);
        QSaveFile other(catalogPath());
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
        other.write(QJsonDocument(catalog).toJson());
        ASSERT_TRUE(other.commit());
    }

    void typeAtTheEndOfTheName(WorkspaceEditorView& editor, const QString& text)
    {
        clickOn(*editor.nameField());
        QTest::keyClick(editor.nameField(), Qt::Key_End);
        QTest::keyClicks(editor.nameField(), text);
        loop.runUntilIdle();
    }

    static bool offersStop(const WorkspaceEditorView& editor)
    {
        const WorkspaceMigrationPanel* panel = editor.migrationPanel();
        return panel && panel->actionButtons().size() == 1
            && panel->actionButtons().front()->text() == L10n::text(L10n::Message(QStringLiteral("停止后续迁移")));
    }

    QString sceneName;
    std::shared_ptr<WorkspaceMigrationCoordinator> migration;
};

// Another copy of Sorvan deletes the Scene while its editor is open here. The rename's save says
// in words that the Scene was deleted and keeps the editor with what was typed; saving again puts
// the Scene back in the catalog under its new name, beside nothing the other copy removed.
TEST_F(ProgramEditor, ASceneDeletedByAnotherCopyIsSavedAgainFromItsEditor)
{
    WorkspaceEditorView* editor = openEditor(defaultSetup());
    ASSERT_NE(editor, nullptr);
    QJsonObject catalog = QJsonDocument::fromJson(contents(catalogPath())).object();
    const QString sceneID = catalog.value(QStringLiteral("workspaces")).toArray().at(0).toObject()
                                .value(QStringLiteral("workspaceID")).toString();
    ASSERT_FALSE(sceneID.isEmpty());
    catalog.insert(QStringLiteral("workspaces"), QJsonArray());
    ASSERT_NO_FATAL_FAILURE(commitAsAnotherCopy(catalog));

    typeAtTheEndOfTheName(*editor, QStringLiteral(" 2"));
    clickOn(*editor->saveButton());

    ASSERT_TRUE(editor->window()->isVisible());
    const QString message = editor->messageLabel()->text();
    EXPECT_TRUE(message.contains(
        L10n::text(L10n::Message(QStringLiteral("这个 Scene 在编辑期间已被删除，可能是由另一个程序或另一个 Sorvan 副本删除的。")))))
        << message.toStdString();
    EXPECT_FALSE(message.contains(QStringLiteral("SCENE-199"))) << message.toStdString();
    EXPECT_EQ(editor->nameField()->text(), sceneName + QStringLiteral(" 2"));

    clickOn(*editor->saveButton());

    EXPECT_FALSE(editor->window()->isVisible()) << editor->messageLabel()->text().toStdString();
    const QJsonArray saved = QJsonDocument::fromJson(contents(catalogPath())).object().value(QStringLiteral("workspaces")).toArray();
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved.at(0).toObject().value(QStringLiteral("workspaceID")).toString(), sceneID);
    EXPECT_EQ(saved.at(0).toObject().value(QStringLiteral("name")).toString(), sceneName + QStringLiteral(" 2"));
}

// Another copy of Sorvan renames the Scene while its editor here renames it too. Every save says
// in words that the Scene was changed elsewhere, keeps what was typed and writes nothing; the
// person's click on one version is honoured, and keeping theirs keeps the other as a Scene too.
struct VersionChoice {
    const char* name;
    QPushButton* (WorkspaceEditorView::*button)() const;
    bool keepsMine;
};

void PrintTo(const VersionChoice& c, std::ostream* os)
{
    *os << c.name;
}

class ProgramEditorAfterAChangeElsewhere : public ProgramEditor, public ::testing::WithParamInterface<VersionChoice> {
protected:
    QStringList namesOnDisk() const
    {
        QStringList names;
        for (const QJsonValue scene :
             QJsonDocument::fromJson(contents(catalogPath())).object().value(QStringLiteral("workspaces")).toArray())
            names.append(scene.toObject().value(QStringLiteral("name")).toString());
        names.sort();
        return names;
    }
};

TEST_P(ProgramEditorAfterAChangeElsewhere, SaysSoOnEverySaveAndHonoursTheClickedVersion)
{
    WorkspaceEditorView* editor = openEditor(defaultSetup());
    ASSERT_NE(editor, nullptr);
    const QString theirs = QStringLiteral("Renamed elsewhere");
    QJsonObject catalog = QJsonDocument::fromJson(contents(catalogPath())).object();
    QJsonArray scenes = catalog.value(QStringLiteral("workspaces")).toArray();
    QJsonObject scene = scenes.at(0).toObject();
    scene.insert(QStringLiteral("name"), theirs);
    scene.insert(QStringLiteral("revision"), scene.value(QStringLiteral("revision")).toInteger() + 1);
    scenes.replace(0, scene);
    catalog.insert(QStringLiteral("workspaces"), scenes);
    ASSERT_NO_FATAL_FAILURE(commitAsAnotherCopy(catalog));
    typeAtTheEndOfTheName(*editor, QStringLiteral(" 2"));
    const QString mine = sceneName + QStringLiteral(" 2");

    for (int save = 1; save <= 3; ++save) {
        SCOPED_TRACE(save);
        clickOn(*editor->saveButton());
        ASSERT_TRUE(editor->window()->isVisible());
        const QString message = editor->messageLabel()->text();
        EXPECT_TRUE(message.contains(
            L10n::text(L10n::Message(QStringLiteral("另一个程序或另一个 Sorvan 副本同时更改了这个 Scene。")))))
            << message.toStdString();
        EXPECT_FALSE(message.contains(QStringLiteral("SCENE-199"))) << message.toStdString();
        EXPECT_EQ(editor->nameField()->text(), mine);
        EXPECT_EQ(namesOnDisk(), QStringList{theirs});
        EXPECT_TRUE(editor->keepMineButton()->isVisible());
        EXPECT_TRUE(editor->useOtherButton()->isVisible());
    }

    clickOn(*(editor->*GetParam().button)());

    if (GetParam().keepsMine) {
        EXPECT_FALSE(editor->window()->isVisible()) << editor->messageLabel()->text().toStdString();
        QStringList expected{mine, L10n::text(L10n::message(theirs, "（另一版本）"))};
        expected.sort();
        EXPECT_EQ(namesOnDisk(), expected);
    } else {
        ASSERT_TRUE(editor->window()->isVisible());
        EXPECT_EQ(editor->nameField()->text(), theirs);
        EXPECT_EQ(editor->messageLabel()->text(), QString());
        EXPECT_FALSE(editor->keepMineButton()->isVisible());
        EXPECT_EQ(namesOnDisk(), QStringList{theirs});
    }
}

INSTANTIATE_TEST_SUITE_P(
    ProgramEditor, ProgramEditorAfterAChangeElsewhere,
    ::testing::Values(VersionChoice{"KeepMine", &WorkspaceEditorView::keepMineButton, true},
                      VersionChoice{"UseTheirs", &WorkspaceEditorView::useOtherButton, false}),
    [](const ::testing::TestParamInfo<VersionChoice>& info) { return std::string(info.param.name); });

// Safari has a second window, so moving the Scene asks which of them is the Scene's. Declining
// (the chooser's Cancel, or Escape) is the person's choice: the editor is as it was before the
// move, with "更改位置" there to try again, nothing moved, and the log says it was cancelled.
class MigrationChooserDeclined : public ProgramEditor, public ::testing::WithParamInterface<bool> {};

TEST_P(MigrationChooserDeclined, LeavesTheEditorAsItWasAndLogsTheCancel)
{
    const LogCapture log;
    WorkspaceEditorView* editor = openEditor(defaultSetup());
    ASSERT_NE(editor, nullptr);
    const sim::SimDesktopSetup before = program->desktop()->snapshot();
    const auto safari = std::find_if(before.processes.begin(), before.processes.end(), [](const sim::SimProcess& p) {
        return p.bundleIdentifier == QStringLiteral("com.apple.Safari");
    });
    ASSERT_NE(safari, before.processes.end());
    sim::SimWindow second;
    second.ownerPID = safari->pid;
    second.bounds = {240, 180, 700, 500};
    second.spaces = {before.displays.front().currentSpace};
    second.title = QStringLiteral("Docs");
    program->desktop()->openWindow(second);
    loop.runUntilIdle();
    const QSize preview = editor->layoutSlots()->size();
    const QByteArray catalog = contents(catalogPath());
    const sim::SimDesktopSetup opened = program->desktop()->snapshot();

    chooseTheSecondDisplayAndMove(*editor);
    WorkspaceWindowChooser* chooser = nullptr;
    for (int step = 0; step < 500 && !(chooser = shownWindow<WorkspaceWindowChooser>()); ++step)
        loop.runFor(1ms);
    ASSERT_NE(chooser, nullptr) << "the move asks which window of Safari";
    for (int row = 0; row < chooser->popUp()->count(); ++row) {
        EXPECT_TRUE(chooser->popUp()->itemText(row).contains(QStringLiteral(" · Display 1 · Desktop 1")))
            << "the row says where its window is: " << chooser->popUp()->itemText(row).toStdString();
    }
    if (GetParam())
        QTest::keyClick(chooser->windowHandle(), Qt::Key_Escape);
    else
        clickOn(*chooser->cancelButton());
    loop.runUntilIdle();
    QApplication::processEvents();
    screenshotOfTheScreen(QStringLiteral("migration-chooser-declined"));

    EXPECT_EQ(shownWindow<WorkspaceWindowChooser>(), nullptr);
    EXPECT_FALSE(migration->isRunning().value());
    EXPECT_FALSE(editor->migrationArea()->isVisible()) << editor->migrationPanel()->messageLabel()->text().toStdString();
    EXPECT_EQ(editor->layoutSlots()->size(), preview) << "the preview keeps its size";
    EXPECT_TRUE(editor->locationSection()->changeLocationButton()->isVisible());
    EXPECT_TRUE(editor->locationSection()->changeLocationButton()->isEnabled()) << "the move can be tried again";
    EXPECT_EQ(contents(catalogPath()), catalog) << "the saved Scene is unchanged";
    for (const sim::SimWindow& window : opened.windows) {
        const std::optional<sim::SimWindow> now = program->desktop()->window(window.number);
        ASSERT_TRUE(now);
        EXPECT_EQ(now->bounds, window.bounds) << window.title.toStdString();
        EXPECT_EQ(now->spaces, window.spaces) << window.title.toStdString();
    }
    for (const LogRecord& record : log.records()) {
        if (record.category == QLatin1String(lcSceneMigration().categoryName())) {
            EXPECT_NE(record.level, LogLevel::error) << record.text.toStdString();
        }
    }
    EXPECT_FALSE(log.texts(lcSceneMigration()).filter(QStringLiteral("cancelled")).isEmpty())
        << log.texts(lcSceneMigration()).join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(ProgramEditor, MigrationChooserDeclined, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Escape" : "CancelButton"; });

// A run changes the engine once per step of a member: a press on "停止后续迁移" before such a
// change and the release after it still make one click.
TEST_F(ProgramEditor, StopTakesAClickWhoseReleaseComesAfterTheRunMovedOn)
{
    WorkspaceEditorView* editor = openEditor(defaultSetup());
    ASSERT_NE(editor, nullptr);
    startMovingToTheSecondDisplay(*editor);
    QPushButton& stop = *editor->migrationPanel()->actionButtons().front();
    const QPoint at = DesktopPointer::centreOf(stop);
    int changes = 0;
    const ObservationToken operation = migration->operation().observe([&](const auto&) { ++changes; });
    const ObservationToken observations = migration->observeLatestObservations([&](const auto&) { ++changes; });

    pointer->press(at);
    for (int step = 0; step < 500 && changes == 0; ++step)
        loop.runFor(1ms);
    ASSERT_GT(changes, 0) << "fixture: the engine changed under the pressed button";
    ASSERT_TRUE(migration->isRunning().value()) << "fixture: still running";
    pointer->release(at);

    EXPECT_TRUE(migration->cancellationRequested());
    EXPECT_EQ(editor->migrationPanel()->messageLabel()->text(),
              L10n::text(L10n::Message(QStringLiteral("正在等待已发出的调用返回；已移动的窗口保留当前位置。"))));
    loop.runUntilIdle();
}

// While the panel shows a run, the editor stays readable at its first size: "停止后续迁移" lies
// wholly inside the migration area and the window, and no tile's icon covers its texts.
TEST_F(ProgramEditor, DuringARunStopIsWhollyVisibleAndTheTilesStayReadable)
{
    WorkspaceEditorView* editor = openEditor(defaultSetup());
    ASSERT_NE(editor, nullptr);
    startMovingToTheSecondDisplay(*editor);
    QApplication::processEvents();
    screenshotOfTheScreen(QStringLiteral("editor-during-a-run"));

    // Neither cut by a scrolled area nor covered, and inside the window.
    const QPushButton& stop = *editor->migrationPanel()->actionButtons().front();
    EXPECT_EQ(stop.visibleRegion().boundingRect(), stop.rect());
    const QWidget& window = *editor->window();
    EXPECT_TRUE(window.rect().contains(QRect(stop.mapTo(&window, QPoint(0, 0)), stop.size())));
    editor->migrationPanel()->membersToggle()->click();
    QApplication::processEvents();
    EXPECT_EQ(stop.visibleRegion().boundingRect(), stop.rect()) << "with the member rows open";

    for (const WorkspaceEditorLayoutSlot* slot : editor->layoutSlots()->slotWidgets()) {
        ASSERT_TRUE(slot->member()) << "fixture: both tiles filled";
        const QRect icon = slot->iconWidget()->isVisible() ? slot->iconWidget()->geometry() : QRect();
        for (const QLabel* text : {slot->titleLabel(), slot->detailLabel()}) {
            if (!text->isVisible())
                continue;
            EXPECT_FALSE(icon.intersects(text->geometry())) << text->text().toStdString();
            EXPECT_TRUE(slot->rect().contains(text->geometry())) << text->text().toStdString();
        }
    }
    pointer->click(DesktopPointer::centreOf(stop));
    loop.runUntilIdle();
}

// Every template of the strip can be reached with the mouse, at the window's first size and
// at its smallest: the ordinary wheel over the strip brings it into view, and a click on it
// lays the Scene out as that template.
class TemplateReach : public ProgramEditor, public ::testing::WithParamInterface<bool> {};

TEST_P(TemplateReach, TheWheelBringsEachTemplateIntoViewAndAClickSelectsIt)
{
    WorkspaceEditorView* editor = openEditor(defaultSetup());
    ASSERT_NE(editor, nullptr);
    QWidget& window = *editor->window();
    if (GetParam()) {
        window.resize(window.minimumSize());
        QApplication::processEvents();
        ASSERT_EQ(window.size(), window.minimumSize());
    }
    const auto* strip = editor->findChild<QScrollArea*>(QStringLiteral("templateStripScroll"));
    ASSERT_NE(strip, nullptr);
    const QPoint overStrip = DesktopPointer::centreOf(*strip->viewport());

    for (WorkspaceEditorTemplateButton* button : editor->templateButtons()) {
        const QString name = button->toolTip();
        for (int turn = 0; turn < 40 && button->visibleRegion().boundingRect() != button->rect(); ++turn)
            pointer->wheel(overStrip, -1);
        ASSERT_FALSE(button->visibleRegion().isEmpty()) << name.toStdString() << " cannot be reached";
        const QRect shown = button->visibleRegion().boundingRect();
        pointer->click(button->mapToGlobal(shown.center()));
        loop.runUntilIdle();
        EXPECT_TRUE(button->isSelected()) << name.toStdString();
        EXPECT_EQ(editor->model()->matchingTemplate(), button->layoutTemplate()) << name.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(ProgramEditor, TemplateReach, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "SmallestSize" : "FirstSize"; });

// The keys of a dialog, where the focus is: Return runs a focused push button, Space too;
// otherwise "保存并应用", from the name field or where no control takes it. The search field's
// Return stays with its list. Escape closes as "关闭" does, which first asks whether to discard
// a name typed and not saved.
enum class KeyTarget {
    // The name field, after typing " 2" there.
    name,
    // A control that does not take the key: the template button already chosen (choosing it
    // lays the tiles out afresh, which Close counts as an edit).
    chosenTemplate,
    // The application list's search field, after typing a search there.
    search,
    // The footer's buttons, reached with Tab after typing " 2" in the name field.
    closeButton,
    saveButton,
};

enum class KeyOutcome { savesAndApplies, saves, closes, staysOpen, asksToDiscard };

struct KeyCase {
    const char* name;
    KeyTarget target;
    Qt::Key key;
    KeyOutcome outcome;
};

void PrintTo(const KeyCase& c, std::ostream* out)
{
    *out << c.name;
}

class EditorKeys : public ProgramEditor, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(EditorKeys, ActWhereTheFocusIs)
{
    const KeyCase& c = GetParam();
    WorkspaceEditorView* editor = openEditor(defaultSetup());
    ASSERT_NE(editor, nullptr);
    QWidget& editorWindow = *editor->window();
    QWindow* window = editorWindow.windowHandle();
    ASSERT_NE(window, nullptr);
    const bool typesTheName = c.target != KeyTarget::chosenTemplate && c.target != KeyTarget::search;
    if (typesTheName) {
        clickOn(*editor->nameField());
        QTest::keyClick(window, Qt::Key_End);
        QTest::keyClicks(editor->nameField(), QStringLiteral(" 2"));
        loop.runUntilIdle();
        ASSERT_EQ(editor->nameField()->text(), sceneName + QStringLiteral(" 2"));
    }
    if (c.target == KeyTarget::chosenTemplate) {
        const auto chosen = std::find_if(editor->templateButtons().begin(), editor->templateButtons().end(),
                                         [](const WorkspaceEditorTemplateButton* button) { return button->isSelected(); });
        ASSERT_NE(chosen, editor->templateButtons().end());
        clickOn(**chosen);
        // A click on a template leaves the keyboard where it was, as buttons do on the Mac; the
        // case is the key pressed where no control holds the focus: with the editor itself.
        editor->setFocus(Qt::OtherFocusReason);
        ASSERT_FALSE(editor->nameField()->hasFocus());
    } else if (c.target == KeyTarget::search) {
        QLineEdit& search = *editor->applicationList()->searchField();
        clickOn(search);
        QTest::keyClicks(&search, QStringLiteral("Saf"));
        loop.runUntilIdle();
        ASSERT_EQ(editorWindow.focusWidget(), &search);
    } else if (c.target != KeyTarget::name) {
        // As a person reaches a button from the keyboard.
        QPushButton* button = c.target == KeyTarget::closeButton ? editor->closeButton() : editor->saveButton();
        ASSERT_TRUE(button->isEnabled());
        for (int step = 0; step < 100 && editorWindow.focusWidget() != button; ++step)
            QTest::keyClick(window, Qt::Key_Tab);
        ASSERT_EQ(editorWindow.focusWidget(), button) << "Tab reaches the button";
    }
    const bool saves = c.outcome == KeyOutcome::saves || c.outcome == KeyOutcome::savesAndApplies;
    const QString expectedName = typesTheName && saves ? sceneName + QStringLiteral(" 2") : sceneName;

    QTest::keyClick(window, c.key);
    loop.runUntilIdle();

    EXPECT_EQ(editorWindow.isVisible(), c.outcome == KeyOutcome::staysOpen || c.outcome == KeyOutcome::asksToDiscard);
    EXPECT_EQ(editor->discardQuestion() != nullptr, c.outcome == KeyOutcome::asksToDiscard);
    openTab(OverviewCategory::workspace);
    const QList<WorkspaceOverviewCard*> cards = shownCards<WorkspaceOverviewCard>();
    ASSERT_EQ(cards.size(), 1);
    EXPECT_EQ(cards.front()->card().name, expectedName);
    EXPECT_EQ(WorkspaceOverviewCard::isApplied(cards.front()->card().runtimeStatus),
              c.outcome == KeyOutcome::savesAndApplies);
}

INSTANTIATE_TEST_SUITE_P(
    ProgramEditor, EditorKeys,
    ::testing::Values(KeyCase{"ReturnInTheName", KeyTarget::name, Qt::Key_Return, KeyOutcome::savesAndApplies},
                      KeyCase{"EnterElsewhere", KeyTarget::chosenTemplate, Qt::Key_Enter, KeyOutcome::savesAndApplies},
                      KeyCase{"ReturnInTheSearch", KeyTarget::search, Qt::Key_Return, KeyOutcome::staysOpen},
                      KeyCase{"ReturnOnClose", KeyTarget::closeButton, Qt::Key_Return, KeyOutcome::asksToDiscard},
                      KeyCase{"SpaceOnClose", KeyTarget::closeButton, Qt::Key_Space, KeyOutcome::asksToDiscard},
                      KeyCase{"ReturnOnSave", KeyTarget::saveButton, Qt::Key_Return, KeyOutcome::saves},
                      KeyCase{"SpaceOnSave", KeyTarget::saveButton, Qt::Key_Space, KeyOutcome::saves},
                      KeyCase{"EscapeInTheName", KeyTarget::name, Qt::Key_Escape, KeyOutcome::asksToDiscard},
                      KeyCase{"EscapeElsewhere", KeyTarget::chosenTemplate, Qt::Key_Escape, KeyOutcome::asksToDiscard}),
    [](const auto& info) { return std::string(info.param.name); });

// Texts that may not fit, in the longest languages: the location picker's chosen display and
// desktop, and each tile's title and note, are whole or end in "…" with the whole text in the
// tooltip, and a wrapped text is as high as its lines.
class EditorTexts : public ProgramEditor, public ::testing::WithParamInterface<const char*> {};

// Line breaks and spaces aside (a wrapped text has its lines), the whole text, or one that
// ends in "…" with the whole text in the tooltip.
::testing::AssertionResult wholeOrEllipsed(const QString& shown, const QString& whole, const QString& toolTip)
{
    // Word joiners, which draw nothing, keep Japanese phrases whole.
    const auto bare = [](QString text) {
        text.remove(QLatin1Char('\n'));
        text.remove(QLatin1Char(' '));
        text.remove(QChar(0x2060));
        return text;
    };
    if (bare(shown) == bare(whole))
        return ::testing::AssertionSuccess();
    if (shown.endsWith(QChar(0x2026)) && toolTip.contains(whole))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "\"" << shown.toStdString() << "\" of \"" << whole.toStdString()
                                         << "\", tooltip \"" << toolTip.toStdString() << "\"";
}

TEST_P(EditorTexts, AreWholeOrEndInAnEllipsis)
{
    const InLanguage chineseAfterwards{AppLanguage::simplifiedChinese};
    ProgramSetup setup = defaultSetup();
    setup.preferredLanguages = QStringList{QString::fromLatin1(GetParam())};
    WorkspaceEditorView* editor = openEditor(std::move(setup));
    ASSERT_NE(editor, nullptr);

    for (const WorkspaceEditorLayoutSlot* slot : editor->layoutSlots()->slotWidgets()) {
        ASSERT_TRUE(slot->member());
        const QLabel& title = *slot->titleLabel();
        const QLabel& detail = *slot->detailLabel();
        EXPECT_TRUE(wholeOrEllipsed(title.text(), slot->member()->title, slot->toolTip()));
        const QString note = detail.text();
        EXPECT_TRUE(wholeOrEllipsed(note, slot->member()->detail, slot->toolTip()));
        for (const QLabel* text : {&title, &detail}) {
            if (text->isVisible()) {
                EXPECT_TRUE(slot->rect().contains(text->geometry())) << text->text().toStdString();
            }
        }
        EXPECT_LE(title.fontMetrics().horizontalAdvance(title.text()), title.width());
        const int lines = static_cast<int>(note.count(QLatin1Char('\n'))) + 1;
        EXPECT_GE(detail.height(), lines * detail.fontMetrics().lineSpacing()) << note.toStdString();
        for (const QString& line : note.split(QLatin1Char('\n')))
            EXPECT_LE(detail.fontMetrics().horizontalAdvance(line), detail.width()) << line.toStdString();
    }

    WorkspaceEditorLocationSection& section = *editor->locationSection();
    clickOn(*section.changeLocationButton());
    WorkspaceLocationPicker* picker = section.picker();
    ASSERT_NE(picker, nullptr);
    screenshotOfTheScreen(QStringLiteral("picker-") + QString::fromLatin1(GetParam()));
    for (const views::ElidingComboBox* box : {picker->displayPicker(), picker->spacePicker()}) {
        ASSERT_GE(box->currentIndex(), 0);
        EXPECT_TRUE(wholeOrEllipsed(box->shownText(), box->currentText(), box->toolTip()));
        EXPECT_LE(box->fontMetrics().horizontalAdvance(box->shownText()), box->textRoom()) << "drawn whole";
    }
}

INSTANTIATE_TEST_SUITE_P(ProgramEditor, EditorTexts, ::testing::Values("en-US", "de-DE", "fr-FR", "ja-JP"),
                         [](const auto& info) { return std::string(info.param).substr(0, 2); });

} // namespace
} // namespace sorvan::test
