#pragma once

#include <QUrl>

#include <optional>
#include <vector>

namespace sorvan::platform {

// Walking a folder as the file manager does: recursively, without descending into packages
// (application bundles) and leaving hidden items out. Any thread.
class FolderEnumeration {
public:
    virtual ~FolderEnumeration() = default;

    // Every item below the folder in enumeration order; none when the folder cannot be read
    // at all. Unreadable items inside it are left out.
    virtual std::optional<std::vector<QUrl>> contentsOfFolder(const QUrl& folder) const = 0;
};

} // namespace sorvan::platform
