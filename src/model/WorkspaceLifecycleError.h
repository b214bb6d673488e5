#pragma once

#include "foundation/Error.h"
#include "foundation/VariantCase.h"

#include <QString>
#include <QUuid>

#include <type_traits>
#include <variant>

namespace sorvan {

// The failures of a Scene's life (apply, save, delete, locate, reopen). The texts a case
// carries are already resolved when it is made; the description around them is looked up
// each time it is read.
class WorkspaceLifecycleError : public Error {
public:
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

    // One of the nine cases, built in place.
    template <class Alternative>
        requires VariantAlternative<Alternative, Case>
    explicit WorkspaceLifecycleError(Alternative value) : m_case(std::in_place_type<Alternative>, std::move(value))
    {
    }

    static WorkspaceLifecycleError unavailable(QString detail) { return WorkspaceLifecycleError(Unavailable{std::move(detail)}); }
    static WorkspaceLifecycleError workspaceNotFound(QUuid id) { return WorkspaceLifecycleError(WorkspaceNotFound{id}); }
    static WorkspaceLifecycleError operationInProgress(QUuid id, QString operation)
    {
        return WorkspaceLifecycleError(OperationInProgress{id, std::move(operation)});
    }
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

    const Case& cases() const { return m_case; }

    QString domain() const override;
    // The case's position in declaration order.
    long long code() const override;
    L10n::Message localizedDescription() const override;

    friend bool operator==(const WorkspaceLifecycleError& a, const WorkspaceLifecycleError& b)
    {
        return a.m_case == b.m_case;
    }

private:
    Case m_case;
};

} // namespace sorvan
