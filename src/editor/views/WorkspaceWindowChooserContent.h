#pragma once

#include "scenes/coordinator/WorkspaceWindowChoosing.h"

#include <QString>

#include <cstddef>
#include <optional>
#include <vector>

namespace sorvan {

// What the window chooser shows for one member's candidates, and what the user's answer
// means. Pure: the dialog only displays it. Texts are in the language in effect when made.
struct WorkspaceWindowChooserContent {
    struct Item {
        QString title;
        bool enabled = true;  // an unavailable candidate is listed but cannot be chosen

        friend bool operator==(const Item&, const Item&) = default;
    };

    QString message;
    QString informativeText;
    QString useButton;
    QString cancelButton;
    std::vector<Item> items;  // in the order of the candidates
    // The first available candidate; none when every one is unavailable, and then only
    // cancelling is possible.
    std::optional<std::size_t> selection;
    bool canUse = false;

    enum class Response { use, cancel };

    static WorkspaceWindowChooserContent make(const std::vector<WorkspaceWindow>& windows,
                                              const WorkspaceApplication& application,
                                              const WorkspaceWindowTexts& unavailableReasons,
                                              const WorkspaceWindowTexts& locationLabels);

    // "<index + 1>. <title> · <width>×<height>", then " · " and the location label when it
    // has one, a note when its minimised state is unknown or set, and " · " and the reason
    // when it is unavailable. Sizes are truncated toward zero; one that is not a finite
    // number shows "?".
    static QString itemTitle(std::size_t index, const WorkspaceWindow& window, const QString* locationLabel,
                             const QString* unavailableReason);

    // The chosen window: the candidate at `selectedIndex` when the user used it and it is
    // available; none for a cancel, an index outside the list or an unavailable candidate.
    static std::optional<WorkspaceWindowID> result(Response response, int selectedIndex,
                                                   const std::vector<WorkspaceWindow>& windows,
                                                   const WorkspaceWindowTexts& unavailableReasons);
};

} // namespace sorvan
