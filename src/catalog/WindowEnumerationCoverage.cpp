/*
 * Hands out one shared fallback coverage by reference; concurrent first calls still build it once,
 * as C++ guarantees for local statics.
 */
#include "catalog/WindowEnumerationCoverage.h"

#include "localisation/L10n.h"

namespace sorvan {

const WindowEnumerationCoverage& WindowEnumerationCoverage::unknownDefault()
{
    static const WindowEnumerationCoverage coverage{
        WindowEnumerationCompleteness::unknown, {}, {}, L10n::text(L10n::Message(QStringLiteral("窗口清单覆盖范围待确认")))};
    return coverage;
}

} // namespace sorvan
