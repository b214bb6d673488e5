/*
 * Turns a window snapshot or an enumeration failure into one line of text, so that a test can
 * compare or print the whole value at once. Both describe overloads assemble a QString from the
 * local helpers and convert it to std::string last, and PrintTo, which GoogleTest finds by
 * argument-dependent lookup, reuses the failure text. A property that could not be read shows its
 * failure in the place of its value.
 */
#include "FinderSnapshotText.h"

#include <QStringList>

namespace sorvan {

namespace {

QString failureText(const FinderEnumerationFailure& failure)
{
    QString text = rawValue(failure.stage) + QLatin1Char('#')
                   + (failure.sourceWindowID ? QString::number(*failure.sourceWindowID) : QStringLiteral("-"))
                   + QLatin1Char(' ');
    // The cause holds either System or InvalidResponse here; with another alternative the std::get
    // below would throw std::bad_variant_access.
    if (const auto* system = std::get_if<FinderEnumerationFailureCause::System>(&failure.cause.cases()))
        return text + QStringLiteral("%1(%2)").arg(system->error.domain).arg(system->error.code);
    const auto& invalid = std::get<FinderEnumerationFailureCause::InvalidResponse>(failure.cause.cases());
    // The two-argument arg fills both markers in one pass, so a percent marker inside the expected
    // text stays as it is.
    return text + QStringLiteral("expected %1, got %2").arg(invalid.expected, invalid.actual);
}

template <class T, class Show>
QString stateText(const FinderMetadataState<T>& state, Show show)
{
    if (const T* value = state.value())
        return show(*value);
    return QLatin1Char('!')
           + failureText(std::get<typename FinderMetadataState<T>::Unavailable>(state.cases()).failure);
}

QString flagText(const std::optional<FinderMetadataState<bool>>& state)
{
    // An absent state is not a failed read, which prints with a leading exclamation mark.
    if (!state)
        return QStringLiteral("unread");
    return stateText(*state, [](bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); });
}

QString colourText(const std::optional<FinderTagColor>& colour)
{
    if (!colour)
        return QStringLiteral("none");
    static const char* const names[] = {"orange", "red", "yellow", "blue", "purple", "green", "gray"};
    // Raw values start at 1 and follow the order of the names: 4 takes index 3, blue. A colour
    // added to the enum needs its name here, or the index runs past the array.
    return QString::fromLatin1(names[rawValue(*colour) - 1]);
}

QString mappingText(const FinderCGWindowMappingState& mapping)
{
    return std::holds_alternative<FinderCGWindowMappingState::NotEvaluated>(mapping.cases())
               ? QStringLiteral("notEvaluated")
               : QStringLiteral("evaluated");
}

} // namespace

std::string describe(const FinderEnumerationFailure& failure)
{
    return failureText(failure).toStdString();
}

std::string describe(const FinderWindowSnapshot& snapshot)
{
    const QStringList parts{
        QString::number(snapshot.sourceWindowID),
        QStringLiteral("name=") + stateText(snapshot.name, [](const QString& name) { return name; }),
        QStringLiteral("location=")
            + stateText(snapshot.location, [](const FinderWindowLocation& location) { return location.displayText; }),
        QStringLiteral("tag=") + stateText(snapshot.tagColor, colourText),
        QStringLiteral("virtual=")
            + (snapshot.virtualLocation ? rawValue(*snapshot.virtualLocation) : QStringLiteral("none")),
        QStringLiteral("minimized=") + flagText(snapshot.minimized),
        QStringLiteral("maximized=") + flagText(snapshot.maximized),
        QStringLiteral("resizable=") + flagText(snapshot.resizable),
        QStringLiteral("mapping=") + mappingText(snapshot.cgWindowMapping),
    };
    return parts.join(QLatin1Char(' ')).toStdString();
}

void PrintTo(const FinderEnumerationFailure& failure, std::ostream* os)
{
    *os << describe(failure);
}

} // namespace sorvan
