// Windows a person cannot see at the moment (on a Space not on show, minimised), and the
// Scene editor opened again and again: what a person meets after the first Scene.

#include "ProgramEndToEnd.h"

#include "editor/WorkspaceEditorModel.h"
#include "editor/WorkspaceLayoutTemplateMatching.h"
#include "localisation/AppLanguage.h"
#include "localisation/L10n.h"
#include "localisation/testing/InLanguage.h"
#include "editor/views/WorkspaceEditorApplicationList.h"
#include "editor/views/WorkspaceEditorApplicationRow.h"
#include "editor/views/WorkspaceEditorLayoutSlot.h"
#include "editor/views/WorkspaceEditorLayoutSlots.h"
#include "editor/views/WorkspaceEditorTemplateButton.h"
#include "overview/views/BorderedButton.h"
#include "overview/views/MessageBanner.h"
#include "overview/views/ScopePicker.h"
#include "overview/views/WorkspaceOverviewCard.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>

#include <algorithm>
#include <optional>

namespace sorvan::test {
namespace {

const QString terminal = QStringLiteral("com.apple.Terminal");
const QString notes = QStringLiteral("com.apple.Notes");

class ProgramWindowsOffShow : public ProgramEndToEnd {
protected:
    const sim::SimProcess* processOf(const sim::SimDesktopSetup& desktop, const QString& bundleIdentifier) const
    {
        const auto found = std::find_if(desktop.processes.begin(), desktop.processes.end(),
                                        [&](const sim::SimProcess& p) { return p.bundleIdentifier == bundleIdentifier; });
        return found == desktop.processes.end() ? nullptr : &*found;
    }

    const sim::SimWindow* windowTitled(const sim::SimDesktopSetup& desktop, const QString& title) const
    {
        const auto found = std::find_if(desktop.windows.begin(), desktop.windows.end(),
                                        [&](const sim::SimWindow& w) { return w.title == title; });
        return found == desktop.windows.end() ? nullptr : &*found;
    }

    // The Space the primary display shows.
    std::uint64_t primarySpace() const { return program->desktop()->snapshot().displays.front().currentSpace; }

    // The primary display's Space that holds Terminal's window: the second desktop.
    std::uint64_t terminalSpace(const ProgramSetup& setup) const
    {
        const sim::SimWindow* zsh = windowTitled(setup.desktop, QStringLiteral("zsh"));
        return zsh && !zsh->spaces.empty() ? *zsh->spaces.begin() : 0;
    }

    // Opens the drawer's Scenes tab and clicks "New Scene"; the editor it opened, if any.
    WorkspaceEditorView* clickNewScene()
    {
        openTab(OverviewCategory::workspace);
        if (!console() || !console()->footerCreateButton())
            return nullptr;
        clickOn(*console()->footerCreateButton());
        return shownEditor();
    }

    // Clicks a row of the editor's application list, scrolled into view first as a person
    // would scroll to it.
    void clickRow(WorkspaceEditorApplicationRow& row)
    {
        for (QWidget* up = row.parentWidget(); up; up = up->parentWidget()) {
            if (auto* scroll = qobject_cast<QScrollArea*>(up)) {
                scroll->ensureWidgetVisible(&row);
                break;
            }
        }
        loop.runUntilIdle();
        clickOn(row);
    }

