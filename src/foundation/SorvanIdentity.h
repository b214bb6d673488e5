#pragma once

#include <QString>

namespace sorvan {

// Sorvan's own bundle identifier: its process on the desktop, the name of its preferences
// file, and the application whose windows it never catalogues nor offers to a Scene.
inline const QString sorvanBundleIdentifier = QStringLiteral("com.sorvan.Sorvan");

} // namespace sorvan
