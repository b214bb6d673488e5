#pragma once

#include "foundation/Json.h"
#include "model/ReopenDescriptor.h"
#include "model/WorkspaceWindowMatch.h"

#include <QString>
#include <QUuid>

#include <optional>

namespace sorvan {

// One member application of a Scene, occupying one tile of its layout.
struct WorkspaceMemberDefinition {
    QUuid memberID;
    QString applicationBundleIdentifier;
    ReopenDescriptor reopenDescriptor;
    QUuid layoutLeafID;
    std::optional<WorkspaceWindowMatch> windowMatch;

    const QUuid& id() const { return memberID; }

    static WorkspaceMemberDefinition fromJson(const json::Decoder& decoder);
    json::Value toJson() const;

    friend bool operator==(const WorkspaceMemberDefinition&, const WorkspaceMemberDefinition&);
};

} // namespace sorvan
