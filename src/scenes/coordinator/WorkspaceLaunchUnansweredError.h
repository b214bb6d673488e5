#pragma once

#include "foundation/Error.h"

#include <QString>

namespace sorvan {

// A member's application whose launch the system did not answer within the apply's limit.
// Its description names the application and what to do, in the language in effect when read,
// so that the apply shows it as the member's whole line.
class WorkspaceLaunchUnansweredError final : public Error {
public:
    explicit WorkspaceLaunchUnansweredError(QString applicationTitle) : applicationTitle_(std::move(applicationTitle)) {}

    QString domain() const override;
    long long code() const override { return 1; }
    L10n::Message localizedDescription() const override;

    const QString& applicationTitle() const { return applicationTitle_; }

private:
    QString applicationTitle_;
};

} // namespace sorvan
