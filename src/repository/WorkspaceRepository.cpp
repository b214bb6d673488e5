#include "repository/WorkspaceRepository.h"

#include "foundation/Error.h"
#include "foundation/JsonError.h"
#include "foundation/Log.h"
#include "localisation/L10n.h"
#include "repository/JSONWorkspaceRepositoryStorage.h"
#include "repository/WorkspaceCatalogReadFailure.h"
#include "repository/WorkspaceCatalogRetention.h"
#include "repository/WorkspaceCatalogValidation.h"
#include "repository/WorkspaceFileError.h"
#include "repository/WorkspaceRepositoryError.h"
#include "repository/WorkspaceRepositoryFailureDetail.h"
#include "repository/WorkspaceRevision.h"

#include <QUuid>

namespace sorvan {

namespace {

// The version alone, read before anything else of a file.
struct VersionProbe {
    std::int64_t schemaVersion = 0;

    static VersionProbe fromJson(const json::Decoder& decoder) { return {decoder.field("schemaVersion").int64()}; }
};

// What went wrong, in English, without the file's path: the system's own words for a file
// that could not be read, else the error's description and reason (for a damaged file, the
// parser's reason and the place in the document).
QString logReason(const Error& cause)
{
    if (const auto* file = dynamic_cast<const WorkspaceFileError*>(&cause))
        return file->systemReason();
    // A broken rule says which, and which Scene.
    if (const auto* refusal = dynamic_cast<const WorkspaceRepositoryError*>(&cause)) {
        const auto* invalid = std::get_if<WorkspaceRepositoryError::InvalidDocument>(&refusal->cases());
        if (invalid && !invalid->logReason.isEmpty())
            return invalid->logReason;
    }
    QString reason = L10n::localizedDescription(cause, AppLanguage::english);
    if (const std::optional<L10n::Message> detail = cause.failureReason())
        reason += u' ' + L10n::text(*detail, AppLanguage::english);
    return reason;
}

// One line for a catalog that could not be read: the cause a person was told, the error
// behind it and, for a file that is no JSON, the line and column where the parser stopped, so
// that the damage can be found in the file. Only the file's path is private.
void logReadFailure(const WorkspaceRepositoryError& failure, const Error& cause, const QString& path)
{
    const auto* parse = dynamic_cast<const json::JsonError*>(&cause);
    const std::optional<json::TextPosition> position = parse ? parse->position() : std::nullopt;
    const QString none = QStringLiteral("none");
    logError(lcWorkspaceRepository(),
             "event=catalogReadFailed trace=%1 cause=%2 domain=%3 code=%4 line=%5 column=%6 path=%7 reason=%8",
             QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(),
             WorkspaceCatalogReadFailure::causeOf(failure), cause.domain(), cause.code(),
             position ? QString::number(position->line) : none, position ? QString::number(position->column) : none,
             logPrivate(path), logReason(cause));
}

// A file another program changed that did not read yet: it may be in the middle of its writes,
// and is read again once it stayed quiet.
void logReadPostponed(const WorkspaceRepositoryError& failure, const Error& cause)
{
    logInfo(lcWorkspaceRepository(), "event=catalogReadPostponed cause=%1 domain=%2 code=%3 reason=%4",
            WorkspaceCatalogReadFailure::causeOf(failure), cause.domain(), cause.code(), logReason(cause));
}

} // namespace

void WorkspaceRepository::logRefusal(const WorkspaceRepositoryError& refusal)
{
    if (const std::optional<WorkspaceRepositoryError::Log> line = refusal.log()) {
        logError(lcWorkspaceRepository(), "event=%1 trace=%2 %3", line->event,
                 QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(), line->fields);
    }
}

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
    return Actor::onActor([self = shared_from_this()] { return self->reloadOnActor(); });
}

Task<bool> WorkspaceRepository::reloadIfChangedElsewhere()
{
    return Actor::onActor([self = shared_from_this()] {
        return self->reloadIfChangedElsewhereOnActor(false) != ElsewhereReload::unchanged;
    });
}

Task<WorkspaceRepository::ElsewhereReload> WorkspaceRepository::reloadIfChangedElsewhereOrWait()
{
    return Actor::onActor([self = shared_from_this()] { return self->reloadIfChangedElsewhereOnActor(true); });
}

WorkspaceRepository::ElsewhereReload WorkspaceRepository::reloadIfChangedElsewhereOnActor(bool waiting)
{
    // A file that cannot be read stays another writer's until it is read: every change of it
    // may be its repair.
    if (!unreadable_ && !storage_->changedSinceLastAccess())
        return ElsewhereReload::unchanged;
    try {
        reloadOnActor(waiting);
    } catch (const WorkspaceRepositoryError&) {
        // A file read as none is no longer another writer's: it was removed, and the catalog is
        // what no file at start makes, the empty one.
        if (!storage_->changedSinceLastAccess()) {
            latestDocument_ = WorkspaceCatalogDocument{};
            encoding_ = {};
            unreadable_.reset();
            return ElsewhereReload::read;
        }
        // Else kept as unreadable_ and logged, the reload's listener showing it (reading on
        // this strand after what follows); or, waiting, left for the next read.
        if (waiting)
            return ElsewhereReload::notReadYet;
    }
    return ElsewhereReload::read;
}

