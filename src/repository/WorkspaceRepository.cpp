#include "repository/WorkspaceRepository.h"

#include "foundation/Error.h"
#include "repository/JSONWorkspaceRepositoryStorage.h"
#include "repository/WorkspaceCatalogValidation.h"
#include "repository/WorkspaceFileError.h"
#include "repository/WorkspaceRepositoryError.h"
#include "repository/WorkspaceRepositoryFailureDetail.h"
#include "repository/WorkspaceRevision.h"
#include "repository/WorkspaceValidationFailure.h"

namespace sorvan {

namespace {

// The version alone, read before anything else of a file.
struct VersionProbe {
    std::int64_t schemaVersion = 0;

    static VersionProbe fromJson(const json::Decoder& decoder) { return {decoder.field("schemaVersion").int64()}; }
};

} // namespace

WorkspaceRepository::WorkspaceRepository(const Executor& base, std::unique_ptr<WorkspaceRepositoryStorage> storage,
                                         std::shared_ptr<const ReopenDescriptorValidating> descriptorValidator,
                                         QUuid runtimeSessionID)
    : Actor(base)
    , storage_(std::move(storage))
    , descriptorValidator_(std::move(descriptorValidator))
    , runtimeSessionID_(runtimeSessionID)
{
    // Nothing else can reach the repository before its constructor returns, so the load runs
    // here, off the strand, without racing any operation.
    if (std::optional<WorkspaceCatalogDocument> document = readDocument())
        latestDocument_ = std::move(*document);
}

WorkspaceRepository::WorkspaceRepository(const Executor& base, const QUrl& directoryURL,
                                         std::shared_ptr<const ReopenDescriptorValidating> descriptorValidator,
                                         QUuid runtimeSessionID)
    : WorkspaceRepository(base, std::make_unique<JSONWorkspaceRepositoryStorage>(directoryURL),
                          std::move(descriptorValidator), runtimeSessionID)
{
}

Task<WorkspaceCatalogDocument> WorkspaceRepository::latestDocument() const
{
    return onActor([self = shared_from_this()] { return self->latestDocument_; });
}

Task<WorkspaceCatalogDocument> WorkspaceRepository::reload()
{
    return onActor([self = shared_from_this()] { return self->reloadOnActor(); });
}

Task<std::optional<WorkspaceDefinition>> WorkspaceRepository::workspace(QUuid id) const
{
    return onActor([self = shared_from_this(), id]() -> std::optional<WorkspaceDefinition> {
        for (const WorkspaceDefinition& definition : self->latestDocument_.workspaces) {
            if (definition.workspaceID == id)
                return definition;
        }
        return std::nullopt;
    });
}

Task<void> WorkspaceRepository::persist(WorkspaceCatalogDocument& document)
{
    return onActor([self = shared_from_this(), &document] { self->persistOnActor(document); });
}

WorkspaceCatalogDocument WorkspaceRepository::decodeDocument(const QByteArray& bytes)
{
    const json::Value root = json::parse(bytes);
    const json::Decoder decoder(root);
    const VersionProbe probe = VersionProbe::fromJson(decoder);
    if (probe.schemaVersion != WorkspaceCatalogDocument::currentSchemaVersion)
        throw WorkspaceRepositoryError::unsupportedSchema(probe.schemaVersion);
    return WorkspaceCatalogDocument::fromJson(decoder);
}

QByteArray WorkspaceRepository::encode(const json::Value& value)
{
    return json::encodePretty(value);
}

WorkspaceCatalogDocument WorkspaceRepository::reloadOnActor()
{
    std::optional<WorkspaceCatalogDocument> document = readDocument();
    if (!document) {
        // A catalog that was committed cannot silently become empty again.
        if (latestDocument_.catalogRevision == 0)
            return latestDocument_;
        throw WorkspaceRepositoryError::readFailed(
            filePath(), WorkspaceRepositoryFailureDetail::from(WorkspaceFileError::noSuchFile()));
    }
    latestDocument_ = std::move(*document);
    return latestDocument_;
}

std::optional<WorkspaceCatalogDocument> WorkspaceRepository::readDocument() const
{
    try {
        std::optional<QByteArray> bytes = storage_->load();
        if (!bytes)
            return std::nullopt;
        WorkspaceCatalogDocument document = decodeDocument(*bytes);
        WorkspaceCatalogValidation::validateDocument(document, *descriptorValidator_);
        return document;
    } catch (const WorkspaceRepositoryError&) {
        throw;
    } catch (const Error& error) {
        throw WorkspaceRepositoryError::readFailed(filePath(), WorkspaceRepositoryFailureDetail::from(error));
    }
}

void WorkspaceRepository::persistOnActor(WorkspaceCatalogDocument& document)
{
    document.catalogRevision = nextRevision(document.catalogRevision);
    WorkspaceCatalogValidation::validateDocument(document, *descriptorValidator_);
    document = commitOnActor(document);
}

WorkspaceCatalogDocument WorkspaceRepository::commitOnActor(const WorkspaceCatalogDocument& document)
{
    const auto failedSave = [this](const Error& error) {
        return WorkspaceRepositoryError::saveFailed(filePath(), WorkspaceRepositoryFailureDetail::from(error));
    };
    json::Value value;
    QByteArray bytes;
    try {
        value = document.toJson();
        bytes = encode(value);
    } catch (const json::EncodeError& error) {
        throw failedSave(error);
    }
    // The loader refuses deeper text, so committing it would lose the whole catalog at the
    // next start.
    if (json::depth(value) > json::defaultMaxDepth)
        validation::failInvalid(QStringLiteral("布局层级过深"));
    // The catalog in memory is what the loader makes of these bytes (dates in whole seconds,
    // above all), so it equals what a restart reads; and bytes it could not read are never
    // saved.
    WorkspaceCatalogDocument stored;
    try {
        stored = decodeDocument(bytes);
    } catch (const json::DecodeError& error) {
        throw failedSave(error);
    }
    try {
        storage_->save(bytes);
    } catch (const Error& error) {
        throw failedSave(error);
    }
    latestDocument_ = stored;
    return stored;
}

QString WorkspaceRepository::filePath() const
{
    return storage_->fileURL().toLocalFile();
}

} // namespace sorvan
