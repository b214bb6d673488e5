#pragma once

#include "system/finder/FinderSidebarIcon.h"

#include <QImage>
#include <QString>

namespace sorvan::views {

// The folder of the system icon bundle's resources: the bundled "icons" folder of the
// program's resources, where the sidebar images that are no system symbols are stand-ins in
// SVG. Found once per process; empty when the program has no resources.
const QString& coreTypesResourcesDirectory();

// The kind's sidebar image, drawn in black on a transparent ground. A resource is the file
// "<name>.svg" in `resourcesDirectory`; its read error passes on unchanged (a POSIX error),
// and bytes that are no image fail with code 3. A symbol that does not exist fails with code 2.
QImage loadSidebarImage(FinderSidebarIcon icon, const QString& resourcesDirectory);

} // namespace sorvan::views
