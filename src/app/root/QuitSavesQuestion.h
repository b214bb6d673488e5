#pragma once

#include <QStringList>

#include <functional>

class QMessageBox;
class QWidget;

namespace sorvan {

// Asks, before a quit, whether to wait for the saves the catalog's disk still holds, naming
// their Scenes, or to quit and lose their changes. Waiting is the default: Return and Escape
// wait, losing the changes takes a deliberate click or Tab. Shown over `parent` (the window
// Quit was chosen from; none: a window of its own); `answered` is called once with true when
// the person waits, false when they quit, and never when the question is closed without an
// answer (the saves ended meanwhile). The question deletes itself once closed.
QMessageBox* askToWaitForSaves(QWidget* parent, const QStringList& sceneNames, std::function<void(bool wait)> answered);

} // namespace sorvan
