#include "system/windows/WorkspaceWindowAccessEnvironment.h"

#include <QCoreApplication>

namespace sorvan {

std::int32_t thisProcessIdentifier()
{
    // Process identifiers of this platform fit 32 bits.
    return static_cast<std::int32_t>(QCoreApplication::applicationPid());
}

} // namespace sorvan
