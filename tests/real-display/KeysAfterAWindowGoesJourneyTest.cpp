// Where the keyboard goes once one of Sorvan's windows goes, on an X server without a window
// manager, where nobody but Sorvan hands it on: after every question, the picker, the chooser
// and the last window, it is on the window the person came from (the desktop viewer when none
// of Sorvan's is left), and the next Tab moves a focus ring there.
#include "LiveSceneTest.h"
#include "SetupFile.h"
#include "WindowKind.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <ostream>
#include <string>

namespace sorvan::test {
namespace {

// The focus ring: the system's blue in the light appearance.
const QColor ringBlue{0x00, 0x7a, 0xff};
const QString editorTitle = QStringLiteral("Scene · Layout");

// What makes a window go, and how.
enum class Going {
    closeThenDiscard,
    closeThenKeepEditingByClick,
    closeThenKeepEditingByReturn,
    closeThenKeepEditingByEscape,
    quitThenKeepEditing,
    deleteThenCancelByClick,
    deleteThenEscape,
    deleteThenDelete,
    thePickersReturn,
    theChoosersCancel,
    theLastWindowClosed,
};

// The window that must have the keys once the case's window went.
enum class Keys {
    onTheDrawer,
    onTheEditor,
    // None of Sorvan's windows is left to take them: the viewer has them, as a real system's
    // frontmost application would. It draws no focus ring: nothing in it takes Tab.
    onTheViewer,
};

const char* nameOf(Keys keys)
{
    switch (keys) {
    case Keys::onTheDrawer: return "the drawer";
    case Keys::onTheEditor: return "the editor";
    case Keys::onTheViewer: return "the desktop viewer";
    }
    return "?";
}

struct GoingCase {
    const char* name;
    Going going;
    Keys keys;
};

void PrintTo(const GoingCase& c, std::ostream* out)
{
    *out << c.name;
}

class KeysAfterAWindowGoes : public LiveSceneTest, public ::testing::WithParamInterface<GoingCase> {
protected:
    // Brings the program to the case's moment and makes the case's window go.
    void go();

    // The drawer on its Scenes tab.
    void openScenes()
    {
        ASSERT_NO_FATAL_FAILURE(startSorvan());
        const auto opened = openTheScenes();
        ASSERT_TRUE(opened) << "the drawer did not open on the Scene's card";
        drawer = *opened;
    }

    // The Scene's editor from its card's edit button, a change to lose typed into its name.
    void openEditorWithAChange()
    {
        ASSERT_NO_FATAL_FAILURE(openScenes());
        x().glideTo(drawer.geometry.topLeft() + sceneCardEditButton);
        x().click();
        const auto opened = waitForSettledWindow(titled(editorTitle));
        ASSERT_TRUE(opened) << "the editor did not open";
        editor = *opened;
        const QImage before = x().capture();
        x().key("x");
        ASSERT_TRUE(waitForScreen([&](const QImage& screen) { return differingShare(before, screen, editor.geometry) > 0; }))
            << "the name field did not take the key";
    }

    // A window of the program that is none of the viewer, the drawer, the editor and a menu.
    std::optional<NativeWindow> waitForQuestion()
    {
        const auto shown = waitForSettledWindow([&](const NativeWindow& window) {
            return window.id != drawer.id && window.id != editor.id && !isViewer(window) && !WindowKind::isMenu(window)
                && x().takesClicks(window.id);
        });
        if (!shown)
            ADD_FAILURE() << "no question";
        question = shown.value_or(NativeWindow{});
        return shown;
    }

    // The editor's Close, asking about the change.
    void closeTheEditor()
    {
        x().glideTo(editor.geometry.topLeft() + QPoint(editor.geometry.width() - 281, 669));
        x().click();
        ASSERT_TRUE(waitForQuestion()) << "Close asked nothing";
    }

    // "···" → Quit in the drawer, asking about the editor's change.
    void chooseQuit()
    {
        x().glideTo(drawer.geometry.topRight() + QPoint(-32, 31));
        x().click();
        const auto menu = waitForSettledWindow(WindowKind::isMenu);
        ASSERT_TRUE(menu) << "the drawer's menu did not open";
        x().glideTo(menu->geometry.topLeft() + QPoint(40, 34));
        x().click();
        ASSERT_TRUE(waitForQuestion()) << "Quit asked nothing";
    }

