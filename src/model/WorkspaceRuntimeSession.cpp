#include "model/WorkspaceRuntimeSession.h"

namespace sorvan {

QUuid currentRuntimeSessionID()
{
    // A function-local static is initialised exactly once, even under concurrent first use.
    static const QUuid id = QUuid::createUuid();
    return id;
}

} // namespace sorvan
