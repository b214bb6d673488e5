#pragma once

#include <functional>

class QMessageBox;
class QWidget;

namespace sorvan {

// The question Close asks over an editor with an unsaved edit: "放弃更改" throws the edit away
// (calls `discard`), "继续编辑", the default and the Escape key's answer, keeps the editor as it
// is. Modal to the editor's window, so its keys and clicks go to the question while it asks;
// it deletes itself once answered. Main actor only.
QMessageBox* askToDiscardEdit(QWidget& editor, std::function<void()> discard);

} // namespace sorvan
