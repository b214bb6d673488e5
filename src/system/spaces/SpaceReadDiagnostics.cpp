/*
 * Builds the diagnostic records of one Space read, stamping each with the operation, batch, system
 * version and the process and window concerned. make() localises its detail and hands over to
 * makeWithText(), which fills the record; the header's fail templates wrap it in a read without a
 * value. The operation text is cached on first use without a lock, so one object belongs to one
 * thread at a time.
 */
#include "system/spaces/SpaceReadDiagnostics.h"

#include "localisation/L10n.h"
#include "localisation/SeparatedList.h"

#include <QStringList>

namespace sorvan {

// The access is held by reference and must outlive this object; the batch is copied.
SpaceReadDiagnostics::SpaceReadDiagnostics(const WorkspaceSpaceAccess& access, const L10n::Message& operation,
                                           const WorkspaceSpaceReadBatch& batch)
    : access_(access)
    , unresolvedOperation_(operation)
    , batch_(batch)
{
}

SpaceReadDiagnostics::SpaceReadDiagnostics(const WorkspaceSpaceAccess& access, QString operation,
                                           const WorkspaceSpaceReadBatch& batch)
    : access_(access)
    , operation_(std::move(operation))
    , batch_(batch)
{
}

const QString& SpaceReadDiagnostics::operation() const
{
    // An empty but non-null text counts as resolved. With the other constructor there is no
    // message, so the given text is returned as it is.
    if (unresolvedOperation_ && operation_.isNull())
        operation_ = L10n::text(*unresolvedOperation_);
    return operation_;
}

WorkspaceSpaceDiagnostic SpaceReadDiagnostics::make(const QString& domain, const L10n::Message& detail,
                                                    std::optional<std::int64_t> code,
                                                    std::vector<WorkspaceSpaceID> spaceIDs) const
{
    return makeWithText(domain, L10n::text(detail), code, std::move(spaceIDs));
}

WorkspaceSpaceDiagnostic SpaceReadDiagnostics::makeWithText(const QString& domain, const QString& detail,
                                                            std::optional<std::int64_t> code,
                                                            std::vector<WorkspaceSpaceID> spaceIDs) const
{
    WorkspaceSpaceDiagnostic diagnostic;
    diagnostic.operation = operation();
    diagnostic.domain = domain;
    diagnostic.code = code;
    diagnostic.detail = detail;
    // Both identifiers are read now, so the caller must set them before making the diagnostic.
    diagnostic.processIdentifier = processIdentifier;
    diagnostic.windowID = windowID;
    diagnostic.spaceIDs = std::move(spaceIDs);
    diagnostic.osVersion = access_.system.processInformation->operatingSystemVersionString();
    diagnostic.batchID = batch_.id;
    return diagnostic;
}

QString SpaceReadDiagnostics::missingSymbolDetail(std::initializer_list<QString> names) const
{
    QStringList texts;
    for (const QString& name : names) {
        // A name without a recorded load error adds nothing; the fallback appears only when no
        // name yields any text.
        const auto it = access_.native->errors.find(name);
        if (it != access_.native->errors.end()) {
            texts << it->second;
        }
    }
    const QString joined = L10n::clauses(texts);
    return joined.isEmpty() ? L10n::text(L10n::Message(QStringLiteral("私有接口符号不可用"))) : joined;
}

} // namespace sorvan
