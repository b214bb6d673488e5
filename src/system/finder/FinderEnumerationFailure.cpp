#include "system/finder/FinderEnumerationFailure.h"

#include "foundation/Unicode.h"
#include "localisation/L10n.h"
#include "localisation/StringInterpolation.h"

namespace sorvan {

bool operator==(const FinderEnumerationFailureCause::InvalidResponse& a,
                const FinderEnumerationFailureCause::InvalidResponse& b)
{
    return canonicallyEqual(a.expected, b.expected) && canonicallyEqual(a.actual, b.actual);
}

QString FinderEnumerationFailure::localizedMessage() const
{
    // The parts are looked up first and go in as arguments that are already localised.
    const QString windowPart = sourceWindowID ? L10n::text(L10n::message("，窗口 ID ", *sourceWindowID)) : QString();
    const QString stagePart = localizedTitle(stage);
    // The system error in words: its domain and code were logged where the read failed.
    if (const auto* system = std::get_if<FinderEnumerationFailureCause::System>(&cause.cases()))
        return L10n::text(L10n::message(stagePart, "失败", windowPart, "：", system->error.words()));
    const auto& invalid = std::get<FinderEnumerationFailureCause::InvalidResponse>(cause.cases());
    return L10n::text(
        L10n::message(stagePart, "失败", windowPart, "：期望 ", invalid.expected, "，实际为 ", invalid.actual));
}

QString FinderEnumerationFailure::domain() const
{
    return QStringLiteral("Sorvan.FinderEnumerationFailure");
}

long long FinderEnumerationFailure::code() const
{
    return static_cast<long long>(stage);
}

L10n::Message FinderEnumerationFailure::localizedDescription() const
{
    return L10n::readyText(localizedMessage());
}

} // namespace sorvan
