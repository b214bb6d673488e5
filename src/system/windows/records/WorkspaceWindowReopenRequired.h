#pragma once

#include "foundation/Error.h"
#include "system/windows/records/WorkspaceControlError.h"

#include <cstdint>

namespace sorvan {

// A window whose accessibility reference became invalid while the window server still lists
// it for the same process, out of the display order: only its application can show it again
// before it can be controlled. Recognised by type.
class WorkspaceWindowReopenRequired final : public Error {
public:
    WorkspaceControlError original;  // the failure that exposed the invalid reference
    std::uint32_t windowServerID = 0;

    WorkspaceWindowReopenRequired() = default;
    WorkspaceWindowReopenRequired(WorkspaceControlError original, std::uint32_t windowServerID)
        : original(std::move(original))
        , windowServerID(windowServerID)
    {
    }

    // The form for the log, in the language in effect now: the original's log form and the
    // window-server number.
    QString errorDescription() const;

    QString domain() const override;
    long long code() const override;
    // What a person reads: the original's shown form and what to do, no numbers.
    L10n::Message localizedDescription() const override;
    std::vector<std::shared_ptr<const Error>> underlyingErrors() const override;

    friend bool operator==(const WorkspaceWindowReopenRequired& a, const WorkspaceWindowReopenRequired& b)
    {
        return a.original == b.original && a.windowServerID == b.windowServerID;
    }
};

} // namespace sorvan
