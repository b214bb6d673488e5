#pragma once

#include <QString>

#include <string>

#include <sys/types.h>

namespace sorvan::testing {

// Sets the process's umask, as a person's shell may have set it, and puts the one before back
// when it goes. Files other threads make meanwhile meet it too.
class ScopedUmask {
public:
    explicit ScopedUmask(mode_t mask);
    ~ScopedUmask();
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;

private:
    mode_t saved_;
};

// The permission bits of the item at `path` (of a link itself, not what it leads to) in octal,
// as chmod takes them ("600"); "none" when there is no item.
std::string permissionsOf(const QString& path);

} // namespace sorvan::testing
