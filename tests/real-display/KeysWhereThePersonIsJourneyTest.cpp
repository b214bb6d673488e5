// The keys where the person is, on an X server without a window manager: at the start with the
// viewer, with a window's question once that window is clicked, with the window of Sorvan's
// still on the screen once the drawer is put away by the status item, on a window the view
// brings into sight on a small screen, with the live Scene's close question, and back on
// Settings once the system's page its "Grant Access" opened is closed by Escape.
#include "LiveSceneOnDisplay.h"
#include "RealDisplayTest.h"
#include "SetupFile.h"
#include "WindowKind.h"

#include <QJsonObject>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <ostream>
#include <string>

namespace sorvan::test {
namespace {

const QString editorTitle = QStringLiteral("Scene · Layout");
const QString settingsTitle = QStringLiteral("Sorvan Settings");
// The focus ring: the system's blue in the light appearance.
const QColor ringBlue{0x00, 0x7a, 0xff};
// The live panel's close button, as it draws it.
const QColor closeRed{0xff, 0x5f, 0x57};

enum class Moment {
    // Settings opened over the editor's question, then a click on the editor.
    settingsOverTheEditorsQuestion,
    // The drawer put away by the status item while another window of Sorvan's has the keys.
    drawerPutAwayFromSettings,
    drawerPutAwayFromAnEditor,
    drawerPutAwayFromTheResultAlert,
    // An editor that filled a small screen closed by Escape: the drawer, pushed mostly off the
    // screen, takes the keys.
    drawerGivenTheKeysOffTheScreen,
    // The program has just started.
    start,
    // The live Scene's close button, then Escape or Return.
    liveCloseQuestionByEscape,
    liveCloseQuestionByReturn,
    // Settings' "Grant Access" opens the system's Privacy page, then Escape.
    privacyPageFromSettings,
    // Two editors, the second over the first: a click on the strip the first shows.
    clickOnTheBackOfTwoEditors,
    // "···" → Settings while an editor is open, on a screen where they overlap.
    settingsOpenedOverAnEditor,
    // Escape in Settings' open language list, then again.
    escapeInTheLanguageList,
};

struct KeysCase {
    const char* name;
    Moment moment;
    QSize screen{1920, 1200};
};

void PrintTo(const KeysCase& c, std::ostream* out)
{
    *out << c.name;
}

class KeysScreen : public LiveSceneOnDisplay {
public:
    KeysScreen()
        : LiveSceneOnDisplay(::testing::WithParamInterface<KeysCase>::GetParam().screen)
    {
    }
};

class KeysWhereThePersonIs : public OnDisplayTest<KeysScreen>, public ::testing::WithParamInterface<KeysCase> {
protected:
    void openScenes()
    {
        ASSERT_NO_FATAL_FAILURE(startSorvan());
        const auto opened = openTheScenes();
        ASSERT_TRUE(opened) << "the drawer did not open on the Scene's card";
        drawer = *opened;
    }

    // The Scene's editor from its card's edit button, its name field taking the keys.
    void openEditor()
    {
        clickAt(drawer.geometry.topLeft() + sceneCardEditButton);
        const auto opened = waitForSettledWindow(titled(editorTitle));
        ASSERT_TRUE(opened) << "the editor did not open";
        editor = *opened;
    }

    // "···" → Settings in the drawer.
    void openSettings()
    {
        clickAt(drawer.geometry.topRight() + QPoint(-32, 31));
        const auto menu = waitForSettledWindow(WindowKind::isMenu);
        ASSERT_TRUE(menu) << "the drawer's menu did not open";
        clickAt(menu->geometry.topLeft() + QPoint(40, 11));
        const auto opened = waitForSettledWindow(titled(settingsTitle));
        ASSERT_TRUE(opened) << "Settings did not open";
        settings = *opened;
    }

    // A window of the program that is none of the viewer, the drawer, the editor and a menu.
    void waitForQuestion(const char* after)
    {
        const auto shown = waitForSettledWindow([&](const NativeWindow& window) {
            return window.id != drawer.id && window.id != editor.id && !isViewer(window) && !WindowKind::isMenu(window)
                   && x().takesClicks(window.id);
        });
        ASSERT_TRUE(shown) << after << " asked nothing";
        question = *shown;
    }

