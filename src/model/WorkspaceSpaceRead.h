#pragma once

#include "model/WorkspaceSpaceDiagnostic.h"

#include <QDateTime>
#include <QUuid>

#include <optional>
#include <vector>

namespace sorvan {

// One read, or one operation made of reads: every diagnostic of it carries this id.
struct WorkspaceSpaceReadBatch {
    QUuid id;
    QDateTime observedAt;

    // A fresh batch: a new random id and the given time.
    static WorkspaceSpaceReadBatch make(const QDateTime& now) { return {QUuid::createUuid(), now}; }

    friend bool operator==(const WorkspaceSpaceReadBatch&, const WorkspaceSpaceReadBatch&) = default;
};

// A read never throws: it returns what it could read next to what went wrong. A value
// does not prove a clean read, and diagnostics do not prove a missing value.
template <typename T>
struct WorkspaceSpaceRead {
    std::optional<T> value;
    std::vector<WorkspaceSpaceDiagnostic> diagnostics;
    WorkspaceSpaceReadBatch batch;
};

} // namespace sorvan
