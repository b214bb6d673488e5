/*
 * Raises a counter by one, testing for the largest value first, because unsigned addition would
 * silently wrap to 0.
 */
#include "repository/WorkspaceRevision.h"

#include "repository/WorkspaceRepositoryError.h"

#include <limits>

namespace sorvan {

std::uint64_t nextRevision(std::uint64_t revision)
{
    if (revision == std::numeric_limits<std::uint64_t>::max())
        throw WorkspaceRepositoryError::revisionOverflow();
    return revision + 1;
}

} // namespace sorvan
