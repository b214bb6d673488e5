#pragma once

#include "overview/OverviewCardActionState.h"
#include "overview/views/WindowOverviewCard.h"
#include "system/finder/FinderWindowSnapshot.h"
#include "system/spaces/WorkspaceLocationPresentation.h"

#include <QString>

#include <optional>

namespace sorvan {

// A file-manager window's card as the Finder list configures it from the stores. It draws
// as a WindowOverviewCard of the file manager, placed by the window server's frame of the
// window, and allows bringing the window to the front or closing it only while its
// window-server identity is established and no other action on it runs.
struct FinderOverviewCard {
    static inline const QString applicationName = QStringLiteral("Finder");
    static inline const QString bundleIdentifier = QStringLiteral("com.apple.finder");

    FinderWindowSnapshot window;
    WorkspaceLocationPresentation location;
    bool controlIsAvailable = false;
    bool isOpening = false;
    bool isClosing = false;
    bool isLayingOut = false;
    OverviewCardActionState layoutAction = OverviewCardActionState::enabled();
    std::optional<QString> layoutFailure;

    // The common state of bringing to front and closing while neither runs itself: disabled
    // without an established identity or control, disabled while any action on the window
    // runs, else enabled.
    OverviewCardActionState controlState() const;
    OverviewCardActionState raiseAction() const;
    OverviewCardActionState closeAction() const;
    // The window's name; "Finder 窗口" when the file manager did not tell it.
    QString title() const;
    // The window server's frame of the window; none unless mapped with a frame.
    std::optional<WorkspaceRect> bounds() const;

    // What the window card shows, in the language in effect now.
    WindowOverviewCard::Content content() const;

    friend bool operator==(const FinderOverviewCard&, const FinderOverviewCard&) = default;
};

} // namespace sorvan