    void putTheDrawerAwayByTheStatusItem()
    {
        clickAt(statusItem());
        ASSERT_TRUE(waitForWindowGone([id = drawer.id](const NativeWindow& window) { return window.id == id; }))
            << "the status item left the drawer";
    }

    // The X focus on the window: the keys go there.
    ::testing::AssertionResult keysOn(const NativeWindow& window, const char* what)
    {
        unsigned long focus = 0;
        if (sorvan().waitUntil([&] { return (focus = x().inputFocus()) == window.id; }))
            return ::testing::AssertionSuccess();
        const auto holder = sorvanWindow([focus](const NativeWindow& shown) { return shown.id == focus; });
        return ::testing::AssertionFailure() << "the keys are not on " << what << " but on "
                                             << (holder ? holder->title.toStdString() : std::to_string(focus));
    }

    bool gone(const NativeWindow& window)
    {
        return waitForWindowGone([id = window.id](const NativeWindow& shown) { return shown.id == id; });
    }

    void clickAt(QPoint point)
    {
        x().glideTo(point);
        x().click();
    }

    // Where the stacking has `window`, bottom first; -1 when not mapped.
    int stackingOf(const NativeWindow& window) const
    {
        const std::vector<NativeWindow> windows = sorvanWindows();
        for (std::size_t index = 0; index < windows.size(); ++index) {
            if (windows[index].id == window.id)
                return static_cast<int>(index);
        }
        return -1;
    }

