/*
 * Gives the repository's failures one throwable type, in which the active case says what went
 * wrong and carries the values that belong to it. The cases are plain structs gathered in a
 * variant, and CaseError builds the error class on top of them. Callers normally go through the
 * static factory functions, which fix the order of the values and move texts into place. Errors
 * hold data only; wording is produced on request by localizedDescription, so a new case needs a
 * struct, an entry in the variant and a message.
 */
#pragma once

#include "foundation/CaseError.h"
#include "repository/WorkspaceRepositoryFailureDetail.h"

#include <QString>
#include <QUuid>

#include <cstdint>
#include <optional>
#include <variant>

namespace sorvan {

// The cases of WorkspaceRepositoryError.
struct WorkspaceRepositoryErrorCases {
    struct ReadFailed {
        QString location; // the catalog file's full path
        WorkspaceRepositoryFailureDetail detail;
        // Declared here and defined in the source file because the path is compared by canonical
        // equivalence, which a defaulted operator would not do.
        friend bool operator==(const ReadFailed&, const ReadFailed&);
    };
    // Both numbers are kept so that the message can show what the catalog has beside what the
    // program supports.
    struct UnsupportedSchema {
        long long found = 0;
        long long supported = 0;
        friend bool operator==(const UnsupportedSchema&, const UnsupportedSchema&) = default;
    };
    struct InvalidDocument {
        // Text shown to a person as part of the message, so it should be resolved before the error
        // is made.
        QString reason;
        friend bool operator==(const InvalidDocument&, const InvalidDocument&);
    };
    struct WorkspaceAlreadyExists {
        QUuid workspaceID;
        friend bool operator==(const WorkspaceAlreadyExists&, const WorkspaceAlreadyExists&) = default;
    };
    // The identifier is there for code that handles the error; the message leaves it out.
    struct WorkspaceNotFound {
        QUuid workspaceID;
        friend bool operator==(const WorkspaceNotFound&, const WorkspaceNotFound&) = default;
    };
    struct RevisionConflict {
        QUuid workspaceID;
        // Absent when the request named no revision, as with an update that omits it.
        std::optional<std::uint64_t> expected;
        // Absent when the Scene does not exist, as when a create names an expected revision for an
        // unused identifier.
        std::optional<std::uint64_t> actual;
        friend bool operator==(const RevisionConflict&, const RevisionConflict&) = default;
    };
    // `requested` is the identifier the request is addressed to, `supplied` the one inside the
    // Scene definition that came with it.
    struct MismatchedWorkspaceID {
        QUuid requested;
        QUuid supplied;
        friend bool operator==(const MismatchedWorkspaceID&, const MismatchedWorkspaceID&) = default;
    };
    // Raised when an identifier already stands for another request, for a change in the same
    // commit or for a migration. Sending the same request again under its own identifier is
    // answered from the receipt instead.
    struct ReusedOperationID {
        QUuid operationID;
        friend bool operator==(const ReusedOperationID&, const ReusedOperationID&) = default;
    };
    // Carries the Scene and the operation that has to be cancelled first, since the message names
    // both.
    struct MigrationAlreadyActive {
        QUuid workspaceID;
        QUuid operationID;
        friend bool operator==(const MigrationAlreadyActive&, const MigrationAlreadyActive&) = default;
    };
    struct MigrationNotFound {
        QUuid operationID;
        friend bool operator==(const MigrationNotFound&, const MigrationNotFound&) = default;
    };
    // Unlike in RevisionConflict, both numbers are always present.
    struct MigrationVersionConflict {
        QUuid operationID;
        std::uint64_t expected = 0;
        std::uint64_t actual = 0;
        friend bool operator==(const MigrationVersionConflict&, const MigrationVersionConflict&) = default;
    };
    struct MigrationNotActive {
        QUuid operationID;
        friend bool operator==(const MigrationNotActive&, const MigrationNotActive&) = default;
    };
    struct MigrationNeedsVerification {
        QUuid operationID;
        QString reason;
        friend bool operator==(const MigrationNeedsVerification&, const MigrationNeedsVerification&);
    };
    // Names the member as well as the operation, because the result that went stale is that of a
    // single member.
    struct StaleMigrationProgress {
        QUuid operationID;
        QUuid memberID;
        friend bool operator==(const StaleMigrationProgress&, const StaleMigrationProgress&) = default;
    };
    struct SaveFailed {
        QString location; // the catalog file's full path
        WorkspaceRepositoryFailureDetail detail;
        friend bool operator==(const SaveFailed&, const SaveFailed&);
    };
    // Carries no values, so two errors of this case are always equal.
    struct RevisionOverflow {
        friend bool operator==(const RevisionOverflow&, const RevisionOverflow&) = default;
    };
    using Case = std::variant<ReadFailed, UnsupportedSchema, InvalidDocument, WorkspaceAlreadyExists,
                              WorkspaceNotFound, RevisionConflict, MismatchedWorkspaceID, ReusedOperationID,
                              MigrationAlreadyActive, MigrationNotFound, MigrationVersionConflict,
                              MigrationNotActive, MigrationNeedsVerification, StaleMigrationProgress, SaveFailed,
                              RevisionOverflow>;
};

// Every failure of the Scene repository. The description is looked up each time it is
// read, in the language in effect then; the texts a case carries (`reason`, a failure
// detail's description) were resolved when it was made and keep that language.
class WorkspaceRepositoryError : public CaseError<WorkspaceRepositoryErrorCases> {
public:
    // The schema version this program reads and writes.
    static constexpr long long supportedSchemaVersion = 2;

