#pragma once

#include <QByteArrayView>

#include <cstdint>

namespace sorvan {

// A search for a symbol, local ones included, in the symbol table of one loaded 64-bit Mach-O
// image. Pure over the image's mapped bytes: every offset is checked against them before it
// is read, and no sum or product of the image's numbers may wrap.
struct MachOSymbolLookup {
    enum class Outcome {
        found,       // address holds the symbol's value plus the slide
        notInImage,  // a readable image without the symbol (or with an empty symbol table)
        unreadable,  // the header or load commands do not describe a usable symbol table
    };

    Outcome outcome = Outcome::notInImage;
    std::uint64_t address = 0;

    // memory: the image's bytes from its header on, mapped at headerAddress; slide: how far
    // the loader moved the image from the addresses its load commands state.
    static MachOSymbolLookup search(QByteArrayView memory, std::uint64_t headerAddress, std::int64_t slide,
                                    QByteArrayView symbolName);

    friend bool operator==(const MachOSymbolLookup&, const MachOSymbolLookup&) = default;
};

} // namespace sorvan
