#pragma once

#include "platform/SettingsUserDefaults.h"

#include <QString>
#include <QVariant>

namespace sorvan::platform {

// Stores `value` under `key` in the preferences `file` and waits for it to be written: a store
// that merely goes waits only within the quit's bound, which a loaded machine can pass.
inline void writePreference(const QString& file, const QString& key, const QVariant& value)
{
    SettingsUserDefaults defaults(nullptr, file);
    defaults.set(key, value);
    defaults.flush();
}

} // namespace sorvan::platform
