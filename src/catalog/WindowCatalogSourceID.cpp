/*
 * Hashes a catalog source through the case it holds.
 */
#include "catalog/WindowCatalogSourceID.h"

#include "foundation/Hash.h"

namespace sorvan {

std::size_t hashValue(const WindowCatalogSourceID& id)
{
    return hashValue(id.case_);
}

} // namespace sorvan
