#pragma once

#include "foundation/VariantCase.h"
#include "model/WorkspaceCatalogDocument.h"
#include "repository/WorkspaceCatalogReadFailure.h"
#include "system/finder/NSErrorSnapshot.h"

#include <memory>
#include <optional>
#include <type_traits>
#include <variant>

namespace sorvan {

class WorkspaceRepository;

// Where the overview reads Scenes from, fixed when the store is built: the repository (its
// current catalog, read on its own actor at each refresh), a document given once, or the
// error with which creating the repository failed.
class OverviewWorkspaceDocumentSource {
public:
    struct Repository {
        std::shared_ptr<WorkspaceRepository> repository;
    };
    struct Document {
        WorkspaceCatalogDocument document;
    };
    struct Unavailable {
        NSErrorSnapshot error;
        // What a person is told, when the failure was the saved catalog's.
        std::optional<WorkspaceCatalogReadFailure> readFailure;
    };
    using Case = std::variant<Repository, Document, Unavailable>;

    // One of the three cases, built in place.
    template <class Alternative>
        requires VariantAlternative<Alternative, Case>
    OverviewWorkspaceDocumentSource(Alternative value) : case_(std::in_place_type<Alternative>, std::move(value))
    {
    }
    static OverviewWorkspaceDocumentSource repository(std::shared_ptr<WorkspaceRepository> repository)
    {
        return Repository{std::move(repository)};
    }
    static OverviewWorkspaceDocumentSource document(WorkspaceCatalogDocument document)
    {
        return Document{std::move(document)};
    }
    static OverviewWorkspaceDocumentSource unavailable(NSErrorSnapshot error,
                                                      std::optional<WorkspaceCatalogReadFailure> readFailure = {})
    {
        return Unavailable{std::move(error), std::move(readFailure)};
    }

    const Case& cases() const { return case_; }

private:
    Case case_;
};

// The outcome of reading Scenes for one refresh: the catalog, or why it could not be read
// (which becomes the Scene-data source issue).
class OverviewWorkspaceDocumentLoadResult {
public:
    struct Success {
        WorkspaceCatalogDocument document;
        friend bool operator==(const Success&, const Success&) = default;
    };
    struct Failure {
        NSErrorSnapshot error;
        std::optional<WorkspaceCatalogReadFailure> readFailure;
        friend bool operator==(const Failure&, const Failure&) = default;
    };
    using Case = std::variant<Success, Failure>;

    // One of the two cases, built in place.
    template <class Alternative>
        requires VariantAlternative<Alternative, Case>
    OverviewWorkspaceDocumentLoadResult(Alternative value) : case_(std::in_place_type<Alternative>, std::move(value))
    {
    }
    static OverviewWorkspaceDocumentLoadResult success(WorkspaceCatalogDocument document)
    {
        return Success{std::move(document)};
    }
    static OverviewWorkspaceDocumentLoadResult failure(NSErrorSnapshot error,
                                                      std::optional<WorkspaceCatalogReadFailure> readFailure = {})
    {
        return Failure{std::move(error), std::move(readFailure)};
    }

    const Case& cases() const { return case_; }

    friend bool operator==(const OverviewWorkspaceDocumentLoadResult&, const OverviewWorkspaceDocumentLoadResult&) = default;

private:
    Case case_;
};

} // namespace sorvan
