#pragma once

#include "foundation/Hash.h"

#include <QString>

namespace sorvan {

// An application as window control knows it.
struct WorkspaceApplication {
    QString rawValue; // bundle identifier: the key by which running instances are found
    QString title;    // display name, shown first in every error text

    friend bool operator==(const WorkspaceApplication& a, const WorkspaceApplication& b)
    {
        return canonicallyEqual(a.rawValue, b.rawValue) && canonicallyEqual(a.title, b.title);
    }
    friend std::size_t hashValue(const WorkspaceApplication& application)
    {
        return Hasher().combine(application.rawValue).combine(application.title).finalize();
    }
};

} // namespace sorvan
