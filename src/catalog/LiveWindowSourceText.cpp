/*
 * Builds the diagnostic text of a catalog source or of a source failure. The two public
 * argumentText overloads pick the case the value holds; a failure is then handed through
 * FailureText to helpers that write its nested records from the inside out, each returning a
 * finished string that becomes one field of the record around it. Nothing is stored between calls,
 * so the same value gives the same text and the calls need no order.
 */
#include "catalog/LiveWindowSourceText.h"

#include "catalog/FinderMappingStateText.h"
#include "localisation/ArgumentText.h"

#include <optional>

namespace sorvan {

namespace {

// Calls text only when there is a value, so the callable may take a plain T. An absent value gives
// the bare word nil, while present strings go through L10n::quotedText, which keeps a missing
// failureReason apart from one that reads "nil".
template <typename T, typename Text>
QString optionalText(const std::optional<T>& value, Text&& text)
{
    return value ? text(*value) : QStringLiteral("nil");
}

// Recurses through underlyingErrors and ends at an error that has none. An error wrapping one
// other calls itself once, and the inner dump becomes the single element of the outer list.
QString snapshotText(const NSErrorSnapshot& snapshot)
{
    QStringList underlying;
    // The order of the underlying errors is kept, so two errors that differ only in that order
    // give different text.
    for (const NSErrorSnapshot& error : snapshot.underlyingErrors)
        underlying.append(snapshotText(error));
    return L10n::dumpText(QStringLiteral("NSErrorSnapshot"),
                          {{QStringLiteral("domain"), L10n::quotedText(snapshot.domain)},
                           {QStringLiteral("code"), L10n::argumentText(snapshot.code)},
                           {QStringLiteral("description"), L10n::quotedText(snapshot.description)},
                           {QStringLiteral("failureReason"), optionalText(snapshot.failureReason, L10n::quotedText)},
                           {QStringLiteral("recoverySuggestion"),
                            optionalText(snapshot.recoverySuggestion, L10n::quotedText)},
                           {QStringLiteral("underlyingErrors"), L10n::listText(underlying)}});
}

QString causeText(const FinderEnumerationFailureCause& cause)
{
    if (const auto* system = std::get_if<FinderEnumerationFailureCause::System>(&cause.cases()))
        return L10n::dumpText(QStringLiteral("system"), {{QString(), snapshotText(system->error)}});
    // Whatever is not System is taken to be InvalidResponse. A further case in the variant would
    // make std::get throw std::bad_variant_access here, so it needs its own branch above.
    const auto& invalid = std::get<FinderEnumerationFailureCause::InvalidResponse>(cause.cases());
    return L10n::dumpText(QStringLiteral("invalidResponse"),
                          {{QStringLiteral("expected"), L10n::quotedText(invalid.expected)},
                           {QStringLiteral("actual"), L10n::quotedText(invalid.actual)}});
}

// Shared by two cases of FailureText: FinderEnumeration dumps one such record and
// FinderWindowStateUnavailable a list of them, so a field added here appears in both.
QString enumerationFailureText(const FinderEnumerationFailure& failure)
{
    return L10n::dumpText(QStringLiteral("FinderEnumerationFailure"),
                          {{QStringLiteral("stage"), rawValue(failure.stage)},
                           {QStringLiteral("sourceWindowID"),
                            optionalText(failure.sourceWindowID,
                                         [](std::int64_t id) { return L10n::argumentText(id); })},
                           {QStringLiteral("cause"), causeText(failure.cause)}});
}

QString mappingFailureText(const FinderIdentityMappingFailure& failure)
{
    return L10n::dumpText(QStringLiteral("FinderIdentityMappingFailure"),
                          {{QStringLiteral("sourceWindowID"), L10n::argumentText(failure.sourceWindowID)},
                           {QStringLiteral("state"), finderMappingStateText(failure.state)}});
}

QString controlErrorText(const WorkspaceControlError& error)
{
    // One formatter for the two optional numbers, windowID and rawAXError; when either is absent,
    // optionalText writes nil and the lambda is not called.
    const auto number = [](std::int32_t value) { return L10n::argumentText(value); };
    return L10n::dumpText(
        QStringLiteral("WorkspaceControlError"),
        {{QStringLiteral("operation"), L10n::quotedText(error.operation)},
         {QStringLiteral("application"),
          L10n::dumpText(QStringLiteral("WorkspaceApplication"),
                         {{QStringLiteral("rawValue"), L10n::quotedText(error.application.rawValue)},
                          {QStringLiteral("title"), L10n::quotedText(error.application.title)}})},
         {QStringLiteral("windowID"), optionalText(error.windowID, number)},
         {QStringLiteral("detail"), L10n::quotedText(error.detail)},
         {QStringLiteral("rawAXError"), optionalText(error.rawAXError, number)},
         {QStringLiteral("requiresAccessibilityPermission"),
          L10n::argumentText(error.requiresAccessibilityPermission)}});
}

// Turns a range of records into a list by giving each element to text, in the order of the range.
// An empty range still gives a list, one without elements, so the field does not vanish from the
// dump.
template <typename Range, typename Text>
QString elementsText(const Range& range, Text&& text)
{
    QStringList elements;
    for (const auto& element : range)
        elements.append(text(element));
    return L10n::listText(elements);
}

// The visitor for std::visit, with one overload per case. A case added to LiveWindowSourceFailure
// without an overload here stops the build at argumentText instead of being dumped as something
// else.
struct FailureText {
    QString operator()(const LiveWindowSourceFailure::FinderEnumeration& c) const
    {
        return L10n::dumpText(QStringLiteral("finderEnumeration"), {{QString(), enumerationFailureText(c.failure)}});
    }
    QString operator()(const LiveWindowSourceFailure::FinderIdentityUnverified& c) const
    {
        return L10n::dumpText(QStringLiteral("finderIdentityUnverified"),
                              {{QString(), elementsText(c.failures, mappingFailureText)}});
    }
    QString operator()(const LiveWindowSourceFailure::FinderWindowBoundsUnavailable& c) const
    {
        // The ids go to listText as they are; elementsText is needed only for records that must
        // first be made into text.
        return L10n::dumpText(QStringLiteral("finderWindowBoundsUnavailable"),
                              {{QStringLiteral("sourceWindowIDs"), L10n::listText(c.sourceWindowIDs)}});
    }
    QString operator()(const LiveWindowSourceFailure::FinderWindowStateUnavailable& c) const
    {
        return L10n::dumpText(QStringLiteral("finderWindowStateUnavailable"),
                              {{QString(), elementsText(c.failures, enumerationFailureText)}});
    }
    QString operator()(const LiveWindowSourceFailure::ApplicationEnumeration& c) const
    {
        return L10n::dumpText(QStringLiteral("applicationEnumeration"),
                              {{QStringLiteral("process"), argumentText(c.process)},
                               {QStringLiteral("error"), controlErrorText(c.error)}});
    }
    QString operator()(const LiveWindowSourceFailure::Unexpected& c) const
    {
        // The process is optional here, unlike in ApplicationEnumeration, so a failure tied to no
        // process shows nil. The lambda is needed because argumentText is overloaded and its bare
        // name could not be passed as a callable.
        return L10n::dumpText(
            QStringLiteral("unexpected"),
            {{QStringLiteral("process"),
              optionalText(c.process, [](const LiveProcessIdentity& process) { return argumentText(process); })},
             {QStringLiteral("error"), snapshotText(c.error)}});
    }
};

} // namespace

// Only Application carries a field, so the other case is a bare word without a record around it. A
// new case would also end up as "finder" unless it gets a branch before the last return.
QString argumentText(const WindowCatalogSourceID& source)
{
    if (const auto* application = std::get_if<WindowCatalogSourceID::Application>(&source.cases()))
        return L10n::dumpText(QStringLiteral("application"),
                              {{QStringLiteral("process"), argumentText(application->process)}});
    return QStringLiteral("finder");
}

QString argumentText(const LiveWindowSourceFailure& failure)
{
    return std::visit(FailureText{}, failure.cases());
}

} // namespace sorvan
