#pragma once

#include "foundation/Hash.h"

#include <QUuid>

namespace sorvan {

// One member of one Scene: the key under which the catalog finds the window bound to it.
struct WorkspaceMemberBindingKey {
    QUuid workspaceID;
    QUuid memberID;

    friend bool operator==(const WorkspaceMemberBindingKey&, const WorkspaceMemberBindingKey&) = default;
    friend std::size_t hashValue(const WorkspaceMemberBindingKey& key)
    {
        return Hasher().combine(key.workspaceID).combine(key.memberID).finalize();
    }
};

} // namespace sorvan