    // One of the sixteen cases, built in place.
    using CaseError::CaseError;

    // Texts and details are taken by value and moved in, so a caller giving up its own copy can
    // pass it with std::move.
    static WorkspaceRepositoryError readFailed(QString location, WorkspaceRepositoryFailureDetail detail)
    {
        return WorkspaceRepositoryError(ReadFailed{std::move(location), std::move(detail)});
    }
    // `supported` normally stays at its default: unsupportedSchema(3) reports 3 as found and 2 as
    // supported.
    static WorkspaceRepositoryError unsupportedSchema(long long found, long long supported = supportedSchemaVersion)
    {
        return WorkspaceRepositoryError(UnsupportedSchema{found, supported});
    }
    static WorkspaceRepositoryError invalidDocument(QString reason)
    {
        return WorkspaceRepositoryError(InvalidDocument{std::move(reason)});
    }
    static WorkspaceRepositoryError workspaceAlreadyExists(QUuid workspaceID)
    {
        return WorkspaceRepositoryError(WorkspaceAlreadyExists{workspaceID});
    }
    static WorkspaceRepositoryError workspaceNotFound(QUuid workspaceID)
    {
        return WorkspaceRepositoryError(WorkspaceNotFound{workspaceID});
    }
    // Only builds the error. The message does not show the revisions, so whoever raises a conflict
    // has to log them, as the Scene change code does just before calling this.
    static WorkspaceRepositoryError revisionConflict(QUuid workspaceID, std::optional<std::uint64_t> expected,
                                                     std::optional<std::uint64_t> actual)
    {
        return WorkspaceRepositoryError(RevisionConflict{workspaceID, expected, actual});
    }
    // Both parameters have the same type, so the compiler will not notice a swap: the request's
    // identifier comes first, the definition's second.
    static WorkspaceRepositoryError mismatchedWorkspaceID(QUuid requested, QUuid supplied)
    {
        return WorkspaceRepositoryError(MismatchedWorkspaceID{requested, supplied});
    }
    static WorkspaceRepositoryError reusedOperationID(QUuid operationID)
    {
        return WorkspaceRepositoryError(ReusedOperationID{operationID});
    }
    // The Scene comes first here, while the other migration factories start with the operation;
    // swapping the two compiles.
    static WorkspaceRepositoryError migrationAlreadyActive(QUuid workspaceID, QUuid operationID)
    {
        return WorkspaceRepositoryError(MigrationAlreadyActive{workspaceID, operationID});
    }
    static WorkspaceRepositoryError migrationNotFound(QUuid operationID)
    {
        return WorkspaceRepositoryError(MigrationNotFound{operationID});
    }
    // Expected comes before actual, the order in which the message prints them.
    static WorkspaceRepositoryError migrationVersionConflict(QUuid operationID, std::uint64_t expected,
                                                             std::uint64_t actual)
    {
        return WorkspaceRepositoryError(MigrationVersionConflict{operationID, expected, actual});
    }
    static WorkspaceRepositoryError migrationNotActive(QUuid operationID)
    {
        return WorkspaceRepositoryError(MigrationNotActive{operationID});
    }
    // The reason goes into the message unchanged, so pass finished text.
    static WorkspaceRepositoryError migrationNeedsVerification(QUuid operationID, QString reason)
    {
        return WorkspaceRepositoryError(MigrationNeedsVerification{operationID, std::move(reason)});
    }
    static WorkspaceRepositoryError staleMigrationProgress(QUuid operationID, QUuid memberID)
    {
        return WorkspaceRepositoryError(StaleMigrationProgress{operationID, memberID});
    }
    static WorkspaceRepositoryError saveFailed(QString location, WorkspaceRepositoryFailureDetail detail)
    {
        return WorkspaceRepositoryError(SaveFailed{std::move(location), std::move(detail)});
    }
    static WorkspaceRepositoryError revisionOverflow() { return WorkspaceRepositoryError(RevisionOverflow{}); }

    QString domain() const override;
    // Resolved when asked for, which is when it is shown. A failed read or save, a conflict and
    // a missing Scene read as words only (a save as WorkspaceCatalogWriteFailure words it): the
    // path, the error behind it and the revisions are in the repository's log lines.
    L10n::Message localizedDescription() const override;
};

} // namespace sorvan
