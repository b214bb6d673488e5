/*
 * Turns the location of a live window or a saved binding into badges, status texts and short place
 * names. forWindow() joins at most one display badge and one Space badge; forBinding() resolves
 * the saved evidence to a single Space and reuses forWindow(), or reports the place as
 * unavailable. placeLine() and placeNames() give the place as plain text. Displays are numbered by
 * their position in the context, Spaces by orderIndex plus one, and texts are resolved on
 * creation, so a finished presentation keeps its language.
 */
#include "system/spaces/WorkspaceLocationPresentation.h"

#include "localisation/L10n.h"
#include "localisation/SeparatedList.h"
#include "localisation/StringInterpolation.h"
#include "model/WorkspaceDesktopLabel.h"

#include <QStringList>

#include <algorithm>
#include <utility>

namespace sorvan {

namespace {

using Kind = WorkspaceLocationSpace::Kind;

QString localized(const char* key)
{
    return L10n::text(L10n::Message(QString::fromUtf8(key)));
}

// Fixed wording and inserted values are handed over as separate parts, not as one joined string.
template <typename... Parts>
QString localizedMessage(const Parts&... parts)
{
    return L10n::text(L10n::message(parts...));
}

// Counts from 0 and serves for lookup and sorting only. The number shown for a Space comes from
// its orderIndex, which restarts on each display.
std::optional<qsizetype> positionOf(const std::vector<WorkspaceLocationSpace>& spaces, std::uint64_t id)
{
    const auto it = std::find_if(spaces.begin(), spaces.end(), [&](const WorkspaceLocationSpace& s) { return s.id == id; });
    if (it == spaces.end()) {
        return std::nullopt;
    }
    return it - spaces.begin();
}

// No key and a key the context lacks give the same empty answer, so callers treat both as an
// unknown display. The position counts from 0; callers add 1 for display.
std::optional<qsizetype> displayPosition(const WorkspaceLocationContext& context, const std::optional<QString>& key)
{
    if (!key) {
        return std::nullopt;
    }
    const auto& displays = context.displays;
    const auto it = std::find_if(displays.begin(), displays.end(), [&](const WorkspaceLocationDisplay& d) { return d.id == *key; });
    if (it == displays.end()) {
        return std::nullopt;
    }
    return it - displays.begin();
}

QString kindLabel(Kind kind)
{
    switch (kind) {
    case Kind::desktop:
        return localized("桌面");
    case Kind::fullScreen:
        return localized("全屏");
    // Leaves the switch for the shared return below. Without a default case, compilers can warn
    // when a new kind is not handled here.
    case Kind::other:
        break;
    }
    return localized("特殊空间");
}

WorkspaceLocationPresentation::Badge unknownDisplayBadge(const std::optional<QString>& diagnostic)
{
    return WorkspaceLocationPresentation::unknownBadge(
        QStringLiteral("display"), localized("屏幕未知"), diagnostic.value_or(localized("实时几何无法唯一确定屏幕")));
}

// With fewer than two displays a number tells nothing, so a badge appears only to report an
// unmatched display, and not in compact form. With two or more there is a badge in every case,
// numbered or unknown.
std::optional<WorkspaceLocationPresentation::Badge>
displayBadge(const WorkspaceLocationPresentation::LiveWindow& window, const WorkspaceLocationContext& context)
{
    const std::optional<qsizetype> position = displayPosition(context, window.displayID);
    if (context.displays.size() < 2) {
        if (window.compact || position) {
            return std::nullopt;
        }
        return unknownDisplayBadge(window.diagnostic);
    }
    if (!position) {
        return unknownDisplayBadge(window.diagnostic);
    }
    const WorkspaceLocationDisplay& display = context.displays[static_cast<std::size_t>(*position)];
    const qsizetype number = *position + 1;
    WorkspaceLocationPresentation::Badge badge;
    badge.id = QStringLiteral("display:") + display.id;
    badge.symbol = QStringLiteral("display");
    badge.text = QString::number(number);
    // A window still to be verified is not marked as being on the current display. An unset
    // currentDisplayID compares unequal to any key.
    badge.isCurrent = !window.needsVerification && context.currentDisplayID == display.id;
    badge.detail = localizedMessage("屏幕 ", number, " · ", display.name);
    if (badge.isCurrent) {
        badge.detail += localized(" · 当前屏幕");
    }
    // Derived from the key rather than the number, so a display keeps its colour when the order of
    // displays changes.
    badge.colorIndex = WorkspaceLocationPresentation::colorIndex(display.id);
    return badge;
}

// The window's Spaces once each, in topology order; Spaces the topology lacks come last,
// in ascending order.
std::vector<std::uint64_t> orderedSpaces(const std::vector<std::uint64_t>& spaceIDs,
                                         const std::vector<WorkspaceLocationSpace>& unique)
{
    std::vector<std::uint64_t> ordered(spaceIDs.begin(), spaceIDs.end());
    std::sort(ordered.begin(), ordered.end());
    // std::unique drops only neighbouring repeats, hence the sort before it.
    ordered.erase(std::unique(ordered.begin(), ordered.end()), ordered.end());
    // By position, then by ID: the IDs are unique, so this is the stable order without
    // std::stable_sort's deprecated temporary buffer.
    const auto key = [&](std::uint64_t id) {
        // Spaces the topology lacks get the position just past the end and so sort last. With a
        // topology of 9, 4 and window Spaces 4, 7, 9, 4, the keys are (1,4), (2,7) and (0,9),
        // which gives 9, 4, 7.
        return std::pair(positionOf(unique, id).value_or(qsizetype(unique.size())), id);
    };
    std::sort(ordered.begin(), ordered.end(), [&](std::uint64_t a, std::uint64_t b) { return key(a) < key(b); });
    return ordered;
}

// The Spaces of the context that the evidence names: by UUID when it recorded one, else by number.
std::vector<WorkspaceLocationSpace> savedSpaces(const WorkspaceLocationEvidence& evidence,
                                                const WorkspaceLocationContext& context)
{
    std::vector<WorkspaceLocationSpace> matches;
    for (const WorkspaceLocationSpace& space : context.uniqueSpaces()) {
        // Once a UUID is recorded, a Space without one cannot match, even with the same number.
        // More than one Space may match, so callers check for exactly one.
        const bool same = evidence.spaceUUID ? space.uuid == evidence.spaceUUID : space.id == evidence.spaceID;
        if (same) {
            matches.push_back(space);
        }
    }
    return matches;
}

// The order of the cases matters. A compact window in a topology of at most one Space gets no
// badge even when its own Space is unknown; after that come the unknown, the multiple and the
// single Space.
std::optional<WorkspaceLocationPresentation::Badge>
spaceBadgeOf(const WorkspaceLocationPresentation::LiveWindow& window, const std::optional<WorkspaceLocationDisplay>& display,
             const WorkspaceLocationContext& context)
{
    using Presentation = WorkspaceLocationPresentation;
    const std::vector<WorkspaceLocationSpace> unique = context.uniqueSpaces();
    if (window.compact && unique.size() <= 1) {
        return std::nullopt;
    }
    // A list never obtained and an empty list both mean that the Space is unknown. The test also
    // guarantees that front() below has an element.
    if (!window.spaceIDs || window.spaceIDs->empty()) {
        return Presentation::unknownBadge(QStringLiteral("space"), localized("桌面未知"),
                                          window.diagnostic.value_or(localized("尚未取得精确窗口的空间归属")));
    }
    const std::vector<std::uint64_t> spaces = orderedSpaces(*window.spaceIDs, unique);
    if (spaces.size() > 1) {
        QStringList details;
        for (const std::uint64_t space : spaces) {
            // Only the detail of each Space's own badge is used; its number, symbol and current
            // mark have no place in a combined badge.
            details << Presentation::spaceBadge(space, display, window.needsVerification, context).detail;
        }
        Presentation::Badge badge;
        badge.id = QStringLiteral("multiple-spaces");
        badge.symbol = QStringLiteral("square.stack");
        // Counts each distinct Space once, including those the topology lacks.
        badge.text = localizedMessage("多桌面 ", static_cast<qsizetype>(spaces.size()));
        details << localized("窗口不具有唯一桌面归属");
        badge.detail = L10n::clauses(details);
        return badge;
    }
    const std::uint64_t space = spaces.front();
    const std::optional<qsizetype> position = positionOf(unique, space);
    // A lone ordinary desktop needs no badge. A lone full-screen or special Space still gets one,
    // as does a Space outside the topology, for which position is empty.
    const bool plainOnlyDesktop =
        position && unique[static_cast<std::size_t>(*position)].kind == Kind::desktop && unique.size() <= 1;
    if (plainOnlyDesktop) {
        return std::nullopt;
    }
    const Presentation::SpaceBadgeParts parts = Presentation::spaceBadge(space, display, window.needsVerification, context);
    Presentation::Badge badge;
    badge.id = QStringLiteral("space:") + QString::number(space);
    badge.symbol = parts.symbol;
    badge.text = parts.text;
    badge.detail = parts.detail;
    // Hashes the whole badge ID, such as "space:7", so the colour follows the Space's number and
    // not its place in the list.
    badge.colorIndex = Presentation::colorIndex(badge.id);
    badge.isCurrent = parts.isCurrent;
    return badge;
}

} // namespace

const WorkspaceLocationPresentation& WorkspaceLocationPresentation::empty()
{
    // Built on the first call, with initialisation that C++ makes thread-safe, and shared by
    // reference afterwards.
    static const WorkspaceLocationPresentation none;
    return none;
}

// A 32-bit FNV-1a hash of the UTF-8 bytes reduced to 0 to 5, so a text gets the same index in
// every run. Changing the constants or the order of the two steps would recolour existing badges.
// For "a" the hash is 3826002220, which leaves 4.
int WorkspaceLocationPresentation::colorIndex(const QString& text)
{
    std::uint32_t hash = 2166136261u;
    for (const char byte : text.toUtf8()) {
        // The cast keeps the value in 0 to 255. Where char is signed, a byte above 127 would
        // otherwise widen to a negative number and flip the upper bits too.
        hash ^= static_cast<std::uint8_t>(byte);
        hash *= 16777619u;
    }
    return static_cast<int>(hash % 6u);
}

WorkspaceLocationPresentation::Badge WorkspaceLocationPresentation::unknownBadge(const QString& kind, const QString& text,
                                                                                 const QString& detail)
{
    Badge badge;
    // The kind keeps unknown badges apart: a window with neither place known carries
    // "unknown:display" and "unknown:space" together.
    badge.id = QStringLiteral("unknown:") + kind;
    badge.symbol = QStringLiteral("questionmark.circle");
    badge.text = text;
    badge.detail = L10n::text(L10n::message(text, "：", detail));
    return badge;
}

// Describes one Space for both the single badge and the details of a multiple one. The display is
// the window's own and may be absent, in which case the Space cannot be marked current and the
// detail has no display prefix.
WorkspaceLocationPresentation::SpaceBadgeParts
WorkspaceLocationPresentation::spaceBadge(std::uint64_t spaceID, const std::optional<WorkspaceLocationDisplay>& display,
                                          bool needsVerification, const WorkspaceLocationContext& context)
{
    const std::vector<WorkspaceLocationSpace> unique = context.uniqueSpaces();
    const std::optional<qsizetype> position = positionOf(unique, spaceID);
    // Without a topology entry there is no kind or order to show, so the raw Space number appears
    // in the detail and the current mark stays off.
    if (!position) {
        return {localized("桌面待确认"), QStringLiteral("questionmark.square.dashed"),
                localizedMessage("空间 ", spaceID, " 不在本次拓扑中"), false};
    }
    const WorkspaceLocationSpace& space = unique[static_cast<std::size_t>(*position)];
    const Kind kind = space.kind;
    // As a person counts the desktops of its display; the list's order only sorts badges.
    const qsizetype number = qsizetype(space.orderIndex) + 1;
    const QString label = kindLabel(kind);
    // All the conditions must hold: a verified window, a verified reading, a known display, and
    // that display showing this very Space.
    const bool isCurrent = !needsVerification && context.currentStateIsVerified && display
                           && display->currentSpaceID == spaceID;
    QString displayPart;
    if (display) {
        // A display that is not in the context has no number, so the prefix stays empty.
        if (const auto index = displayPosition(context, display->id)) {
            displayPart = localizedMessage("屏幕 ", *index + 1, " · ");
        }
    }
    QString suffix;
    // A verified reading of a Space that is not marked current adds no suffix.
    if (isCurrent) {
        suffix = localized(" · 该屏幕当前桌面");
    } else if (!context.currentStateIsVerified) {
        suffix = localized(" · 当前状态待确认");
    }
    SpaceBadgeParts parts;
    // An orderIndex of 2 shows as "3" for a desktop, while other kinds put their label before the
    // number. The detail names the kind in either case.
    parts.text = kind == Kind::desktop ? QString::number(number) : label + QStringLiteral(" ") + QString::number(number);
    parts.symbol = kind == Kind::fullScreen ? QStringLiteral("arrow.up.left.and.arrow.down.right")
                                            : QStringLiteral("square.stack");
    // Each display numbers its own desktops from 1, as the desktop's own strip does.
    parts.detail = localizedMessage(displayPart, label, " ", number, suffix);
    parts.isCurrent = isCurrent;
    return parts;
}

// The display badge comes before the Space badge, and either may be missing. Displays and Spaces
// are looked up afresh in the given context, so the window's keys need not be valid beforehand.
WorkspaceLocationPresentation WorkspaceLocationPresentation::forWindow(const LiveWindow& window,
                                                                       const WorkspaceLocationContext& context)
{
    WorkspaceLocationPresentation presentation;
    std::optional<WorkspaceLocationDisplay> display;
    if (const auto position = displayPosition(context, window.displayID)) {
        display = context.displays[static_cast<std::size_t>(*position)];
    }
    if (auto badge = displayBadge(window, context)) {
        presentation.badges.push_back(std::move(*badge));
    }
    if (auto badge = spaceBadgeOf(window, display, context)) {
        presentation.badges.push_back(std::move(*badge));
    }
    // Doubt about the window outranks doubt about the reading. An unverified reading without a
    // diagnostic text sets no status.
    if (window.needsVerification) {
        presentation.status = localized("位置待核验");
    } else if (!context.currentStateIsVerified && context.diagnostic) {
        presentation.status = localized("当前桌面待确认");
    }
    // The window's own explanation is the more specific one; the context's serves only when there
    // is none.
    presentation.diagnostic = window.diagnostic ? window.diagnostic : context.diagnostic;
    return presentation;
}

// Names both parts in every case, unlike the badges, which drop what is obvious. A window on the
// second display with three Spaces reads "屏幕 2 · 多桌面 3" before translation.
QString WorkspaceLocationPresentation::placeLine(const LiveWindow& window, const WorkspaceLocationContext& context)
{
    const std::optional<qsizetype> position = displayPosition(context, window.displayID);
    const QString displayPart =
        position ? localizedMessage("屏幕 ", *position + 1, " · ") : localized("屏幕未知") + QStringLiteral(" · ");
    if (!window.spaceIDs || window.spaceIDs->empty())
        return displayPart + localized("桌面未知");
    const std::vector<WorkspaceLocationSpace> unique = context.uniqueSpaces();
    const std::vector<std::uint64_t> spaces = orderedSpaces(*window.spaceIDs, unique);
    if (spaces.size() > 1)
        return displayPart + localizedMessage("多桌面 ", static_cast<qsizetype>(spaces.size()));
    // The list is known to hold exactly one Space here, since the empty and multiple cases have
    // returned.
    const std::optional<qsizetype> space = positionOf(unique, spaces.front());
    if (!space)
        return displayPart + localized("桌面待确认");
    const WorkspaceLocationSpace& found = unique[static_cast<std::size_t>(*space)];
    // As the Space badge and the location picker name it: counted on its display from 1.
    if (found.kind == Kind::desktop)
        return displayPart + workspaceDesktopLabel(found.orderIndex);
    return displayPart + kindLabel(found.kind) + QStringLiteral(" ") + QString::number(found.orderIndex + 1);
}

// Gives one of three results: an unbound notice when there is no evidence, the ordinary window
// badges when the saved place is found, or an unavailable badge with the recorded names.
WorkspaceLocationPresentation WorkspaceLocationPresentation::forBinding(const WorkspaceLocationBinding& binding,
                                                                        const WorkspaceLocationContext& context)
{
    const std::optional<WorkspaceLocationEvidence> evidence = binding.evidence();
    if (!evidence) {
        WorkspaceLocationPresentation unbound;
        unbound.status = localized("位置未绑定");
        unbound.diagnostic = localized("首个成功加入的独立窗口确定 Scene 的屏幕与桌面");
        return unbound;
    }
    const std::vector<WorkspaceLocationSpace> matches = savedSpaces(*evidence, context);
    const std::optional<qsizetype> position = displayPosition(context, evidence->displayUUID);
    // Several matches are as unusable as none, because choosing one would be a guess.
    if (position && matches.size() == 1) {
        const WorkspaceLocationDisplay& display = context.displays[static_cast<std::size_t>(*position)];
        const auto& onDisplay = display.spaceIDs;
        const std::uint64_t space = matches.front().id;
        // The Space must still belong to the saved display. One that now sits on another display
        // counts as unavailable, although both were found.
        if (std::find(onDisplay.begin(), onDisplay.end(), space) != onDisplay.end()) {
            // The place is treated as a window on exactly this Space. With both flags false it
            // gets full rather than compact badges and no pending status of its own.
            return forWindow({display.id, std::vector<std::uint64_t>{space}, std::nullopt, false, false}, context);
        }
    }
    WorkspaceLocationPresentation unavailable;
    unavailable.badges.push_back(unknownBadge(QStringLiteral("saved-location"), localized("目标位置不可用"),
                                              localized("保存位置不在本次可读取的拓扑中")));
    // Shows the names recorded at saving time, so a person can still tell which place was meant.
    unavailable.status = savedLocationText(*evidence);
    unavailable.diagnostic = context.diagnostic;
    return unavailable;
}

// Uses only the evidence and no live reading; each missing name gets its own placeholder.
QString WorkspaceLocationPresentation::savedLocationText(const WorkspaceLocationEvidence& evidence)
{
    return localizedMessage("已保存：", evidence.displayName.value_or(localized("屏幕待确认")), " · ",
                            evidence.spaceLabel.value_or(localized("桌面待确认")));
}

// Resolves the two names independently, so a display found now can stand beside a desktop label
// from the evidence. Recorded names serve only where the present reading has no clear answer.
WorkspaceLocationPresentation::PlaceNames
WorkspaceLocationPresentation::placeNames(const WorkspaceLocationEvidence& evidence, const WorkspaceLocationContext& context)
{
    PlaceNames names;
    if (const auto position = displayPosition(context, evidence.displayUUID)) {
        names.display = context.displays[static_cast<std::size_t>(*position)].name;
    } else {
        names.display = evidence.displayName.value_or(localized("屏幕待确认"));
    }
    // A label recorded by an older build, or in another language, gives way to today's reading.
    if (const std::vector<WorkspaceLocationSpace> matches = savedSpaces(evidence, context); matches.size() == 1) {
        names.desktop = workspaceDesktopLabel(matches.front().orderIndex);
    } else {
        names.desktop = evidence.spaceLabel.value_or(localized("桌面待确认"));
    }
    return names;
}

} // namespace sorvan
