#pragma once

#include "foundation/Message.h"
#include "system/spaces/WorkspaceSpaceAccess.h"

#include <initializer_list>
#include <optional>
#include <vector>

namespace sorvan {

// What every diagnostic of one read shares: its operation text (resolved once, when the first
// diagnostic needs it: most reads make none), its batch, and the process and window it
// concerns. Texts are resolved in the current language when the diagnostic is made.
class SpaceReadDiagnostics {
public:
    SpaceReadDiagnostics(const WorkspaceSpaceAccess& access, const L10n::Message& operation,
                         const WorkspaceSpaceReadBatch& batch);
    // For an operation text the caller resolved already.
    SpaceReadDiagnostics(const WorkspaceSpaceAccess& access, QString operation, const WorkspaceSpaceReadBatch& batch);

    std::optional<std::int32_t> processIdentifier;
    std::optional<std::uint32_t> windowID;

    WorkspaceSpaceDiagnostic make(const QString& domain, const L10n::Message& detail,
                                  std::optional<std::int64_t> code = std::nullopt,
                                  std::vector<WorkspaceSpaceID> spaceIDs = {}) const;
    // For a detail that is display text already (load errors are not translated).
    WorkspaceSpaceDiagnostic makeWithText(const QString& domain, const QString& detail,
                                          std::optional<std::int64_t> code = std::nullopt,
                                          std::vector<WorkspaceSpaceID> spaceIDs = {}) const;

    // No value, one diagnostic.
    template <typename T>
    WorkspaceSpaceRead<T> fail(const QString& domain, const L10n::Message& detail,
                               std::optional<std::int64_t> code = std::nullopt) const
    {
        return failWith<T>(make(domain, detail, code));
    }
    template <typename T>
    WorkspaceSpaceRead<T> failWith(WorkspaceSpaceDiagnostic diagnostic) const
    {
        WorkspaceSpaceRead<T> read;
        read.diagnostics.push_back(std::move(diagnostic));
        read.batch = batch_;
        return read;
    }
    // The "dyld" failure of a read whose needed functions are not all loaded: the load errors
    // of the named functions in order, joined as the language in effect joins
    // clauses, or the localised fallback.
    template <typename T>
    WorkspaceSpaceRead<T> failMissingSymbols(std::initializer_list<QString> names) const
    {
        return failWith<T>(makeWithText(QStringLiteral("dyld"), missingSymbolDetail(names)));
    }
    QString missingSymbolDetail(std::initializer_list<QString> names) const;
    // The failure of a read the window server gave no connection for (connection 0).
    template <typename T>
    WorkspaceSpaceRead<T> failNoConnection() const
    {
        return fail<T>(QStringLiteral("SkyLight"), L10n::Message(QStringLiteral("SLSMainConnectionID 返回 0")));
    }

    const QString& operation() const;
    const WorkspaceSpaceReadBatch& batch() const { return batch_; }

private:
    const WorkspaceSpaceAccess& access_;
    std::optional<L10n::Message> unresolvedOperation_;
    mutable QString operation_;
    WorkspaceSpaceReadBatch batch_;
};

} // namespace sorvan
