#pragma once

#include <functional>

class QMessageBox;
class QWidget;

namespace sorvan {

// The question Close (and Quit) asks over an editor with an unsaved edit: `answered(true)` for
// "放弃更改", which throws the edit away, `answered(false)` for "继续编辑", the default and the
// Escape key's answer, which keeps the editor as it is. Modal to the editor's window, so its
// keys and clicks go to the question while it asks; it deletes itself once answered. Main actor
// only.
QMessageBox* askToDiscardEdit(QWidget& editor, std::function<void(bool discard)> answered);

} // namespace sorvan
