#pragma once

#include "foundation/Actor.h"
#include "foundation/Json.h"
#include "model/ReopenDescriptorValidating.h"
#include "model/WorkspaceCatalogDocument.h"
#include "model/WorkspaceDefinition.h"
#include "repository/WorkspaceRepositoryStorage.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <memory>
#include <optional>

namespace sorvan {

// The single owner of the saved Scene catalog. Every operation runs on the actor's strand
// from its first read of the catalog to its commit without suspending, so no two operations
// interleave. A change reaches memory only after the whole new document passed validation
// and was written to disk, so nothing needs saving at exit. Callers get copies, never
// references into the catalog.
class WorkspaceRepository : public Actor {
public:
    // Loads and validates the catalog of `storage` (or starts empty when there is no file,
    // writing nothing). Throws WorkspaceRepositoryError (readFailed, unsupportedSchema,
    // invalidDocument or migrationNeedsVerification) and then yields no repository.
    WorkspaceRepository(const Executor& base, std::unique_ptr<WorkspaceRepositoryStorage> storage,
                        std::shared_ptr<const ReopenDescriptorValidating> descriptorValidator,
                        QUuid runtimeSessionID);
    // The same over the file "workspaces-v2.json" in `directoryURL`.
    WorkspaceRepository(const Executor& base, const QUrl& directoryURL,
                        std::shared_ptr<const ReopenDescriptorValidating> descriptorValidator,
                        QUuid runtimeSessionID);

    // The run that this repository stamps into journal records; fixed at construction.
    const QUuid& runtimeSessionID() const { return m_runtimeSessionID; }
    QUrl fileURL() const { return m_storage->fileURL(); }

    // A copy of the catalog as it is now.
    Task<WorkspaceCatalogDocument> latestDocument() const;

    // Reads, decodes and validates the file again and keeps it. With no file: the current
    // document while nothing was ever committed, readFailed (file not found) otherwise. On any
    // failure the catalog in memory stays as it was.
    Task<WorkspaceCatalogDocument> reload();

    // A copy of the first Scene with this identifier; nothing when there is none.
    Task<std::optional<WorkspaceDefinition>> workspace(QUuid id) const;

    // Commits `document` as the next catalog: raises its catalogRevision (the caller keeps the
    // raised number even when a later step fails), validates, encodes and saves it, then
    // keeps it. Throws revisionOverflow, the validation error unchanged, or saveFailed; on
    // failure the file and the catalog in memory keep their old content. The caller must
    // await it before touching `document` again.
    Task<void> persist(WorkspaceCatalogDocument& document);

    // The file's bytes as a document: the schema version alone first, so that another format
    // is refused with unsupportedSchema before its content is read; then the whole document.
    // Throws unsupportedSchema or the decoder's own errors.
    static WorkspaceCatalogDocument decodeDocument(const QByteArray& bytes);

    // The repository's one encoder, for the file and for request fingerprints: pretty-printed,
    // keys sorted, dates as whole-second ISO-8601 text, byte strings as base64. Its layout
    // must never change, because stored fingerprints are compared byte for byte.
    static QByteArray encode(const json::Value& value);

private:
    // The steps of an operation; they run on the strand and never suspend.
    std::optional<WorkspaceCatalogDocument> readDocument() const;
    void persistNow(WorkspaceCatalogDocument& document);
    // Encodes and saves a validated document and makes it the catalog in memory.
    void commitNow(const WorkspaceCatalogDocument& document);
    QString filePath() const;

    std::unique_ptr<WorkspaceRepositoryStorage> m_storage;
    std::shared_ptr<const ReopenDescriptorValidating> m_descriptorValidator;
    WorkspaceCatalogDocument m_latestDocument;
    QUuid m_runtimeSessionID;
};

} // namespace sorvan
