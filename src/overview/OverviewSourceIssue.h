#pragma once

#include "catalog/LiveWindowSourceFailure.h"
#include "catalog/WindowCatalogSourceID.h"
#include "foundation/VariantCase.h"
#include "model/LiveWindowID.h"
#include "model/OverviewCategory.h"
#include "repository/WorkspaceCatalogReadFailure.h"
#include "system/finder/FinderEnumerationFailure.h"
#include "system/finder/NSErrorSnapshot.h"

#include <QString>

#include <optional>
#include <type_traits>
#include <variant>
#include <vector>

namespace sorvan {

// A source of the overview that was not read completely, as one row of the drawer's issue
// banner. Identified by its identifier text: two issues with the same identifier are one row.
class OverviewSourceIssue {
public:
    // Reading the Scene catalog failed, or there is no repository to read it from; with the
    // words for a person when the saved catalog could not be loaded.
    struct Workspace {
        NSErrorSnapshot error;
        std::optional<WorkspaceCatalogReadFailure> readFailure;
        friend bool operator==(const Workspace&, const Workspace&) = default;
    };
    // Refreshing the live window catalog, or applying a source's result to it, failed.
    struct Catalog {
        NSErrorSnapshot error;
        friend bool operator==(const Catalog&, const Catalog&) = default;
    };
    // One source of the catalog (the file manager, or one application process) is stale.
    struct LiveWindow {
        WindowCatalogSourceID source;
        LiveWindowSourceFailure failure;
        friend bool operator==(const LiveWindow&, const LiveWindow&) = default;
    };
    // Reading a file-manager window property failed.
    struct FinderMetadata {
        FinderEnumerationFailure failure;
        friend bool operator==(const FinderMetadata&, const FinderMetadata&) = default;
    };
    // Catalogued file-manager windows that joined no verified identity of the file-manager store.
    struct FinderIdentityJoin {
        std::vector<LiveWindowID> missingWindowIDs;
        friend bool operator==(const FinderIdentityJoin&, const FinderIdentityJoin&) = default;
    };
    using Case = std::variant<Workspace, Catalog, LiveWindow, FinderMetadata, FinderIdentityJoin>;

    // One of the five cases, built in place.
    template <class Alternative>
        requires VariantAlternative<Alternative, Case>
    OverviewSourceIssue(Alternative value) : case_(std::in_place_type<Alternative>, std::move(value))
    {
    }
    static OverviewSourceIssue workspace(NSErrorSnapshot error,
                                         std::optional<WorkspaceCatalogReadFailure> readFailure = {})
    {
        return Workspace{std::move(error), std::move(readFailure)};
    }
    static OverviewSourceIssue catalog(NSErrorSnapshot error) { return Catalog{std::move(error)}; }
    static OverviewSourceIssue liveWindow(WindowCatalogSourceID source, LiveWindowSourceFailure failure)
    {
        return LiveWindow{std::move(source), std::move(failure)};
    }
    static OverviewSourceIssue finderMetadata(FinderEnumerationFailure failure) { return FinderMetadata{std::move(failure)}; }
    static OverviewSourceIssue finderIdentityJoin(std::vector<LiveWindowID> missingWindowIDs)
    {
        return FinderIdentityJoin{std::move(missingWindowIDs)};
    }

    const Case& cases() const { return case_; }

    // The identifier: the case's prefix ("workspace:", "catalog:", "live:", "finder-metadata:",
    // "finder-join:") and the payload as text. Also the issue's place in the sorted banner.
    QString id() const;
    // The tab the issue belongs to; none for a catalog issue, which every tab shows.
    std::optional<OverviewCategory> category() const;
    // The row's title and detail, in the language in effect now.
    QString title() const;
    QString detail() const;

    // An application's windows could not be read because the accessibility permission is
    // missing: the banner then offers the way to the settings.
    bool isMissingAccessibilityPermission() const;

    friend bool operator==(const OverviewSourceIssue&, const OverviewSourceIssue&) = default;

private:

    Case case_;
};

} // namespace sorvan
