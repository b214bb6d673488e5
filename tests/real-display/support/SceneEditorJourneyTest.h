#pragma once

#include "RealDisplayTest.h"

#include <QString>

#include <optional>

namespace sorvan::test {

// A journey through the drawer's Scenes tab to the default Scene's editor and its move to
// the second display. Steps that fail do so fatally: call them in ASSERT_NO_FATAL_FAILURE.
class SceneEditorJourneyTest : public RealDisplayTest {
protected:
    static inline const QString editorTitle = QStringLiteral("Scene · Layout");

    // The drawer on show: opened from the status item with one click unless it is already.
    // A drawer that was dismissed (a click outside it) is let go first: a click on the status
    // item while it slides away would not open it.
    std::optional<NativeWindow> shownDrawer();
    // The drawer's Scenes tab, its one card drawn.
    void showScenes();
    // The Scene's editor from its card's edit button, its name field taking the keys.
    void openEditor();
    // "Change Location", the second display, "Move Scene Here".
    void startMovingTheScene();

    // The drawer's window, as the first shownDrawer found it.
    unsigned long drawerID_ = 0;
    NativeWindow drawer_;
    NativeWindow editor_;
};

} // namespace sorvan::test
