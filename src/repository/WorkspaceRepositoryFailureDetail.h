#pragma once

#include <QString>

namespace sorvan {

class Error;

// What matters of a platform error (a file or JSON error) behind a repository failure.
struct WorkspaceRepositoryFailureDetail {
    QString domain;
    long long code = 0;
    // The error's localised description as it was when the detail was made; it keeps that
    // language.
    QString description;

    // The error's domain, code and description, resolved now in the language in effect.
    static WorkspaceRepositoryFailureDetail from(const Error& error);

    friend bool operator==(const WorkspaceRepositoryFailureDetail&, const WorkspaceRepositoryFailureDetail&);
};

} // namespace sorvan