    // The focus ring newly drawn in `window` by what happened since `before`, one control wide.
    ::testing::AssertionResult ringIn(const QImage& before, const QRect& window, QRect* ring = nullptr)
    {
        QRect drawn;
        if (waitForScreen([&](const QImage& now) {
                drawn = boundsOfNew(before, now, window, ringBlue, 24);
                return drawn.width() >= 20 && drawn.height() >= 20;
            })) {
            if (ring)
                *ring = drawn;
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "no focus ring in the window at (" << window.x() << ", " << window.y()
                                             << ")";
    }

    // The window with the keys stands in front of every other of Sorvan's, its menus aside.
    ::testing::AssertionResult inFront(const NativeWindow& window, const char* what)
    {
        int top = -1;
        const auto front = [&] {
            const std::vector<NativeWindow> windows = sorvanWindows();
            top = static_cast<int>(windows.size()) - 1;
            while (top >= 0 && WindowKind::isMenu(windows[static_cast<std::size_t>(top)]))
                --top;
            return top >= 0 && windows[static_cast<std::size_t>(top)].id == window.id;
        };
        if (sorvan().waitUntil(front))
            return ::testing::AssertionSuccess();
        const std::vector<NativeWindow> windows = sorvanWindows();
        return ::testing::AssertionFailure()
               << what << " is not in front of Sorvan's windows: "
               << (top >= 0 ? windows[static_cast<std::size_t>(top)].title.toStdString() : std::string("none"))
               << " is";
    }

    void settingsOverTheEditorsQuestion();
    void drawerGivenTheKeysOffTheScreen();
    void clickOnTheBackOfTwoEditors();
    void settingsOpenedOverAnEditor();
    void escapeInTheLanguageList();
    void liveCloseQuestion(const char* key);
    void privacyPageFromSettings();

    QTemporaryDir folder;
    NativeWindow drawer;
    NativeWindow editor;
    NativeWindow settings;
    NativeWindow question;
};

void KeysWhereThePersonIs::settingsOverTheEditorsQuestion()
{
    ASSERT_NO_FATAL_FAILURE(openScenes());
    ASSERT_NO_FATAL_FAILURE(openEditor());
    const QImage unchanged = x().capture();
    x().key("x");
    ASSERT_TRUE(waitForScreen([&](const QImage& screen) { return differingShare(unchanged, screen, editor.geometry) > 0; }))
        << "the name field did not take the key";
    // Close, asking about the change.
    clickAt(editor.geometry.topLeft() + QPoint(editor.geometry.width() - 281, 669));
    ASSERT_NO_FATAL_FAILURE(waitForQuestion("Close"));
    ASSERT_NO_FATAL_FAILURE(openSettings());
    screenshot(QStringLiteral("settings-opened"));

    // A point of the editor clear of Settings and of the question.
    const QRect& e = editor.geometry;
    const std::array<QPoint, 4> candidates{e.topLeft() + QPoint(30, 30), e.topRight() + QPoint(-30, 30),
                                           e.bottomLeft() + QPoint(30, -60), e.bottomRight() + QPoint(-30, -60)};
    const auto clear = std::find_if(candidates.begin(), candidates.end(), [&](QPoint point) {
        return !settings.geometry.contains(point) && !question.geometry.contains(point) && !drawer.geometry.contains(point);
    });
    ASSERT_NE(clear, candidates.end()) << "Settings and the question cover the editor";
    clickAt(*clear);
    EXPECT_TRUE(keysOn(question, "the editor's question"));
    EXPECT_GT(stackingOf(question), stackingOf(settings)) << "Settings covers the question";
    screenshot(QStringLiteral("editor-clicked"));
    // Return keeps editing: the question goes, the editor stays.
    x().key("Return");
    EXPECT_TRUE(gone(question)) << "Return did not answer the question";
    EXPECT_TRUE(sorvanWindow([id = editor.id](const NativeWindow& window) { return window.id == id; }))
        << "the editor went";
}

void KeysWhereThePersonIs::drawerGivenTheKeysOffTheScreen()
{
    ASSERT_NO_FATAL_FAILURE(openScenes());
    ASSERT_NO_FATAL_FAILURE(openEditor());
    screenshot(QStringLiteral("editor"));
    x().key("Escape");
    ASSERT_TRUE(gone(editor)) << "Escape did not close the editor";
    const QRect screen(QPoint(0, 0), GetParam().screen);
    std::optional<NativeWindow> shown;
    const bool inSight = sorvan().waitUntil([&] {
        shown = sorvanWindow([id = drawer.id](const NativeWindow& window) { return window.id == id; });
        return shown && shown->geometry.left() >= 0 && shown->geometry.right() <= screen.right();
    });
    screenshot(QStringLiteral("editor-closed"));
    ASSERT_TRUE(shown) << "the drawer went";
    EXPECT_TRUE(inSight) << "the drawer spans x " << shown->geometry.left() << " to " << shown->geometry.right()
                         << " on a screen " << screen.width() << " wide";
    ASSERT_TRUE(keysOn(*shown, "the drawer"));
    // Each Tab rings a control the person sees.
    for (int press = 1; press <= 6; ++press) {
        const QImage before = x().capture();
        x().key("Tab");
        QRect ring;
        QImage seen;
        const QRect drawn = sorvanWindow([id = drawer.id](const NativeWindow& w) { return w.id == id; })
                                .value_or(*shown)
                                .geometry.intersected(screen);
        EXPECT_TRUE(waitForScreen(
            [&](const QImage& now) {
                ring = boundsOfNew(before, now, drawn, ringBlue, 24);
                return ring.width() >= 20 && ring.height() >= 20;
            },
            &seen))
            << "Tab #" << press << " rang no control on the screen";
    }
}

void KeysWhereThePersonIs::liveCloseQuestion(const char* key)
{
    const auto panel = startLiveScene();
    ASSERT_TRUE(panel) << failure();
    const QRect header(onPanel(*panel, {0, 0}), onPanel(*panel, {panel->width(), 30}));
    QRect button;
    ASSERT_TRUE(waitForScreen([&](const QImage& screen) {
        button = boundsOf(screen, header, closeRed, 12);
        return button.width() >= 8;
    })) << "the panel's close button is not drawn";
    const QImage before = x().capture();
    clickAt(button.center());
    ASSERT_NO_FATAL_FAILURE(waitForQuestion("the panel's close button"));
    screenshot(QStringLiteral("close-question"));
    EXPECT_TRUE(ringIn(before, question.geometry)) << "the close question shows no focus ring";
    const QPoint middle = QRect(onPanel(*panel, {0, 0}), onPanel(*panel, {panel->width(), panel->height()})).center();
    EXPECT_LE(std::abs(question.geometry.center().x() - middle.x()), 4) << "the question is off the panel's middle";
    EXPECT_FALSE(question.geometry.contains(button.center())) << "the question covers the panel's buttons";
    EXPECT_TRUE(keysOn(question, "the close question"));
    x().key(key);
    EXPECT_TRUE(gone(question)) << key << " did not answer the question";
}

void KeysWhereThePersonIs::privacyPageFromSettings()
{
    ASSERT_TRUE(folder.isValid());
    QJsonObject setup = defaultSetupFile();
    ASSERT_FALSE(setup.isEmpty());
    setup.insert(QStringLiteral("accessibilityTrusted"), false);
    const QString path = writeSetupFile(folder, QStringLiteral("untrusted-setup.json"), setup);
    ASSERT_FALSE(path.isEmpty());
    ASSERT_NO_FATAL_FAILURE(startSorvan({}, path));
    const auto opened = openDrawer();
    ASSERT_TRUE(opened) << "the drawer did not open";
    drawer = *opened;
    ASSERT_NO_FATAL_FAILURE(openSettings());
    ASSERT_TRUE(keysOn(settings, "Settings"));
    // Tab to "Grant Access": the one narrow control Settings rings (the language picker spans
    // the window), then Space presses it.
    bool onGrant = false;
    for (int press = 0; press < 4 && !onGrant; ++press) {
        const QImage before = x().capture();
        x().key("Tab");
        QRect ring;
        ASSERT_TRUE(ringIn(before, settings.geometry, &ring)) << "Tab #" << press + 1;
        onGrant = ring.width() < settings.geometry.width() / 2;
    }
    ASSERT_TRUE(onGrant) << "Tab did not reach Grant Access";
    const QImage before = x().capture();
    x().key("space");
    const auto page = waitForSettledWindow(titled(QStringLiteral("Privacy & Security — Accessibility")));
    ASSERT_TRUE(page) << "Grant Access did not open the system's Privacy page";
    screenshot(QStringLiteral("privacy-page"));
    EXPECT_TRUE(ringIn(before, page->geometry)) << "the Privacy page shows no focus ring";
    ASSERT_TRUE(keysOn(*page, "the Privacy page"));
    EXPECT_TRUE(inFront(*page, "the Privacy page"));
    x().key("Escape");
    ASSERT_TRUE(gone(*page)) << "Escape did not close the Privacy page";
    EXPECT_TRUE(keysOn(settings, "Settings"));
    x().key("Escape");
    EXPECT_TRUE(gone(settings)) << "Escape did not close Settings";
}

void KeysWhereThePersonIs::clickOnTheBackOfTwoEditors()
{
    ASSERT_NO_FATAL_FAILURE(openScenes());
    ASSERT_NO_FATAL_FAILURE(openEditor());
    const NativeWindow back = editor;
    // "New Scene", at the foot of the drawer: a second editor, over the first.
    clickAt(drawer.geometry.bottomLeft() + QPoint(69, -28));
    const auto opened = waitForSettledWindow(
        [&](const NativeWindow& window) { return window.title == editorTitle && window.id != back.id; });
    ASSERT_TRUE(opened) << "\"New Scene\" opened no second editor";
    editor = *opened;
    ASSERT_TRUE(keysOn(editor, "the new editor"));
    const QRect strip = back.geometry.intersected(QRect(back.geometry.left(), back.geometry.top(), back.geometry.width(),
                                                        editor.geometry.top() - back.geometry.top()));
    ASSERT_GE(strip.height(), 8) << "fixture: the first editor shows a strip above the second";
    screenshot(QStringLiteral("two-editors"));
    clickAt(QPoint(strip.center().x(), strip.top() + strip.height() / 2));
    EXPECT_TRUE(keysOn(back, "the editor clicked"));
    EXPECT_TRUE(inFront(back, "the editor clicked"));
    screenshot(QStringLiteral("back-editor-clicked"));
    // What the person types goes where they look: Escape closes the editor in front.
    x().key("Escape");
    EXPECT_TRUE(gone(back)) << "Escape did not close the editor clicked";
    EXPECT_TRUE(sorvanWindow([id = editor.id](const NativeWindow& window) { return window.id == id; }))
        << "Escape closed the editor behind";
}

void KeysWhereThePersonIs::settingsOpenedOverAnEditor()
{
    ASSERT_NO_FATAL_FAILURE(openScenes());
    ASSERT_NO_FATAL_FAILURE(openEditor());
    ASSERT_NO_FATAL_FAILURE(openSettings());
    screenshot(QStringLiteral("settings-opened"));
    ASSERT_TRUE(keysOn(settings, "Settings"));
    EXPECT_TRUE(inFront(settings, "Settings"));
    // A click on the part of the editor in sight brings it in front with the keys.
    const QRect& e = editor.geometry;
    const std::array<QPoint, 4> candidates{e.topLeft() + QPoint(30, 12), e.topRight() + QPoint(-30, 12),
                                           e.bottomLeft() + QPoint(30, -12), e.bottomRight() + QPoint(-30, -12)};
    const auto clear = std::find_if(candidates.begin(), candidates.end(), [&](QPoint point) {
        return !settings.geometry.contains(point) && !drawer.geometry.contains(point)
               && QRect(QPoint(0, 0), GetParam().screen).contains(point);
    });
    ASSERT_NE(clear, candidates.end()) << "Settings covers the editor";
    clickAt(*clear);
    EXPECT_TRUE(keysOn(editor, "the editor"));
    EXPECT_TRUE(inFront(editor, "the editor"));
}

void KeysWhereThePersonIs::escapeInTheLanguageList()
{
    ASSERT_NO_FATAL_FAILURE(openScenes());
    ASSERT_NO_FATAL_FAILURE(openSettings());
    ASSERT_TRUE(keysOn(settings, "Settings"));
    // The language picker, which spans the window, is its one control and has the ring; Space
    // opens its list.
    ASSERT_TRUE(waitForScreen([&](const QImage& screen) {
        return boundsOf(screen, settings.geometry, ringBlue, 24).width() >= settings.geometry.width() / 2;
    })) << "the language picker shows no ring";
    x().key("space");
    const auto list = waitForSettledWindow([&](const NativeWindow& window) {
        return window.id != settings.id && window.id != drawer.id && !isViewer(window);
    });
    ASSERT_TRUE(list) << "Space did not open the language list";
    screenshot(QStringLiteral("language-list"));
    x().key("Escape");
    ASSERT_TRUE(gone(*list)) << "Escape did not close the language list";
    EXPECT_FALSE(sorvan().waitUntil([&] { return !sorvanWindow([id = settings.id](const NativeWindow& window) { return window.id == id; }); },
                                    std::chrono::milliseconds(1500)))
        << "the Escape that closed the language list closed Settings too";
    x().key("Escape");
    EXPECT_TRUE(gone(settings)) << "the second Escape did not close Settings";
}

TEST_P(KeysWhereThePersonIs, TheKeysAreWhereThePersonLooks)
{
    switch (GetParam().moment) {
    case Moment::settingsOverTheEditorsQuestion:
        ASSERT_NO_FATAL_FAILURE(settingsOverTheEditorsQuestion());
        return;
    case Moment::drawerPutAwayFromSettings:
        ASSERT_NO_FATAL_FAILURE(openScenes());
        ASSERT_NO_FATAL_FAILURE(openSettings());
        ASSERT_TRUE(keysOn(settings, "Settings"));
        ASSERT_NO_FATAL_FAILURE(putTheDrawerAwayByTheStatusItem());
        EXPECT_TRUE(keysOn(settings, "Settings"));
        x().key("Escape");
        EXPECT_TRUE(gone(settings)) << "Escape did not close Settings";
        return;
    case Moment::drawerPutAwayFromAnEditor:
        ASSERT_NO_FATAL_FAILURE(openScenes());
        ASSERT_NO_FATAL_FAILURE(openEditor());
        ASSERT_TRUE(keysOn(editor, "the editor"));
        ASSERT_NO_FATAL_FAILURE(putTheDrawerAwayByTheStatusItem());
        EXPECT_TRUE(keysOn(editor, "the editor"));
        x().key("Escape");
        EXPECT_TRUE(gone(editor)) << "Escape did not close the editor";
        return;
    case Moment::drawerPutAwayFromTheResultAlert: {
        ASSERT_NO_FATAL_FAILURE(startAnApplyWaitingForNotes(folder));
        const auto opened = sorvanWindow(WindowKind::isDrawer);
        ASSERT_TRUE(opened) << "the drawer went";
        drawer = *opened;
        const auto alert = waitForSettledWindow(WindowKind::isAlert);
        ASSERT_TRUE(alert) << "no alert";
        ASSERT_TRUE(keysOn(*alert, "the alert"));
        ASSERT_NO_FATAL_FAILURE(putTheDrawerAwayByTheStatusItem());
        EXPECT_TRUE(keysOn(*alert, "the alert"));
        x().key("Return");
        EXPECT_TRUE(gone(*alert)) << "Return did not answer the alert";
        return;
    }
    case Moment::drawerGivenTheKeysOffTheScreen:
        ASSERT_NO_FATAL_FAILURE(drawerGivenTheKeysOffTheScreen());
        return;
    case Moment::start: {
        ASSERT_NO_FATAL_FAILURE(startSorvan());
        const auto viewer = sorvanWindow(isViewer);
        ASSERT_TRUE(viewer) << "no viewer";
        EXPECT_TRUE(keysOn(*viewer, "the viewer"));
        return;
    }
    case Moment::liveCloseQuestionByEscape:
        ASSERT_NO_FATAL_FAILURE(liveCloseQuestion("Escape"));
        return;
    case Moment::liveCloseQuestionByReturn:
        ASSERT_NO_FATAL_FAILURE(liveCloseQuestion("Return"));
        return;
    case Moment::privacyPageFromSettings:
        ASSERT_NO_FATAL_FAILURE(privacyPageFromSettings());
        return;
    case Moment::clickOnTheBackOfTwoEditors:
        ASSERT_NO_FATAL_FAILURE(clickOnTheBackOfTwoEditors());
        return;
    case Moment::settingsOpenedOverAnEditor:
        ASSERT_NO_FATAL_FAILURE(settingsOpenedOverAnEditor());
        return;
    case Moment::escapeInTheLanguageList:
        ASSERT_NO_FATAL_FAILURE(escapeInTheLanguageList());
        return;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeysWhereThePersonIs,
    ::testing::Values(KeysCase{"SettingsOverTheEditorsQuestion", Moment::settingsOverTheEditorsQuestion},
                      KeysCase{"DrawerPutAwayFromSettings", Moment::drawerPutAwayFromSettings},
                      KeysCase{"DrawerPutAwayFromAnEditor", Moment::drawerPutAwayFromAnEditor},
                      KeysCase{"DrawerPutAwayFromTheResultAlert", Moment::drawerPutAwayFromTheResultAlert},
                      KeysCase{"DrawerGivenTheKeysOffASmallScreen", Moment::drawerGivenTheKeysOffTheScreen, {1024, 700}},
                      KeysCase{"AtTheStartOnTheViewer", Moment::start},
                      KeysCase{"LiveCloseQuestionByEscape", Moment::liveCloseQuestionByEscape},
                      KeysCase{"LiveCloseQuestionByReturn", Moment::liveCloseQuestionByReturn},
                      KeysCase{"PrivacyPageFromSettingsByEscape", Moment::privacyPageFromSettings},
                      KeysCase{"ClickOnTheBackOfTwoEditors", Moment::clickOnTheBackOfTwoEditors},
                      KeysCase{"SettingsOpenedOverAnEditorOnASmallScreen", Moment::settingsOpenedOverAnEditor,
                               {1366, 768}},
                      KeysCase{"EscapeInTheLanguageListClosesOnlyTheList", Moment::escapeInTheLanguageList}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace sorvan::test
