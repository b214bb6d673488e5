// WorkspaceMigrationCoordinator: what a run that ended early leaves behind — the phase, the
// message, the log lines and the journal records.

#include "scenes/migration/WorkspaceMigrationCoordinator.h"

#include "foundation/CancellationError.h"
#include "foundation/Error.h"
#include "foundation/ExceptionDescription.h"
#include "foundation/Log.h"
#include "foundation/LogCategories.h"
#include "localisation/L10n.h"
#include "model/WorkspaceMigrationNativeFailure.h"
#include "model/WorkspaceMigrationStatus.h"
#include "model/WorkspaceMigrationVerification.h"
#include "model/WorkspaceRuntimeSession.h"
#include "model/WorkspaceSpaceDiagnostic.h"
#include "scenes/migration/WorkspaceMigrationFailure.h"

#include <QStringList>

#include <utility>

namespace sorvan {

namespace {

// An error as the platform's error object carries it.
struct ErrorReading {
    // The description goes into user-facing text, while domain and code go into the journal record
    // when the error carries no window server diagnostics.
    QString description;
    QString domain;
    long long code = 0;
};

// Accepts any error, including a null one. The application's own type is tried first so that its
// domain and code survive; other standard exceptions give their type name and code 1. A null
// pointer, or a thrown value that is not an exception, falls through to the general reading at the
// end.
ErrorReading readError(const std::exception_ptr& error)
{
    if (error) {
        try {
            std::rethrow_exception(error);
        } catch (const Error& own) {
            return {L10n::localizedDescription(own), own.domain(), own.code()};
        } catch (const std::exception& other) {
            // Like the bridging of a foreign error: its type names the domain, the code is 1.
            return {QString::fromUtf8(other.what()), exceptionTypeName(other), 1};
        } catch (...) {
        }
    }
    return {describeException(error, ExceptionRendering::description), QStringLiteral("Sorvan"), 1};
}

// A copy: whether rethrowing hands out the stored object itself is left open.
template <class E>
std::optional<E> errorAs(const std::exception_ptr& error)
{
    // Rethrowing a null exception_ptr is undefined, so it is answered as no match.
    if (!error)
        return std::nullopt;
    try {
        std::rethrow_exception(error);
    } catch (const E& matching) {
        return matching;
    } catch (...) {
    }
    return std::nullopt;
}

// For a migration failure its kind alone decides, and the general cancellation test is not
// consulted. A declined choice that reaches this point therefore counts as a pause unless a stop
// was requested.
bool endsAsCancellation(const std::exception_ptr& error)
{
    if (const auto failure = errorAs<WorkspaceMigrationFailure>(error))
        return failure->kind == WorkspaceMigrationFailure::Kind::cancelled;
    return isCancellation(error);
}

// The window server's own diagnostics the error carries, in order.
std::vector<WorkspaceSpaceDiagnostic> nativeDiagnostics(const std::exception_ptr& error)
{
    // An empty result means the error is of neither kind, or carries no diagnostics;
    // failureDiagnostics then builds a record of its own.
    if (const auto native = errorAs<WorkspaceMigrationNativeFailure>(error))
        return native->diagnostics;
    if (const auto single = errorAs<WorkspaceSpaceDiagnosticError>(error))
        return {single->diagnostic()};
    return {};
}

QString uuidText(const std::optional<QUuid>& id)
{
    return id ? id->toString(QUuid::WithoutBraces).toUpper() : QStringLiteral("none");
}

template <class T>
QString optionalNumber(const std::optional<T>& value)
{
    // The word keeps a missing value apart from a real 0 in the log.
    return value ? QString::number(*value) : QStringLiteral("none");
}

// A fixed text with the error's description as its one argument, resolved now.
QString appendedText(const QString& key, const std::exception_ptr& error)
{
    return L10n::text(L10n::Message(key, {readError(error).description}));
}

} // namespace

// Works in a fixed order: settle the phase, read the current member's window again, log, write the
// journal, and publish the message last. The message comes last because the inspection and each
// refused journal write may add to its text. Errors from the inspection and the writes are caught
// on the way, so one failing step does not keep the later ones from running.
Task<void> WorkspaceMigrationCoordinator::recordFailure(std::exception_ptr error)
{
    const std::shared_ptr<WorkspaceMigrationCoordinator> self = shared_from_this();
    requireMainActor("WorkspaceMigrationCoordinator::recordFailure");

    // A choice declined before this run journalled anything moved nothing: the run is undone
    // as if never started, the Scene where it was and the editor as it was.
    if (const auto failure = errorAs<WorkspaceMigrationFailure>(error);
        failure && failure->kind == WorkspaceMigrationFailure::Kind::declined && !operation_.value()) {
        logInfo(lcSceneMigration(), "migration workspace=%1 cancelled by the user before anything moved: %2",
                uuidText(workspaceID_.value()), failure->detail);
        phase_.set(WorkspaceMigrationPhase::idle);
        messageContent_.set(std::nullopt);
        setLatestObservations({});
        requestedTarget_.set(std::nullopt);
        co_return;
    }

    // Taken once: a stop pressed while the records are written does not turn a pause into a
    // cancellation.
    const bool cancelled = cancellationRequested_ || endsAsCancellation(error);
    // Read before the next line overwrites it: the phase in which the run failed decides the
    // prefix below and names the operation in the journal record.
    const WorkspaceMigrationPhase failurePhase = phase_.value();
    phase_.set(cancelled ? WorkspaceMigrationPhase::cancelled : WorkspaceMigrationPhase::paused);

    QString text = readError(error).description;
    // If saving fails with the description "X", the text becomes the prefix followed by "X". It
    // tells the user that the windows have moved although the Scene's new location is not
    // confirmed.
    if (failurePhase == WorkspaceMigrationPhase::saving)
        text = L10n::text(L10n::Message(QStringLiteral("窗口已移动，Scene 位置尚未确认保存："))) + text;

    const std::optional<QUuid> memberID = currentMemberID_.value();
    if (memberID) {
        // A member without a selection has no known window to read again, so its stored
        // observation, if there is one, stays as it is.
        const auto selected = runSelections_.find(*memberID);
        if (selected != runSelections_.end()) {
            const WorkspaceWindowID windowID = selected->second;
            std::exception_ptr inspectionError;
            try {
                // The step may have moved the window before it failed. This fresh reading is what
                // the journal then records as the member's position, in place of the one taken
                // before the step.
                WorkspaceMigrationWindowObservation observation = co_await driver_.inspect(windowID);
                setLatestObservation(*memberID, std::move(observation));
            } catch (...) {
                // Kept and handled after the try, so that a window that cannot be read does not
                // stop the logging and journalling below.
                inspectionError = std::current_exception();
            }
            if (inspectionError) {
                // The older observation has to go, or the journal would present a position from
                // before the failure as the state after it. Without an entry, both the record's
                // observation and its source stay empty.
                latestObservations_.modify([&](Observations& stored) { stored.erase(*memberID); });
                text += appendedText(QStringLiteral("；失败后实际窗口状态待核验：%1$@"), inspectionError);
            }
        }
    }

    // Logged ahead of the journal writes, so additions about refused writes reach the user's
    // message but not this log line.
    logFailure(error, text);
    co_await recordFailureInJournal(error, cancelled, failurePhase, text);
    // Fixed text: it must not follow a later language switch.
    messageContent_.set(L10n::Message(QStringLiteral("%1$@"), {text}));
}

void WorkspaceMigrationCoordinator::logFailure(const std::exception_ptr& error, const QString& text) const
{
    const std::optional<WorkspaceMigrationOperation>& held = operation_.value();
    logError(lcSceneMigration(), "migration workspace=%1 operation=%2 member=%3: %4", uuidText(workspaceID_.value()),
             uuidText(held ? std::optional(held->intent.operationID) : std::nullopt),
             uuidText(currentMemberID_.value()), text);
    // Only a WorkspaceMigrationNativeFailure gets a line for each diagnostic. An error holding a
    // single space diagnostic has just the general line above, though its diagnostic still goes
    // into the journal.
    if (!errorAs<WorkspaceMigrationNativeFailure>(error).has_value())
        return;
    for (const WorkspaceSpaceDiagnostic& diagnostic : nativeDiagnostics(error)) {
        QStringList spaces;
        for (const WorkspaceSpaceID space : diagnostic.spaceIDs)
            spaces.append(QString::number(space.rawValue));
        logError(lcSceneMigration(),
                 "native migration operation=%1 domain=%2 code=%3 pid=%4 window=%5 spaces=%6 batch=%7 os=%8",
                 diagnostic.operation, diagnostic.domain, optionalNumber(diagnostic.code),
                 optionalNumber(diagnostic.processIdentifier), optionalNumber(diagnostic.windowID),
                 spaces.join(QLatin1Char(',')), uuidText(diagnostic.batchID), diagnostic.osVersion);
    }
}

// Makes one journal record for each window server diagnostic, or a single general record when
// there are none. An error with two diagnostics gives two records with their own operation,
// domain, code and system version, and `text` is not used. An ordinary error that ended the saving
// phase gives one record, named after that phase and carrying `text`.
std::vector<WorkspaceMigrationDiagnostic>
WorkspaceMigrationCoordinator::failureDiagnostics(const std::exception_ptr& error,
                                                  WorkspaceMigrationPhase failurePhase, const QString& text) const
{
    std::optional<WorkspaceLocationEvidence> source;
    // The source is the position last observed for the current member, which recordFailure has
    // just refreshed or erased. It stays empty without a current member or an observation.
    if (const std::optional<QUuid>& memberID = currentMemberID_.value()) {
        const auto entry = latestObservations_.value().find(*memberID);
        if (entry != latestObservations_.value().end())
            source = entry->second.position;
    }
    std::optional<WorkspaceLocationEvidence> target;
    if (operation_.value())
        target = operation_.value()->target;

    std::vector<WorkspaceMigrationDiagnostic> records;
    for (const WorkspaceSpaceDiagnostic& diagnostic : nativeDiagnostics(error)) {
        WorkspaceMigrationDiagnostic record;
        record.operation = diagnostic.operation;
        record.domain = diagnostic.domain;
        record.code = diagnostic.code;
        record.message = diagnostic.detail;
        record.batchID = diagnostic.batchID;
        record.systemVersion = diagnostic.osVersion;
        record.source = source;
        record.target = target;
        records.push_back(std::move(record));
    }
    if (!records.empty())
        return records;

    const ErrorReading reading = readError(error);
    WorkspaceMigrationDiagnostic record;
    record.operation = rawValue(failurePhase);
    record.domain = reading.domain;
    record.code = reading.code;
    record.message = text;
    record.systemVersion = systemVersion_;
    record.source = source;
    record.target = target;
    return {std::move(record)};
}

// `text` is a reference held across awaits, so the caller must keep the string alive until this
// task ends. recordFailure does so by awaiting it at once.
Task<void> WorkspaceMigrationCoordinator::recordFailureInJournal(std::exception_ptr error, bool cancelled,
                                                                 WorkspaceMigrationPhase failurePhase, QString& text)
{
    const std::shared_ptr<WorkspaceMigrationCoordinator> self = shared_from_this();
    // Asked again before each write instead of once, because every successful write replaces
    // `operation_` and awaits let the state change. Cancelling comes last: a cancelled operation
    // would no longer pass the active test that the other two writes need.
    const auto heldStatus = [this]() -> std::optional<WorkspaceMigrationStatus> {
        if (!operation_.value())
            return std::nullopt;
        return operation_.value()->status;
    };

    // Each write stands alone: a refused one lengthens the text and the next is still tried.
    if (const std::optional<QUuid> memberID = currentMemberID_.value();
        memberID && heldStatus() == WorkspaceMigrationStatus::active) {
        // A window that has gone gets its own member phase, so the journal tells it apart from a
        // window that is still there but could not be handled.
        const auto failure = errorAs<WorkspaceMigrationFailure>(error);
        const WorkspaceMigrationMemberPhase memberPhase =
            failure && failure->kind == WorkspaceMigrationFailure::Kind::disappeared
            ? WorkspaceMigrationMemberPhase::disappeared
            : WorkspaceMigrationMemberPhase::failed;
        std::optional<WorkspaceMigrationWindowObservation> observation;
        const auto entry = latestObservations_.value().find(*memberID);
        if (entry != latestObservations_.value().end())
            observation = entry->second;
        std::exception_ptr writeError;
        try {
            // The diagnostics take `text` as it stands now, so notes added by this write's own
            // failure or by later ones are not part of the stored record.
            co_await recordMemberProgress(*memberID, memberPhase, std::move(observation),
                                          failureDiagnostics(error, failurePhase, text));
        } catch (...) {
            writeError = std::current_exception();
        }
        if (writeError)
            text += appendedText(QStringLiteral("；进度保存失败：%1$@"), writeError);
    }

    // Written only when the run recorded a viewpoint failure and a last viewpoint is known, since
    // the record has to state which viewpoint was seen.
    if (viewpointFailure_ && lastViewpoint_ && heldStatus() == WorkspaceMigrationStatus::active) {
        // A reference into `operation_`, so it must not be used after the set() below replaces
        // that value.
        const WorkspaceMigrationOperation& held = *operation_.value();
        WorkspaceMigrationVerification verification;
        verification.operationVersion = held.operationVersion;
        verification.runtimeSessionID = lastViewpoint_->runtimeSessionID;
        verification.verifiedAt = clock_->now();
        verification.viewpointAfter = *lastViewpoint_;
        // Marks the verification as not passed: it stores the viewpoint found, not a successful
        // check of the layout.
        verification.viewpointPreserved = false;
        std::exception_ptr writeError;
        try {
            WorkspaceMigrationOperation stored =
                co_await repository_->recordMigrationVerification(held.intent.operationID, std::move(verification));
            operation_.set(std::move(stored));
        } catch (...) {
            writeError = std::current_exception();
        }
        if (writeError)
            text += appendedText(QStringLiteral("；视角观察保存失败：%1$@"), writeError);
    }

    // Only the run's own operation: an active operation the start merely found belongs to
    // someone else's migration, and stopping this run must not cancel it.
    if (cancelled && heldStatus() && heldStatus() != WorkspaceMigrationStatus::completed
        && ownOperationID_ == operation_.value()->intent.operationID) {
        // Time, ID and version are copied out before the await. The version comes from the
        // operation as the writes above left it, not from the state at the moment of failure.
        const QDateTime now = clock_->now();
        const QUuid operationID = operation_.value()->intent.operationID;
        const std::uint64_t version = operation_.value()->operationVersion;
        std::exception_ptr writeError;
        try {
            WorkspaceMigrationOperation stored = co_await repository_->cancelMigration(operationID, version, now);
            operation_.set(std::move(stored));
        } catch (...) {
            writeError = std::current_exception();
        }
        if (writeError)
            text += appendedText(QStringLiteral("；取消记录保存失败：%1$@"), writeError);
    }
}

} // namespace sorvan