    // The buttons along the question's bottom, from its right end, where they line up however
    // wide its words make it: the editor's "Discard", the card's "Delete", and the right one,
    // which keeps what there is ("Keep Editing", "Cancel").
    void clickDiscard() { clickAt(question.geometry.bottomRight() - QPoint(160, 24)); }
    void clickDelete() { clickAt(question.geometry.bottomRight() - QPoint(137, 24)); }
    void clickRightButton() { clickAt(question.geometry.bottomRight() - QPoint(63, 24)); }

    // The card's trash button, asking whether to delete the Scene.
    void askToDelete()
    {
        ASSERT_NO_FATAL_FAILURE(openScenes());
        x().glideTo(drawer.geometry.topLeft() + QPoint(266, 240));
        x().click();
        ASSERT_TRUE(waitForQuestion()) << "the trash button asked nothing";
    }

    // A second TextEdit window beside the setup's one: applying the Scene asks which of them
    // TextEdit's pane takes.
    void applyAskingWhichWindow()
    {
        QJsonObject setup = defaultSetupFile();
        ASSERT_FALSE(setup.isEmpty());
        QJsonArray windows = setup.value(QStringLiteral("windows")).toArray();
        QJsonObject second = windows.at(0).toObject();
        second[QStringLiteral("number")] = 232;
        second[QStringLiteral("title")] = QStringLiteral("Notes.txt");
        second[QStringLiteral("bounds")] = QJsonObject{{QStringLiteral("x"), 420}, {QStringLiteral("y"), 300},
                                                       {QStringLiteral("width"), 500}, {QStringLiteral("height"), 360}};
        windows.append(second);
        setup[QStringLiteral("windows")] = windows;
        const QString path = writeSetupFile(folder, QStringLiteral("two-text-edit-windows-setup.json"), setup);
        ASSERT_FALSE(path.isEmpty());
        ASSERT_NO_FATAL_FAILURE(startSorvan({}, path));
        ASSERT_TRUE(clickTheScenesCard()) << "the Scene's card did not show";
        const auto opened = drawerWindow();
        ASSERT_TRUE(opened);
        drawer = *opened;
        ASSERT_TRUE(waitForQuestion()) << "the apply asked for no window";
    }

    void waitForQuestionGone()
    {
        ASSERT_TRUE(waitForWindowGone([id = question.id](const NativeWindow& window) { return window.id == id; }))
            << "the question stayed";
    }

    void clickAt(QPoint point)
    {
        x().glideTo(point);
        x().click();
    }

