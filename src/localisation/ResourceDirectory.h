#pragma once

#include <QString>

namespace sorvan::L10n {

// Where the program's resources (the "<code>.lproj" table directories among them) are: the
// directory named by the environment variable SORVAN_RESOURCES_DIR when it is set, otherwise
// the "resources" directory next to the executable. Empty when neither exists.
QString findResourceDirectory();

} // namespace sorvan::L10n
