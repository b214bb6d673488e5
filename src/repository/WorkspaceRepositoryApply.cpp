// Scene change requests: the revision-checked create, update and delete with their receipts.

#include "repository/WorkspaceRepository.h"

#include "foundation/Error.h"
#include "foundation/Log.h"
#include "repository/WorkspaceCatalogValidation.h"
#include "repository/WorkspaceContentFingerprint.h"
#include "repository/WorkspaceRepositoryError.h"
#include "repository/WorkspaceRevision.h"

#include <algorithm>

namespace sorvan {

namespace {

// The content of a request: everything but its operation identifier.
struct Payload {
    // Borrowed, not copied: a Payload is valid only while the request it was built from is, so use
    // it within one expression as requestFingerprint does.
    const WorkspaceRepositoryRequest& request;

    // An absent expected revision is left out of the object instead of being written as a null, so
    // a request without one and a request naming one have different content.
    json::Value toJson() const
    {
        json::Value object{{"workspaceID", json::uuid(request.workspaceID)}, {"change", request.change.toJson()}};
        if (request.expectedWorkspaceRevision)
            object["expectedWorkspaceRevision"] = *request.expectedWorkspaceRevision;
        return object;
    }
};

// The operation identifier takes no part in the fingerprint. Two requests that differ only in that
// identifier have the same content here, which is why storedReceipt compares the identifier
// separately.
QByteArray requestFingerprint(const WorkspaceRepositoryRequest& request)
{
    return contentFingerprint(Payload{request});
}

QString revisionLogText(const std::optional<std::uint64_t>& revision)
{
    return revision ? QString::number(*revision) : QStringLiteral("none");
}

// A change based on a revision the Scene no longer has. A person reads that another writer
// changed the Scene; the Scene and the revisions are for the log.
WorkspaceRepositoryError revisionConflict(const QUuid& id, std::optional<std::uint64_t> expected,
                                          std::optional<std::uint64_t> actual)
{
    // Logs as a side effect and hands the error back for the caller to throw, so call it only
    // where the conflict is really raised.
    logError(lcWorkspaceRepository(), "event=sceneRevisionConflict scene=%1 expectedRevision=%2 foundRevision=%3",
             id.toString(QUuid::WithoutBraces).toUpper(), revisionLogText(expected), revisionLogText(actual));
    return WorkspaceRepositoryError::revisionConflict(id, expected, actual);
}

} // namespace

// The lambda's return type is deduced as a value, so the reference from pinnedWorkspace is copied
// before the result leaves the actor. Holding `self` keeps the repository alive until the work has
// run, which needs the repository to be owned by a shared_ptr.
Task<WorkspaceDefinition> WorkspaceRepository::workspace(QUuid id, std::uint64_t expectedRevision) const
{
    return onActor([self = shared_from_this(), id, expectedRevision] {
        return self->pinnedWorkspace(id, expectedRevision);
    });
}

Task<WorkspaceRepositoryCommit> WorkspaceRepository::apply(WorkspaceRepositoryRequest request)
{
    return apply(std::move(request), {});
}

// Commits `request` and everything in `alongside` together or not at all. The arguments are moved
// into the lambda because the work may run after this call has returned.
Task<WorkspaceRepositoryCommit> WorkspaceRepository::apply(WorkspaceRepositoryRequest request,
                                                           std::vector<WorkspaceRepositoryRequest> alongside)
{
    return onActor([self = shared_from_this(), request = std::move(request), alongside = std::move(alongside)] {
        return self->applyOnActor(request, alongside);
    });
}

Task<QByteArray> WorkspaceRepository::fingerprint(WorkspaceRepositoryRequest request) const
{
    // Needs nothing but the request, so the repository itself is not captured.
    return onActor([request = std::move(request)] { return requestFingerprint(request); });
}

// Returns a reference into latestDocument_, good only until that document is replaced; take a copy
// before leaving the actor. A Scene stored at revision 5 and asked for at 4 is a conflict, not a
// match with something newer.
const WorkspaceDefinition& WorkspaceRepository::pinnedWorkspace(const QUuid& id, std::uint64_t expectedRevision) const
{
    const auto& workspaces = latestDocument_.workspaces;
    const auto found = std::find_if(workspaces.begin(), workspaces.end(),
                                    [&](const WorkspaceDefinition& definition) { return definition.workspaceID == id; });
    if (found == workspaces.end())
        throw WorkspaceRepositoryError::workspaceNotFound(id);
    if (found->revision != expectedRevision)
        throw revisionConflict(id, expectedRevision, found->revision);
    return *found;
}

// Has three results: null when the operation identifier is new, the receipt when the same request
// was already committed, and a throw when the identifier was used for another Scene or other
// content. The pointer leads into latestDocument_, so read it before the next commit.
const WorkspaceOperationReceipt* WorkspaceRepository::storedReceipt(const QUuid& operationID, const QUuid& workspaceID,
                                                                    const QByteArray& fingerprint) const
{
    for (const WorkspaceOperationReceipt& receipt : latestDocument_.completedOperations) {
        if (receipt.operationID != operationID)
            continue;
        if (receipt.workspaceID == workspaceID && receipt.requestFingerprint == fingerprint)
            return &receipt;
        throw WorkspaceRepositoryError::reusedOperationID(operationID);
    }
    return nullptr;
}

// Pairs the current catalog with the revisions recorded at the time. If the receipt was made at
// catalog revision 7 and the catalog is now at 9, the answer carries the document at 9 and a
// committedCatalogRevision of 7.
std::optional<WorkspaceRepositoryCommit> WorkspaceRepository::replayedCommit(const QUuid& operationID,
                                                                             const QUuid& workspaceID,
                                                                             const QByteArray& fingerprint) const
{
    const WorkspaceOperationReceipt* receipt = storedReceipt(operationID, workspaceID, fingerprint);
    if (!receipt)
        return std::nullopt;
    return WorkspaceRepositoryCommit{latestDocument_, workspaceID, receipt->resultingWorkspaceRevision,
                                     receipt->catalogRevision, false};
}

// Builds all changes on a copy and saves once at the end. A refusal of `request` or of one beside
// it throws before the save, so none of them is kept.
WorkspaceRepositoryCommit WorkspaceRepository::applyOnActor(const WorkspaceRepositoryRequest& request,
                                                          const std::vector<WorkspaceRepositoryRequest>& alongside)
{
    const QByteArray fingerprint = requestFingerprint(request);
    // The requests alongside went in with it: its receipt answers for them too.
    if (std::optional<WorkspaceRepositoryCommit> replayed =
            replayedCommit(request.operationID, request.workspaceID, fingerprint))
        return std::move(*replayed);

    WorkspaceCatalogDocument next = latestDocument_;
    // Every receipt carries the revision of the very commit that makes its change.
    const std::uint64_t committing = nextRevision(next.catalogRevision);
    // These go in first, so the main request is checked against a catalog that already holds their
    // changes.
    for (const WorkspaceRepositoryRequest& beside : alongside) {
        const QByteArray besideFingerprint = requestFingerprint(beside);
        // One that already has a stored receipt is skipped, as applying it again would fail its
        // revision check or repeat the change. An identifier reused with other content still
        // throws here and ends the whole commit.
        if (!replayedCommit(beside.operationID, beside.workspaceID, besideFingerprint))
            applyChange(next, beside, besideFingerprint, committing);
    }
    const std::optional<std::uint64_t> resulting = applyChange(next, request, fingerprint, committing);
    // Must come before the answer is built: the committed revision is read back from
    // latestDocument_, which stands at the old revision until the save.
    persistOnActor(next);
    return {std::move(next), request.workspaceID, resulting, latestDocument_.catalogRevision, true};
}

Task<WorkspaceRepositoryBatchCommit> WorkspaceRepository::applyEach(std::vector<WorkspaceRepositoryRequest> requests)
{
    return onActor([self = shared_from_this(), requests = std::move(requests)] {
        return self->applyEachOnActor(requests);
    });
}

// Judges each request on its own and saves the accepted ones in a single commit. Failures of type
// Error are stored in the outcome instead of thrown, so the caller has to look at every outcome.
WorkspaceRepositoryBatchCommit WorkspaceRepository::applyEachOnActor(const std::vector<WorkspaceRepositoryRequest>& requests)
{
    WorkspaceRepositoryBatchCommit batch;
    // Sized up front so that outcome i belongs to request i, whether it is applied, replayed or
    // refused.
    batch.outcomes.resize(requests.size());
    WorkspaceCatalogDocument next = latestDocument_;
    // Worked out once, when the first request needs it. applyChange leaves the catalog revision
    // alone, so every new receipt of the batch carries the same number.
    std::optional<std::uint64_t> committing;
    // Positions of the requests accepted into `next`. Their outcomes stay provisional until the
    // save has succeeded.
    std::vector<std::size_t> changed;
    for (std::size_t index = 0; index < requests.size(); ++index) {
        const WorkspaceRepositoryRequest& request = requests[index];
        WorkspaceRepositoryBatchCommit::Outcome& outcome = batch.outcomes[index];
        try {
            const QByteArray fingerprint = requestFingerprint(request);
            if (const WorkspaceOperationReceipt* receipt =
                    storedReceipt(request.operationID, request.workspaceID, fingerprint)) {
                outcome.resultingWorkspaceRevision = receipt->resultingWorkspaceRevision;
                outcome.committedCatalogRevision = receipt->catalogRevision;
                // didApply stays false and the index is not added to `changed`, so a later failure
                // to save cannot turn this answer into a failure.
                continue;
            }
            // As for a single request: a receipt is answered even when no new commit can be.
            if (!committing)
                committing = nextRevision(next.catalogRevision);
            // The change is tried on a copy and its Scene checked there, as the commit would
            // check it: a Scene the catalog would refuse is this request's failure alone, not
            // the whole commit's.
            WorkspaceCatalogDocument tried = next;
            outcome.resultingWorkspaceRevision = applyChange(tried, request, fingerprint, *committing);
            const auto scene = std::ranges::find(tried.workspaces, request.workspaceID, &WorkspaceDefinition::workspaceID);
            // After a deletion the Scene is gone from the copy and there is nothing to validate.
            if (scene != tried.workspaces.end())
                WorkspaceCatalogValidation::validateWorkspaceDefinition(*scene, *descriptorValidator_);
            // From here on later requests see this change. Once an update has moved a Scene on
            // from revision 4, another update in the same batch that still expects 4 is refused as
            // a conflict.
            next = std::move(tried);
            changed.push_back(index);
        } catch (const WorkspaceRepositoryError& refusal) {
            logRefusal(refusal);
            // The outcome is replaced as a whole because applyChange may already have filled in a
            // resulting revision before validation refused the Scene.
            outcome = {std::nullopt, 0, false, std::current_exception()};
        } catch (const Error&) {
            outcome = {std::nullopt, 0, false, std::current_exception()};
        }
    }
    // With no accepted change there is no save, and the catalog revision does not move.
    if (!changed.empty()) {
        std::exception_ptr commitFailure;
        try {
            persistOnActor(next);
        } catch (const WorkspaceRepositoryError& refusal) {
            logRefusal(refusal);
            commitFailure = std::current_exception();
        } catch (const Error&) {
            commitFailure = std::current_exception();
        }
        // The accepted changes share one save and so one fate: a failed save gives each of them
        // the same exception. Replayed and refused requests keep the outcome they have.
        for (const std::size_t index : changed) {
            WorkspaceRepositoryBatchCommit::Outcome& outcome = batch.outcomes[index];
            if (commitFailure) {
                outcome = {std::nullopt, 0, false, commitFailure};
            } else {
                outcome.committedCatalogRevision = latestDocument_.catalogRevision;
                outcome.didApply = true;
            }
        }
        if (!commitFailure) {
            batch.document = std::move(next);
            return batch;
        }
    }
    // Reached when nothing was accepted or the save failed, so the answer is the repository's own
    // document and not `next`.
    batch.document = latestDocument_;
    return batch;
}

// Checks the request against `next`, edits it in place and adds the receipt. Every check throws
// before the first edit, so a refused request leaves `next` as it was. `fingerprint` must be the
// one made from `request`. Returns the Scene's new revision, or nothing after a deletion.
std::optional<std::uint64_t> WorkspaceRepository::applyChange(WorkspaceCatalogDocument& next,
                                                              const WorkspaceRepositoryRequest& request,
                                                              const QByteArray& fingerprint,
                                                              std::uint64_t committing) const
{
    // A stored receipt was answered before; one in `next` is of this very commit.
    for (const WorkspaceOperationReceipt& receipt : next.completedOperations) {
        // Two requests of one commit that share an identifier therefore fail at the second, even
        // when their content is the same.
        if (receipt.operationID == request.operationID)
            throw WorkspaceRepositoryError::reusedOperationID(request.operationID);
    }
    // A migration's identifiers name journal commits; a request must never be mistaken for one.
    for (const WorkspaceMigrationOperation& operation : next.migrationOperations) {
        if (operation.intent.operationID == request.operationID
            || operation.completionOperationID == request.operationID)
            throw WorkspaceRepositoryError::reusedOperationID(request.operationID);
    }

    std::vector<WorkspaceDefinition>& workspaces = next.workspaces;
    const auto found = std::find_if(workspaces.begin(), workspaces.end(), [&](const WorkspaceDefinition& definition) {
        return definition.workspaceID == request.workspaceID;
    });
    // Absent means that the catalog has no such Scene. It is a copy, so it stays usable after
    // `workspaces` is edited.
    const std::optional<std::uint64_t> current =
        found == workspaces.end() ? std::nullopt : std::optional<std::uint64_t>(found->revision);

    // The receipt records the request's identifier, so the Scene that is stored has to bear the
    // same one.
    const auto checkSuppliedID = [&](const WorkspaceDefinition& definition) {
        if (definition.workspaceID != request.workspaceID)
            throw WorkspaceRepositoryError::mismatchedWorkspaceID(request.workspaceID, definition.workspaceID);
    };
    // An update or a deletion must name the revision it is based on.
    const auto checkExpectedRevision = [&] {
        if (!request.expectedWorkspaceRevision || request.expectedWorkspaceRevision != current)
            throw revisionConflict(request.workspaceID, request.expectedWorkspaceRevision, current);
    };

    std::optional<std::uint64_t> resulting;
    const WorkspaceRepositoryRequest::Change::Case& change = request.change.cases();
    if (const auto* create = std::get_if<WorkspaceRepositoryRequest::Change::Create>(&change)) {
        checkSuppliedID(create->definition);
        // A new Scene has no revision to be based on, so naming one is a conflict even when the
        // identifier is free.
        if (request.expectedWorkspaceRevision)
            throw revisionConflict(request.workspaceID, request.expectedWorkspaceRevision, current);
        if (current)
            throw WorkspaceRepositoryError::workspaceAlreadyExists(request.workspaceID);
        WorkspaceDefinition definition = create->definition;
        // Whatever revision the supplied definition carries is ignored; a new Scene starts at 1.
        definition.revision = 1;
        workspaces.push_back(std::move(definition));
        resulting = 1;
    } else if (const auto* update = std::get_if<WorkspaceRepositoryRequest::Change::Update>(&change)) {
        checkSuppliedID(update->definition);
        if (!current)
            throw WorkspaceRepositoryError::workspaceNotFound(request.workspaceID);
        checkExpectedRevision();
        WorkspaceDefinition definition = update->definition;
        // Counted on from the stored revision, not from the one in the supplied definition. It is
        // computed before the Scene is replaced, so a throw here changes nothing.
        definition.revision = nextRevision(*current);
        resulting = definition.revision;
        *found = std::move(definition);
    } else {
        // Anything that is neither a create nor an update is handled as a deletion, including a
        // case added to the variant later. A missing Scene is reported as not found before
        // revisions are compared.
        if (!current)
            throw WorkspaceRepositoryError::workspaceNotFound(request.workspaceID);
        checkExpectedRevision();
        workspaces.erase(found);
    }
    // Deletions get a receipt too, with no resulting revision. Because the receipt sits in the
    // same document as the change, both are saved together and a repeated request can be answered
    // by storedReceipt.
    next.completedOperations.push_back({request.operationID, request.workspaceID, fingerprint, committing, resulting});
    return resulting;
}

} // namespace sorvan