    QTemporaryDir folder;
    NativeWindow drawer;
    NativeWindow editor;
    NativeWindow question;
};

void KeysAfterAWindowGoes::go()
{
    switch (GetParam().going) {
    case Going::closeThenDiscard:
        ASSERT_NO_FATAL_FAILURE(openEditorWithAChange());
        ASSERT_NO_FATAL_FAILURE(closeTheEditor());
        clickDiscard();
        ASSERT_NO_FATAL_FAILURE(waitForQuestionGone());
        ASSERT_TRUE(waitForWindowGone(titled(editorTitle))) << "Discard kept the editor";
        return;
    case Going::closeThenKeepEditingByClick:
    case Going::closeThenKeepEditingByReturn:
    case Going::closeThenKeepEditingByEscape:
        ASSERT_NO_FATAL_FAILURE(openEditorWithAChange());
        ASSERT_NO_FATAL_FAILURE(closeTheEditor());
        if (GetParam().going == Going::closeThenKeepEditingByClick)
            clickRightButton();
        else
            x().key(GetParam().going == Going::closeThenKeepEditingByReturn ? "Return" : "Escape");
        ASSERT_NO_FATAL_FAILURE(waitForQuestionGone());
        return;
    case Going::quitThenKeepEditing:
        ASSERT_NO_FATAL_FAILURE(openEditorWithAChange());
        ASSERT_NO_FATAL_FAILURE(chooseQuit());
        clickRightButton();
        ASSERT_NO_FATAL_FAILURE(waitForQuestionGone());
        return;
    case Going::deleteThenCancelByClick:
        ASSERT_NO_FATAL_FAILURE(askToDelete());
        clickRightButton();
        ASSERT_NO_FATAL_FAILURE(waitForQuestionGone());
        return;
    case Going::deleteThenEscape:
        ASSERT_NO_FATAL_FAILURE(askToDelete());
        x().key("Escape");
        ASSERT_NO_FATAL_FAILURE(waitForQuestionGone());
        return;
    case Going::deleteThenDelete: {
        ASSERT_NO_FATAL_FAILURE(askToDelete());
        clickDelete();
        ASSERT_NO_FATAL_FAILURE(waitForQuestionGone());
        EXPECT_TRUE(sorvan().waitUntil([&] { return !showsSceneCard(x().capture(), drawer.geometry.topLeft() + firstSceneCard); }))
            << "the Scene was not deleted";
        return;
    }
    case Going::thePickersReturn: {
        const auto panel = startLiveScene();
        ASSERT_TRUE(panel) << failure();
        const qsizetype mark = sorvan().lineCount();
        const auto picker = openPicker(*panel);
        ASSERT_TRUE(picker) << "the picker did not open";
        ASSERT_TRUE(waitForPickerList(QStringLiteral("windows"), mark)) << "the picker listed nothing";
        x().key("Return");
        ASSERT_TRUE(waitForWindowGone([id = picker->id](const NativeWindow& window) { return window.id == id; }))
            << "Return left the picker";
        return;
    }
    case Going::theChoosersCancel:
        ASSERT_NO_FATAL_FAILURE(applyAskingWhichWindow());
        screenshot(QStringLiteral("chooser"));
        clickAt(question.geometry.bottomRight() - QPoint(150, 24));
        ASSERT_NO_FATAL_FAILURE(waitForQuestionGone());
        return;
    case Going::theLastWindowClosed:
        ASSERT_NO_FATAL_FAILURE(openScenes());
        x().key("Escape");
        ASSERT_TRUE(waitForWindowGone([id = drawer.id](const NativeWindow& window) { return window.id == id; }))
            << "Escape left the drawer";
        return;
    }
}

TEST_P(KeysAfterAWindowGoes, TheKeysGoToTheWindowThePersonCameFrom)
{
    ASSERT_NO_FATAL_FAILURE(go());
    const auto holdsTheKeys = [&](const NativeWindow& window) {
        switch (GetParam().keys) {
        case Keys::onTheDrawer: return window.id == drawer.id;
        case Keys::onTheEditor: return window.id == editor.id;
        case Keys::onTheViewer: return isViewer(window);
        }
        return false;
    };
    // The hand-over follows the going: wait for it.
    unsigned long focus = 0;
    std::optional<NativeWindow> focused;
    const bool handedOver = sorvan().waitUntil([&] {
        focus = x().inputFocus();
        focused = sorvanWindow([focus](const NativeWindow& window) { return window.id == focus; });
        return focused && holdsTheKeys(*focused);
    });
    ASSERT_TRUE(focused) << "the X focus is on window " << focus << ", none of Sorvan's mapped windows";
    ASSERT_TRUE(handedOver) << "the keys are on " << focused->title.toStdString() << ", not on "
                            << nameOf(GetParam().keys);
    if (GetParam().keys == Keys::onTheViewer)
        return;
    const QImage before = x().capture();
    x().key("Tab");
    QRect ring;
    EXPECT_TRUE(waitForScreen([&](const QImage& screen) {
        ring = boundsOfNew(before, screen, focused->geometry, ringBlue, 24);
        return ring.width() >= 20 && ring.height() >= 20;
    })) << "Tab moved no focus ring in " << focused->title.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cases, KeysAfterAWindowGoes,
                         ::testing::Values(
                             GoingCase{"CloseThenDiscard", Going::closeThenDiscard, Keys::onTheDrawer},
                             GoingCase{"CloseThenKeepEditingByClick", Going::closeThenKeepEditingByClick, Keys::onTheEditor},
                             GoingCase{"CloseThenKeepEditingByReturn", Going::closeThenKeepEditingByReturn,
                                       Keys::onTheEditor},
                             GoingCase{"CloseThenKeepEditingByEscape", Going::closeThenKeepEditingByEscape,
                                       Keys::onTheEditor},
                             GoingCase{"QuitThenKeepEditing", Going::quitThenKeepEditing, Keys::onTheEditor},
                             GoingCase{"DeleteThenCancelByClick", Going::deleteThenCancelByClick, Keys::onTheDrawer},
                             GoingCase{"DeleteThenEscape", Going::deleteThenEscape, Keys::onTheDrawer},
                             GoingCase{"DeleteThenDelete", Going::deleteThenDelete, Keys::onTheDrawer},
                             GoingCase{"ThePickersReturn", Going::thePickersReturn, Keys::onTheViewer},
                             GoingCase{"TheChoosersCancel", Going::theChoosersCancel, Keys::onTheDrawer},
                             GoingCase{"TheLastWindowClosed", Going::theLastWindowClosed, Keys::onTheViewer}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace sorvan::test
