#pragma once

// moc cannot read the runtime's headers (concepts, coroutines); it needs none of them.
#ifndef Q_MOC_RUN
#include "editor/views/WorkspaceWindowChooserContent.h"
#endif

#include <QDialog>
#include <QPointer>
#include <QSize>

#include <functional>
#include <optional>
#include <vector>

class QComboBox;
class QPushButton;

namespace sorvan {

// The small dialog in which the user picks which of an application's windows fills a
// layout position: the candidates in a pop-up, "use this window" and "cancel". It only asks;
// it moves nothing. One dialog per call, released when it closes.
class WorkspaceWindowChooser final : public QDialog {
    Q_OBJECT

public:
    static constexpr QSize popUpSize{420, 28};

    // Shows the candidates and waits, without a nested event loop, until the dialog closes:
    // the chosen candidate's identity, or none when the user cancels, when there is no
    // candidate (then nothing is shown) or when the dialog goes with its parent. With a
    // parent it is modal to the parent's window, which comes to the front first; without one
    // it is modal to the application. `activateApplication` (optional) is called first so
    // that the dialog takes focus. Main actor; never fails. A cancelled wait closes it.
    static Task<std::optional<WorkspaceWindowID>> choose(std::vector<WorkspaceWindow> windows,
                                                         WorkspaceApplication application, QPointer<QWidget> parent,
                                                         WorkspaceWindowTexts unavailableReasons,
                                                         WorkspaceWindowTexts locationLabels,
                                                         std::function<void()> activateApplication);

    QComboBox* popUp() const { return popUp_; }
    QPushButton* useButton() const { return useButton_; }
    QPushButton* cancelButton() const { return cancelButton_; }

private:
    WorkspaceWindowChooser(const WorkspaceWindowChooserContent& content, QWidget* parent);

    QComboBox* popUp_;
    QPushButton* useButton_;
    QPushButton* cancelButton_;
};

} // namespace sorvan
