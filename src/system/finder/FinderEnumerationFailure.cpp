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
    // The stage is looked up first and goes in as an argument that is already localised. The
    // window's number, the system error's domain and code and the kinds of a wrong answer were
    // logged where the read failed.
    const QString stagePart = localizedTitle(stage);
    if (const auto* system = std::get_if<FinderEnumerationFailureCause::System>(&cause.cases()))
        return L10n::text(L10n::message(stagePart, "失败：", system->error.words()));
    return L10n::text(L10n::message(stagePart, "失败：Finder 返回了无法识别的结果。请稍后刷新；若仍失败，请重新启动 Finder。"));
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
