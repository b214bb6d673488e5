/*
 * Hashes the same three fields that equality compares, so that equal identities hash alike.
 */
#include "model/FinderWindowPreviewIdentity.h"

#include "foundation/Hash.h"

namespace sorvan {

std::size_t hashValue(const FinderWindowPreviewIdentity& identity)
{
    return Hasher().combine(identity.sourceWindowID).combine(identity.cgWindowID).combine(identity.finderPID).finalize();
}

} // namespace sorvan
