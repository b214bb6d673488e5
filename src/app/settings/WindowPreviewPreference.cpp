#include "app/settings/WindowPreviewPreference.h"

#include "platform/UserDefaults.h"

namespace sorvan {

bool windowPreviewEnabled(const platform::UserDefaults& defaults)
{
    const std::optional<QVariant> stored = defaults.object(windowPreviewEnabledKey);
    if (!stored)
        return true;
    switch (stored->typeId()) {
    case QMetaType::Bool:
        return stored->toBool();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return stored->toLongLong() != 0 || stored->toULongLong() != 0;
    case QMetaType::Double:
        // NaN is no number the user meant to store as false.
        return stored->toDouble() != 0.0;
    case QMetaType::QString: {
        // A settings file keeps a Boolean as one of these two texts.
        const QString text = stored->toString();
        if (text == QLatin1String("false"))
            return false;
        return true;
    }
    default:
        return true;
    }
}

} // namespace sorvan
