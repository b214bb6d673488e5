/*
 * Shows an editor view over a fresh model with one screen and a Chinese name, ready for a test to
 * drive.
 */
#pragma once

#include "editor/WorkspaceEditorModel.h"
#include "editor/views/WorkspaceEditorView.h"
#include "foundation/VirtualLoop.h"
#include "localisation/testing/InLanguage.h"
#include "views/testing/ViewTest.h"

#include <memory>

namespace sorvan::views {

// A new Scene's view on one screen, its model not tied to any coordinator.
class EditorView : public ViewTest {
protected:
    void SetUp() override
    {
        platform::Screen screen;
        // Frame and visible frame are equal, so no strip is set aside for a menu bar.
        screen.frame = screen.visibleFrame = {0, 0, 1440, 875};
        model->fields.screens.set({screen});
        model->setName(QStringLiteral("写作"));
        view.resize(1080, 700);
        show(view, Appearance::light);
    }

    // Members are built in order: the language is held before the view exists, and the loop and
    // model precede what uses them.
    const test::InLanguage chinese{AppLanguage::simplifiedChinese};
    VirtualLoop loop;
    std::shared_ptr<WorkspaceEditorModel> model =
        WorkspaceEditorModel::create({}, std::nullopt, {}, WorkspaceEditorApplicationScan{loop.executor(), {}});
    WorkspaceEditorView view{model, {}};
};

} // namespace sorvan::views
