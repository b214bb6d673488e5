/*
 * Hashes preview card keys from the same members their defaulted equality compares, so equal keys
 * get equal hashes in unordered containers.
 */
#include "overview/OverviewPreviewCardID.h"

#include "foundation/Hash.h"

namespace sorvan {

std::size_t hashValue(const OverviewPreviewCardID::Finder& finder)
{
    return hashValue(finder.sourceWindowID);
}

std::size_t hashValue(const OverviewPreviewCardID::Application& application)
{
    return hashValue(application.windowID);
}

std::size_t hashValue(const OverviewPreviewCardID& id)
{
    return hashValue(id.case_);
}

} // namespace sorvan
