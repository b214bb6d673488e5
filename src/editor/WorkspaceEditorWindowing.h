#pragma once

#include <QObject>
#include <QPointer>

namespace sorvan {

// What the editor model asks of its editor window, which it holds only weakly. The editor
// window implements it. Main actor only.
class WorkspaceEditorWindowing {
public:
    virtual ~WorkspaceEditorWindowing() = default;

    // Closes the window at once, without the busy check that guards the user's close.
    virtual void close() = 0;
    // Makes the window key and orders it to the front.
    virtual void bringToFront() = 0;
    // What a window chooser shown for this editor attaches to; null for a free-standing one.
    virtual QPointer<QObject> chooserParent() const = 0;
    // Whether the window is on show: the person may close it while a save waits for the disk.
    virtual bool isShown() const = 0;
};

} // namespace sorvan
