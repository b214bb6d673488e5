#pragma once

#include "foundation/Hash.h"
#include "foundation/Task.h"
#include "system/windows/records/WorkspaceApplication.h"
#include "system/windows/records/WorkspaceWindow.h"
#include "system/windows/records/WorkspaceWindowID.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>
#include <unordered_map>
#include <vector>

namespace sorvan {

// Texts about some of the candidates, by window, already in display text.
using WorkspaceWindowTexts = std::unordered_map<WorkspaceWindowID, QString, Hash>;

// Asks the user which of an application's windows a member should take. The Scene editor's
// chooser implements it and the composition root plugs it in; the coordinator awaits it on
// the main actor.
class WorkspaceWindowChoosing {
public:
    virtual ~WorkspaceWindowChoosing() = default;

    // The candidate the user picked, or none when the user cancels or there is no candidate
    // (then nothing is shown). `parentWindow`, when set and still alive, is the window the
    // chooser is shown on. A candidate with an unavailable reason is listed but cannot be
    // chosen; a location label tells where a candidate is (display and Space).
    virtual Task<std::optional<WorkspaceWindowID>>
    chooseWindow(WorkspaceApplication application, std::vector<WorkspaceWindow> candidates, QPointer<QObject> parentWindow,
                 WorkspaceWindowTexts unavailableReasons, WorkspaceWindowTexts locationLabels) = 0;
};

} // namespace sorvan
