/*
 * Reduces an error to its domain, code and localised text, a plain value that can be kept and
 * compared after the error is gone.
 */
#include "repository/WorkspaceRepositoryFailureDetail.h"

#include "foundation/Error.h"
#include "foundation/Unicode.h"
#include "localisation/L10n.h"

namespace sorvan {

WorkspaceRepositoryFailureDetail WorkspaceRepositoryFailureDetail::from(const Error& error)
{
    return {error.domain(), error.code(), L10n::localizedDescription(error)};
}

bool operator==(const WorkspaceRepositoryFailureDetail& a, const WorkspaceRepositoryFailureDetail& b)
{
    // Both texts go through canonicallyEqual instead of QString's own ==.
    return canonicallyEqual(a.domain, b.domain) && a.code == b.code && canonicallyEqual(a.description, b.description);
}

} // namespace sorvan
