/*
 * Turns the state of a Finder window's mapping to the window server's list into one line of
 * diagnostic text. The public function visits the state's variant with StateDump, which writes the
 * case name and its fields and calls the window helpers for records. When the inventory itself was
 * unavailable, a second visitor, FailureDump, writes the nested reason. The labels and case names
 * are fixed literals, not translated messages.
 */
#include "catalog/FinderMappingStateText.h"

#include "localisation/ArgumentText.h"

namespace sorvan {

namespace {

QString optionalText(const std::optional<QString>& text)
{
    // A present text goes through quotedText and an absent one becomes the bare word nil, so a
    // missing name and an empty name take different paths.
    return text ? L10n::quotedText(*text) : QStringLiteral("nil");
}

QString boundsText(const std::optional<WindowServerBounds>& bounds)
{
    // Must come before the field reads below, since dereferencing an empty optional is undefined
    // behaviour.
    if (!bounds)
        return QStringLiteral("nil");
    return L10n::dumpText(QStringLiteral("WindowServerBounds"), {{QStringLiteral("x"), L10n::doubleText(bounds->x)},
                                                                 {QStringLiteral("y"), L10n::doubleText(bounds->y)},
                                                                 {QStringLiteral("width"), L10n::doubleText(bounds->width)},
                                                                 {QStringLiteral("height"), L10n::doubleText(bounds->height)}});
}

QString windowText(const WindowServerWindow& window)
{
    // Optional fields are written as nil instead of being left out, so each record lists the same
    // six labels. isOnScreen therefore has three outcomes: true, false, or nil when the value is
    // absent.
    return L10n::dumpText(QStringLiteral("WindowServerWindow"),
                          {{QStringLiteral("cgWindowID"), L10n::argumentText(window.cgWindowID)},
                           {QStringLiteral("ownerPID"), L10n::argumentText(window.ownerPID)},
                           {QStringLiteral("ownerName"), optionalText(window.ownerName)},
                           {QStringLiteral("windowName"), optionalText(window.windowName)},
                           {QStringLiteral("bounds"), boundsText(window.bounds)},
                           {QStringLiteral("isOnScreen"),
                            window.isOnScreen ? L10n::argumentText(*window.isOnScreen) : QStringLiteral("nil")}});
}

// One overload for each reason the window list could not be used. std::visit needs a call for
// every alternative of the variant, so a new failure case without an overload here normally stops
// the build instead of being dumped wrongly.
struct FailureDump {
    QString operator()(const WindowServerInventoryFailure::FinderProcessNotFound& c) const
    {
        return L10n::dumpText(QStringLiteral("finderProcessNotFound"),
                              {{QStringLiteral("bundleIdentifier"), L10n::quotedText(c.bundleIdentifier)}});
    }
    QString operator()(const WindowServerInventoryFailure::FinderProcessAmbiguous& c) const
    {
        return L10n::dumpText(QStringLiteral("finderProcessAmbiguous"),
                              {{QStringLiteral("processIDs"), L10n::listText(c.processIDs)}});
    }
    QString operator()(const WindowServerInventoryFailure::InvalidWindowListRepresentation& c) const
    {
        return L10n::dumpText(QStringLiteral("invalidWindowListRepresentation"),
                              {{QStringLiteral("actualType"), L10n::quotedText(c.actualType)}});
    }
    QString operator()(const WindowServerInventoryFailure::WindowRecordsMissingIdentity& c) const
    {
        return L10n::dumpText(QStringLiteral("windowRecordsMissingIdentity"),
                              {{QStringLiteral("count"), L10n::argumentText(c.count)}});
    }
    QString operator()(const WindowServerInventoryFailure::WindowListReturnedNil&) const
    {
        // A case without fields is its bare name, with no dumpText call and so no argument list.
        return QStringLiteral("windowListReturnedNil");
    }
};

// Visitor for the mapping state, under the same rule as FailureDump: a new state needs its own
// overload here.
struct StateDump {
    QString operator()(const FinderCGWindowMappingState::Mapped& c) const
    {
        return L10n::dumpText(QStringLiteral("mapped"), {{QStringLiteral("window"), windowText(c.window)}});
    }
    QString operator()(const FinderCGWindowMappingState::NotFound& c) const
    {
        return L10n::dumpText(QStringLiteral("notFound"),
                              {{QStringLiteral("expectedFinderPID"), L10n::argumentText(c.expectedFinderPID)}});
    }
    QString operator()(const FinderCGWindowMappingState::OwnerPIDMismatch& c) const
    {
        // Writes the expected process number beside the whole candidate, whose ownerPID field lets
        // a reader compare the two.
        return L10n::dumpText(QStringLiteral("ownerPIDMismatch"),
                              {{QStringLiteral("expectedFinderPID"), L10n::argumentText(c.expectedFinderPID)},
                               {QStringLiteral("candidate"), windowText(c.candidate)}});
    }
    QString operator()(const FinderCGWindowMappingState::DuplicateCandidates& c) const
    {
        QString candidates = QStringLiteral("[");
        // The separator goes before each element except the first, so two windows give "[A, B]",
        // one gives "[A]" and an empty list gives "[]".
        for (std::size_t i = 0; i < c.candidates.size(); ++i)
            candidates += (i == 0 ? QString() : QStringLiteral(", ")) + windowText(c.candidates[i]);
        candidates += QStringLiteral("]");
        return L10n::dumpText(QStringLiteral("duplicateCandidates"),
                              {{QStringLiteral("expectedFinderPID"), L10n::argumentText(c.expectedFinderPID)},
                               {QStringLiteral("candidates"), candidates}});
    }
    QString operator()(const FinderCGWindowMappingState::InventoryUnavailable& c) const
    {
        // The inner visit finishes first and its text becomes the value of the failure label, for
        // example windowListReturnedNil.
        return L10n::dumpText(QStringLiteral("inventoryUnavailable"),
                              {{QStringLiteral("failure"), std::visit(FailureDump{}, c.failure.cases())}});
    }
    QString operator()(const FinderCGWindowMappingState::NotEvaluated&) const { return QStringLiteral("notEvaluated"); }
};

} // namespace

QString finderMappingStateText(const FinderCGWindowMappingState& state)
{
    return std::visit(StateDump{}, state.cases());
}

} // namespace sorvan