    // Fills a new Scene's two tiles as a person does: Terminal's window into the first,
    // Notes (installed, not running) into the second.
    void fillWithTerminalAndNotes(WorkspaceEditorView& editor) { fillWithTerminalAnd(editor, std::nullopt); }
    // The same with Safari's open window "Start Page" in the second tile.
    void fillWithTerminalAndSafari(WorkspaceEditorView& editor)
    {
        fillWithTerminalAnd(editor, QStringLiteral("Start Page"));
    }
    // The second tile takes the window with this title, or with none Notes to launch.
    void fillWithTerminalAnd(WorkspaceEditorView& editor, const std::optional<QString>& secondWindow)
    {
        std::vector<WorkspaceEditorLayoutSlot*> tiles = editor.layoutSlots()->slotWidgets();
        if (tiles.size() != 2) {
            const auto two = std::find_if(editor.templateButtons().begin(), editor.templateButtons().end(),
                                          [](const WorkspaceEditorTemplateButton* button) {
                                              return leafCount(button->layoutTemplate()) == 2;
                                          });
            ASSERT_NE(two, editor.templateButtons().end());
            clickOn(**two);
            tiles = editor.layoutSlots()->slotWidgets();
        }
        ASSERT_EQ(tiles.size(), 2u);

        const auto clickWindowRow = [&](const QString& title) {
            const std::vector<WorkspaceEditorApplicationRow*> windows = editor.applicationList()->windowRows();
            const auto row = std::find_if(windows.begin(), windows.end(), [&](const WorkspaceEditorApplicationRow* row) {
                return row->content().windowTitle == title;
            });
            ASSERT_NE(row, windows.end()) << title.toStdString() << " is offered";
            clickRow(**row);
        };
        clickOn(*tiles[0]);
        clickWindowRow(QStringLiteral("zsh"));

        tiles = editor.layoutSlots()->slotWidgets();
        clickOn(*tiles[1]);
        if (secondWindow) {
            clickWindowRow(*secondWindow);
        } else {
            const std::vector<WorkspaceEditorApplicationRow*> launches = editor.applicationList()->launchRows();
            const auto notesRow = std::find_if(launches.begin(), launches.end(), [](const WorkspaceEditorApplicationRow* row) {
                return row->content().title == QStringLiteral("Notes");
            });
            ASSERT_NE(notesRow, launches.end()) << "Notes is offered to launch";
            clickRow(**notesRow);
        }

        tiles = editor.layoutSlots()->slotWidgets();
        ASSERT_TRUE(tiles[0]->member() && tiles[0]->member()->bundleIdentifier == terminal);
        ASSERT_TRUE(tiles[1]->member()
                    && tiles[1]->member()->bundleIdentifier == (secondWindow ? QStringLiteral("com.apple.Safari") : notes));
    }

    WorkspaceOverviewCard* sceneCard(const QString& name)
    {
        for (WorkspaceOverviewCard* card : shownCards<WorkspaceOverviewCard>()) {
            if (card->card().name == name)
                return card;
        }
        return nullptr;
    }

