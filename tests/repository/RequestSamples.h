#pragma once

#include "CatalogSamples.h"

#include "repository/WorkspaceRepositoryRequest.h"

#include <optional>

namespace sorvan::samples {

// The sample Scene under another identifier, as a caller would send it.
inline WorkspaceDefinition sceneNamed(int id, const char* name)
{
    WorkspaceDefinition definition = plainDefinition();
    definition.workspaceID = uuid(id);
    definition.name = QString::fromUtf8(name);
    return definition;
}

inline WorkspaceRepositoryRequest createRequest(int operation, const WorkspaceDefinition& definition)
{
    return {definition.workspaceID, std::nullopt, uuid(operation),
            WorkspaceRepositoryRequest::Change::create(definition)};
}

inline WorkspaceRepositoryRequest updateRequest(int operation, const WorkspaceDefinition& definition,
                                                std::optional<std::uint64_t> expected)
{
    return {definition.workspaceID, expected, uuid(operation), WorkspaceRepositoryRequest::Change::update(definition)};
}

inline WorkspaceRepositoryRequest deleteRequest(int operation, int workspace, std::optional<std::uint64_t> expected)
{
    return {uuid(workspace), expected, uuid(operation), WorkspaceRepositoryRequest::Change::deleteWorkspace()};
}

} // namespace sorvan::samples
