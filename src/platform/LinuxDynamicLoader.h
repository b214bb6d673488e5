#pragma once

#include "platform/DynamicLoader.h"

namespace sorvan::platform {

// The system's own loader (dlopen, dlsym, dlerror). Error texts are the loader's, unchanged.
class LinuxDynamicLoader final : public DynamicLoader {
public:
    LibraryHandle open(const QString& path, int mode) override;
    std::optional<Symbol> lookUp(LibraryHandle library, const QString& name) override;
    std::optional<QString> takeError() override;
};

} // namespace sorvan::platform
