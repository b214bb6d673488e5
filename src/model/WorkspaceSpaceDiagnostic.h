#pragma once

#include "foundation/Error.h"
#include "model/SpaceIdentifiers.h"

#include <QString>
#include <QUuid>

#include <cstdint>
#include <optional>
#include <vector>

namespace sorvan {

// One failed or doubtful read of the window-server interface. `operation` and `detail` are
// display texts, resolved in the language in force when the diagnostic was made.
struct WorkspaceSpaceDiagnostic {
    QString operation;
    QString domain;
    std::optional<std::int64_t> code;
    QString detail;
    std::optional<std::int32_t> processIdentifier;
    std::optional<std::uint32_t> windowID;
    std::vector<WorkspaceSpaceID> spaceIDs;
    QString osVersion;
    QUuid batchID;

    // The text a person reads: the operation and the detail joined as the language in effect
    // joins them ("operation: detail"); the domain, code and identifiers stay in the log.
    QString summary() const;
    // The same for the log, in English punctuation, with what a developer needs to trace it:
    // "operation: detail (domain=… code=… pid=… window=… batch=…)", the code "none" when there
    // is none, the process and window only when known.
    QString logText() const;

    friend bool operator==(const WorkspaceSpaceDiagnostic&, const WorkspaceSpaceDiagnostic&) = default;
};

// A diagnostic where an error is expected: its description is the summary; its domain and
// code are the diagnostic's, for the log.
class WorkspaceSpaceDiagnosticError final : public Error {
public:
    explicit WorkspaceSpaceDiagnosticError(WorkspaceSpaceDiagnostic diagnostic) : diagnostic_(std::move(diagnostic)) {}

    const WorkspaceSpaceDiagnostic& diagnostic() const { return diagnostic_; }

    QString domain() const override { return diagnostic_.domain; }
    long long code() const override { return diagnostic_.code.value_or(0); }
    L10n::Message localizedDescription() const override;

private:
    WorkspaceSpaceDiagnostic diagnostic_;
};

} // namespace sorvan
