#pragma once

#include <QString>

namespace sorvan::platform {
class UserDefaults;
}

namespace sorvan {

inline const QString windowPreviewEnabledKey = QStringLiteral("windowPreviewEnabled");

// Whether the drawer shows window previews: the Boolean stored under "windowPreviewEnabled"
// (a number counts as one: zero is false; the settings file's texts "true" and "false" are
// its Booleans); true when absent or stored as anything else. Nothing in Sorvan writes it.
// Any thread.
bool windowPreviewEnabled(const platform::UserDefaults& defaults);

} // namespace sorvan
