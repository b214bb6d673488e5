#pragma once

#include "foundation/Error.h"

#include <QString>


namespace sorvan {

// A member's application that is not installed, so it cannot be opened. Its description says so
// in words and what to do; the bundle identifier, the only name Sorvan has for an application
// it cannot find, is for the log alone.
class WorkspaceApplicationNotInstalledError final : public Error {
public:
    explicit WorkspaceApplicationNotInstalledError(QString bundleIdentifier)
        : bundleIdentifier_(std::move(bundleIdentifier))
    {
    }

    QString domain() const override;
    long long code() const override { return 1; }
    L10n::Message localizedDescription() const override;

    const QString& bundleIdentifier() const { return bundleIdentifier_; }

private:
    QString bundleIdentifier_;
};

} // namespace sorvan
