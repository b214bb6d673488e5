#include "model/WorkspaceCatalogDate.h"

#include <QTimeZone>

namespace sorvan {

QDateTime catalogDate(const QDateTime& instant)
{
    if (!instant.isValid())
        return instant;
    const qint64 msecs = instant.toMSecsSinceEpoch();
    // Floor, not truncation toward zero, so that dates before 1970 also land on the second
    // they fall in, as the file's text shows them.
    const qint64 wholeSeconds = msecs / 1000 - (msecs % 1000 < 0 ? 1 : 0);
    return QDateTime::fromSecsSinceEpoch(wholeSeconds, QTimeZone::utc());
}

QDateTime catalogNow(const Clock& clock)
{
    return catalogDate(clock.now());
}

} // namespace sorvan