Task<std::optional<WorkspaceRepositoryError>> WorkspaceRepository::unreadableCatalog() const
{
    return onActor([self = shared_from_this()] { return self->unreadable_; });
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

WorkspaceCatalogDocument WorkspaceRepository::reloadOnActor(bool waiting)
{
    struct Notify {
        const std::function<void()>& onReload;
        bool told = true;
        ~Notify()
        {
            if (told && onReload)
                onReload();
        }
    } notify{onReload_};
    std::optional<WorkspaceCatalogDocument> document;
    try {
        document = readDocument(waiting);
    } catch (const WorkspaceRepositoryError& failure) {
        if (waiting) {
            notify.told = false;
            throw;
        }
        // Kept as a failure to read the file, which names it, whatever made the file unreadable.
        unreadable_ = std::holds_alternative<WorkspaceRepositoryError::ReadFailed>(failure.cases())
            ? failure
            : WorkspaceRepositoryError::readFailed(filePath(), WorkspaceRepositoryFailureDetail::from(failure));
        throw;
    }
    if (!document) {
        // A catalog that was committed cannot silently become empty again.
        if (latestDocument_.catalogRevision == 0)
            return latestDocument_;
        throw WorkspaceRepositoryError::readFailed(
            filePath(), WorkspaceRepositoryFailureDetail::from(WorkspaceFileError::noSuchFile()));
    }
    unreadable_.reset();
    latestDocument_ = std::move(*document);
    // The file may have been changed behind the repository's back: its bytes are encoded anew.
    encoding_ = {};
    return latestDocument_;
}

// The catalog another writer left becomes the one in memory; a file that cannot be read fails
// the commit as a catalog that cannot be read (unreadableCatalog), never as a document this
// commit made.
WorkspaceCatalogDocument WorkspaceRepository::reloadAfterAnotherWriter()
{
    try {
        return reloadOnActor();
    } catch (const WorkspaceRepositoryError&) {
        // A file read as none (another writer removed it) leaves the empty catalog, as above.
        if (storage_->changedSinceLastAccess()) {
            if (unreadable_)
                throw *unreadable_;
            throw;
        }
    }
    latestDocument_ = WorkspaceCatalogDocument{};
    encoding_ = {};
    unreadable_.reset();
    return latestDocument_;
}

std::optional<WorkspaceCatalogDocument> WorkspaceRepository::readDocument(bool waiting) const
{
    try {
        std::optional<QByteArray> bytes = storage_->load();
        if (!bytes) {
            storage_->acceptLoaded();
            return std::nullopt;
        }
        WorkspaceCatalogDocument document = decodeDocument(*bytes);
        WorkspaceCatalogValidation::validateDocument(document, *descriptorValidator_);
        // Only a file that decoded is known: one that did not must never count as read.
        storage_->acceptLoaded();
        return document;
    } catch (const WorkspaceRepositoryError& failure) {
        if (waiting)
            logReadPostponed(failure, failure);
        else
            logReadFailure(failure, failure, filePath());
        throw;
    } catch (const Error& error) {
        WorkspaceRepositoryError failure =
            WorkspaceRepositoryError::readFailed(filePath(), WorkspaceRepositoryFailureDetail::from(error));
        if (waiting)
            logReadPostponed(failure, error);
        else
            logReadFailure(failure, error, filePath());
        throw failure;
    }
}

void WorkspaceRepository::persistOnActor(WorkspaceCatalogDocument& document)
{
    document.catalogRevision = nextRevision(document.catalogRevision);
    // Only a commit that succeeds takes anything out of the caller's lists.
    std::vector<WorkspaceOperationReceipt> receipts = document.completedOperations;
    std::vector<WorkspaceMigrationOperation> operations = document.migrationOperations;
    try {
        WorkspaceCatalogRetention::prune(document, latestDocument_);
        WorkspaceCatalogValidation::validateDocument(document, *descriptorValidator_);
        commitOnActor(document);
    } catch (...) {
        document.completedOperations = std::move(receipts);
        document.migrationOperations = std::move(operations);
        throw;
    }
    document = latestDocument_;
}

void WorkspaceRepository::commitOnActor(const WorkspaceCatalogDocument& document)
{
    // A person reads what failed in words; the error behind it is for the log, where only the
    // file's path is private.
    const auto failedSave = [this](const Error& error) {
        logError(lcWorkspaceRepository(), "event=catalogSaveFailed trace=%1 domain=%2 code=%3 path=%4 reason=%5",
                 QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(), error.domain(), error.code(),
                 logPrivate(filePath()), logReason(error));
        return WorkspaceRepositoryError::saveFailed(filePath(), WorkspaceRepositoryFailureDetail::from(error));
    };
    // The catalog in memory is what the loader makes of the bytes (dates in whole seconds,
    // above all), so it equals what a restart reads; and bytes it could not read are never
    // saved.
    WorkspaceCatalogEncoding::Encoded encoded;
    try {
        encoded = encoding_.encode(document, latestDocument_);
    } catch (const json::EncodeError& error) {
        throw failedSave(error);
    } catch (const json::DecodeError& error) {
        throw failedSave(error);
    }
    // Another writer's catalog (a second copy of the program, say) is never written over: it
    // becomes the catalog in memory, and the commit fails as a conflict the caller can retry.
    // While that file cannot be read it stays another writer's, so every commit fails here.
    if (storage_->changedSinceLastAccess()) {
        const std::uint64_t held = latestDocument_.catalogRevision;
        const std::uint64_t found = reloadAfterAnotherWriter().catalogRevision;
        logError(lcWorkspaceRepository(), "event=catalogChangedByAnotherWriter heldRevision=%1 foundRevision=%2", held,
                 found);
        throw WorkspaceRepositoryError::revisionConflict(QUuid(), held, found);
    }
    try {
        storage_->save(encoded.bytes);
    } catch (const Error& error) {
        throw failedSave(error);
    }
    latestDocument_ = std::move(encoded.document);
    encoding_ = std::move(encoded.encoding);
    unreadable_.reset();
}

QString WorkspaceRepository::filePath() const
{
    return storage_->fileURL().toLocalFile();
}

} // namespace sorvan
