#pragma once

#include <QUrl>

#include <vector>

namespace sorvan::platform {

// The user's folders as the file manager names them.
class UserDirectories {
public:
    virtual ~UserDirectories() = default;

    // The user's Application Support folders (user domain), the preferred one first; the
    // list may be empty.
    virtual std::vector<QUrl> applicationSupportDirectories() const = 0;
    // The current user's home folder.
    virtual QUrl homeDirectory() const = 0;
};

} // namespace sorvan::platform
