#pragma once

#include "model/WorkspaceLocationBinding.h"
#include "model/WorkspaceLocationEvidence.h"
#include "system/spaces/WorkspaceLocationContext.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace sorvan {

// Where a live window or a saved Scene is, as badges: a display badge and a Space badge, or
// an explanation why one cannot be given, with a status line and a diagnostic for help
// texts. A badge names a display or Space only when the reading is unambiguous. Pure values;
// texts are made in the language current when the presentation is made.
struct WorkspaceLocationPresentation {
    struct Badge {
        // "display:" + display key, "space:" + Space number, "multiple-spaces", or
        // "unknown:" + "display", "space" or "saved-location".
        QString id;
        QString symbol;  // a system symbol name
        QString text;    // the short label
        QString detail;  // the full explanation (help text, accessibility label)
        std::optional<int> colorIndex;  // 0 to 5 in the badge palette; none: no colour of its own
        bool isCurrent = false;

        friend bool operator==(const Badge&, const Badge&) = default;
    };

    // A live window's location as last read.
    struct LiveWindow {
        std::optional<QString> displayID;  // normally the context's displayForFrame of its bounds
        std::optional<std::vector<std::uint64_t>> spaceIDs;  // absent when not read
        std::optional<QString> diagnostic;  // why the location was not read exactly
        bool needsVerification = false;     // the caller cannot trust the reading
        bool compact = false;               // true in cards and rows: leave out what every window shares
    };

    // The parts of one Space's badge.
    struct SpaceBadgeParts {
        QString text;
        QString symbol;
        QString detail;
        bool isCurrent = false;

        friend bool operator==(const SpaceBadgeParts&, const SpaceBadgeParts&) = default;
    };

    std::vector<Badge> badges;  // the display badge first, then the Space badge
    std::optional<QString> status;
    std::optional<QString> diagnostic;

    // No badges, no status, no diagnostic.
    static const WorkspaceLocationPresentation& empty();

    static WorkspaceLocationPresentation forWindow(const LiveWindow& window, const WorkspaceLocationContext& context);
    // Where a live window is in one line, in the badges' words: its display and its desktop
    // ("屏幕 1 · 桌面 2"), "多桌面 N" for a window on several desktops (one on every desktop),
    // "屏幕未知" or "桌面未知" for what was not read. For lists that show no badges.
    static QString placeLine(const LiveWindow& window, const WorkspaceLocationContext& context);
    static WorkspaceLocationPresentation forBinding(const WorkspaceLocationBinding& binding,
                                                   const WorkspaceLocationContext& context);

    // The badge palette index of a text (32-bit FNV-1a of its UTF-8 bytes, modulo 6), so a
    // display or Space keeps its colour from run to run.
    static int colorIndex(const QString& text);

    static SpaceBadgeParts spaceBadge(std::uint64_t spaceID, const std::optional<WorkspaceLocationDisplay>& display,
                                      bool needsVerification, const WorkspaceLocationContext& context);
    static Badge unknownBadge(const QString& kind, const QString& text, const QString& detail);
    static QString savedLocationText(const WorkspaceLocationEvidence& evidence);
    // A saved place as a person names it now: the display's name and its desktop ("桌面 N", N
    // counted on that display) as the context reads them, else as the evidence recorded them.
    struct PlaceNames {
        QString display;
        QString desktop;
    };
    static PlaceNames placeNames(const WorkspaceLocationEvidence& evidence, const WorkspaceLocationContext& context);

    friend bool operator==(const WorkspaceLocationPresentation&, const WorkspaceLocationPresentation&) = default;
};

} // namespace sorvan
