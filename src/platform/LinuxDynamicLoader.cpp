/*
 * Passes loader calls on to dlopen, dlsym and dlerror, converting names and texts through the
 * local 8-bit encoding. The error state is dlerror's own, so read it before another loader call
 * replaces it.
 */
#include "platform/LinuxDynamicLoader.h"

#include <dlfcn.h>

namespace sorvan::platform {

namespace {

int linuxFlags(int mode)
{
    // Now wins over lazy, and lazy is the default: mode 0xA gives RTLD_NOW with RTLD_GLOBAL, mode
    // 0 gives RTLD_LAZY with RTLD_LOCAL.
    int flags = (mode & LoaderMode::now) ? RTLD_NOW : RTLD_LAZY;
    flags |= (mode & LoaderMode::global) ? RTLD_GLOBAL : RTLD_LOCAL;
    return flags;
}

} // namespace

DynamicLoader::LibraryHandle LinuxDynamicLoader::open(const QString& path, int mode)
{
    return ::dlopen(path.toLocal8Bit().constData(), linuxFlags(mode));
}

std::optional<DynamicLoader::Symbol> LinuxDynamicLoader::lookUp(LibraryHandle library, const QString& name)
{
    // The handle came from dlopen; the loader's interface takes it as a mutable pointer.
    void* address = ::dlsym(const_cast<void*>(library), name.toLocal8Bit().constData());
    if (!address) {
        return std::nullopt;
    }
    return Symbol{address, {}};
}

std::optional<QString> LinuxDynamicLoader::takeError()
{
    const char* text = ::dlerror();
    if (!text) {
        return std::nullopt;
    }
    return QString::fromLocal8Bit(text);
}

} // namespace sorvan::platform
