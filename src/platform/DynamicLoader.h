#pragma once

#include <QString>

#include <any>
#include <optional>

namespace sorvan::platform {

// Open modes, with the values of the platform whose libraries Sorvan loads; an implementation
// maps them onto its own loader's flags.
namespace LoaderMode {
inline constexpr int lazy = 0x1;
inline constexpr int now = 0x2;
inline constexpr int local = 0x4;
inline constexpr int global = 0x8;
} // namespace LoaderMode

// The dynamic loader: opens a library by path and looks symbols up by name. Failures leave a
// text that takeError() hands out once, like the system loader's error function.
class DynamicLoader {
public:
    // Opaque; null when an open failed. Handles stay valid for the life of the loader.
    using LibraryHandle = const void*;

    // What a lookup found: a native address, or, for loaders that serve their own functions (the
    // simulated desktop), the callable registered under the name, of the shape that name has.
    struct Symbol {
        const void* address = nullptr;
        std::any implementation;
    };

    virtual ~DynamicLoader() = default;

    virtual LibraryHandle open(const QString& path, int mode) = 0;
    virtual std::optional<Symbol> lookUp(LibraryHandle library, const QString& name) = 0;
    // The error text left by the last failed open or lookup, cleared by reading it; absent when none.
    virtual std::optional<QString> takeError() = 0;
};

} // namespace sorvan::platform
