#pragma once

#include "foundation/CaseError.h"

#include <QString>
#include <QUuid>

#include <variant>

namespace sorvan {

// The cases of WorkspaceLifecycleError.
struct WorkspaceLifecycleErrorCases {
    struct Unavailable {
        QString detail;
        friend bool operator==(const Unavailable&, const Unavailable&) = default;
    };
    struct WorkspaceNotFound {
        QUuid workspaceID;
        friend bool operator==(const WorkspaceNotFound&, const WorkspaceNotFound&) = default;
    };
    struct OperationInProgress {
        QUuid workspaceID;
        QString operation; // already localised, e.g. the migration's name
        friend bool operator==(const OperationInProgress&, const OperationInProgress&) = default;
    };
    struct MemberUnavailable {
        QString detail;
        friend bool operator==(const MemberUnavailable&, const MemberUnavailable&) = default;
    };
    struct RecoveryUnsupported {
        QString detail;
        friend bool operator==(const RecoveryUnsupported&, const RecoveryUnsupported&) = default;
    };
    struct RecoveryVerificationFailed {
        QString detail;
        friend bool operator==(const RecoveryVerificationFailed&, const RecoveryVerificationFailed&) = default;
    };
    struct CatalogIdentityUnavailable {
        QString detail;
        friend bool operator==(const CatalogIdentityUnavailable&, const CatalogIdentityUnavailable&) = default;
    };
    struct SnapshotFailed {
        QString detail;
        friend bool operator==(const SnapshotFailed&, const SnapshotFailed&) = default;
    };
    struct InvalidName {
        friend bool operator==(const InvalidName&, const InvalidName&) = default;
    };
    using Case = std::variant<Unavailable, WorkspaceNotFound, OperationInProgress, MemberUnavailable,
                              RecoveryUnsupported, RecoveryVerificationFailed, CatalogIdentityUnavailable,
                              SnapshotFailed, InvalidName>;
};

// The failures of a Scene's life (apply, save, delete, locate, reopen). The texts a case
// carries are already resolved when it is made; the description around them is looked up
// each time it is read.
class WorkspaceLifecycleError : public CaseError<WorkspaceLifecycleErrorCases> {
public:
    // One of the nine cases, built in place.
    using CaseError::CaseError;

    static WorkspaceLifecycleError unavailable(QString detail) { return WorkspaceLifecycleError(Unavailable{std::move(detail)}); }
    // A person reads these two without the Scene's identifier: each logs it, with a trace, as
    // it is made.
    static WorkspaceLifecycleError workspaceNotFound(QUuid id);
    static WorkspaceLifecycleError operationInProgress(QUuid id, QString operation);
    static WorkspaceLifecycleError memberUnavailable(QString detail)
    {
        return WorkspaceLifecycleError(MemberUnavailable{std::move(detail)});
    }
    static WorkspaceLifecycleError recoveryUnsupported(QString detail)
    {
        return WorkspaceLifecycleError(RecoveryUnsupported{std::move(detail)});
    }
    static WorkspaceLifecycleError recoveryVerificationFailed(QString detail)
    {
        return WorkspaceLifecycleError(RecoveryVerificationFailed{std::move(detail)});
    }
    static WorkspaceLifecycleError catalogIdentityUnavailable(QString detail)
    {
        return WorkspaceLifecycleError(CatalogIdentityUnavailable{std::move(detail)});
    }
    static WorkspaceLifecycleError snapshotFailed(QString detail) { return WorkspaceLifecycleError(SnapshotFailed{std::move(detail)}); }
    static WorkspaceLifecycleError invalidName() { return WorkspaceLifecycleError(InvalidName{}); }

    QString domain() const override;
    L10n::Message localizedDescription() const override;
};

} // namespace sorvan