    WindowOverviewCard* windowCard(const QString& title)
    {
        for (WindowOverviewCard* card : shownCards<WindowOverviewCard>()) {
            if (card->content().title == title)
                return card;
        }
        return nullptr;
    }
};

// A new Scene of Terminal's window, on the second desktop, and Notes, not running, saved
// and applied from the editor while the first desktop shows. As on the real system, the
// activation of Terminal brings its desktop on show; the whole Scene then lies there.
TEST_F(ProgramWindowsOffShow, ASceneOnTheSecondDesktopAppliesWhileTheFirstShows)
{
    const ProgramSetup setup = defaultSetup();
    const std::uint64_t second = terminalSpace(setup);
    ASSERT_NE(second, 0u);
    ASSERT_NE(setup.desktop.displays.front().currentSpace, second) << "fixture: the first desktop shows";
    startShowing(setup);

    WorkspaceEditorView* editor = clickNewScene();
    ASSERT_NE(editor, nullptr);
    clickStatusItem();  // the drawer put away, so that no click of the editor's lands on it
    fillWithTerminalAndNotes(*editor);
    const QString name = editor->nameField()->text();

    clickOn(*editor->saveAndApplyButton());

    EXPECT_FALSE(editor->window()->isVisible()) << editor->messageLabel()->text().toStdString();
    EXPECT_EQ(primarySpace(), second) << "the Scene's desktop is on show";
    const sim::SimDesktopSetup desktop = program->desktop()->snapshot();
    for (const QString& bundleIdentifier : {terminal, notes}) {
        const sim::SimProcess* process = processOf(desktop, bundleIdentifier);
        ASSERT_NE(process, nullptr) << bundleIdentifier.toStdString();
        const auto window = std::find_if(desktop.windows.begin(), desktop.windows.end(),
                                         [&](const sim::SimWindow& w) { return w.ownerPID == process->pid; });
        ASSERT_NE(window, desktop.windows.end());
        EXPECT_EQ(window->spaces, std::set<std::uint64_t>{second}) << bundleIdentifier.toStdString();
    }
    openTab(OverviewCategory::workspace);
    WorkspaceOverviewCard* card = sceneCard(name);
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(liesInItsTile(desktop, card->card()));
    EXPECT_TRUE(WorkspaceOverviewCard::isApplied(card->card().runtimeStatus));
}

// Much the same where the system is set not to switch to an application's desktop, with
// Safari's open window in place of Notes (a launch would bring the Scene's desktop into view
// first): Terminal's window cannot come to the front, so the apply cannot complete. The
// editor says so in words only, naming the application: no trace, no codes; the card shows
// no applied dot.
TEST_F(ProgramWindowsOffShow, AnApplyThatCannotCompleteSaysWhichWindowAndShowsNoDot)
{
    ProgramSetup setup = defaultSetup();
    setup.desktop.switchesToApplicationSpace = false;
    startShowing(setup);

    WorkspaceEditorView* editor = clickNewScene();
    ASSERT_NE(editor, nullptr);
    clickStatusItem();
    fillWithTerminalAndSafari(*editor);
    const QString name = editor->nameField()->text();

    clickOn(*editor->saveAndApplyButton());

    ASSERT_TRUE(editor->window()->isVisible()) << "the editor stays to say what went wrong";
    const QString message = editor->messageLabel()->text() + editor->messageLabel()->toolTip();
    EXPECT_TRUE(message.contains(QStringLiteral("Terminal"))) << message.toStdString();
    EXPECT_TRUE(message.contains(L10n::text(L10n::Message(QStringLiteral("请按上面各行的说明处理，然后再次应用。")))))
        << message.toStdString();
    for (const char* trace : {"phase=", "foregroundPID", "AXError", "SCENE-", "request=", "日志码", "错误码"})
        EXPECT_FALSE(message.contains(QLatin1String(trace))) << trace << " in " << message.toStdString();

    clickOn(*editor->closeButton());
    openTab(OverviewCategory::workspace);
    WorkspaceOverviewCard* card = sceneCard(name);
    ASSERT_NE(card, nullptr);
    EXPECT_FALSE(WorkspaceOverviewCard::isApplied(card->card().runtimeStatus));
}

// "New Scene" opens a fresh editor each time, as a person goes: Safari's window put into a
// tile, the Scene saved; the next one closed unsaved; then another.
TEST_F(ProgramWindowsOffShow, NewSceneOpensAFreshEditorEveryTime)
{
    startShowing(defaultSetup());
    const auto putSafariIntoATile = [this](WorkspaceEditorView& editor) {
        const std::vector<WorkspaceEditorLayoutSlot*> tiles = editor.layoutSlots()->slotWidgets();
        ASSERT_FALSE(tiles.empty());
        clickOn(*tiles.front());
        const std::vector<WorkspaceEditorApplicationRow*> windows = editor.applicationList()->windowRows();
        const auto page = std::find_if(windows.begin(), windows.end(), [](const WorkspaceEditorApplicationRow* row) {
            return row->content().windowTitle == QStringLiteral("Start Page");
        });
        ASSERT_NE(page, windows.end());
        clickRow(**page);
        ASSERT_TRUE(editor.layoutSlots()->slotWidgets().front()->member());
    };

    WorkspaceEditorView* first = clickNewScene();
    ASSERT_NE(first, nullptr);
    // Held weakly: once saved and closed, the first editor is not this test's to keep.
    const std::weak_ptr<WorkspaceEditorModel> firstModel = first->model();
    EXPECT_EQ(first->nameField()->text(), QStringLiteral("scene 1"));
    clickStatusItem();
    putSafariIntoATile(*first);
    clickOn(*first->saveButton());
    ASSERT_EQ(shownEditor(), nullptr) << first->messageLabel()->text().toStdString();

    WorkspaceEditorView* second = clickNewScene();
    ASSERT_NE(second, nullptr) << "a click after a save";
    EXPECT_NE(second->model().get(), firstModel.lock().get()) << "not the saved Scene's editor";
    EXPECT_FALSE(second->model()->savedDefinition()) << "a Scene not saved yet";
    EXPECT_EQ(second->nameField()->text(), QStringLiteral("scene 2"));
    clickStatusItem();
    putSafariIntoATile(*second);
    clickOn(*second->closeButton());
    // Close asks before it drops the tile filled; the person lets it go.
    QMessageBox* question = second->discardQuestion();
    ASSERT_NE(question, nullptr);
    QAbstractButton* discard = nullptr;
    for (QAbstractButton* button : question->buttons()) {
        if (button != question->defaultButton())
            discard = button;
    }
    ASSERT_NE(discard, nullptr);
    clickOn(*discard);
    ASSERT_EQ(shownEditor(), nullptr);

    WorkspaceEditorView* third = clickNewScene();
    ASSERT_NE(third, nullptr) << "a click after a close";
    EXPECT_EQ(third->nameField()->text(), QStringLiteral("scene 2"));
    EXPECT_FALSE(third->layoutSlots()->slotWidgets().front()->member()) << "a fresh editor";
}

// A second Scene that takes over the windows of the first one, applied: the first one no
// longer holds them and loses its applied dot.
TEST_F(ProgramWindowsOffShow, ASceneWhoseWindowsASecondOneTookOverLosesItsDot)
{
    startShowing(defaultSetup());
    openTab(OverviewCategory::workspace);
    ASSERT_EQ(shownCards<WorkspaceOverviewCard>().size(), 1u);
    const QString firstName = shownCards<WorkspaceOverviewCard>().front()->card().name;
    clickOn(*shownCards<WorkspaceOverviewCard>().front()->face());
    ASSERT_TRUE(WorkspaceOverviewCard::isApplied(sceneCard(firstName)->card().runtimeStatus));

    clickOn(*console()->footerCreateButton());
    WorkspaceEditorView* editor = shownEditor();
    ASSERT_NE(editor, nullptr);
    if (drawer().isVisible())
        clickStatusItem();
    const std::vector<WorkspaceEditorLayoutSlot*> tiles = editor->layoutSlots()->slotWidgets();
    ASSERT_FALSE(tiles.empty());
    clickOn(*tiles.front());
    const std::vector<WorkspaceEditorApplicationRow*> windows = editor->applicationList()->windowRows();
    const auto page = std::find_if(windows.begin(), windows.end(), [](const WorkspaceEditorApplicationRow* row) {
        return row->content().windowTitle == QStringLiteral("Start Page");
    });
    ASSERT_NE(page, windows.end());
    clickRow(**page);
    const QString secondName = editor->nameField()->text();
    clickOn(*editor->saveAndApplyButton());
    ASSERT_EQ(shownEditor(), nullptr) << editor->messageLabel()->text().toStdString();

    openTab(OverviewCategory::workspace);
    ASSERT_NE(sceneCard(secondName), nullptr);
    EXPECT_TRUE(WorkspaceOverviewCard::isApplied(sceneCard(secondName)->card().runtimeStatus));
    EXPECT_FALSE(WorkspaceOverviewCard::isApplied(sceneCard(firstName)->card().runtimeStatus));
}

// A window's card in the App tab (all windows) brings the window to the front when it is
// minimised or on the second desktop: it is restored, its desktop shown, it takes the focus,
// and no banner appears.
struct RaiseCase {
    const char* name;
    const char* title;
    const char* bundleIdentifier;
    bool minimised;
};

void PrintTo(const RaiseCase& c, std::ostream* out)
{
    *out << c.name;
}

class RaisesFromTheCard : public ProgramWindowsOffShow, public ::testing::WithParamInterface<RaiseCase> {};

TEST_P(RaisesFromTheCard, AWindowOffShowComesToTheFrontWithoutABanner)
{
    const RaiseCase& c = GetParam();
    const QString title = QString::fromUtf8(c.title);
    ProgramSetup setup = defaultSetup();
    for (sim::SimWindow& window : setup.desktop.windows) {
        if (window.title == title && c.minimised) {
            window.minimized = true;
            window.orderedIn = false;
            window.onScreen = false;
        }
    }
    startShowing(setup);
    openTab(OverviewCategory::application);
    clickOn(*console()->scopePicker()->segment(OverviewWindowScope::all));
    WindowOverviewCard* card = windowCard(title);
    ASSERT_NE(card, nullptr);

    clickOn(*card->face());

    EXPECT_TRUE(console()->messageBanner()->texts().isEmpty())
        << console()->messageBanner()->texts().join(u'\n').toStdString();
    const sim::SimDesktopSetup desktop = program->desktop()->snapshot();
    const sim::SimWindow* window = windowTitled(desktop, title);
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->minimized);
    const sim::SimProcess* owner = processOf(desktop, QString::fromUtf8(c.bundleIdentifier));
    ASSERT_NE(owner, nullptr);
    EXPECT_EQ(desktop.frontmostPID, owner->pid) << "its application is frontmost";
    EXPECT_TRUE(window->spaces.empty() || window->spaces.contains(desktop.displays.front().currentSpace))
        << "its desktop is on show";
    const auto front = std::find_if(desktop.windows.begin(), desktop.windows.end(),
                                    [&](const sim::SimWindow& w) { return w.ownerPID == owner->pid; });
    EXPECT_EQ(front->title, title) << "the application's front window";
}

INSTANTIATE_TEST_SUITE_P(Cases, RaisesFromTheCard,
                         ::testing::Values(RaiseCase{"Minimised", "Start Page", "com.apple.Safari", true},
                                           RaiseCase{"OnTheSecondDesktop", "zsh", "com.apple.Terminal", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A new Scene's editor speaks the language in effect: its window's title, and the name it
// offers, which the Scenes list and the delete question show once it is saved.
struct NewSceneLanguageCase {
    const char* name;
    const char* language;
    const char* title;
    const char* defaultName;
};

void PrintTo(const NewSceneLanguageCase& c, std::ostream* out)
{
    *out << c.name;
}

class NewSceneInALanguage : public ProgramWindowsOffShow,
                            public ::testing::WithParamInterface<NewSceneLanguageCase> {};

TEST_P(NewSceneInALanguage, TitlesTheEditorAndNamesTheSceneInIt)
{
    const InLanguage chineseAfterwards{AppLanguage::simplifiedChinese};
    ProgramSetup setup = defaultSetup();
    setup.preferredLanguages = QStringList{QString::fromLatin1(GetParam().language)};
    startShowing(std::move(setup));

    WorkspaceEditorView* editor = clickNewScene();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->window()->windowTitle(), QString::fromUtf8(GetParam().title));
    EXPECT_EQ(editor->nameField()->text(), QString::fromUtf8(GetParam().defaultName));
}

INSTANTIATE_TEST_SUITE_P(
    Languages, NewSceneInALanguage,
    ::testing::Values(NewSceneLanguageCase{"German", "de-DE", "Scene · Anordnung", "Scene 1"},
                      NewSceneLanguageCase{"SimplifiedChinese", "zh-Hans-CN", "Scene · 布局配置", "场景 1"},
                      NewSceneLanguageCase{"English", "en-US", "Scene · Layout", "scene 1"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace sorvan::test
